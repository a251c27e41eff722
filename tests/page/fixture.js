'use strict';
// The one fixture of the page tests: a stored note, the local storage a page
// starts over, waiting for a condition, the page's clock, and opening the
// page. The topic fixtures (editor, sidebar, gestures, the case tables) build
// on these; the case tables take any driver's `open(storage)` (chromiumOpener
// or useWebKit in tests/drivers/), so what they share needs only `evaluate`.

const { eventually, waitInPage } = require('../drivers/harness');

// The page's local-storage keys.
const NOTES_KEY = 'notepad_files_v4';
const SETTINGS_KEY = 'notepad_settings_v1';
const CATEGORIES_KEY = 'notepad_categories_v1';
// Notes deleted for good, and per note the change time of its version last
// exchanged through the backup.
const DELETED_KEY = 'notepad_deleted_v1';
const EXCHANGED_KEY = 'notepad_exchanged_v1';

// Deterministic pseudo-random numbers in [0, 1) from `seed`, so a random
// sequence of steps replays.
function seededRandom(seed) {
  return function () {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// A stored note record; `fields` replace or add to the defaults.
function note(id, fields = {}) {
  return { id, name: '', title: id.toUpperCase(), content: '', updated: 1, category: '', trashed: false, ...fields };
}

// Local-storage entries for the page to start over. Notes, settings and
// categories are stored as JSON unless given as text already (a damaged
// list, say); `extra` entries are stored as given.
function storage({ notes, settings, categories, extra = {} } = {}) {
  const text = (value) => (typeof value === 'string' ? value : JSON.stringify(value));
  const entries = {};
  if (notes !== undefined) entries[NOTES_KEY] = text(notes);
  if (settings !== undefined) entries[SETTINGS_KEY] = text(settings);
  if (categories !== undefined) entries[CATEGORIES_KEY] = text(categories);
  return { ...entries, ...extra };
}

// Opens the page over the given notes, settings and categories (see
// storage()). `time` fixes the page's clock (milliseconds since the epoch)
// before anything runs; the other options go to the harness's openApp.
function openPage(app, { notes, settings, categories, extra, time, ...options } = {}) {
  const beforeLoad = time === undefined ? options.beforeLoad : (page) => page.clock.setFixedTime(time);
  return app.open({ ...options, storage: storage({ notes, settings, categories, extra }), beforeLoad });
}

// Stops the page's fake clock (installed already), which otherwise also
// flows on its own, so that the page's timers and Date.now() move only with
// page.clock.runFor. Locator waits need animation frames: use page.evaluate
// afterwards.
async function pauseClock(page) {
  await page.clock.pauseAt(await page.evaluate(() => Date.now() + 1000));
}

// Installs the fake clock and stops it (also as openApp's beforeLoad, before
// the page has a clock of its own to read).
async function stopClock(page) {
  await page.clock.install();
  // Well ahead: the installed clock flows meanwhile, for seconds on a busy machine.
  await page.clock.pauseAt(Date.now() + 10000);
}

// A local-storage entry as the page left it (null: none); `target` is a
// page or a case-table driver.
function storedText(target, key = NOTES_KEY) {
  return target.evaluate((k) => localStorage.getItem(k), key);
}

// The stored notes in their order (none stored: an empty list): the
// database's records once the page has moved them there, else the list in
// local storage as profiles from before kept it.
function storedNotes(target) {
  return target.evaluate(readStoredNotes, NOTES_KEY);
}

// Runs in the page.
function readStoredNotes(key) {
  if (localStorage.getItem('notepad_files_home') !== 'records') return JSON.parse(localStorage.getItem(key) || '[]');
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('notepad');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction(['notes', 'texts'], 'readonly');
      const texts = tx.objectStore('notes').getAll();
      const order = tx.objectStore('texts').get('notepad_notes_order');
      tx.oncomplete = () => {
        db.close();
        const byId = new Map(texts.result.map((t) => JSON.parse(t)).map((f) => [f.id, f]));
        const ordered = JSON.parse(order.result || '[]').filter((id) => byId.has(id)).map((id) => byId.get(id));
        ordered.forEach((f) => byId.delete(f.id));
        resolve(Array.from(byId.values()).concat(ordered));
      };
      tx.onerror = () => reject(tx.error);
    };
  });
}

async function storedNote(target, id) {
  return (await storedNotes(target)).find((f) => f.id === id);
}

function editorHtml(target) {
  return target.evaluate(() => document.getElementById('contentEditor').innerHTML);
}

// Resolves once an image from `src`, made now, has failed to load: a later
// sign than any image of that address the page made before (which would have
// failed, and run a handler it carried, first). `src` must not load.
function imageFailed(target, src) {
  return target.evaluate((s) => new Promise((resolve) => {
    const probe = new Image();
    probe.onerror = () => resolve(true);
    probe.src = s;
  }), src);
}

// Answers browser dialogs and records every message. `answers` is either a
// list taken in turn (a string is typed into a prompt or accepts a confirm,
// true accepts, null cancels, and so is every dialog past its end) or one
// boolean for every dialog: accept or cancel.
function answerDialogs(page, answers) {
  const messages = [];
  const next = Array.isArray(answers) ? () => (answers.length ? answers.shift() : null) : () => answers || null;
  page.on('dialog', (d) => {
    messages.push(d.message());
    const answer = next();
    if (answer === null) d.dismiss();
    else if (answer === true) d.accept();
    else d.accept(answer);
  });
  return messages;
}

module.exports = {
  NOTES_KEY, SETTINGS_KEY, CATEGORIES_KEY, DELETED_KEY, EXCHANGED_KEY, seededRandom, note, storage, openPage, pauseClock, stopClock, storedText, storedNotes, storedNote,
  editorHtml, imageFailed, answerDialogs, eventually, waitInPage,
};
