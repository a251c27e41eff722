'use strict';
// The note history at its size limit of use: 10,000 notes of about 2 KB,
// each with 20 versions in the history (200,000 versions), in Chromium and
// (where WebKitWebDriver and a display are present) WebKitGTK:
//
// 1. Start until the list's first row shows, beside the same notes without
//    history (at another origin, the starts alternating); in Chromium also
//    how many transactions touched the history before the list showed
//    (nothing of it is read at start).
// 2. Opening a note's history: from the button's click until the dialog
//    shows its 20 versions and the newest one, drawn.
// 3. Leaving edit mode after a keystroke: the click's own time (the body
//    saved, the versions only taken), then until they are in the database
//    (written when the page is idle).
//
// Goals: opening the history under 100 ms; the start no slower than with
// an empty history (within 10%, the machine's noise); no history read at
// start; leaving edit mode under 16 ms.
//
// Usage: bash tests/drivers/with-xvfb.sh node bench/note-history.js [NOTES]   (NP_PAGE=path/to/assembled/index.html)

const { inBothEngines } = require('./engines');
const { makeNotes, median } = require('./bench-notes');

const NOTES = Number(process.argv[2]) || 10000;
const VERSIONS = 20;
const BATCH = 250;
const REPS = 5;
const OPENED = 5;

// ---- In the page (the page's script policy forbids eval, so each function
// carries what it needs) ---------------------------------------------------

function resetProfile() {
  localStorage.clear();
  localStorage.setItem('notepad_settings_v1', JSON.stringify({ editEnter: 'editbtn' }));
  localStorage.setItem('notepad_files_home', 'records');
  return new Promise((resolve, reject) => {
    const wipe = indexedDB.deleteDatabase('notepad');
    wipe.onerror = () => reject(wipe.error);
    wipe.onsuccess = () => resolve(null);
  });
}

// The notes as the page stores them: one record each, the order beside them
// (given with the first batch, which also takes the place of the note the
// page made at its first start); `versions` of each in the history, as the
// page keeps them (the body with one line changed each time).
function seedNotes({ notes, order, versions }) {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('notepad');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction(['notes', 'texts', 'note_history'], 'readwrite');
      const history = tx.objectStore('note_history');
      const now = Date.now();
      if (order) tx.objectStore('notes').clear();
      notes.forEach((f) => {
        tx.objectStore('notes').put(JSON.stringify(f), f.id);
        for (let k = 0; k < versions; k++) {
          const content = f.content.replace('<div>', `<div>版本 ${k} `);
          const at = now - (versions - k) * 60000;
          history.put({ at, source: '本机编辑', title: f.title, name: '', content, pictures: [], size: f.title.length + content.length },
            ['v', f.id, at]);
        }
      });
      if (order) tx.objectStore('texts').put(JSON.stringify(order), 'notepad_notes_order');
      tx.oncomplete = () => {
        db.close();
        resolve(null);
      };
      tx.onabort = () => reject(tx.error);
    };
  });
}

// Milliseconds from the navigation until the list's first row is drawn.
function listShownAt() {
  return new Promise((resolve) => {
    const poll = () => {
      if (document.querySelector('#fileList .file-item')) {
        requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0));
      } else {
        requestAnimationFrame(poll);
      }
    };
    poll();
  });
}

// Before the page's own script: counts the transactions over the history's store.
function countHistoryTransactions() {
  window.__historyTransactions = 0;
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (stores) {
    if ([].concat(stores).includes('note_history')) window.__historyTransactions++;
    return transaction.apply(this, arguments);
  };
}

function firstRowIds(count) {
  return Array.from(document.querySelectorAll('#fileList .file-item'), (row) => row.dataset.id).slice(0, count);
}

// Opens the note's history from its button; resolves with the time until
// the frame that shows the versions and the newest one has been drawn.
function historyShownTimed() {
  const mask = document.getElementById('historyMask');
  const restore = document.getElementById('historyRestoreBtn');
  const t0 = performance.now();
  document.getElementById('historyBtnView').click();
  return new Promise((resolve, reject) => {
    const poll = () => {
      if (performance.now() - t0 > 20000) {
        reject(new Error('no history shown: ' + document.getElementById('historyStatus').textContent));
        return;
      }
      if (mask.hidden || restore.disabled) {
        setTimeout(poll, 0);
        return;
      }
      requestAnimationFrame(() => setTimeout(() => {
        const result = { ms: performance.now() - t0, items: document.querySelectorAll('.history-item').length };
        mask.querySelector('[data-close]').click();
        resolve(result);
      }, 0));
    };
    poll();
  });
}

// Types a character into the open note (in edit mode) and leaves edit mode:
// the click's time, then the time until the note's history holds `count` versions.
function leaveEditTimed({ id, count }) {
  const ed = document.getElementById('contentEditor');
  ed.lastChild.appendChild(document.createTextNode('x'));
  ed.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: 'x' }));
  const t0 = performance.now();
  document.getElementById('editDoneBtn').click();
  const click = performance.now() - t0;
  const held = () => new Promise((resolve, reject) => {
    const open = indexedDB.open('notepad');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction('note_history', 'readonly');
      const keys = tx.objectStore('note_history').getAllKeys(IDBKeyRange.bound(['v', id], ['v', id, []]));
      tx.oncomplete = () => {
        open.result.close();
        resolve(keys.result.length);
      };
    };
  });
  return new Promise((resolve, reject) => {
    const poll = () => held().then((n) => {
      if (n >= count) resolve({ click, stored: performance.now() - t0 });
      else setTimeout(poll, 5);
    }, reject);
    poll();
  });
}

// ---- Around the page ------------------------------------------------------

const ms = (x) => x.toFixed(1) + ' ms';

// The same notes at two origins (each its own database): with the history
// at `origin`, with none at `bare`, so that starts of both can alternate.
async function seed(d, notes, origin, versions) {
  await d.goto(origin + '/blank');
  await d.evaluate(resetProfile);
  await d.goto(origin + '/index.html');
  await d.evaluate(listShownAt);
  const order = notes.map((f) => f.id);
  for (let at = 0; at < notes.length; at += BATCH) {
    await d.evaluate(seedNotes, { notes: notes.slice(at, at + BATCH), order: at === 0 ? order : null, versions });
  }
}

async function startAt(d, url, counted) {
  await d.goto(url + '/index.html');
  const shown = await d.evaluate(listShownAt);
  return { ms: shown, reads: counted ? await d.evaluate(() => window.__historyTransactions) : 0 };
}

async function starts(d, origin, bare, counted) {
  const full = [];
  const empty = [];
  for (let i = 0; i < REPS; i++) {
    full.push(await startAt(d, origin, counted));
    empty.push(await startAt(d, bare, counted));
  }
  const ratio = median(full.map((s) => s.ms)) / median(empty.map((s) => s.ms));
  console.log(`  start until the list shows: ${ms(median(full.map((s) => s.ms)))}, the same notes without history ` +
    `${ms(median(empty.map((s) => s.ms)))}, ${ratio.toFixed(2)}x  [goal <= 1.1x]`);
  if (counted) console.log(`  transactions over the history before the list showed: ${Math.max(...full.map((s) => s.reads))}  [goal 0]`);
}

async function runAll(name, d, notes, origin, bare, counted) {
  console.log(`\n${name}`);
  const t0 = Date.now();
  await seed(d, notes, bare, 0);
  await seed(d, notes, origin, VERSIONS);
  console.log(`  ${NOTES} notes with ${VERSIONS} versions each stored in ${((Date.now() - t0) / 1000).toFixed(0)} s`);
  await starts(d, origin, bare, counted);

  await d.goto(origin + '/index.html');
  await d.evaluate(listShownAt);
  const opens = [];
  const ids = await d.evaluate(firstRowIds, OPENED);
  for (const id of ids) {
    await d.click(`.file-item[data-id="${id}"]`);
    const r = await d.evaluate(historyShownTimed);
    if (r.items !== VERSIONS) throw new Error(`${r.items} versions listed, not ${VERSIONS}`);
    opens.push(r.ms);
  }
  console.log(`  opening a note's history (${VERSIONS} versions among ${NOTES * VERSIONS}): median ${ms(median(opens))}, worst ${ms(Math.max(...opens))}  [goal < 100 ms]`);

  const leaves = [];
  for (const id of ids) {
    await d.click(`.file-item[data-id="${id}"]`);
    await d.click('#editEnterBtn');
    leaves.push(await d.evaluate(leaveEditTimed, { id, count: VERSIONS + 2 }));
  }
  console.log(`  leaving edit mode after a keystroke: median ${ms(median(leaves.map((l) => l.click)))}  [goal < 16 ms]`);
  console.log(`  the session's versions in the database after: median ${ms(median(leaves.map((l) => l.stored)))} (written when idle)`);
}

// The page's server answers at 127.0.0.1; "localhost" names the same loopback
// server as another origin.
function bareOrigin(origin) {
  return origin.replace('127.0.0.1', 'localhost');
}

const notes = makeNotes(NOTES, 0).map((f) => Object.assign(f, { pinned: false }));
console.log(`${NOTES} notes, ${(notes.reduce((n, f) => n + f.content.length, 0) / NOTES / 1000).toFixed(1)} K chars of body each`);
inBothEngines(
  async (browser, origin) => {
    const context = await browser.newContext({ viewport: { width: 1100, height: 740 } });
    await context.addInitScript(countHistoryTransactions);
    const page = await context.newPage();
    await runAll('Chromium', {
      goto: (url) => page.goto(url),
      evaluate: (fn, arg) => page.evaluate(fn, arg),
      click: (selector) => page.click(selector),
    }, notes, origin, bareOrigin(origin), true);
    await context.close();
  },
  (b, origin) => runAll('WebKitGTK', { goto: b.goto, evaluate: b.evaluate, click: b.click }, notes, origin, bareOrigin(origin), false),
);
