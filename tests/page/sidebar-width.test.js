'use strict';
// The sidebar's width: the stored width read at start-up, dragging the
// handle by mouse and by touch, and the touch drag on the arrow.
const test = require('node:test');
const assert = require('node:assert');
const { useApp } = require('../drivers/harness');
const { finger, tick } = require('./gesture-fixture');
const {
  WIDTH_KEY, openAtWidth, centreOf, settledSidebar, stored, rootHas,
} = require('./sidebar-fixture-edge');

const HOLD_MS = 350;

test.describe('stored width at start-up', { timeout: 120000 }, () => {
  const app = useApp(test);

  test('is clamped to 25–50 vw at every screen width; anything else leaves the default', async () => {
    // [window width, stored value, inline --sidebar-w, sidebar width in px]
    const cases = [
      [1100, null, '', 363],
      [1100, '40.00', '40vw', 440],
      [1100, '33.5', '33.5vw', 369],
      [1100, '10', '25vw', 275],
      [1100, '-3', '25vw', 275],
      [1100, '80', '50vw', 550],
      [1100, 'abc', '', 363],
      [1100, '', '', 363],
      [800, null, '', 240],
      [800, '45.25', '45.25vw', 362],
      [1024, null, '', 307],
      [1025, null, '', 338],
      [400, null, '', 320],
      [400, '60', '50vw', 200],
    ];
    for (const [width, value, inline, px] of cases) {
      const storage = value === null ? {} : { [WIDTH_KEY]: value };
      const { page, context } = await openAtWidth(app, width, { storage });
      // On a phone the drawer is measured open.
      if (width <= 600) await page.click('#collapseBtn');
      const seen = await settledSidebar(page);
      assert.deepStrictEqual([seen.inlineWidth, seen.width], [inline, px], `${width}px, stored ${JSON.stringify(value)}`);
      assert.strictEqual((await stored(page)).width, value, 'start-up writes no width');
      await context.close();
    }
  });
});

test.describe('dragging the handle', { timeout: 120000 }, () => {
  const app = useApp(test);

  test('by mouse follows the pointer within 25–50 vw and stores the width on release', async () => {
    // [x of the release in a 1100px window, stored value, sidebar width in px]
    const cases = [[440, '40.00', 440], [1000, '50.00', 550], [60, '25.00', 275], [360, '32.73', 360]];
    for (const [x, value, px] of cases) {
      const { page, context } = await openAtWidth(app, 1100);
      // Above the arrow, which lies over the handle's middle.
      const handle = { ...(await centreOf(page, '#resizeHandle')), y: 120 };
      await page.mouse.move(handle.x - 3, handle.y);
      await page.mouse.down();
      assert.strictEqual(await rootHas(page, 'resizing'), true, 'a mouse press starts at once');
      await page.mouse.move(x, handle.y + 40, { steps: 4 });
      assert.strictEqual((await settledSidebar(page)).width, px, `following to ${x}`);
      assert.strictEqual((await stored(page)).width, null, 'nothing stored before the release');
      await page.mouse.up();
      assert.strictEqual(await rootHas(page, 'resizing'), false);
      assert.strictEqual((await stored(page)).width, value, `released at ${x}`);
      await context.close();
    }
  });

  test('a press of the main button without movement sets the width to the pointer; other buttons do nothing', async () => {
    const { page } = await openAtWidth(app, 1100);
    await page.mouse.move(357, 120);
    await page.mouse.down({ button: 'right' });
    await page.mouse.move(500, 120);
    await page.mouse.up({ button: 'right' });
    assert.strictEqual((await stored(page)).width, null);
    await page.mouse.move(357, 120);
    await page.mouse.down();
    await page.mouse.up();
    assert.strictEqual((await stored(page)).width, '32.45');
    assert.strictEqual((await settledSidebar(page)).width, 357);
  });

  test('by touch only after a still hold; a touch that moves first gives up', async () => {
    // [moves during the hold, drag to, stored value]
    const cases = [
      [[{ dx: 6, dy: -6 }], 440, '40.00'],
      [[{ dx: 11, dy: 0 }], 440, null],
      [[{ dx: 0, dy: 12 }], 440, null],
      [[], 900, '50.00'],
    ];
    for (const [moves, to, value] of cases) {
      const { page, context } = await openAtWidth(app, 1100, { still: true });
      const touch = await finger(page);
      const start = { ...(await centreOf(page, '#resizeHandle')), y: 120 };
      await touch.down(start);
      for (const m of moves) await touch.move({ x: start.x + m.dx, y: start.y + m.dy });
      await tick(page, HOLD_MS - 10);
      assert.strictEqual(await rootHas(page, 'resizing'), false, 'not before the hold has passed');
      await tick(page, 10);
      await touch.move({ x: to, y: start.y });
      await touch.up();
      assert.strictEqual((await stored(page)).width, value, JSON.stringify(moves));
      assert.strictEqual(await rootHas(page, 'resizing'), false);
      await context.close();
    }
  });
});

test.describe('dragging by the arrow', { timeout: 120000 }, () => {
  const app = useApp(test);

  test('a held touch on the open drawer\'s arrow drags its width and leaves the drawer open', async () => {
    const { page } = await openAtWidth(app, 400, { still: true });
    await page.click('#collapseBtn');
    await settledSidebar(page);
    const touch = await finger(page);
    const arrow = await centreOf(page, '#collapseBtn');
    await touch.down(arrow);
    await tick(page, HOLD_MS);
    await touch.move({ x: 170, y: arrow.y + 30 });
    await touch.up();
    assert.strictEqual((await stored(page)).width, '42.50');
    const seen = await settledSidebar(page);
    assert.deepStrictEqual([seen.collapsedClass, seen.width], [true, 170], 'the drawer stays open at its new width');

    // The next tap on the arrow is a plain toggle again.
    const moved = await centreOf(page, '#collapseBtn');
    await touch.down(moved);
    await touch.up();
    assert.strictEqual((await settledSidebar(page)).collapsedClass, false);
  });

  test('the arrow never resizes a hidden sidebar, nor under a mouse', async () => {
    const phone = await openAtWidth(app, 400, { still: true });
    const touch = await finger(phone.page);
    const tab = await centreOf(phone.page, '#collapseBtn');
    await touch.down(tab);
    await tick(phone.page, HOLD_MS + 50);
    await touch.move({ x: 200, y: tab.y });
    assert.strictEqual(await rootHas(phone.page, 'resizing'), false, 'closed drawer');
    await touch.up();
    assert.strictEqual((await stored(phone.page)).width, null);
    await phone.context.close();

    const wide = await openAtWidth(app, 1100);
    const arrow = await centreOf(wide.page, '#collapseBtn');
    await wide.page.mouse.move(arrow.x, arrow.y);
    await wide.page.mouse.down();
    await wide.page.mouse.move(600, arrow.y, { steps: 4 });
    assert.strictEqual(await rootHas(wide.page, 'resizing'), false, 'mouse on the arrow');
    await wide.page.mouse.up();
    assert.deepStrictEqual(await stored(wide.page), { width: null, collapsed: null });
    assert.strictEqual((await settledSidebar(wide.page)).width, 363);
    await wide.context.close();
  });
});

