'use strict';
// Drag reordering of the note list in headless Chromium, with 1,000 and
// 10,000 notes (bench-notes.js, none in the trash); the list draws the rows
// in view.
//
// Measured, inside the page:
//   - one drawn drag frame: the animation-frame callback of the drag (it
//     finds the drop point, checks the edge bands, moves the drop gap one row
//     further, every frame here, and the floating copy) and the layout that
//     follows, forced at the callback's end;
//   - the drop at 10,000 notes: from the pointer release to the end of the
//     forced layout of the list afterwards (new order, the list saved as
//     JSON, the list rendered again).
// Each beside a floor from the same page: for a frame, moving a bare element
// of the gap's size one row further among the same rows and reading its
// place; for the drop, serialising the same notes to JSON and moving one row
// element to its new place, then reading the list's layout.
// Goal: a drawn frame under 8 ms at 1,000 rows (half a 60 Hz frame).
//
// Usage: node bench/list-drag.js   (NP_PAGE=path/to/assembled/index.html)

const { eventually } = require('../tests/drivers/harness');
const { inChromium } = require('./engines');
const { makeNotes, storageShim, median } = require('./bench-notes');

const SIZES = [1000, 10000];
const DROP_SIZE = 10000;
const FRAMES = 60;
const DROPS = 5;
const LONG_PRESS_WAIT_MS = 550;
const FRAME_GOAL_MS = 8;

// Runs in the page before its scripts: times every animation frame drawn
// while a drag is on, and every pointer release from its capture to the end
// of its bubbling (the page's own handlers lie in between).
function dragProbe() {
  const raf = window.requestAnimationFrame.bind(window);
  window.__frames = [];
  window.__drops = [];
  window.__nativeRaf = raf;
  window.requestAnimationFrame = function (cb) {
    return raf(function (t) {
      if (!document.querySelector('.drag-floating')) return cb(t);
      const t0 = performance.now();
      cb(t);
      void document.body.offsetHeight;
      window.__frames.push(performance.now() - t0);
      return undefined;
    });
  };
  let releasedAt = 0;
  window.addEventListener('pointerup', () => { releasedAt = performance.now(); }, true);
  window.addEventListener('pointerup', () => {
    void document.getElementById('fileList').scrollHeight;
    window.__drops.push(performance.now() - releasedAt);
  });
}

// In the page: `count` pointer moves, one per animation frame, that move the
// gap between the places before and after row `k` each time. With the gap
// below row k, whose top is then T, a pointer at T + 10 puts the gap above
// the row (which moves down by the gap's 48 px) and one at T + 70 below it.
function drawFrames([count, x, k]) {
  const nextFrame = () => new Promise((resolve) => window.__nativeRaf(() => resolve()));
  const rows = () => document.querySelectorAll('#fileList .file-item');
  const move = (at) => document.dispatchEvent(new PointerEvent('pointermove', {
    pointerId: 1, pointerType: 'mouse', clientX: x, clientY: at, bubbles: true, cancelable: true,
  }));
  return (async () => {
    const below = rows()[k + 3].getBoundingClientRect();
    move(below.top + below.height / 2);
    await nextFrame();
    await nextFrame();
    const top = rows()[k].getBoundingClientRect().top;
    const gap = document.querySelector('.drag-placeholder');
    let moves = 0;
    window.__frames = [];
    for (let i = 0; i < count; i++) {
      const before = gap.nextElementSibling;
      move(top + (i % 2 ? 70 : 10));
      await nextFrame();
      if (gap.nextElementSibling !== before) moves++;
    }
    if (moves !== count) throw new Error(`the gap moved in ${moves} of ${count} frames`);
    return window.__frames.slice();
  })();
}

// In the page: the same number of moves of a bare gap between the same rows.
function frameFloor([count, k]) {
  const list = document.getElementById('fileList');
  const rows = list.querySelectorAll('.file-item');
  const gap = document.createElement('div');
  gap.className = 'drag-placeholder';
  gap.style.height = '40px';
  const times = [];
  for (let i = 0; i < count; i++) {
    const t0 = performance.now();
    list.insertBefore(gap, rows[k + (i % 2)]);
    void gap.getBoundingClientRect().top;
    times.push(performance.now() - t0);
  }
  gap.remove();
  return times;
}

// In the page: serialise the same notes and move one row as far as the drop did.
function dropFloor([from, to]) {
  const list = document.getElementById('fileList');
  const notes = JSON.parse(localStorage.getItem('notepad_files_v4'));
  const rows = list.querySelectorAll('.file-item');
  const t0 = performance.now();
  void JSON.stringify(notes).length;
  list.insertBefore(rows[from], rows[to]);
  void list.scrollHeight;
  const took = performance.now() - t0;
  list.insertBefore(rows[from], rows[from + 1]);
  return took;
}

async function openWith(browser, origin, notes) {
  const context = await browser.newContext({ viewport: { width: 1100, height: 740 } });
  const stored = {
    notepad_files_v4: JSON.stringify(notes),
    notepad_settings_v1: JSON.stringify({ autoSelectFirst: false }),
  };
  await context.addInitScript(storageShim, stored);
  await context.addInitScript(dragProbe);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  // 10,000 notes of 2 KB take a while to load on a busy machine.
  await page.goto(origin + '/index.html', { timeout: 180000 });
  await eventually(() => page.evaluate(() => !!(window.__notepad && document.querySelector('#fileList .file-item'))),
    'the list', 180000);

  if (errors.length) throw new Error('page errors: ' + errors.join('; '));
  return { context, page };
}

async function rowBox(page, index) {
  return page.evaluate((i) => {
    const b = document.querySelectorAll('#fileList .file-item')[i].getBoundingClientRect();
    return { x: b.left + 60, y: b.top + b.height / 2 };
  }, index);
}

// Long-presses row `index` and moves it 20 px down, which starts the drag.
async function liftRow(page, index) {
  const p = await rowBox(page, index);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await page.waitForTimeout(LONG_PRESS_WAIT_MS);
  await page.mouse.move(p.x, p.y + 20, { steps: 2 });
  await eventually(() => page.evaluate(() => !!document.querySelector('.drag-placeholder')), 'the drag');
  return p;
}

async function measureFrames(page) {
  const p = await liftRow(page, 2);
  const frames = await page.evaluate(drawFrames, [FRAMES, p.x, 6]);
  await page.keyboard.press('Escape');
  await page.mouse.up();
  const floors = await page.evaluate(frameFloor, [FRAMES, 6]);
  return { frame: median(frames.slice(2)), worst: Math.max(...frames.slice(2)), floor: median(floors) };
}

async function measureDrops(page) {
  const drops = [];
  const floors = [];
  for (let i = 0; i < DROPS; i++) {
    const p = await liftRow(page, 3);
    const to = await rowBox(page, 9);
    await page.mouse.move(p.x, to.y - 15, { steps: 3 });
    await page.waitForTimeout(50);
    await page.evaluate(() => { window.__drops = []; });
    await page.mouse.up();
    drops.push(await page.evaluate(() => window.__drops[0]));
    floors.push(await page.evaluate(dropFloor, [3, 9]));
    await page.waitForTimeout(700);
  }
  return { drop: median(drops), floor: median(floors) };
}

const ms = (x) => (x.toFixed(2) + ' ms').padStart(10);

inChromium(async (browser, origin) => {
  console.log(`drag reordering, headless Chromium; frames: median of ${FRAMES - 2} drawn frames, ` +
    `the gap moving one row each; drop: median of ${DROPS}`);
  for (const size of SIZES) {
    const notes = makeNotes(size, 0);
    const { context, page } = await openWith(browser, origin, notes);
    const f = await measureFrames(page);
    console.log(`\n${size} rows`);
    console.log(`  drawn drag frame ${ms(f.frame)}  worst ${ms(f.worst)}  floor ${ms(f.floor)}  ` +
      `${(f.frame / f.floor).toFixed(2)}x` + (size === 1000 ? `  (${f.frame < FRAME_GOAL_MS ? 'under' : 'OVER'} ${FRAME_GOAL_MS} ms)` : ''));
    if (size === DROP_SIZE) {
      const d = await measureDrops(page);
      console.log(`  drop (order, save, render) ${ms(d.drop)}  floor ${ms(d.floor)}  ${(d.drop / d.floor).toFixed(2)}x`);
    }
    await context.close();
  }
});
