'use strict';
// Pointer steps of the row gesture tests: where rows are, and a mouse or a
// finger pressed, moved and released on them. The page's clock is stopped,
// so a long press fires, and a drag frame is drawn, exactly when a test runs
// the clock on.

const { stopClock } = require('./fixture');
const { openSidebar } = require('./sidebar-fixture');

const LONG_PRESS_MS = 450;
const FRAME_MS = 20;

// Opens the page (see openSidebar), runs `setUp(page)` with the clock still
// running (locator actions wait for animation frames), then stops the clock.
async function openStill(app, options = {}, setUp) {
  const opened = await openSidebar(app, options);
  if (setUp) await setUp(opened.page);
  await stopClock(opened.page);
  return opened;
}

const tick = (page, ms = FRAME_MS) => page.clock.runFor(ms);

// A point on a row, `dy` pixels below its middle, in viewport pixels.
async function rowPoint(page, id, dy = 0) {
  const r = await page.$eval(`.file-item[data-id="${id}"]`, (el) => {
    const b = el.getBoundingClientRect();
    return { left: b.left, top: b.top, height: b.height };
  });
  return { x: r.left + 60, y: r.top + r.height / 2 + dy };
}

// Where a drop target lies right now: { before: id } just inside the top of
// that row, { end: true } below the last row.
function targetPoint(page, target) {
  return page.evaluate((t) => {
    const rows = Array.from(document.querySelectorAll('#fileList .file-item'));
    const row = t.before ? rows.find((el) => el.dataset.id === t.before) : rows[rows.length - 1];
    const b = row.getBoundingClientRect();
    return { x: b.left + 60, y: t.before ? b.top + 3 : b.bottom + 12 };
  }, target);
}

function mouse(page) {
  return {
    async down(p) {
      await page.mouse.move(p.x, p.y);
      await page.mouse.down();
    },
    move: (p) => page.mouse.move(p.x, p.y, { steps: 3 }),
    up: () => page.mouse.up(),
  };
}

// A finger, through the browser's own touch input.
async function finger(page) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, p) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: p ? [{ x: p.x, y: p.y }] : [] });
  return {
    down: (p) => send('touchStart', p),
    move: (p) => send('touchMove', p),
    up: () => send('touchEnd'),
    cancel: () => send('touchCancel'),
  };
}

// Long-presses the row of `id`, drags it 20 px down (which starts the drag)
// and on to `target`, drawing a frame after each move. Leaves it held.
async function dragRow(page, pointer, id, target) {
  const start = await rowPoint(page, id);
  await pointer.down(start);
  await tick(page, LONG_PRESS_MS);
  await pointer.move({ x: start.x, y: start.y + 20 });
  await tick(page);
  await pointer.move(await targetPoint(page, target));
  await tick(page);
}

// What a drag leaves on the page besides the rows themselves.
function dragTraces(page) {
  return page.evaluate(() => ({
    clone: document.querySelectorAll('.drag-floating').length,
    gap: document.querySelectorAll('.drag-placeholder').length,
    marked: Array.from(document.querySelectorAll('#fileList .file-item'))
      .filter((el) => el.matches('.drag-ready, .drag-active') || el.hasAttribute('style'))
      .map((el) => el.dataset.id),
    body: document.body.className,
  }));
}

const NO_TRACES = { clone: 0, gap: 0, marked: [], body: '' };

module.exports = {
  LONG_PRESS_MS, openStill, tick, rowPoint, targetPoint, mouse, finger, dragRow, dragTraces, NO_TRACES,
};
