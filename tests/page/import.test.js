'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { useApp, chromiumOpener } = require('../drivers/harness');
const { imageFailed, storedText, waitInPage } = require('./fixture');
const { defineHtmlImportTests } = require('./import-html-cases');
const { defineEncodingImportTests } = require('./import-encoding-cases');
const { defineDropImportTests } = require('./import-drop-cases');
const { note, storedNotes, openSidebar, listedIds, exportAndDownload } = require('./sidebar-fixture');

// A 2x1 PNG, the picture of a note.
const DOT = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAAEUlEQVR42mNk+M9QzwAEjDAGACCDAv8cI7IoAAAAAElFTkSuQmCC';

const KEEP = note('keep', { title: '原有', content: '<div>原有内容</div>', updated: 3 });
// What the user made of a note, without its time.
const keptPart = (f) => f && { id: f.id, name: f.name, title: f.title, content: f.content, category: f.category };

// Chooses files through the import button's chooser and waits for the toast.
async function importFiles(page, files) {
  await page.evaluate(() => { document.getElementById('toast').textContent = ''; });
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#importBtn')]);
  assert.strictEqual(chooser.isMultiple(), true);
  await chooser.setFiles(files.map((f) => (typeof f === 'string' ? f : {
    name: f.name, mimeType: 'application/octet-stream', buffer: Buffer.isBuffer(f.text) ? f.text : Buffer.from(f.text),
  })));
  await waitInPage(page, () => /导入/.test(document.getElementById('toast').textContent), null, 'the import toast', 120000);
  return page.textContent('#toast');
}

// The notes made by the last import: stored notes not there before.
async function madeNotes(page, before) {
  const known = new Set(before.map((f) => f.id));
  return (await storedNotes(page)).filter((f) => !known.has(f.id)).map(({ name, title, content }) => ({ name, title, content }));
}

test.describe('import', () => {
  const app = useApp(test);

  test('an export comes back whole, in reverse order, opened at the top, and twice when imported twice', async () => {
    const notes = [
      note('a', { title: '甲', content: '<div>一<b>二</b></div>' }),
      note('b', { title: '', content: '<div>首行</div><div>次行</div>' }),
      note('c', { title: '丙', content: '' }),
    ];
    const { page, context } = await openSidebar(app, { notes });
    const payload = await page.evaluate(() => JSON.stringify(window.__notepad.buildPayload(['a', 'b', 'c']), null, 2));
    const before = await storedNotes(page);
    assert.strictEqual(await importFiles(page, [{ name: 'x.json', text: payload }]), '成功导入 3 条记事');
    const made = await madeNotes(page, before);
    assert.deepStrictEqual(made, [
      { name: '丙', title: '丙', content: '' },
      { name: '首行', title: '首行', content: '<div>首行</div><div>次行</div>' },
      { name: '甲', title: '甲', content: '<div>一<b>二</b></div>' },
    ]);
    const stored = await storedNotes(page);
    assert.strictEqual((await listedIds(page))[0], stored[0].id);
    assert.strictEqual(await page.evaluate(() => document.querySelector('.file-item.active').dataset.id), stored[0].id);
    assert.ok(stored.slice(0, 3).every((f) => !f.category && !f.pinned && !f.trashed));
    assert.strictEqual(await importFiles(page, [{ name: 'x.json', text: payload }]), '成功导入 3 条记事');
    assert.strictEqual((await storedNotes(page)).length, 9);
    await context.close();
  });

  test('every accepted shape, as one table', async () => {
    const quotesEscaped = (text) => text.replace(/"/g, '&quot;');
    const objectOnly = JSON.stringify({ title: 'T', content: 'C' });
    const emptyFiles = JSON.stringify({ files: [], notes: [{ title: 'never' }] });
    const cases = [
      ['strings.json', JSON.stringify(['一', '', '二']), [['二', '二', ''], ['导入记事', '导入记事', ''], ['一', '一', '']]],
      ['notes.json', JSON.stringify({ notes: [{ name: 'N', html: '<i>h</i>' }, { text: 't<b>x</b>' }, 5, null, true] }),
        [['导入记事', '导入记事', 't<b>x</b>'], ['N', 'N', '<i>h</i>']]],
      ['plain.json', JSON.stringify([{ title: 'P', content: 'a & b\n< c' }]), [['P', 'P', 'a &amp; b<br>&lt; c']]],
      // A file that is no accepted shape comes in as its text, escaped.
      ['payload-empty.json', emptyFiles, [['payload-empty', 'payload-empty', quotesEscaped(emptyFiles)]]],
      ['one-object.json', objectOnly, [['one-object', 'one-object', quotesEscaped(objectOnly)]]],
      ['broken.json', '{"files": [', [['broken', 'broken', '{&quot;files&quot;: [']]],
      ['odd-fields.json', JSON.stringify([{ title: { x: 1 }, name: 7, content: ['<b>'] }]), [['7', '7', '']]],
      ['page.HTML', '<html><head><title> 标 &amp; 题</title></head><body><p style="color:red">正文</p></body></html>',
        [['标 & 题', '标 & 题', '<p style="color:red">正文</p>']]],
      ['untitled.htm', '<!DOCTYPE  html><body><div>x</div>', [['untitled', 'untitled', '<div>x</div>']]],
      ['notes.txt', '标题\r\n=====\r\n\r\n第一行\r\n<第二行> & 完', [['notes', 'notes', '第一行<br>&lt;第二行&gt; &amp; 完']]],
      ['.txt', '无名', [['导入记事', '导入记事', '无名']]],
      ['a.b.md', '# x\n===\nnot blank', [['a.b', 'a.b', '# x<br>===<br>not blank']]],
    ];
    const { page, context } = await openSidebar(app, { notes: [KEEP] });
    for (const [name, text, expected] of cases) {
      const before = await storedNotes(page);
      const made = await importFiles(page, [{ name, text }]);
      assert.strictEqual(made, '成功导入 ' + expected.length + ' 条记事', name);
      assert.deepStrictEqual(await madeNotes(page, before),
        expected.map(([n, title, content]) => ({ name: n, title, content })), name);
    }
    await context.close();
  });

  test('what the app exported comes back with the same visible text, pictures and tables', async () => {
    // Bodies as the editor stores them: characters that HTML escapes and
    // runs of spaces need no tag to be HTML.
    const bodies = [
      'Tom &amp; Jerry',
      '1 &lt; 2 &gt; 0',
      'two&nbsp; spaces',
      '汤姆&amp;杰瑞 &lt;3',
      '<div>第一行 &amp; 更多</div><div><br></div><div>末行</div>',
      `<span class="media-block" contenteditable="false" draggable="false"><img class="media-resizable" draggable="false" src="${DOT}" alt="p"></span>\u200B图后`,
      '<table class="media-block" style="width: 100%;"><tbody><tr><td>a &amp; b</td><td>1 &lt; 2</td></tr></tbody></table>\u200B',
    ];
    const notes = bodies.map((content, i) => note('n' + i, { title: '记' + i, content }));
    const { page, context } = await openSidebar(app, { notes });
    assert.deepStrictEqual(await page.evaluate((list) => list.map((html) => {
      const div = document.createElement('div');
      div.innerHTML = html;
      return div.innerHTML;
    }), bodies), bodies, 'each body is as the editor writes it');
    const { name, bytes } = await exportAndDownload(page, notes.map((f) => f.id));
    const before = await storedNotes(page);
    assert.strictEqual(await importFiles(page, [{ name, text: bytes }]), '成功导入 ' + bodies.length + ' 条记事');
    const made = (await madeNotes(page, before)).reverse();
    const seen = (list) => page.evaluate((htmls) => htmls.map((html) => {
      const div = document.createElement('div');
      div.innerHTML = html;
      return {
        text: div.textContent,
        pictures: Array.from(div.querySelectorAll('img'), (img) => img.getAttribute('src')),
        cells: Array.from(div.querySelectorAll('td'), (td) => td.textContent),
      };
    }), list);
    assert.deepStrictEqual(made.map((f) => f.title), notes.map((f) => f.title));
    assert.deepStrictEqual(await seen(made.map((f) => f.content)), await seen(bodies));
    await context.close();
  });

  test('several files in one choice: later files above earlier ones, one toast for all', async () => {
    const { page, context } = await openSidebar(app, { notes: [KEEP] });
    const toastMsg = await importFiles(page, [
      { name: 'first.txt', text: 'one' },
      { name: 'empty.txt', text: '' },
      { name: 'second.json', text: '["a", "b"]' },
    ]);
    assert.strictEqual(toastMsg, '成功导入 3 条记事');
    assert.deepStrictEqual((await storedNotes(page)).map((f) => f.title), ['b', 'a', 'first', '原有']);
    await context.close();
  });

  test('a pending edit stays in its own note; the imported note opens in view mode', async () => {
    const { page, context } = await openSidebar(app, { notes: [KEEP] });
    await page.click('.file-item[data-id="keep"]');
    await page.dblclick('#contentEditor');
    await page.keyboard.press('Control+End');
    await page.keyboard.type('新字');
    await importFiles(page, [{ name: 'in.txt', text: '导入的' }]);
    const stored = await storedNotes(page);
    assert.match(stored.find((f) => f.id === 'keep').content, /新字/);
    assert.strictEqual(stored[0].content, '导入的');
    assert.strictEqual(await page.evaluate(() => document.getElementById('app').classList.contains('editing')), false);
    assert.strictEqual(await page.textContent('#contentEditor'), '导入的');
    await context.close();
  });
});

// What would show that hostile markup ran: a dialog, a changed title, a flag.
const PWN = "document.title='PWNED';window.__pwned=1";
const HOSTILE_HTML = [
  `<script>${PWN}</script>`,
  `<img src="x" onerror="${PWN}"><div onclick="${PWN}" ONMOUSEOVER="${PWN}">on</div>`,
  `<a href="javascript:${PWN}">a</a><a href=" java&#x09;script:${PWN}">b</a><a href="VBScript:msgbox(1)">c</a>`,
  `<img src="javascript:${PWN}"><form action="javascript:${PWN}"><button formaction="javascript:${PWN}">f</button><input type="submit"></form>`,
  `<svg><a xlink:href="javascript:${PWN}"><text>s</text></a><script>${PWN}</script><animate attributeName="href" values="javascript:${PWN}"/><set attributeName="onload" to="${PWN}"/></svg>`,
  `<img srcset="ok.png 1x, javascript:${PWN} 2x"><img srcset="javascript:${PWN}">`,
  `<iframe src="data:text/html,<script>${PWN}</script>"></iframe><iframe srcdoc="<script>${PWN}</script>"></iframe><object data="x.swf"></object><embed src="x">`,
  '<meta http-equiv="refresh" content="0;url=https://example.invalid/"><base href="https://example.invalid/"><link rel="stylesheet" href="https://example.invalid/x.css">',
  '<style>body{display:none}</style><p style="background:url(javascript:alert(1))">s</p><p style="background:url(https://example.invalid/t.png)">t</p>',
  `<a href="data:text/html,<script>${PWN}</script>">d</a><img src="data:image/png;base64,iVBORw0KGgo=">`,
  `<math><mtext><table><mglyph><style><img src=x onerror="${PWN}">`,
];

// Markup that could run or load anything, as a finding per note.
function findHostile(notes) {
  const bad = [];
  const scriptUrl = (v) => /^(javascript|vbscript|data:(?!image\/))/i.test(v.replace(/[\u0000-\u0020]/g, ''));
  for (const f of notes) {
    const doc = new DOMParser().parseFromString(f.content, 'text/html');
    if (doc.querySelector('script, iframe, object, embed, link, meta, base, style, form, animate, set')) bad.push(f.name + ': element');
    for (const el of doc.body.querySelectorAll('*')) {
      for (const a of el.attributes) {
        if (/^on/i.test(a.name) || a.value.split(',').some((v) => scriptUrl(v.trim())) || /url\((?!data:image)/.test(a.value)) {
          bad.push(f.name + ': ' + a.name + '=' + a.value);
        }
      }
    }
  }
  return bad;
}

test.describe('HTML files and encodings', () => {
  const open = chromiumOpener(useApp(test));
  defineHtmlImportTests(test, open);
  defineEncodingImportTests(test, open);
  defineDropImportTests(test, open);
});

test.describe('hostile and broken files', () => {
  const app = useApp(test);
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'np-import-'));
  test.after(() => fs.rmSync(tmp, { recursive: true, force: true }));

  test('hostile markup in every shape is stored harmless, runs nothing and leaves other notes alone', async () => {
    const { page, context, errors } = await openSidebar(app, { notes: [KEEP] });
    const dialogs = [];
    page.on('dialog', (d) => { dialogs.push(d.message()); d.dismiss(); });
    const files = HOSTILE_HTML.flatMap((html, i) => [
      { name: `h${i}.html`, text: `<!DOCTYPE html><html><head><title>h${i}</title><meta http-equiv="refresh" content="0;url=about:blank"></head><body>${html}</body></html>` },
      { name: `j${i}.json`, text: JSON.stringify({ files: [{ title: `j${i}`, content: html }] }) },
      { name: `k${i}.json`, text: JSON.stringify([{ title: `k${i}`, html }]) },
    ]);
    assert.strictEqual(await importFiles(page, files), '成功导入 ' + files.length + ' 条记事');
    const stored = await storedNotes(page);
    assert.deepStrictEqual(keptPart(stored.find((f) => f.id === 'keep')), keptPart(KEEP));
    assert.deepStrictEqual(await page.evaluate(findHostile, stored), []);
    // Each hostile note shown in the editor, as the user would open it.
    for (const f of stored) {
      await page.click(`.file-item[data-id="${f.id}"]`);
    }
    await imageFailed(page, 'x');
    assert.deepStrictEqual(dialogs, []);
    assert.strictEqual(await page.title(), '记事本');
    assert.strictEqual(await page.evaluate(() => window.__pwned), undefined);
    assert.strictEqual(await page.evaluate(() => location.pathname), '/index.html');
    assert.deepStrictEqual(errors, []);
    // What is harmless survives: text, inline colours and picture data URLs.
    const h9 = stored.find((f) => f.name === 'h9').content;
    assert.match(h9, /<img src="data:image\/png;base64,iVBORw0KGgo=">/);
    // A form control goes with its label; the form around it is only unwrapped.
    assert.strictEqual(stored.find((f) => f.name === 'j3').content, '');
    await context.close();
  });

  const corpus = [
    { what: 'an empty file', file: () => ({ name: 'empty.json', text: '' }), toast: '未导入任何记事', made: 0 },
    { what: 'bytes no known encoding reads', file: () => ({ name: 'bad.txt', text: Buffer.from([0x61, 0xff, 0xfe, 0x62]) }),
      toast: '未导入任何记事\n无法识别文本编码：bad.txt', made: 0 },
    { what: 'a UTF-8 byte-order mark before a payload', file: () => ({ name: 'bom.json', text: Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from('[{"title":"有BOM"}]')]) }),
      toast: '成功导入 1 条记事', made: 1, check: (made) => assert.strictEqual(made[0].title, '有BOM') },
    { what: 'deeply nested JSON lists', file: () => ({ name: 'deep.json', text: '['.repeat(200000) + ']'.repeat(200000) }),
      toast: '成功导入 1 条记事', made: 1, check: (made) => assert.strictEqual(made[0].title, '导入记事') },
    { what: 'deeply nested JSON objects', file: () => ({ name: 'deep2.json', text: '{"a":'.repeat(100000) + '1' + '}'.repeat(100000) }),
      toast: '成功导入 1 条记事', made: 1, check: (made) => assert.strictEqual(made[0].name, 'deep2') },
    { what: 'a file over 30 MB', file: () => {
      const p = path.join(tmp, 'huge.txt');
      fs.writeFileSync(p, Buffer.alloc(50 * 1024 * 1024, 'a'));
      return p;
    }, toast: '未导入任何记事\n文件过大：huge.txt', made: 0 },
  ];
  for (const c of corpus) {
    test(c.what, async () => {
      const { page, context, errors } = await openSidebar(app, { notes: [KEEP] });
      await page.click('.file-item[data-id="keep"]');
      const before = await storedNotes(page);
      assert.strictEqual(await importFiles(page, [c.file()]), c.toast);
      const made = await madeNotes(page, before);
      assert.strictEqual(made.length, c.made);
      if (c.check) c.check(made);
      assert.deepStrictEqual(keptPart((await storedNotes(page)).find((f) => f.id === 'keep')), keptPart(KEEP));
      if (!c.made) assert.strictEqual(await page.textContent('#contentEditor'), '原有内容');
      assert.deepStrictEqual(errors, []);
      await context.close();
    });
  }

  // A list past local storage's quota (5 Mi characters in Chromium) is
  // imported and stored whole, one database record per note, each under an
  // id of its own, the last one listed first. 3,000 notes of 2,000 characters (6 M
  // characters of list) pass the quota; the number of notes matters only
  // for the time taken, which bench/import-many.js measures with 100,000.
  test('a list past the local-storage quota is imported and stored whole, each note with its own id', async () => {
    const count = 3000;
    const { page, context } = await openSidebar(app, { notes: [KEEP] });
    const list = Array.from({ length: count }, (_, i) => ({ title: 'n' + i, content: 'c'.repeat(2000) }));
    assert.strictEqual(await importFiles(page, [{ name: 'many.json', text: JSON.stringify(list) }]), `成功导入 ${count} 条记事`);
    await page.evaluate(() => window.__notepad.flush());
    assert.strictEqual(await storedText(page), null, 'the list has left local storage');
    const stored = await storedNotes(page);
    assert.strictEqual(stored.length, count + 1);
    assert.strictEqual(new Set(stored.map((f) => f.id)).size, count + 1);
    assert.strictEqual(await page.textContent('.file-item .file-name'), 'n' + (count - 1));
    await context.close();
  });
});
