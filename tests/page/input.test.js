'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { useApp } = require('../drivers/harness');
const {
  note, openEditor, openEditing, storedNote, openNote, enterEdit, isEditing, editorHtml, selectRange, answerDialogs,
} = require('./editor-fixture');

const PIXEL = 'data:image/gif;base64,R0lGODlhAQABAAAAACw=';

test.describe('word count', () => {
  const app = useApp(test);

  test('counts visible characters only', async () => {
    const cases = [
      ['a b<br>c', 3],
      [`<span class="media-block"><img class="media-resizable" src="${PIXEL}"></span>`, 0],
      ['', 0],
      ['\u200B汉字\u200B', 2],
      ['😀a', 3],
      ['\u3000x\u00a0y\t<div> z </div>', 3],
    ];
    const notes = cases.map(([content], i) => note('n' + i, { content }));
    const { page, context } = await openEditor(app, { notes });
    for (let i = 0; i < cases.length; i++) {
      await openNote(page, 'n' + i);
      assert.strictEqual(await page.textContent('#wordCount'), `共 ${cases[i][1]} 字`, JSON.stringify(cases[i][0]));
    }
    await enterEdit(page);
    await page.keyboard.type('12');
    assert.strictEqual(await page.textContent('#wordCount'), '共 5 字');
    await context.close();
  });
});

test.describe('large deletions', () => {
  const app = useApp(test);
  const TEXT = 'abcdefghijklmnopqrstuvwxyz';

  async function openText(accept) {
    const opened = await openEditing(app, TEXT);
    return { ...opened, messages: answerDialogs(opened.page, accept) };
  }

  test('19 characters go without a question, 20 ask and stay when declined', async () => {
    const { page, context, messages } = await openText(false);
    await selectRange(page, 0, 19);
    await page.keyboard.press('Backspace');
    assert.deepStrictEqual(messages, []);
    assert.strictEqual(await editorHtml(page), TEXT.slice(19));

    await page.evaluate((t) => { document.getElementById('contentEditor').textContent = t; }, TEXT);
    await selectRange(page, 0, 20);
    await page.keyboard.press('Delete');
    assert.deepStrictEqual(messages, ['检测到大量字符删除（约 20 个字符），确认删除？']);
    assert.strictEqual(await editorHtml(page), TEXT);

    await page.keyboard.press('Control+x');
    assert.strictEqual(messages.length, 2, 'cut asks too');
    assert.strictEqual(await editorHtml(page), TEXT);

    // A plain Backspace at a caret never asks.
    await page.keyboard.press('End');
    await page.keyboard.press('Backspace');
    assert.strictEqual(messages.length, 2);
    assert.strictEqual(await editorHtml(page), TEXT.slice(0, -1));
    await context.close();
  });

  test('a confirmed deletion is stored at once and can be undone', async () => {
    const { page, context, messages } = await openText(true);
    await selectRange(page, 0, 20);
    await page.keyboard.press('Backspace');
    assert.strictEqual(messages.length, 1);
    assert.strictEqual(await editorHtml(page), TEXT.slice(20));
    assert.strictEqual((await storedNote(page, 'a')).content, TEXT.slice(20));
    assert.strictEqual(await page.textContent('#wordCount'), '共 6 字');
    await page.click('#undoBtn');
    assert.strictEqual(await editorHtml(page), TEXT);
    await context.close();
  });
});

test.describe('paste', () => {
  const app = useApp(test);

  // Fires a paste carrying the given flavours at the body; answers whether the
  // page took it over.
  function paste(page, flavours) {
    return page.evaluate((data) => {
      const dt = new DataTransfer();
      for (const [type, value] of Object.entries(data)) dt.setData(type, value);
      const e = new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true });
      document.getElementById('contentEditor').dispatchEvent(e);
      return e.defaultPrevented;
    }, flavours);
  }

  function tables(page) {
    return page.evaluate(() => Array.from(document.querySelectorAll('#contentEditor table')).map((t) => ({
      cls: t.getAttribute('class'),
      style: t.getAttribute('style'),
      rows: Array.from(t.querySelectorAll('tr')).map((tr) => Array.from(tr.cells).map((c) => c.textContent)),
      html: t.outerHTML,
    })));
  }

  // Whether the caret sits directly after the anchor that follows the table.
  function caretAfterTable(page) {
    return page.evaluate(() => {
      const table = document.querySelector('#contentEditor table');
      const anchor = table.nextSibling;
      const r = window.getSelection().getRangeAt(0);
      return anchor.nodeType === 3 && anchor.data === '\u200B' && r.collapsed &&
        r.startContainer === anchor.parentNode &&
        r.startContainer.childNodes[r.startOffset - 1] === anchor;
    });
  }

  test('spreadsheet HTML becomes one cleaned table with the caret after it', async () => {
    const { page, context } = await openEditing(app, 'ab');
    const html = '<html><head><meta charset="utf-8"><style>td{color:red}</style></head><body>' +
      'before<table class="x" width="300" onclick="alert(1)"><tr><td onmouseover="alert(2)">1</td>' +
      '<td><a href=" java\tscript:alert(3)">2</a></td></tr><tr><th>h</th><td><b>3</b></td></tr></table>' +
      'after<table><tr><td>other</td></tr></table><script>alert(4)<\/script></body></html>';
    assert.strictEqual(await paste(page, { 'text/html': html, 'text/plain': '1\t2\n3' }), true);
    const [t, ...rest] = await tables(page);
    assert.strictEqual(rest.length, 0);
    assert.strictEqual(t.cls, 'media-block');
    assert.strictEqual(t.style, 'width:100%;');
    assert.deepStrictEqual(t.rows, [['1', '2'], ['h', '3']]);
    assert.doesNotMatch(t.html, /onclick|onmouseover|javascript|width="|<style|<script/i);
    assert.match(t.html, /<b>3<\/b>/);
    assert.ok(await caretAfterTable(page));
    assert.doesNotMatch(await editorHtml(page), /before|after|other/);
    await page.clock.runFor(400);
    assert.match((await storedNote(page, 'a')).content, /<table class="media-block"/);
    await context.close();
  });

  test('tab-separated text becomes a table; a lone tab stays text', async () => {
    const { page, context } = await openEditing(app, 'ab');
    assert.strictEqual(await paste(page, { 'text/plain': 'a\tb\r\n<i>c</i>\td\n\n' }), true);
    const [t] = await tables(page);
    assert.deepStrictEqual(t.rows, [['a', 'b'], ['<i>c</i>', 'd']]);
    assert.strictEqual(t.style, 'width:100%;');
    assert.ok(await caretAfterTable(page));
    assert.strictEqual(await paste(page, { 'text/plain': 'a\tb' }), false);
    assert.strictEqual((await tables(page)).length, 1);
    await context.close();
  });

  test('in view mode nothing is pasted', async () => {
    const { page, context } = await openEditor(app, { notes: [note('a', { content: 'ab' })] });
    await openNote(page, 'a');
    assert.strictEqual(await paste(page, { 'text/plain': 'plain' }), true);
    assert.strictEqual(await paste(page, { 'text/plain': 'a\tb\nc\td' }), true);
    assert.strictEqual(await editorHtml(page), 'ab');
    await context.close();
  });
});

test.describe('caret anchor and long press', () => {
  const app = useApp(test);

  test('focusing an empty body adds exactly one zero-width space', async () => {
    const { page, context } = await openEditing(app, '');
    await page.evaluate(() => { document.getElementById('contentEditor').blur(); });
    await page.focus('#contentEditor');
    assert.strictEqual(await editorHtml(page), '\u200B');
    assert.strictEqual(await page.textContent('#wordCount'), '共 0 字');
    await context.close();
  });

  test('a press that moves more than 10 px is no long press', async () => {
    for (const [dx, fires] of [[11, false], [10, true]]) {
      const { page, context } = await openEditor(app, {
        notes: [note('a', { content: 'text' })], settings: { editEnter: 'longpress' },
      });
      await openNote(page, 'a');
      const box = await page.locator('#contentEditor').boundingBox();
      await page.mouse.move(box.x + 30, box.y + 10);
      await page.mouse.down();
      await page.mouse.move(box.x + 30 + dx, box.y + 10);
      await page.clock.runFor(500);
      assert.strictEqual(await isEditing(page), fires, `${dx} px`);
      await page.mouse.up();
      await context.close();
    }
  });
});
