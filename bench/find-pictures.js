'use strict';
// Find and replace and pictures, in Chromium and (where WebKitWebDriver and
// a display are present) WebKitGTK, the Linux app's engine:
//
// 1. Find in a 200 KB note: from the find field's input event to the end of
//    the frame that draws the marks (a frequent and a missing term).
// 2. Replace-all of 1,000 occurrences in a 200 KB note, to the end of the
//    drawn frame (the body write and the new search included).
// 3. Compressing a 4000x3000 JPEG: from the chooser's change event to the
//    picture in the note (read, decode, scale, encode, insert, store).
// 4. One frame of a picture move and of a resize in a note of 200 KB text:
//    the pointer event's handler plus the frame's own work (animation
//    frame callbacks, style, layout, paint). In Chromium also the layout
//    time per frame, beside writing the size into the flow on every frame.
// 5. Chromium: the undo history of a note with ten 400 KB photos after 200
//    edits (about 90 s of real time), as JavaScript heap growth after a
//    garbage collection.
//
// Goals: find and replace under 50 ms; a move or resize frame under 8 ms
// with no layout of the note text; compression under 500 ms; the history
// under 64 MB.
//
// Usage: bash tests/drivers/with-xvfb.sh node bench/find-pictures.js   (NP_PAGE=path/to/assembled/index.html)

const crypto = require('node:crypto');
const { openApp } = require('../tests/drivers/harness');
const { inBothEngines } = require('./engines');

const BODY_CHARS = 200 * 1024;
const REPS = 5;
const FRAMES = 60;
const LINE = '<div>今天的会议记录：讨论了 release 计划和预算，下周 review 设计稿。</div>';
const PLAIN_LINE = LINE.replace('review', 'check');
const DOT = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAAEUlEQVR42mNk+M9QzwAEjDAGACCDAv8cI7IoAAAAAElFTkSuQmCC';
const picture = (src) => '<span class="media-block" contenteditable="false" draggable="false" style="width: 300px; height: 150px;">' +
  `<img class="media-resizable" draggable="false" src="${src}" alt="p"></span>\u200B`;

function body(withTerm) {
  let html = '';
  let n = 0;
  while (html.length < BODY_CHARS) html += n++ < withTerm ? LINE : PLAIN_LINE;
  return html;
}

function note(id, content) {
  return { id, name: '', title: id, content, updated: 1, category: '', trashed: false };
}

const NOTES = [
  note('find', body(Infinity)),
  note('replace', body(1000)),
  note('pictures', '<div>top</div>' + picture(DOT) + body(0)),
];

// ---- In the page -------------------------------------------------------

// Find, or replace-all when `pairs` are given; each timed to the end of the
// frame that draws its result. (The page's script policy forbids eval, so
// page functions carry their helpers.)
async function searchInPage([reps, terms, pairs]) {
  const frameEnd = () => new Promise((resolve) => requestAnimationFrame(() => {
    const ch = new MessageChannel();
    ch.port1.onmessage = () => resolve(performance.now());
    ch.port2.postMessage(0);
  }));
  document.getElementById('searchToolBtn').click();
  if (pairs) {
    const times = [];
    for (let i = 0; i < reps; i++) {
      const [from, to] = pairs[i % 2];
      document.getElementById('findInput').value = from;
      document.getElementById('replaceInput').value = to;
      const t0 = performance.now();
      document.getElementById('replaceAllBtn').click();
      times.push((await frameEnd()) - t0);
    }
    return { times, toast: document.getElementById('toast').textContent };
  }
  const field = document.getElementById('findInput');
  const out = {};
  for (const term of terms) {
    out[term] = [];
    for (let i = 0; i < reps; i++) {
      field.value = term;
      const t0 = performance.now();
      field.dispatchEvent(new Event('input', { bubbles: true }));
      out[term].push((await frameEnd()) - t0);
    }
    out[term + ' hits'] = document.querySelectorAll('mark.search-hit').length;
  }
  return out;
}

async function compressInPage() {
  const c = document.createElement('canvas');
  c.width = 4000;
  c.height = 3000;
  const g = c.getContext('2d');
  for (let i = 0; i < 400; i++) {
    g.fillStyle = `hsl(${(i * 37) % 360}, 70%, ${30 + (i % 40)}%)`;
    g.fillRect((i * 97) % 4000, (i * 53) % 3000, 300, 200);
  }
  const blob = await new Promise((r) => c.toBlob(r, 'image/jpeg', 0.92));
  const file = new File([blob], 'photo.jpg', { type: 'image/jpeg' });
  const ed = document.getElementById('contentEditor');
  const click = HTMLInputElement.prototype.click;
  let t0 = 0;
  HTMLInputElement.prototype.click = function () {
    HTMLInputElement.prototype.click = click;
    const dt = new DataTransfer();
    dt.items.add(file);
    this.files = dt.files;
    t0 = performance.now();
    this.dispatchEvent(new Event('change'));
  };
  const inserted = new Promise((resolve) => new MutationObserver((_, obs) => {
    if (ed.querySelector('img')) {
      obs.disconnect();
      resolve(performance.now());
    }
  }).observe(ed, { childList: true, subtree: true }));
  document.getElementById('insertToolBtn').click();
  document.querySelector('.insert-item[data-type="album"]').click();
  const t1 = await inserted;
  return { ms: t1 - t0, fileBytes: blob.size, storedChars: ed.querySelector('img').src.length };
}

// One frame per pointer move: the handler, then the frame's own work from
// its first animation frame callback to the message posted after it.
async function dragInPage(args) {
  const [mode, frames] = args;
  const pic = document.querySelector('#contentEditor .media-block');
  const img = pic.querySelector('img');
  const r = pic.getBoundingClientRect();
  const ev = (type, x, y) => new PointerEvent(type, {
    bubbles: true, cancelable: true, clientX: x, clientY: y, pointerId: 1, pointerType: 'mouse', button: 0, buttons: 1,
  });
  let target = img;
  let x = r.left + r.width / 2;
  let y = r.top + r.height / 2;
  img.dispatchEvent(ev('pointerdown', x, y));
  img.dispatchEvent(ev('pointerup', x, y));
  if (mode === 'resize') {
    target = document.querySelector('.rz-handle.h-se');
    x = r.right;
    y = r.bottom;
  }
  if (mode !== 'flow') target.dispatchEvent(ev('pointerdown', x, y));
  const times = [];
  for (let i = 1; i <= frames; i++) {
    const frameStart = new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now())));
    const t0 = performance.now();
    if (mode === 'flow') pic.style.width = (300 - (i % 20)) + 'px';
    else target.dispatchEvent(ev('pointermove', x + 10 + (i % 20), y + (i % 7)));
    const t1 = performance.now();
    const tA = await frameStart;
    const tEnd = await new Promise((resolve) => {
      const ch = new MessageChannel();
      ch.port1.onmessage = () => resolve(performance.now());
      ch.port2.postMessage(0);
    });
    times.push((t1 - t0) + (tEnd - tA));
  }
  if (mode !== 'flow') window.dispatchEvent(ev('pointerup', x, y));
  return times;
}

// ---- Drivers -----------------------------------------------------------

function median(values) {
  const s = values.slice().sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

function p95(values) {
  const s = values.slice().sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(s.length * 0.95))];
}

const ms = (v) => v.toFixed(1) + ' ms';

async function openNote(d, id) {
  await d.goto(id);
  await d.evaluate(() => document.getElementById('editEnterBtn').click());
}

async function runAll(engine, d, extra) {
  console.log(`\n${engine}`);
  await openNote(d, 'find');
  const found = await d.evaluate(searchInPage, [REPS, ['review', 'xyzzy'], null]);
  console.log(`  find in 200 KB, ${found['review hits']} marks drawn: median ${ms(median(found.review))}  [goal < 50 ms]`);
  console.log(`  find in 200 KB, not found:             median ${ms(median(found.xyzzy))}`);
  await openNote(d, 'replace');
  const replaced = await d.evaluate(searchInPage, [REPS, null, [['review', 'look'], ['look', 'review']]]);
  console.log(`  replace-all, 1,000 occurrences:        median ${ms(median(replaced.times))} (${replaced.toast})  [goal < 50 ms]`);
  await openNote(d, 'replace');
  const packed = await d.evaluate(compressInPage);
  console.log(`  compress 4000x3000 JPEG (${(packed.fileBytes / 1e6).toFixed(2)} MB) to ${(packed.storedChars / 1e3).toFixed(0)} K chars: ${ms(packed.ms)}  [goal < 500 ms]`);
  for (const mode of ['move', 'resize']) {
    await openNote(d, 'pictures');
    const before = extra ? await extra.layout() : null;
    const times = await d.evaluate(dragInPage, [mode, FRAMES]);
    const after = extra ? await extra.layout() : null;
    const layout = extra ? `, layout ${ms((after.time - before.time) * 1000 / FRAMES)} per frame` : '';
    console.log(`  ${mode} frame, 200 KB note: median ${ms(median(times))}, p95 ${ms(p95(times))}${layout}  [goal < 8 ms]`);
  }
  if (extra) {
    await openNote(d, 'pictures');
    const before = await extra.layout();
    const times = await d.evaluate(dragInPage, ['flow', FRAMES]);
    const after = await extra.layout();
    console.log(`  for comparison, the size written into the flow each frame: median ${ms(median(times))}, layout ${ms((after.time - before.time) * 1000 / FRAMES)} per frame`);
  }
}

async function chromiumDriver(browser, origin) {
  const { page, context } = await openApp(browser, origin, {
    storage: { notepad_files_v4: JSON.stringify(NOTES), notepad_settings_v1: JSON.stringify({ editEnter: 'editbtn' }) },
  });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Performance.enable');
  const d = {
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    goto: (id) => page.click(`.file-item[data-id="${id}"]`),
  };
  const extra = {
    layout: async () => {
      const { metrics } = await cdp.send('Performance.getMetrics');
      return { time: metrics.find((m) => m.name === 'LayoutDuration').value };
    },
  };
  return { d, extra, close: () => context.close() };
}

// Ten photos of 400 KB each, 200 edits each followed by its snapshot.
async function historyMemory(browser, origin) {
  const photos = [];
  for (let i = 0; i < 10; i++) photos.push(picture('data:image/jpeg;base64,' + crypto.randomBytes(300 * 1024).toString('base64')));
  const content = '<div>photos</div>' + photos.join('<div>caption</div>') + '<div>end</div>';
  const { page, context } = await openApp(browser, origin, {
    storage: { notepad_files_v4: JSON.stringify([note('photos', content)]), notepad_settings_v1: JSON.stringify({ editEnter: 'editbtn' }) },
  });
  await page.click('.file-item[data-id="photos"]');
  await page.click('#editEnterBtn');
  const cdp = await context.newCDPSession(page);
  const heap = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    return (await cdp.send('Runtime.getHeapUsage')).usedSize;
  };
  const before = await heap();
  for (let i = 0; i < 200; i++) {
    await page.evaluate((n) => {
      const ed = document.getElementById('contentEditor');
      ed.lastChild.firstChild.appendData(String(n % 10));
      ed.dispatchEvent(new InputEvent('input', { bubbles: true }));
    }, i);
    // Real time: past the 400 ms pause that takes the snapshot.
    await page.waitForTimeout(450);
  }
  const after = await heap();
  const exact = await page.evaluate(() => {
    const ed = document.getElementById('contentEditor');
    const now = ed.innerHTML;
    document.getElementById('undoBtn').click();
    document.getElementById('redoBtn').click();
    return ed.innerHTML === now;
  });
  await context.close();
  console.log(`  undo history, ten 400 KB photos (${(content.length / 1e6).toFixed(1)} M chars), 200 edits: heap +${((after - before) / 1e6).toFixed(1)} MB, undo and redo exact: ${exact}  [goal < 64 MB]`);
}

async function storeNotesThenApp(b, origin) {
  await b.goto(origin + '/blank');
  await b.evaluate((notes) => {
    localStorage.clear();
    localStorage.setItem('notepad_files_v4', notes);
    localStorage.setItem('notepad_settings_v1', JSON.stringify({ editEnter: 'editbtn' }));
  }, JSON.stringify(NOTES));
  await b.goto(origin + '/index.html');
}

inBothEngines(
  async (browser, origin) => {
    const c = await chromiumDriver(browser, origin);
    await runAll('Chromium', c.d, c.extra);
    await c.close();
    await historyMemory(browser, origin);
  },
  async (b, origin) => {
    await storeNotesThenApp(b, origin);
    await runAll('WebKitGTK', { evaluate: b.evaluate, goto: (id) => b.click(`.file-item[data-id="${id}"]`) }, null);
  },
);
