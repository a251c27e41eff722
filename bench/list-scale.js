'use strict';
// The note list at scale, in Chromium and WebKitGTK: 100, 10,000 and 50,000
// notes with bodies of about 2 KB (bench-notes.js), none in the trash, kept
// in the page's database as a large collection is.
//
// Measured, inside the page:
//   - start: from the navigation to the list shown (the page's own start
//     with the notes read from the database), beside the floor of parsing
//     the notes' JSON once in the same page; and the list's own part of it,
//     every note listed and drawn again when the search is cleared;
//   - a search keystroke, standard and simple mode: from the input event to
//     the list redrawn and laid out (median of warm runs; the first, which
//     fills the search index, apart), for the first letter of the keyword
//     and for the next one, which extends it;
//   - a body keystroke with the list shown: the editing, the page's input
//     handling and the style and layout that follow (median), beside the
//     same keystroke with the list hidden.
// Goals: a search keystroke under 50 ms at 10,000 notes and under 100 ms at
// 50,000; a body keystroke's page work under 4 ms.
//
// Usage: node bench/list-scale.js [sizes...]   (NP_PAGE=path/to/index.html;
// WebKitGTK too under tests/drivers/with-xvfb.sh)

const { openApp } = require('../tests/drivers/harness');
const { inBothEngines } = require('./engines');
const { notesSource, median } = require('./bench-notes');

const SIZES = process.argv.slice(2).map(Number).filter((n) => n > 0);
const RUNS = 7;
const KEYSTROKES = 40;
const KEY_PAUSE_MS = 20;
const KEYWORD = ['记', '记录'];
const SEARCH_GOAL_MS = (size) => (size > 10000 ? 100 : 50);
const BODY_GOAL_MS = 4;
const START_PATIENCE_MS = 600000;

// In the page (the blank one of the same origin): makes the notes and
// stores them where the page keeps a collection too large for local storage.
function storeNotes([source, count, settings]) {
  const notes = new Function(source)()(count, 0);
  const text = JSON.stringify(notes);
  localStorage.clear();
  localStorage.setItem('notepad_settings_v1', settings);
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('notepad', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('texts');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const tx = open.result.transaction('texts', 'readwrite');
      tx.objectStore('texts').put(text, 'notepad_files_v4');
      tx.oncomplete = () => {
        open.result.close();
        localStorage.setItem('notepad_files_home', 'indexeddb');
        resolve(text.length);
      };
      tx.onerror = () => reject(tx.error);
    };
  });
}

// In the page: when the list was first shown (ms from the navigation), and
// how long parsing the notes' JSON once takes here.
function startFigures(patience) {
  return new Promise((resolve, reject) => {
    const end = performance.now() + patience;
    const poll = () => {
      const shown = window.__notepad && document.querySelector('#fileList .file-item');
      if (!shown) {
        if (performance.now() > end) reject(new Error('the list never showed'));
        else requestAnimationFrame(poll);
        return;
      }
      const at = performance.now();
      const open = indexedDB.open('notepad', 1);
      open.onsuccess = () => {
        const get = open.result.transaction('texts').objectStore('texts').get('notepad_files_v4');
        get.onsuccess = () => {
          const t0 = performance.now();
          JSON.parse(get.result);
          resolve({ shown: at, parse: performance.now() - t0 });
        };
      };
    };
    poll();
  });
}

// In the page: the time from typing `text` into the search box to the list
// redrawn and laid out, whether the search ends at once or in slices.
function timeSearch(text) {
  const list = document.getElementById('fileList');
  const box = document.getElementById('searchInput');
  if (box.value === text) return 0;
  return new Promise((resolve, reject) => {
    let t0 = 0;
    const late = setTimeout(() => reject(new Error('the list never changed for ' + text)), 120000);
    const finish = () => {
      clearTimeout(late);
      void list.scrollHeight;
      resolve(performance.now() - t0);
    };
    const seen = new MutationObserver(() => {
      seen.disconnect();
      finish();
    });
    seen.observe(list, { childList: true, subtree: true, characterData: true, attributes: true });
    t0 = performance.now();
    box.value = text;
    box.dispatchEvent(new Event('input', { bubbles: true }));
    if (seen.takeRecords().length) {
      seen.disconnect();
      finish();
    }
  });
}

// In the page: opens the first listed note for editing, the caret at its end.
function openForEditing() {
  document.querySelector('#fileList .file-item').click();
  document.getElementById('editEnterBtn').click();
  const editor = document.getElementById('contentEditor');
  const range = document.createRange();
  range.selectNodeContents(editor);
  range.collapse(false);
  getSelection().removeAllRanges();
  getSelection().addRange(range);
  return editor.isContentEditable;
}

// In the page: each keystroke typed as the engine types one, then the page's
// style and layout forced; one every few milliseconds (not per animation
// frame: WebKitGTK's automation window draws few). `hideList` hides the
// list first.
async function timeBodyKeys([count, hideList, pauseMs]) {
  const list = document.getElementById('fileList');
  list.style.display = hideList ? 'none' : '';
  const pause = () => new Promise((resolve) => setTimeout(resolve, pauseMs));
  const times = [];
  for (let i = 0; i < count; i++) {
    await pause();
    const t0 = performance.now();
    document.execCommand('insertText', false, i % 10 === 9 ? ' ' : '字');
    void document.body.getBoundingClientRect();
    void list.getBoundingClientRect();
    times.push(performance.now() - t0);
  }
  list.style.display = '';
  return times;
}

const ms = (v) => v.toFixed(1) + ' ms';

// Times the two keystrokes of the keyword RUNS times, each from the whole list.
// Clearing the search lists and draws every note again, as the start does.
async function searchFigures(d) {
  const first = [];
  const next = [];
  const cleared = [];
  await d.evaluate(timeSearch, '');
  for (let i = 0; i < RUNS; i++) {
    first.push(await d.evaluate(timeSearch, KEYWORD[0]));
    next.push(await d.evaluate(timeSearch, KEYWORD[1]));
    cleared.push(await d.evaluate(timeSearch, ''));
  }
  return { cold: first[0], first: median(first.slice(1)), next: median(next.slice(1)), cleared: median(cleared.slice(1)) };
}

async function measureSize(d, size) {
  console.log(`  ${size} notes`);
  for (const mode of ['standard', 'simple']) {
    const settings = JSON.stringify({ mode, editEnter: 'editbtn', autoSelectFirst: false });
    const chars = await d.storeNotes(size, settings);
    await d.open();
    const start = await d.evaluate(startFigures, START_PATIENCE_MS);
    if (mode === 'standard') {
      console.log(`    start to the list shown: ${ms(start.shown)}  floor ${ms(start.parse)} (parsing ${(chars / 1e6).toFixed(1)} M characters of notes once)`);
    }
    const search = await searchFigures(d);
    console.log(`    search keystroke, ${mode} mode: median ${ms(search.first)}, next letter ${ms(search.next)}, first (filling the index) ${ms(search.cold)}  [goal < ${SEARCH_GOAL_MS(size)} ms]`);
    if (mode !== 'standard') continue;
    console.log(`    the whole list listed and drawn again (the search cleared): median ${ms(search.cleared)}`);
    if (!(await d.evaluate(openForEditing))) throw new Error('the note did not open for editing');
    const hidden = median(await d.evaluate(timeBodyKeys, [KEYSTROKES, true, KEY_PAUSE_MS]));
    const shown = median(await d.evaluate(timeBodyKeys, [KEYSTROKES, false, KEY_PAUSE_MS]));
    console.log(`    body keystroke with the list shown: median ${ms(shown)}  [goal < ${BODY_GOAL_MS} ms]`);
    console.log(`    body keystroke, list shown beside list hidden: ${ms(shown)}  floor ${ms(hidden)} ${(shown / hidden).toFixed(2)}x`);
  }
}

async function measureAll(engine, d) {
  console.log(`\n${engine}`);
  for (const size of SIZES.length ? SIZES : [100, 10000, 50000]) await measureSize(d, size);
}

// The calls the figures need, over an engine's evaluate and navigation.
function pageDriver(evaluate, goto, origin) {
  return {
    evaluate,
    storeNotes: async (size, settings) => {
      await goto(origin + '/blank');
      return evaluate(storeNotes, [notesSource(), size, settings]);
    },
    open: () => goto(origin + '/index.html'),
  };
}

inBothEngines(
  async (browser, origin) => {
    const { page, context } = await openApp(browser, origin, {});
    await measureAll('Chromium', pageDriver((fn, arg) => page.evaluate(fn, arg), (url) => page.goto(url), origin));
    await context.close();
  },
  (wk, origin) => measureAll('WebKitGTK', pageDriver(wk.evaluate, wk.goto, origin)),
);
