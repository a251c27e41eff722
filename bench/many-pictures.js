'use strict';
// A collection of many photos, in Chromium and (where WebKitWebDriver and a
// display are present) WebKitGTK, the Linux app's engine:
//
// 20 notes holding 100 photos in all (1600x1200 JPEGs at quality 0.82 drawn
// by the page, about 40 MB of data URLs), stored where such a list lives:
// in IndexedDB, with the marker in local storage.
//
// 1. Start until the list shows, beside the same start with an empty store.
// 2. Opening the note that holds 10 of the photos (about 5 MB of HTML): from
//    the row's pointer release to the end of the frame that shows it.
// 3. One body save after a keystroke, through the page's flush: the body's
//    serialisation and the list's Blob for the database (no host here, so
//    no backup); the database write's copy apart; beside them the floor of
//    a whole-text save, one copy of the list's text.
// 4. Chromium: the JavaScript heap after start, beside the empty start.
//
// Goals: a save under 50 ms; opening the note under 300 ms; a start under
// 2x the empty start; the backup never holding up a keystroke for long.
// The host's side of the backup write is bench/backup-write.sh.
//
// Usage: bash tests/drivers/with-xvfb.sh node bench/many-pictures.js   (NP_PAGE=path/to/assembled/index.html)
// With NP_BENCH_COLLECTION_OUT=FILE it only writes the collection's JSON
// there (for bench/collection-in-app.py) and measures nothing.

const fs = require('node:fs');
const { inBothEngines } = require('./engines');

const COLLECTION_OUT = process.env.NP_BENCH_COLLECTION_OUT;

const NOTES = 20;
const PHOTOS = 100;
const BIG_NOTE_PHOTOS = 10;
const REPS = 3;

// ---- In the page (the page's script policy forbids eval, so each function
// carries what it needs) ---------------------------------------------------

// `count` distinct photos as JPEG data URLs: a gradient with many coloured
// shapes, which compresses about as a photo does.
async function drawPhotos(count) {
  const canvas = document.createElement('canvas');
  canvas.width = 1600;
  canvas.height = 1200;
  const g = canvas.getContext('2d');
  let seed = 12345;
  const rand = () => {
    seed = (seed * 1664525 + 1013904223) >>> 0;
    return seed / 4294967296;
  };
  const out = [];
  for (let n = 0; n < count; n++) {
    const grad = g.createLinearGradient(0, 0, 1600, 1200);
    grad.addColorStop(0, `hsl(${Math.floor(rand() * 360)},60%,60%)`);
    grad.addColorStop(1, `hsl(${Math.floor(rand() * 360)},60%,30%)`);
    g.fillStyle = grad;
    g.fillRect(0, 0, 1600, 1200);
    for (let i = 0; i < 2500; i++) {
      g.fillStyle = `hsla(${Math.floor(rand() * 360)},70%,${Math.floor(rand() * 80 + 10)}%,0.7)`;
      g.fillRect(rand() * 1600, rand() * 1200, rand() * 60 + 4, rand() * 60 + 4);
    }
    out.push(canvas.toDataURL('image/jpeg', 0.82));
  }
  return out;
}

// Stores the list text in the database as profiles from before kept it (a
// Blob, or the text where the engine refuses Blobs, as WebKit's automation
// session does) and marks it as the list's home; the page's first start
// moves it to one record per note.
function seedStore(text) {
  localStorage.clear();
  localStorage.setItem('notepad_settings_v1', JSON.stringify({ editEnter: 'editbtn' }));
  return new Promise((resolve, reject) => {
    const wipe = indexedDB.deleteDatabase('notepad');
    wipe.onerror = () => reject(wipe.error);
    wipe.onsuccess = () => {
      if (text === null) {
        resolve();
        return;
      }
      localStorage.setItem('notepad_files_home', 'indexeddb');
      const open = indexedDB.open('notepad', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('texts');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const put = (value, refused) => {
          const tx = open.result.transaction('texts', 'readwrite');
          tx.objectStore('texts').put(value, 'notepad_files_v4');
          tx.oncomplete = () => {
            open.result.close();
            resolve();
          };
          tx.onabort = () => refused(tx.error);
        };
        put(new Blob([text], { type: 'application/json' }), () => put(text, reject));
      };
    };
  });
}

// Milliseconds from the navigation until `rows` rows are listed and drawn.
function listShownAt(rows) {
  return new Promise((resolve) => {
    const poll = () => {
      if (document.querySelectorAll('#fileList .file-item').length >= rows) {
        requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0));
      } else {
        requestAnimationFrame(poll);
      }
    };
    poll();
  });
}

// Releases a pointer on the row of `id` and times until the frame that
// shows the opened note has been drawn.
function openTimed(id) {
  const row = document.querySelector(`.file-item[data-id="${id}"]`);
  const r = row.getBoundingClientRect();
  const at = { bubbles: true, cancelable: true, pointerId: 1, pointerType: 'mouse', isPrimary: true, button: 0, buttons: 1, clientX: r.left + 40, clientY: r.top + r.height / 2 };
  row.dispatchEvent(new PointerEvent('pointerdown', at));
  const t0 = performance.now();
  row.dispatchEvent(new PointerEvent('pointerup', { ...at, buttons: 0 }));
  row.dispatchEvent(new MouseEvent('click', at));
  return new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(() => {
      const opened = document.querySelector('.file-item.active');
      resolve({ ms: performance.now() - t0, opened: opened ? opened.dataset.id : null });
    }, 0));
  });
}

// Types one character at the end of the open note (in edit mode), then
// stores it at once through the page's flush: the body save and the
// backup's page side (the text handed to the host) run before it returns.
// The database write's own part (copying the text into the request) runs
// later and is timed apart.
async function saveTimed(n) {
  const put = IDBObjectStore.prototype.put;
  let putMs = 0;
  IDBObjectStore.prototype.put = function () {
    const t = performance.now();
    const out = put.apply(this, arguments);
    putMs += performance.now() - t;
    return out;
  };
  try {
    const ed = document.getElementById('contentEditor');
    const last = ed.lastChild;
    if (last.nodeType === Node.TEXT_NODE) last.appendData(String(n % 10));
    else last.appendChild(document.createTextNode(String(n % 10)));
    ed.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: String(n % 10) }));
    const t0 = performance.now();
    const written = window.__notepad.flush();
    const flushMs = performance.now() - t0;
    await written;
    return { flush: flushMs, put: putMs };
  } finally {
    IDBObjectStore.prototype.put = put;
  }
}

// The floor of any save of the whole list as one text: copying the notes'
// JSON into one string once.
function copyFloor(text) {
  const parts = JSON.parse(text).map((f) => JSON.stringify(f));
  const t0 = performance.now();
  const joined = '[' + parts.join(',') + ']';
  return joined.length ? performance.now() - t0 : 0;
}

// ---- Around the page ------------------------------------------------------

function collection(photos) {
  const notes = [];
  const picture = (src) => '<div><span class="media-block" contenteditable="false" draggable="false">' +
    `<img class="media-resizable" draggable="false" src="${src}" alt=""></span>\u200B</div>`;
  let next = 0;
  for (let i = 0; i < NOTES; i++) {
    const count = i === 0 ? BIG_NOTE_PHOTOS : (PHOTOS - BIG_NOTE_PHOTOS) / (NOTES - 1);
    let content = `<div>旅行照片 ${i}</div>`;
    for (let p = 0; p < count; p++) content += picture(photos[next++ % photos.length]) + `<div>第 ${p + 1} 张的说明文字。</div>`;
    notes.push({ id: 'n' + i, name: '', title: '相册 ' + i, content, updated: 1700000000000 + i, category: '', trashed: false });
  }
  return notes;
}

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => x.toFixed(1) + ' ms';

async function runAll(name, d, text, heap) {
  console.log(`\n${name}`);
  const starts = { empty: [], full: [] };
  const heaps = { empty: 0, full: 0 };
  for (let i = 0; i < REPS; i++) {
    for (const kind of ['empty', 'full']) {
      await d.goto('/blank');
      await d.evaluate(seedStore, kind === 'full' ? text : null);
      await d.goto('/index.html');
      starts[kind].push(await d.evaluate(listShownAt, kind === 'full' ? NOTES : 1));
      if (heap) heaps[kind] = await heap();
    }
  }
  const ratio = median(starts.full) / median(starts.empty);
  console.log(`  start until the list shows: ${ms(median(starts.full))}, empty store ${ms(median(starts.empty))}, ${ratio.toFixed(2)}x  [goal < 2x]`);
  if (heap) console.log(`  JavaScript heap after start: ${(heaps.full / 1e6).toFixed(0)} MB, empty store ${(heaps.empty / 1e6).toFixed(0)} MB, data ${(text.length / 1e6).toFixed(0)} M chars`);

  const opens = [];
  for (let i = 0; i < REPS; i++) {
    await d.evaluate(openTimed, 'n1');
    const r = await d.evaluate(openTimed, 'n0');
    if (r.opened !== 'n0') throw new Error('the note did not open');
    opens.push(r.ms);
  }
  console.log(`  opening the note with ${BIG_NOTE_PHOTOS} photos: median ${ms(median(opens))}, worst ${ms(Math.max(...opens))}  [goal < 300 ms]`);

  await d.click('#editEnterBtn');
  const saves = [];
  for (let i = 0; i < REPS * 3; i++) saves.push(await d.evaluate(saveTimed, i));
  const floors = [];
  for (let i = 0; i < REPS; i++) floors.push(await d.evaluate(copyFloor, text));
  const flush = saves.map((s) => s.flush);
  const put = saves.map((s) => s.put);
  console.log(`  one body save: median ${ms(median(flush))}, worst ${ms(Math.max(...flush))}  [goal: save < 50 ms]`);
  console.log(`  the database write's copy of the text: median ${ms(median(put))}, worst ${ms(Math.max(...put))}`);
  console.log(`  floor: copying the list's text into one string once: median ${ms(median(floors))}`);
}

// The collection is drawn once, in Chromium, and measured in both engines.
let text;
inBothEngines(
  async (browser, origin) => {
    const context = await browser.newContext({ viewport: { width: 1100, height: 740 } });
    const page = await context.newPage();
    await page.goto(origin + '/blank');
    const photos = await page.evaluate(drawPhotos, PHOTOS);
    text = JSON.stringify(collection(photos));
    if (COLLECTION_OUT) {
      fs.writeFileSync(COLLECTION_OUT, text);
      return;
    }
    console.log(`${NOTES} notes, ${PHOTOS} photos of 1600x1200, ${(text.length / 1e6).toFixed(1)} M chars of JSON`);
    const cdp = await context.newCDPSession(page);
    const heap = async () => {
      await cdp.send('HeapProfiler.collectGarbage');
      return (await cdp.send('Runtime.getHeapUsage')).usedSize;
    };
    await runAll('Chromium', {
      goto: (path) => page.goto(origin + path),
      evaluate: (fn, arg) => page.evaluate(fn, arg),
      click: (selector) => page.click(selector),
    }, text, heap);
    await context.close();
  },
  COLLECTION_OUT ? null : (b, origin) => runAll('WebKitGTK', {
    goto: (path) => b.goto(origin + path),
    evaluate: b.evaluate,
    click: b.click,
  }, text, null),
);
