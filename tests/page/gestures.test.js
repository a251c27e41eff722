'use strict';
// Taps, long presses, context menus and clicks on note rows, by mouse and by
// touch, with and without Pointer Events, in Chromium (the same gestures run
// in the real app in desktop/tests/e2e/test_list_gestures.py).
const test = require('node:test');
const assert = require('node:assert');
const { useApp } = require('../drivers/harness');
const { note, storedNotes, search, rightClick } = require('./sidebar-fixture');
const { LONG_PRESS_MS, openStill, tick, rowPoint, mouse, finger, dragRow, dragTraces, NO_TRACES } = require('./gesture-fixture');

const NOTES = ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'].map((id) => note(id));
const CLICK_DEDUP_MS = 600;

// The open note (the row marked active), the selected rows, selection mode.
function state(page) {
  return page.evaluate(() => ({
    open: (document.querySelector('.file-item.active') || { dataset: {} }).dataset.id || null,
    selected: Array.from(document.querySelectorAll('.file-item.selected'), (el) => el.dataset.id),
    selecting: document.getElementById('app').classList.contains('selecting'),
  }));
}

// Presses a row, drifts `drift` px sideways, holds until `holdMs` after the
// press and releases; the browser adds its click.
async function pressRow(page, pointer, id, holdMs, drift = 0) {
  const p = await rowPoint(page, id);
  await pointer.down(p);
  if (drift) await pointer.move({ x: p.x + drift, y: p.y });
  await tick(page, holdMs);
  await pointer.up();
}

// name, hold (ms), sideways drift (px), whether the press is a tap. (A
// touch held for the long press selects: see 'selecting by touch'.)
const PRESSES = [
  ['a quick tap', 60, 0, true],
  ['a tap released just before the long press', LONG_PRESS_MS - 1, 0, true],
  ['a press held for the long press', LONG_PRESS_MS, 0, false, 'mouse'],
  ['a tap drifting 12 px', 60, 12, true],
  ['a press drifting 13 px', 60, 13, false],
];

test.describe('tap and long press', () => {
  const app = useApp(test);

  for (const kind of ['mouse', 'touch']) {
    test(`by ${kind}: a tap opens a note, or toggles it while selecting; anything longer or further does nothing`, async () => {
      const { page, context } = await openStill(app, { notes: NOTES });
      const pointer = kind === 'mouse' ? mouse(page) : await finger(page);
      let open = null;
      for (const [name, hold, drift, tap, only] of PRESSES) {
        if (only && only !== kind) continue;
        const row = NOTES[PRESSES.findIndex((c) => c[0] === name)].id;
        await pressRow(page, pointer, row, hold, drift);
        if (tap) open = row;
        assert.deepStrictEqual(await state(page), { open, selected: [], selecting: false }, name);
        await tick(page, 1000);
      }
      // While selecting, a tap toggles exactly once.
      const g = await rowPoint(page, 'g');
      await page.mouse.click(g.x, g.y, { button: 'right' });
      await pressRow(page, pointer, 'h', 60);
      assert.deepStrictEqual(await state(page), { open, selected: ['g', 'h'], selecting: true });
      await tick(page, 1000);
      await pressRow(page, pointer, 'g', 60);
      assert.deepStrictEqual(await state(page), { open, selected: ['h'], selecting: true });
      await context.close();
    });
  }

  test('a long press survives a 20 px drift; a 25 px slide before it fires cancels it', async () => {
    const { page, context } = await openStill(app, { notes: NOTES });
    const ready = () => page.$$eval('.file-item.drag-ready', (els) => els.map((el) => el.dataset.id));
    for (const [drift, expected] of [[20, ['b']], [25, []]]) {
      const p = await rowPoint(page, 'b');
      await page.mouse.move(p.x, p.y);
      await page.mouse.down();
      await page.mouse.move(p.x + drift, p.y, { steps: 2 });
      await tick(page, LONG_PRESS_MS);
      assert.deepStrictEqual(await ready(), expected, `${drift} px`);
      await page.mouse.up();
      assert.deepStrictEqual(await state(page), { open: null, selected: [], selecting: false });
      assert.deepStrictEqual(await dragTraces(page), NO_TRACES);
      await tick(page, 1000);
    }
    await context.close();
  });

  test('the long press vibrates for 28 ms where the device can', async () => {
    const initScript = () => {
      window.__vibrations = [];
      navigator.vibrate = (ms) => window.__vibrations.push(ms);
    };
    const { page, context } = await openStill(app, { notes: NOTES, initScript });
    await pressRow(page, mouse(page), 'a', LONG_PRESS_MS + 100);
    assert.deepStrictEqual(await page.evaluate(() => window.__vibrations), [28]);
    await context.close();
  });
});

test.describe('selecting by touch', () => {
  const app = useApp(test);

  test('a long press released without dragging selects the note; while selecting it changes nothing', async () => {
    const { page, context } = await openStill(app, { notes: NOTES });
    const touch = await finger(page);
    await pressRow(page, touch, 'c', LONG_PRESS_MS + 200);
    assert.deepStrictEqual(await state(page), { open: null, selected: ['c'], selecting: true });
    await tick(page, 1000);
    await pressRow(page, touch, 'e', 60);
    await tick(page, 1000);
    await pressRow(page, touch, 'c', LONG_PRESS_MS + 200);
    await pressRow(page, touch, 'd', LONG_PRESS_MS + 200);
    assert.deepStrictEqual(await state(page), { open: null, selected: ['c', 'e'], selecting: true });
    await context.close();
  });

  test('it works with a search narrowing the list, where rows cannot be dragged', async () => {
    const { page, context } = await openStill(app, { notes: NOTES }, (p) => search(p, 'B'));
    await pressRow(page, await finger(page), 'b', LONG_PRESS_MS + 200, 15);
    assert.deepStrictEqual(await state(page), { open: null, selected: ['b'], selecting: true });
    await context.close();
  });

  // When the platform's own long-press menu arrives: before the row's long
  // press, just after it (WebKitGTK's and Android's, at about 500 ms), or
  // after the release (desktop Chromium with touch dragging).
  for (const [when, menuAt, releaseAt] of [['before the long press', 400, 700], ['just after it', 500, 700], ['after the release', 800, 700]]) {
    test(`the platform's own menu ${when} selects the note once`, async () => {
      const { page, context } = await openStill(app, { notes: NOTES });
      const touch = await finger(page);
      const menu = () => page.$eval('.file-item[data-id="f"]', (el) => el.dispatchEvent(
        new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 })));
      await touch.down(await rowPoint(page, 'f'));
      let now = 0;
      for (const [at, step] of [[menuAt, menu], [releaseAt, () => touch.up()]].sort((x, y) => x[0] - y[0])) {
        await tick(page, at - now);
        now = at;
        await step();
      }
      assert.deepStrictEqual(await state(page), { open: null, selected: ['f'], selecting: true });
      assert.deepStrictEqual(await dragTraces(page), NO_TRACES);
      await context.close();
    });
  }
});

test.describe('context menu and click', () => {
  const app = useApp(test);

  test('a right click starts selecting, except just after a tap and while selecting', async () => {
    const { page, context } = await openStill(app, { notes: NOTES });
    const rightClickRow = async (id) => {
      const p = await rowPoint(page, id);
      await page.mouse.click(p.x, p.y, { button: 'right' });
    };
    await pressRow(page, mouse(page), 'a', 60);
    await tick(page, 100);
    await rightClickRow('b');
    assert.deepStrictEqual(await state(page), { open: 'a', selected: [], selecting: false });
    await tick(page, 1000);
    await rightClickRow('b');
    assert.deepStrictEqual(await state(page), { open: 'a', selected: ['b'], selecting: true });
    await tick(page, 1000);
    await rightClickRow('c');
    assert.deepStrictEqual(await state(page), { open: 'a', selected: ['b'], selecting: true });
    await context.close();
  });

  test('the click that follows a long press is ignored; a click of its own is a tap', async () => {
    const { page, context } = await openStill(app, { notes: NOTES }, (p) => rightClick(p, 'a'));
    await pressRow(page, mouse(page), 'b', LONG_PRESS_MS + 300);
    assert.deepStrictEqual(await state(page), { open: null, selected: ['a'], selecting: true });
    // A click with no pointer press before it (assistive tools, keyboards).
    const click = (id) => page.$eval(`.file-item[data-id="${id}"]`, (el) => el.click());
    await tick(page, CLICK_DEDUP_MS - 50);
    await click('c');
    assert.deepStrictEqual((await state(page)).selected, ['a']);
    await tick(page, 100);
    await click('c');
    assert.deepStrictEqual((await state(page)).selected, ['a', 'c']);
    await context.close();
  });
});

test.describe('without Pointer Events', () => {
  const app = useApp(test);
  const initScript = () => { delete window.PointerEvent; };

  test('mouse and touch still tap, drag and select; a cancelled touch frees the row', async () => {
    const { page, context } = await openStill(app, { notes: NOTES, initScript });
    assert.strictEqual(await page.evaluate(() => typeof window.PointerEvent), 'undefined');
    await pressRow(page, mouse(page), 'b', 60);
    assert.deepStrictEqual(await state(page), { open: 'b', selected: [], selecting: false });
    await tick(page, 1000);

    // The pointer leaves the row while dragging: the drag goes on.
    await dragRow(page, mouse(page), 'e', { before: 'a' });
    await page.mouse.up();
    assert.deepStrictEqual((await storedNotes(page)).map((f) => f.id), ['e', 'a', 'b', 'c', 'd', 'f', 'g', 'h']);
    await tick(page, 1000);

    const touch = await finger(page);
    await touch.down(await rowPoint(page, 'c'));
    await tick(page, 100);
    await touch.cancel();
    await tick(page, 1000);
    await pressRow(page, touch, 'c', 60);
    assert.deepStrictEqual(await state(page), { open: 'c', selected: [], selecting: false });
    await tick(page, 1000);
    await pressRow(page, touch, 'd', LONG_PRESS_MS + 100);
    assert.deepStrictEqual(await state(page), { open: 'c', selected: ['d'], selecting: true });
    await tick(page, 1000);
    await pressRow(page, touch, 'e', 60);
    assert.deepStrictEqual(await state(page), { open: 'c', selected: ['e', 'd'], selecting: true });
    await context.close();
  });
});
