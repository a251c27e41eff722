'use strict';
// Shared steps of the editor tests: opening stored notes, editing them, and
// reading back what the page stored (the shared helpers are in fixture.js).

const {
  note, openPage, pauseClock, storedNotes, storedNote, editorHtml, answerDialogs, waitInPage,
} = require('./fixture');

// Opens the page over the given notes (and settings / categories) with the
// page's clock under the test's control, so that no debounce fires unasked.
async function openEditor(app, { notes = [], settings = {}, categories } = {}) {
  const opened = await openPage(app, { notes, settings, categories });
  await opened.page.clock.install();
  return opened;
}

async function openNote(page, id) {
  await page.click(`.file-item[data-id="${id}"]`);
}

// Double-clicks the body (the default gesture) and moves the caret to the end.
async function enterEdit(page) {
  await page.dblclick('#contentEditor');
  await waitInPage(page, () => document.getElementById('app').classList.contains('editing'), null, 'edit mode');
  await page.keyboard.press('Control+End');
}

// Opens the page over one note "a" with the given body, in edit mode.
async function openEditing(app, content, options = {}) {
  const opened = await openEditor(app, { ...options, notes: [note('a', { content })] });
  await openNote(opened.page, 'a');
  await enterEdit(opened.page);
  return opened;
}

async function isEditing(page) {
  return page.evaluate(() => document.getElementById('app').classList.contains('editing'));
}

// Selects the characters [from, to) of the body's first text node.
function selectRange(page, from, to) {
  return page.evaluate(([a, b]) => {
    const t = document.getElementById('contentEditor').firstChild;
    const r = document.createRange();
    r.setStart(t, a);
    r.setEnd(t, b);
    const sel = window.getSelection();
    sel.removeAllRanges();
    sel.addRange(r);
  }, [from, to]);
}

module.exports = {
  note, openEditor, openEditing, pauseClock, storedNotes, storedNote, openNote, enterEdit, isEditing, editorHtml, selectRange,
  answerDialogs,
};
