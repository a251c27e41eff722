'use strict';
// Shared steps of the case tables that run in both engines (a driver from
// chromiumOpener in harness.js or useWebKit in tests/webkit/webdriver.js).

const NOTES_KEY = 'notepad_files_v4';

function note(id, content) {
  return { id, name: '', title: id.toUpperCase(), content, updated: 1, category: '', trashed: false };
}

// Opens note "a" holding `content` in edit mode, with note "b" beside it.
async function openEditingNote(open, content, settings = {}) {
  const d = await open({
    [NOTES_KEY]: JSON.stringify([note('a', content), note('b', 'other')]),
    notepad_settings_v1: JSON.stringify({ autoSelectFirst: true, editEnter: 'editbtn', ...settings }),
  });
  await d.click('#editEnterBtn');
  return d;
}

// Runs `steps` on a page opened over `content`; closes it whatever happens.
async function withNote(open, content, steps, settings) {
  const d = await openEditingNote(open, content, settings);
  try {
    await steps(d);
  } finally {
    await d.close();
  }
}

function storedContent(d, id = 'a') {
  return d.evaluate(([key, noteId]) => JSON.parse(localStorage.getItem(key)).find((f) => f.id === noteId).content,
    [NOTES_KEY, id]);
}

function editorHtml(d) {
  return d.evaluate(() => document.getElementById('contentEditor').innerHTML);
}

function toastText(d) {
  return d.evaluate(() => document.getElementById('toast').textContent);
}

// Waits until `check(d)` resolves truthy; fails after `ms`.
async function until(d, check, what, ms = 5000) {
  const end = Date.now() + ms;
  for (;;) {
    const v = await check(d);
    if (v) return v;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 30));
  }
}

module.exports = { note, openEditingNote, withNote, storedContent, editorHtml, toastText, until };
