'use strict';
// Drag reordering of the note list in Chromium (the same gestures run in the
// real app in desktop/tests/e2e/test_list_gestures.py).
const test = require('node:test');
const assert = require('node:assert');
const { useApp, createFakeHost, eventually } = require('../drivers/harness');
const { openPage, stopClock } = require('./fixture');
const { note, storedNotes, listedIds, search, chooseFilter, rightClick, hasRootClass } = require('./sidebar-fixture');
const {
  LONG_PRESS_MS, openStill, tick, rowPoint, targetPoint, mouse, finger, dragRow, dragTraces, NO_TRACES,
} = require('./gesture-fixture');

const ids = (list) => list.map((f) => f.id);
const PLAIN = ['a', 'b', 'c', 'd', 'e'].map((id) => note(id));
const PINNED = [note('a'), note('p1', { pinned: true }), note('b'), note('p2', { pinned: true }), note('c')];
const WORK = { category: '工作' };
const IN_CATEGORY = [note('a', WORK), note('o1'), note('b', WORK), note('o2'), note('c', WORK)];
const SELECTING = [note('x', WORK), note('z'), note('y', WORK), note('w')];
const MANY = Array.from({ length: 40 }, (_, i) => note('n' + i));
const TRASHED = [note('a'), note('t1', { trashed: true, trashedAt: Date.now() }), note('b'),
  note('t2', { trashed: true, trashedAt: Date.now(), pinned: true }), note('t3', { trashed: true, trashedAt: Date.now() })];

// Before the drag, with the clock running.
const inCategory = (page) => chooseFilter(page, '工作');
const inTrash = (page) => chooseFilter(page, '废纸篓');
const selectingZInWork = async (page) => {
  await rightClick(page, 'z');
  await chooseFilter(page, '工作');
};
const scrolled = (page) => page.$eval('#fileList', (el) => { el.scrollTop = 200; });

// name, notes, set-up, dragged row, drop target, stored order, listed order after the drop.
const DRAGS = [
  ['to the top', PLAIN, null, 'd', { before: 'a' }, ['d', 'a', 'b', 'c', 'e']],
  ['to the end', PLAIN, null, 'a', { end: true }, ['b', 'c', 'd', 'e', 'a']],
  ['down past one row', PLAIN, null, 'b', { before: 'd' }, ['a', 'c', 'b', 'd', 'e']],
  ['back onto its own place', PLAIN, null, 'c', { before: 'd' }, ['a', 'b', 'c', 'd', 'e']],
  // The listed order still puts pinned notes first: dropped among them, an
  // unpinned note becomes the first of the rest.
  ['an unpinned note among pinned rows', PINNED, null, 'c', { before: 'p2' },
    ['p1', 'c', 'p2', 'a', 'b'], ['p1', 'p2', 'c', 'a', 'b']],
  ['a pinned note above another', PINNED, null, 'p2', { before: 'p1' },
    ['p2', 'p1', 'a', 'b', 'c'], ['p2', 'p1', 'a', 'b', 'c']],
  // Notes the view does not list follow the listed ones, in their order.
  ['in a category', IN_CATEGORY, inCategory, 'c', { before: 'a' }, ['c', 'a', 'b', 'o1', 'o2']],
  ['after the last group while selecting', SELECTING, selectingZInWork, 'x', { end: true },
    ['y', 'z', 'x', 'w'], ['y', 'x', 'z']],
  ['with the list scrolled', MANY, scrolled, 'n12', { before: 'n8' },
    ids(MANY.slice(0, 8)).concat(['n12'], ids(MANY.slice(8, 12)), ids(MANY.slice(13)))],
  ['in the trash, pins ignored', TRASHED, inTrash, 't3', { before: 't2' }, ['t1', 't3', 't2', 'a', 'b']],
];

test.describe('dragging a row', () => {
  const app = useApp(test);

  for (const [name, notes, setUp, dragged, target, stored, shown] of DRAGS) {
    test(`drops ${name}`, async () => {
      const { page, context, errors } = await openStill(app, { notes, categories: ['工作'] }, setUp);
      const selectedBefore = await page.$$eval('.file-item.selected', (els) => els.map((el) => el.dataset.id));
      await dragRow(page, mouse(page), dragged, target);
      const held = await dragTraces(page);
      assert.deepStrictEqual([held.clone, held.gap, held.marked, held.body], [1, 1, [dragged], 'is-dragging']);
      await page.mouse.up();

      assert.deepStrictEqual(ids(await storedNotes(page)), stored);
      if (shown) assert.deepStrictEqual(await listedIds(page), shown);
      assert.deepStrictEqual(await dragTraces(page), NO_TRACES);
      assert.deepStrictEqual(await page.$$eval('.file-item.selected', (els) => els.map((el) => el.dataset.id)), selectedBefore);
      assert.deepStrictEqual(errors, []);
      await context.close();
    });
  }

  test('by touch: the list does not take the finger for a scroll', async () => {
    const { page, context } = await openStill(app, { notes: MANY });
    const touch = await finger(page);
    await dragRow(page, touch, 'n6', { before: 'n1' });
    await touch.up();
    assert.deepStrictEqual(ids(await storedNotes(page)).slice(0, 3), ['n0', 'n6', 'n1']);
    assert.strictEqual(await page.$eval('#fileList', (el) => el.scrollTop), 0);
    assert.deepStrictEqual(await dragTraces(page), NO_TRACES);
    await context.close();
  });

  test('keeps scrolling while the pointer rests at an edge, and stops when it leaves', async () => {
    const { page, context } = await openStill(app, { notes: MANY });
    const scrollTop = () => page.$eval('#fileList', (el) => el.scrollTop);
    const pointer = mouse(page);
    await dragRow(page, pointer, 'n2', { before: 'n4' });
    const edge = await page.$eval('#fileList', (el) => el.getBoundingClientRect().bottom - 10);
    await pointer.move({ x: 80, y: edge });
    await tick(page, 100);
    const early = await scrollTop();
    await tick(page, 200);
    const later = await scrollTop();
    assert.ok(early >= 30 && later >= early + 80, `scrolled ${early} then ${later}`);

    await pointer.move({ x: 80, y: edge - 200 });
    await tick(page, 60);
    const settled = await scrollTop();
    await tick(page, 200);
    assert.strictEqual(await scrollTop(), settled);
    // The gap followed the scrolling: the note lands where it is now.
    const next = await page.$eval('.drag-placeholder', (el) => el.nextElementSibling.dataset.id);
    await page.mouse.up();
    const expected = ids(MANY).filter((id) => id !== 'n2');
    expected.splice(expected.indexOf(next), 0, 'n2');
    assert.deepStrictEqual(ids(await storedNotes(page)), expected);
    await context.close();
  });

  test('rows cannot be dragged while a search narrows the list', async () => {
    const { page, context } = await openStill(app, { notes: MANY }, (p) => search(p, 'N1'));
    const start = await rowPoint(page, 'n12');
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    await tick(page, LONG_PRESS_MS);
    assert.deepStrictEqual(await dragTraces(page), NO_TRACES);
    await page.mouse.move(start.x, start.y - 60, { steps: 4 });
    await tick(page);
    assert.deepStrictEqual(await dragTraces(page), NO_TRACES);
    await page.mouse.up();
    assert.deepStrictEqual(ids(await storedNotes(page)), ids(MANY));
    assert.strictEqual(await hasRootClass(page, 'no-note'), true);
    await context.close();
  });
});

// How a drag is called off, with whether selection mode is on while it runs.
const CANCELS = [
  ['Escape, which leaves selection mode on', true, async (page) => page.keyboard.press('Escape')],
  ['the window losing the focus', false, (page) => page.evaluate(() => window.dispatchEvent(new Event('blur')))],
  ['the browser taking over the touch', false, null],
];

test.describe('a cancelled drag', () => {
  const app = useApp(test);

  for (const [name, selecting, cancel] of CANCELS) {
    test(`by ${name} keeps the order and leaves nothing behind`, async () => {
      const { page, context } = await openStill(app, { notes: PLAIN }, selecting ? (p) => rightClick(p, 'a') : null);
      const pointer = cancel ? mouse(page) : await finger(page);
      await dragRow(page, pointer, 'd', { before: 'a' });
      if (cancel) await cancel(page);
      else await pointer.cancel();
      assert.deepStrictEqual(await dragTraces(page), NO_TRACES);
      if (cancel) await pointer.up();
      await tick(page, 1000);

      assert.deepStrictEqual(ids(await storedNotes(page)), ids(PLAIN));
      assert.deepStrictEqual(await listedIds(page), ids(PLAIN));
      assert.strictEqual(await hasRootClass(page, 'selecting'), selecting);
      // The row answers the next press as usual.
      await dragRow(page, mouse(page), 'e', { before: 'b' });
      await page.mouse.up();
      assert.deepStrictEqual(ids(await storedNotes(page)), ['a', 'e', 'b', 'c', 'd']);
      await context.close();
    });
  }

  test('a backup restored in the middle of the drag neither loses nor doubles a note', async () => {
    const host = createFakeHost();
    host.downloads.set('notepad_data.json', JSON.stringify(PLAIN.map((f) => ({ ...f, updated: 2 }))));
    let arrive;
    host.hold.load_from_downloads = new Promise((resolve) => { arrive = resolve; });
    const { page, context } = await openPage(app, { notes: PLAIN, host });
    await stopClock(page);
    await dragRow(page, mouse(page), 'b', { before: 'd' });
    // The restored records are new objects: every row is built anew.
    await page.$$eval('.file-item', (els) => els.forEach((el) => { el.__before = true; }));
    arrive();
    await eventually(() => page.$eval('.file-item[data-id="a"]', (el) => !el.__before), 'the restored rows');
    const to = await targetPoint(page, { before: 'e' });
    await page.mouse.move(to.x, to.y, { steps: 3 });
    await tick(page);
    await page.mouse.up();
    assert.deepStrictEqual(ids(await storedNotes(page)), ['a', 'c', 'd', 'b', 'e']);
    assert.deepStrictEqual(await dragTraces(page), NO_TRACES);
    await context.close();
  });
});
