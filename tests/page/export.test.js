'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { useApp, loadUnits } = require('../drivers/harness');
const { openPage, waitInPage } = require('./fixture');
const { note, openSidebar, toastText, hasRootClass, downloadOf, exportAndDownload } = require('./sidebar-fixture');

const NOW = Date.UTC(2027, 2, 1, 9, 30);

test.describe('export', () => {
  const app = useApp(test);

  test('the payload follows the list, skips unknown ids and keeps trashed notes', async () => {
    const notes = [
      note('a', { title: '', content: '<div>第一行</div><div>第二行</div>', updated: 5, category: '工作', pinned: true }),
      note('b', { title: 'Beta', content: '<b>x</b>', updated: undefined }),
      note('t', { title: '', name: 'old-name', trashed: true, trashedAt: NOW - 1000, updated: 9 }),
      note('c', { title: 'Gamma' }),
    ];
    const { page, context } = await openSidebar(app, { notes, time: NOW });
    const payload = await page.evaluate(() => window.__notepad.buildPayload(['t', 'zz', 'b', 'a']));
    assert.deepStrictEqual(Object.keys(payload), ['app', 'version', 'format', 'exportedAt', 'count', 'files']);
    assert.deepStrictEqual(
      { ...payload, files: undefined },
      { app: '记事本', version: '1.0', format: 'notepad-backup', exportedAt: '2027-03-01T09:30:00.000Z', count: 3, files: undefined });
    assert.deepStrictEqual(payload.files.map((f) => Object.keys(f)), Array(3).fill(['name', 'title', 'content', 'updated']));
    assert.deepStrictEqual(payload.files, [
      { name: '第一行', title: '', content: '<div>第一行</div><div>第二行</div>', updated: 5 },
      { name: 'Beta', title: 'Beta', content: '<b>x</b>', updated: NOW },
      { name: 'old-name', title: '', content: '', updated: 9 },
    ]);
    await context.close();
  });

  test('file names: the display name made safe and cut to 60 units, or the dated name of several', async () => {
    const long = '长'.repeat(70);
    const notes = [
      note('m', { title: '会议: 3/4' }),
      note('bad', { title: 'a\\b/c:d*e?f"g<h>i|j\rk\nl\tm' }),
      note('long', { title: long }),
      note('x', { title: 'X' }),
    ];
    const { page, context } = await openSidebar(app, { notes, time: NOW });
    const cases = [
      [['m'], '会议_ 3_4.json'],
      [['bad'], 'a_b_c_d_e_f_g_h_i_j_k_l_m.json'],
      [['long'], '长'.repeat(60) + '.json'],
      [['nothing'], '未命名.json'],
      [['m', 'x'], '记事本备份_20270301_2条.json'],
      [['m', 'x', 'gone'], '记事本备份_20270301_3条.json'],
    ];
    for (const [ids, expected] of cases) {
      const { name } = await exportAndDownload(page, ids);
      assert.strictEqual(name, expected, ids.join(','));
    }
    await context.close();
  });

  test('a name cut to 60 units ends between graphemes, in the file name and in the toast', async () => {
    // [title, name] where a grapheme lies across the 60th unit: a surrogate
    // pair, an emoji with a skin tone, a family joined by ZWJ, a letter and
    // its combining mark; the last fits exactly.
    const cases = [
      ['a'.repeat(59) + '😀', 'a'.repeat(59)],
      ['b'.repeat(58) + '👍🏽' + 'b', 'b'.repeat(58)],
      ['c'.repeat(55) + '👨‍👩‍👧' + 'c', 'c'.repeat(55)],
      ['d'.repeat(59) + 'e\u0301', 'd'.repeat(59)],
      ['e'.repeat(58) + '👍', 'e'.repeat(58) + '👍'],
    ];
    const notes = cases.map(([title], i) => note('n' + i, { title }));
    const { page, context } = await openSidebar(app, { notes, time: NOW });
    for (const [i, [title, name]] of cases.entries()) {
      assert.strictEqual((await exportAndDownload(page, ['n' + i])).name, name + '.json', title);
      assert.ok((await toastText(page)).startsWith('已导出：' + name + '.json\n'), title);
    }
    await context.close();
  });

  test('without Intl.Segmenter (older Android web views) a name is still cut between code points', async () => {
    const { page, context } = await app.open();
    await loadUnits(page, ['util.js'], ['safeName'], 'const Intl = undefined;');
    const names = await page.evaluate((titles) => titles.map((t) => window.__units.safeName(t)),
      ['a'.repeat(59) + '😀', 'a'.repeat(60) + '😀', '长'.repeat(70)]);
    assert.deepStrictEqual(names, ['a'.repeat(59), 'a'.repeat(60), '长'.repeat(60)]);
    await context.close();
  });

  test('export while typing writes the last typed characters into the file', async () => {
    const { page, context } = await openSidebar(app, { notes: [note('a', { title: '甲', content: '<div>旧</div>' })] });
    await page.click('.file-item[data-id="a"]');
    await page.dblclick('#contentEditor');
    // Typed and exported in one task: the timed save cannot come between.
    const { bytes } = await downloadOf(page, () => page.evaluate(() => {
        const editor = document.getElementById('contentEditor');
        const range = document.createRange();
        range.selectNodeContents(editor);
        range.collapse(false);
        window.getSelection().removeAllRanges();
        window.getSelection().addRange(range);
        document.execCommand('insertText', false, '新字');
        window.__notepad.exportFiles(['a']);
      }));
    const payload = JSON.parse(bytes.toString('utf8'));
    assert.match(payload.files[0].content, /旧新字/);
    await context.close();
  });

  test('a browser download holds two-space UTF-8 JSON, tells where it went and keeps its link a minute', async () => {
    const notes = [note('a', { title: '甲' }), note('b', { title: '乙' })];
    const { page, context } = await openSidebar(app, { notes, time: NOW });
    await page.clock.install({ time: NOW });
    const { bytes } = await exportAndDownload(page, ['a', 'b']);
    const text = bytes.toString('utf8');
    assert.notStrictEqual(bytes[0], 0xef, 'no byte-order mark');
    assert.strictEqual(text, JSON.stringify(JSON.parse(text), null, 2));
    assert.ok(text.includes('"title": "甲"'), 'non-ASCII written as it is');
    assert.strictEqual(await toastText(page),
      '已导出2 条记事：记事本备份_20270301_2条.json\n保存位置：浏览器默认下载目录（通常是「下载」）');
    await page.clock.runFor(59000);
    const href = await page.evaluate(() => document.querySelector('a[download]').href);
    assert.ok(await page.evaluate((u) => fetch(u).then((r) => r.ok), href), 'the object URL still answers');
    await page.clock.runFor(2000);
    assert.strictEqual(await page.evaluate(() => document.querySelector('a[download]')), null);
    assert.strictEqual(await page.evaluate((u) => fetch(u).then(() => true, () => false), href), false);
    await context.close();
  });

  test('exporting leaves multi-selection, and no ids exports nothing', async () => {
    const { page, context } = await openSidebar(app, { notes: [note('a'), note('b')] });
    await page.evaluate(() => document.querySelector('.file-item[data-id="a"]').dispatchEvent(new MouseEvent('contextmenu', { bubbles: true })));
    await page.evaluate(() => window.__notepad.exportFiles([]));
    assert.strictEqual(await toastText(page), '请先选择记事');
    assert.strictEqual(await page.evaluate(() => document.querySelectorAll('a[download]').length), 0);
    await exportAndDownload(page, ['a']);
    assert.strictEqual(await hasRootClass(page, 'selecting'), false);
    await context.close();
  });
});

// Android: the document bridge and the Capacitor Filesystem, as fakes whose
// behaviour the test sets before the page loads.
function androidFakes(options) {
  const log = [];
  window.__saveLog = log;
  window.Capacitor = {
    isNativePlatform: () => true,
    getPlatform: () => 'android',
    Plugins: options.filesystem ? {
      Filesystem: {
        writeFile(o) {
          log.push('fs:' + o.directory + ':' + o.path + ':' + new TextDecoder().decode(Uint8Array.from(atob(o.data), (c) => c.charCodeAt(0))).length);
          if (options.failDirs.includes(o.directory)) return Promise.reject(new Error('denied'));
          return Promise.resolve({ uri: 'file:///storage/' + o.directory + '/' + o.path });
        },
      },
    } : {},
  };
  if (options.bridge) {
    window.AndroidDocs = {
      saveToDocuments(name, b64, mime) {
        log.push('bridge:' + name + ':' + mime + ':' + new TextDecoder().decode(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))).length);
        if (options.bridge === 'throws') throw new Error('bridge down');
        return options.bridge;
      },
    };
  }
}

test.describe('export on Android', () => {
  const app = useApp(test);
  const cases = [
    {
      what: 'the bridge writes and names the path',
      fakes: { bridge: JSON.stringify({ ok: true, uri: 'content://x', path: 'Documents/甲.json' }), filesystem: true, failDirs: [] },
      log: ['bridge:甲.json:application/json;charset=utf-8'],
      toast: '已导出：甲.json\n保存位置：系统「文档」目录（内部存储/Documents）\n路径：Documents/甲.json',
    },
    {
      what: 'a refusing bridge and a failed Documents write end in external storage',
      fakes: { bridge: JSON.stringify({ ok: false }), filesystem: true, failDirs: ['DOCUMENTS'] },
      log: ['bridge:甲.json', 'fs:DOCUMENTS:甲.json', 'fs:EXTERNAL_STORAGE:甲.json'],
      toast: '已导出：甲.json\n保存位置：系统「文档」目录（内部存储/Documents）',
    },
    {
      what: 'a throwing bridge and every write failing end in a download',
      fakes: { bridge: 'throws', filesystem: true, failDirs: ['DOCUMENTS', 'EXTERNAL_STORAGE', 'CACHE'] },
      log: ['bridge:甲.json', 'fs:DOCUMENTS', 'fs:EXTERNAL_STORAGE', 'fs:CACHE'],
      toast: '已导出：甲.json\n保存位置：应用缓存目录（请用分享功能定位）',
      download: true,
    },
    {
      what: 'an unreadable answer and no plugin end in a download',
      fakes: { bridge: 'not json', filesystem: false, failDirs: [] },
      log: ['bridge:甲.json'],
      toast: '已导出：甲.json\n保存位置：应用缓存目录（请用分享功能定位）',
      download: true,
    },
  ];
  for (const c of cases) {
    test(c.what, async () => {
      const { page, context } = await openPage(app, {
        notes: [note('a', { title: '甲', content: '内容' })],
        initScript: `(${androidFakes})(${JSON.stringify(c.fakes)})`,
      });
      const downloads = [];
      page.on('download', (d) => downloads.push(d.suggestedFilename()));
      await page.evaluate(() => window.__notepad.exportFiles(['a']));
      await waitInPage(page, () => document.getElementById('toast').textContent.startsWith('已导出'), null, 'the export toast');
      const log = await page.evaluate(() => window.__saveLog);
      assert.strictEqual(log.length, c.log.length, log.join(' | '));
      c.log.forEach((prefix, i) => assert.ok(log[i].startsWith(prefix), log[i]));
      // Every route writes the same bytes: the UTF-8 JSON, decoded to the same length.
      const lengths = new Set(log.map((l) => l.split(':').pop()));
      assert.strictEqual(lengths.size, 1);
      assert.strictEqual(await toastText(page), c.toast);
      if (c.download) await waitInPage(page, () => !!document.querySelector('a[download]'), null, 'the download link');
      await context.close();
    });
  }
});
