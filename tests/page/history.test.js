'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { useApp } = require('../drivers/harness');
const {
  note, openEditor, openEditing, pauseClock, storedNote, openNote, enterEdit, isEditing, editorHtml,
} = require('./editor-fixture');

function buttons(page) {
  return page.evaluate(() => ({
    undo: document.getElementById('undoBtn').disabled,
    redo: document.getElementById('redoBtn').disabled,
  }));
}

// Types and lets the snapshot debounce run out. The clock stands still while
// typing, so a slow machine cannot make a pause inside the text.
async function typePause(page, text) {
  await pauseClock(page);
  await page.keyboard.type(text);
  await page.clock.runFor(400);
  await page.clock.resume();
}

test.describe('undo history', () => {
  const app = useApp(test);
  const A = note('a', { content: 'start' });

  test('one snapshot per typing pause; undo and redo walk it and store the body', async () => {
    const { page, context } = await openEditor(app, { notes: [A, note('b')] });
    await openNote(page, 'a');
    assert.deepStrictEqual(await buttons(page), { undo: true, redo: true });
    await enterEdit(page);
    await typePause(page, ' word');
    assert.deepStrictEqual(await buttons(page), { undo: false, redo: true });

    await page.click('#undoBtn');
    assert.strictEqual(await editorHtml(page), 'start');
    assert.strictEqual((await storedNote(page, 'a')).content, 'start');
    assert.deepStrictEqual(await buttons(page), { undo: true, redo: false });
    assert.strictEqual(await page.textContent('#wordCount'), '共 5 字');

    await page.click('#redoBtn');
    assert.strictEqual(await editorHtml(page), 'start word');
    assert.strictEqual((await storedNote(page, 'a')).content, 'start word');
    assert.strictEqual(await page.textContent('#wordCount'), '共 9 字');

    // Leaving and coming back discards the history of the first visit.
    await openNote(page, 'b');
    await openNote(page, 'a');
    assert.deepStrictEqual(await buttons(page), { undo: true, redo: true });
    await context.close();
  });

  test('a new push cuts the redo branch; an unchanged body records nothing', async () => {
    const { page, context } = await openEditing(app, 'start');
    await typePause(page, '1');
    await typePause(page, '2');
    await page.click('#undoBtn');
    await page.click('#undoBtn');
    assert.deepStrictEqual(await buttons(page), { undo: true, redo: false });
    await enterEdit(page);
    await typePause(page, '3');
    assert.deepStrictEqual(await buttons(page), { undo: false, redo: true });
    assert.strictEqual(await editorHtml(page), 'start3');
    // Typing and deleting the same letter within one pause leaves one snapshot.
    await page.keyboard.type('x');
    await page.keyboard.press('Backspace');
    await page.clock.runFor(400);
    await page.click('#undoBtn');
    assert.strictEqual(await editorHtml(page), 'start');
    await context.close();
  });

  test('undo in view mode stores the body, keeps view mode and leaves no focus', async () => {
    const { page, context } = await openEditing(app, 'start');
    await typePause(page, '!');
    await page.click('#editDoneBtn');
    await page.click('#undoBtn');
    assert.strictEqual(await isEditing(page), false);
    assert.strictEqual((await storedNote(page, 'a')).content, 'start');
    const state = await page.evaluate(() => {
      const sel = window.getSelection();
      const ed = document.getElementById('contentEditor');
      return {
        focused: document.activeElement === ed,
        caretAtEnd: sel.rangeCount === 1 && sel.isCollapsed &&
          sel.getRangeAt(0).endContainer === ed && sel.getRangeAt(0).endOffset === ed.childNodes.length,
      };
    });
    assert.deepStrictEqual(state, { focused: false, caretAtEnd: true });
    await context.close();
  });

  test('the 201st snapshot drops the oldest', async () => {
    const { page, context } = await openEditing(app, '');
    for (let i = 0; i < 200; i++) await typePause(page, 'x');
    const undos = await page.evaluate(() => {
      const btn = document.getElementById('undoBtn');
      let n = 0;
      while (!btn.disabled) { btn.click(); n++; }
      return n;
    });
    assert.strictEqual(undos, 199);
    // The body as loaded (empty) is gone; the oldest left is the first letter after the caret anchor.
    assert.strictEqual(await editorHtml(page), '\u200Bx');
    await context.close();
  });
});
