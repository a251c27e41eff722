'use strict';
// Files dropped onto the window: notes, as if chosen for import, anywhere
// but a body being edited. Run in Chromium (tests/page/import.test.js) and
// WebKitGTK (tests/webkit/import.test.js), since what a drop carries is the
// engine's own.

const assert = require('node:assert');
const { note, storage, storedNotes, eventually } = require('./fixture');

const SHOPPING = { name: '购物清单.txt', type: 'text/plain', text: '牛奶\n面包' };
const WEB_PAGE = { name: 'page.html', type: 'text/html', text: '<html><title>网页</title><p>段落</p></html>' };
const PHOTO = { name: 'photo.png', type: 'image/png', text: 'never read' };
const PICTURES_HINT = '图片请在编辑正文时拖入正文';
const UNREADABLE = '无法读取拖入的文件，请用“导入记事”按钮（Ctrl+O）选择';

// In the page: starts multi-selection with the first row, from the keyboard.
function startSelecting() {
  const row = document.querySelector('.file-item');
  row.focus();
  row.dispatchEvent(new KeyboardEvent('keydown', { key: 'ContextMenu', bubbles: true, cancelable: true }));
  return document.getElementById('app').classList.contains('selecting');
}

// In the page: drops `files` onto the element `at`, or only `uris`, the
// addresses WebKitGTK gives a page for files dropped from another program;
// answers whether the page kept the drop from the engine (which would open
// the file or address instead).
function dropFiles({ at, files, uris }) {
  document.getElementById('toast').textContent = '';
  const dt = new DataTransfer();
  for (const f of files || []) dt.items.add(new File([f.text], f.name, { type: f.type }));
  if (uris !== undefined) dt.setData('text/uri-list', uris);
  const event = new Event('drop', { bubbles: true, cancelable: true });
  Object.defineProperty(event, 'dataTransfer', { value: dt });
  document.querySelector(at).dispatchEvent(event);
  return event.defaultPrevented;
}

// [case, the state the drop meets, where it lands, what it carries, the
// toast, the notes made as [name, content], first file first]
const DROPS = [
  ['text and HTML files dropped on the list become notes, pictures among them left out', 'editing', '#fileList',
    { files: [SHOPPING, WEB_PAGE, PHOTO] }, '成功导入 2 条记事', [['购物清单', '牛奶<br>面包'], ['网页', '<p>段落</p>']]],
  ['pictures alone dropped on the list make no note and say where they go', 'viewing', '#fileList',
    { files: [PHOTO] }, PICTURES_HINT, []],
  ['a file dropped on a body that is not being edited is imported', 'viewing', '#contentEditor',
    { files: [SHOPPING] }, '成功导入 1 条记事', [['购物清单', '牛奶<br>面包']]],
  ['a file dropped on the body being edited is offered to it as a picture, not imported', 'editing', '#contentEditor',
    { files: [SHOPPING] }, null, []],
  ['files named only by their addresses say how to import them instead', 'viewing', '#fileList',
    { uris: 'file:///home/u/%E7%AC%94%E8%AE%B0.txt\r\nfile:///home/u/b.html' }, UNREADABLE, []],
  // As WebKitGTK drops files from another program: an address list the page may not read.
  ['files named by an address list the page may not read say so too', 'viewing', '#fileList',
    { uris: '' }, UNREADABLE, []],
];

async function openIn(open, state) {
  const d = await open(storage({
    notes: [note('a', { content: '正文' }), note('b')],
    settings: { autoSelectFirst: true, editEnter: 'editbtn' },
  }));
  if (state === 'editing') await d.click('#editEnterBtn');
  return d;
}

function madeNotes(d) {
  return storedNotes(d).then((notes) => notes.filter((f) => f.id !== 'a' && f.id !== 'b').reverse()
    .map((f) => [f.name, f.content]));
}

function toastShown(d) {
  return eventually(() => d.evaluate(() => document.getElementById('toast').textContent), 'a toast', 15000);
}

function defineDropImportTests(test, open) {
  test.describe('files dropped onto the window', () => {
    for (const [name, state, at, carried, toast, made] of DROPS) {
      test(name, async () => {
        const d = await openIn(open, state);
        try {
          assert.strictEqual(await d.evaluate(dropFiles, { at, ...carried }), true, 'the page keeps the file from the engine');
          const shown = await toastShown(d);
          if (toast) assert.strictEqual(shown, toast);
          else assert.doesNotMatch(shown, /导入/);
          assert.deepStrictEqual(await madeNotes(d), made);
        } finally {
          await d.close();
        }
      });
    }

    test('a link dropped on the list opens nothing and makes no note; the search field takes it as text', async () => {
      const d = await openIn(open, 'viewing');
      try {
        assert.strictEqual(await d.evaluate(dropFiles, { at: '#fileList', uris: 'https://example.org/' }), true);
        assert.strictEqual(await d.evaluate(dropFiles, { at: '#searchInput', uris: 'https://example.org/' }), false);
        await new Promise((resolve) => setTimeout(resolve, 600));
        assert.deepStrictEqual(await madeNotes(d), []);
        assert.strictEqual(await d.evaluate(() => document.getElementById('toast').textContent), '');
      } finally {
        await d.close();
      }
    });

    test('a link moved within the body being edited is left to the engine', async () => {
      const d = await openIn(open, 'editing');
      try {
        await d.evaluate(() => {
          document.getElementById('contentEditor').dispatchEvent(new Event('dragstart', { bubbles: true }));
          return null;
        });
        assert.strictEqual(await d.evaluate(dropFiles, { at: '#contentEditor', uris: 'https://example.org/' }), false);
      } finally {
        await d.close();
      }
    });

    test('nothing dropped is imported during multi-selection, as the import button is off', async () => {
      const d = await openIn(open, 'viewing');
      try {
        assert.strictEqual(await d.evaluate(startSelecting), true);
        assert.strictEqual(await d.evaluate(dropFiles, { at: '#fileList', files: [SHOPPING] }), true);
        await new Promise((resolve) => setTimeout(resolve, 600));
        assert.deepStrictEqual(await madeNotes(d), []);
        assert.strictEqual(await d.evaluate(() => document.getElementById('toast').textContent), '');
      } finally {
        await d.close();
      }
    });
  });
}

module.exports = { defineDropImportTests };
