'use strict';
// Shared steps of the editor tests: stored notes, opening and editing them,
// and reading back what the page stored.

const { waitInPage } = require('./harness');

const NOTES_KEY = 'notepad_files_v4';

function note(id, fields = {}) {
  return { id, name: '', title: id.toUpperCase(), content: '', updated: 1, category: '', trashed: false, ...fields };
}

// Opens the page over the given notes (and settings / categories) with the
// page's clock under the test's control, so that no debounce fires unasked.
async function openEditor(app, { notes = [], settings = {}, categories } = {}) {
  const storage = {
    [NOTES_KEY]: JSON.stringify(notes),
    notepad_settings_v1: JSON.stringify(settings),
  };
  if (categories) storage.notepad_categories_v1 = JSON.stringify(categories);
  const opened = await app.open({ storage });
  await opened.page.clock.install();
  return opened;
}

// Stops the page's clock, which otherwise also flows on its own, so that
// the page's timers and Date.now() move only with page.clock.runFor.
// Locator waits need animation frames: use page.evaluate afterwards.
async function pauseClock(page) {
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 1000));
}

async function storedNotes(page) {
  return page.evaluate((key) => JSON.parse(localStorage.getItem(key) || '[]'), NOTES_KEY);
}

async function storedNote(page, id) {
  return (await storedNotes(page)).find((f) => f.id === id);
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

function editorHtml(page) {
  return page.evaluate(() => document.getElementById('contentEditor').innerHTML);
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

// Answers every confirm dialog with `accept` and records the messages.
function answerDialogs(page, accept) {
  const messages = [];
  page.on('dialog', (d) => {
    messages.push(d.message());
    if (accept) d.accept(); else d.dismiss();
  });
  return messages;
}

module.exports = {
  note, openEditor, openEditing, pauseClock, storedNotes, storedNote, openNote, enterEdit, isEditing, editorHtml, selectRange,
  answerDialogs,
};
