'use strict';
// Shared steps of the case tables that run in both engines (a driver from
// chromiumOpener or useWebKit in tests/drivers/; the shared helpers are in
// fixture.js).

const { note, storage, storedNote, editorHtml, eventually } = require('./fixture');

// Opens note "a" holding `content` in edit mode, with note "b" beside it.
async function openEditingNote(open, content, settings = {}) {
  const d = await open(storage({
    notes: [note('a', { content }), note('b', { content: 'other' })],
    settings: { autoSelectFirst: true, editEnter: 'editbtn', ...settings },
  }));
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

async function storedContent(d, id = 'a') {
  return (await storedNote(d, id)).content;
}

function toastText(d) {
  return d.evaluate(() => document.getElementById('toast').textContent);
}

module.exports = { openEditingNote, withNote, storedContent, editorHtml, toastText, eventually };
