'use strict';
// Importing one JSON list of many tiny notes (a title and a one-letter
// body each, 100,000 by default) in headless Chromium, through the import
// chooser's file input, into a page holding one note:
//
// 1. From the file input's change to the import's toast: reading, making
//    and cleaning the notes, storing them, listing them and opening the
//    first; beside it the longest the page was held at once.
// 2. The page's flush after it: the list, past local storage's quota, goes
//    to IndexedDB.
// Each beside its floor, in the same page: parsing the file and making and
// serialising the same number of bare records; writing the list's text to a
// database of its own once.
//
// Usage: node bench/import-many.js [COUNT]   (NP_PAGE=path/to/assembled/index.html)

const { openApp, waitInPage } = require('../tests/drivers/harness');
const { inChromium } = require('./engines');

const COUNT = Number(process.argv[2] || 100000);
const TIMEOUT_MS = 30 * 60 * 1000;
const KEEP = { id: 'keep', name: '', title: '原有', content: '<div>原有内容</div>', updated: 1, category: '', trashed: false };

// In the page: chooses `text` as the file many.json and records when the
// toast says the import is over and the longest task meanwhile.
function importTimed(text) {
  const toast = document.getElementById('toast');
  toast.textContent = '';
  const result = { longest: 0 };
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) result.longest = Math.max(result.longest, entry.duration);
  }).observe({ type: 'longtask' });
  new MutationObserver((changes, observer) => {
    if (!/导入/.test(toast.textContent)) return;
    result.ms = performance.now() - result.start;
    result.toast = toast.textContent;
    observer.disconnect();
  }).observe(toast, { childList: true, characterData: true, subtree: true });
  window.__import = result;
  const files = new DataTransfer();
  files.items.add(new File([text], 'many.json'));
  const picker = document.getElementById('filePicker');
  picker.files = files.files;
  result.start = performance.now();
  picker.dispatchEvent(new Event('change'));
  return null;
}

async function flushTimed() {
  const start = performance.now();
  await window.__notepad.flush();
  return performance.now() - start;
}

// The floors, in the page: the least an import of `text` does (parse it,
// make and serialise a record for each item), then one write of that text
// to a database of its own.
async function floors(text) {
  const start = performance.now();
  const now = Date.now();
  const made = JSON.parse(text).map((item, i) => ({ id: 'f_' + now + '_' + i, name: item.title, title: item.title, content: item.content, updated: now }));
  const listText = JSON.stringify(made);
  const make = performance.now() - start;
  const db = await new Promise((resolve, reject) => {
    const open = indexedDB.open('import-floor', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('texts');
    open.onsuccess = () => resolve(open.result);
    open.onerror = () => reject(open.error);
  });
  const write = await new Promise((resolve, reject) => {
    const begun = performance.now();
    const tx = db.transaction('texts', 'readwrite');
    tx.objectStore('texts').put(new Blob([listText]), 'list');
    tx.oncomplete = () => resolve(performance.now() - begun);
    tx.onerror = () => reject(tx.error);
  });
  db.close();
  return { make, write };
}

const ms = (x) => x.toFixed(0) + ' ms';
const ratio = (x, floor) => (x / floor).toFixed(1) + 'x';

inChromium(async (browser, origin) => {
  const list = Array.from({ length: COUNT }, (_, i) => ({ title: 'n' + i, content: 'c' }));
  const text = JSON.stringify(list);
  console.log(`import of ${COUNT} tiny notes (${(text.length / 1e6).toFixed(1)} M chars of JSON), headless Chromium`);
  const { page, context } = await openApp(browser, origin, { storage: { notepad_files_v4: JSON.stringify([KEEP]) } });
  await page.evaluate(importTimed, text);
  const done = await waitInPage(page, () => window.__import.toast && window.__import, null, 'the import toast', TIMEOUT_MS);
  if (done.toast !== `成功导入 ${COUNT} 条记事`) throw new Error('the import said: ' + done.toast);
  const stored = await page.evaluate(flushTimed);
  const floor = await page.evaluate(floors, text);
  console.log(`  to the toast: ${ms(done.ms)}  floor ${ms(floor.make)} ${ratio(done.ms, floor.make)}  (page held at most ${ms(done.longest)} at once)`);
  console.log(`  the flush after it: ${ms(stored)}  floor ${ms(floor.write)} ${ratio(stored, floor.write)}`);
  await context.close();
});
