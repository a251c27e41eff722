'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { useApp, eventually } = require('../drivers/harness');
const {
  note, storedNotes, openSidebar, listedIds, search, chooseFilter, rightClick, hasRootClass, answerDialogs, toastText,
} = require('./sidebar-fixture');

const selectedIds = (page) => page.$$eval('#fileList .file-item.selected', (els) => els.map((el) => el.dataset.id));

function bar(page) {
  return page.evaluate(() => {
    const el = (id) => document.getElementById(id);
    const box = el('batchBar').getBoundingClientRect();
    return {
      shown: el('batchBar').classList.contains('visible'),
      multi: el('batchBar').classList.contains('multi'),
      count: el('batchCount').innerHTML,
      tip: getComputedStyle(el('batchTip')).display === 'none' ? null : el('batchTip').innerHTML,
      all: el('selectAllBtn').classList.contains('active'),
      pinned: el('batchPinBtn').classList.contains('active'),
      pinTitle: el('batchPinBtn').title,
      box: { left: box.left, right: innerWidth - box.right, bottom: innerHeight - box.bottom, top: box.top },
    };
  });
}

// The bar has slid away and left the keyboard's reach.
const barGone = (page) => eventually(() => page.evaluate(() => {
  const el = document.getElementById('batchBar');
  return getComputedStyle(el).visibility === 'hidden' && el.getBoundingClientRect().top >= innerHeight;
}), 'the bar to slide away');

test.describe('the batch bar', () => {
  const app = useApp(test);

  test('counts the selection, shows the tip from two notes on, and slides away when selecting ends', async () => {
    const { page, context } = await openSidebar(app, { notes: [note('a'), note('b'), note('c')] });
    await barGone(page);
    await rightClick(page, 'a');
    let shown = await bar(page);
    assert.deepStrictEqual([shown.shown, shown.multi, shown.count, shown.tip], [true, false, '已选 <b>1</b> 项', null]);
    await eventually(() => page.evaluate(() => document.getElementById('batchBar').getBoundingClientRect().bottom <= innerHeight),
      'the bar to slide in');
    await page.click('.file-item[data-id="b"]');
    shown = await bar(page);
    assert.deepStrictEqual([shown.multi, shown.count, shown.tip], [true, '已选 <b>2</b> 项', '已选 <b>2</b> 条']);
    await page.click('#batchCancelBtn');
    assert.strictEqual(await hasRootClass(page, 'selecting'), false);
    assert.deepStrictEqual(await selectedIds(page), []);
    await barGone(page);
    await context.close();
  });

  test('on a phone it floats as a card and still slides wholly out of view', async () => {
    const viewport = { width: 390, height: 800 };
    const { page, context } = await openSidebar(app, { notes: [note('a'), note('b')], viewport });
    // On a phone the list lies in the drawer.
    await page.click('#collapseBtn');
    await rightClick(page, 'a');
    await page.waitForTimeout(400);
    const { box } = await bar(page);
    assert.deepStrictEqual([box.left, box.right, box.bottom], [8, 8, 8]);
    assert.strictEqual(await page.$eval('#batchBar', (el) => getComputedStyle(el).borderTopLeftRadius), '14px');
    await page.keyboard.press('Escape');
    await barGone(page);
    await context.close();
  });

  for (const [name, viewport, drawer] of [['a short window', { width: 1100, height: 420 }, false],
    ['a phone\'s drawer', { width: 390, height: 600 }, true]]) {
    test(`in ${name} the last rows can scroll above the bar, with one or more notes selected`, async () => {
      const notes = Array.from({ length: 20 }, (_, i) => note('n' + i));
      const { page, context } = await openSidebar(app, { notes, viewport });
      if (drawer) await page.click('#collapseBtn');
      // The list draws the rows in view: the last one comes with scrolling.
      await page.$eval('#fileList', (el) => { el.scrollTop = el.scrollHeight; });
      await rightClick(page, 'n19');
      for (const more of [null, 'n18']) {
        if (more) await page.click(`.file-item[data-id="${more}"]`);
        await eventually(() => page.evaluate(() => !document.getElementById('batchBar').getAnimations().length), 'the bar in place');
        const gap = await page.evaluate(() => {
          const list = document.getElementById('fileList');
          list.scrollTop = list.scrollHeight;
          const last = list.querySelector('.file-item[data-id="n19"]');
          return document.getElementById('batchBar').getBoundingClientRect().top - last.getBoundingClientRect().bottom;
        });
        assert.ok(gap >= 0, `the last row ends ${-gap} px under the bar's top`);
      }
      await context.close();
    });
  }

  test('while selecting the editor side is dimmed and inert; the search box and the list still work', async () => {
    const notes = [note('a', { title: 'apple' }), note('b', { title: 'banana' })];
    const { page, context } = await openSidebar(app, { notes });
    await page.click('.file-item[data-id="a"]');
    await rightClick(page, 'b');
    const inert = '.editor-area, .bottom-bar, .collapse-btn, .new-file-btn, .resize-handle, .sidebar-footer';
    assert.deepStrictEqual(await page.$$eval(inert, (els) => els.map((el) => [el.className, el.inert])),
      [['new-file-btn', true], ['sidebar-footer', true], ['collapse-btn', true], ['resize-handle', true],
        ['editor-area', true], ['bottom-bar', true]]);
    assert.deepStrictEqual(await page.$$eval(inert, (els) => els.filter((el) => !el.matches('.editor-area'))
      .map((el) => getComputedStyle(el).opacity)), Array(5).fill('0.45'));
    await page.click('#newFileBtn', { force: true });
    await page.focus('#newFileBtn');
    await page.keyboard.press('Enter');
    await page.dblclick('#contentEditor', { force: true });
    assert.strictEqual((await storedNotes(page)).length, 2);
    assert.strictEqual(await hasRootClass(page, 'editing'), false);
    assert.strictEqual(await hasRootClass(page, 'selecting'), true);

    await search(page, 'app');
    assert.deepStrictEqual(await listedIds(page), ['a', 'b']);
    await page.click('.file-item[data-id="a"]');
    assert.deepStrictEqual(await selectedIds(page), ['a', 'b']);
    await page.keyboard.press('Escape');
    assert.deepStrictEqual(await page.$$eval(inert, (els) => els.filter((el) => el.inert).length), 0);
    await context.close();
  });
});

test.describe('select all', () => {
  const app = useApp(test);
  const WORK = { category: '工作' };
  const notes = [note('a'), note('b'), note('c'), note('d'), note('e'), note('x', WORK), note('y', WORK)];

  test('selects exactly the listed notes in list order, and clears a complete selection', async () => {
    const { page, context } = await openSidebar(app, { notes, categories: ['工作'] });
    await rightClick(page, 'd');
    await page.click('.file-item[data-id="b"]');
    assert.strictEqual((await bar(page)).all, false);
    await page.click('#selectAllBtn');
    assert.deepStrictEqual(await selectedIds(page), ['a', 'b', 'c', 'd', 'e', 'x', 'y']);
    assert.deepStrictEqual((await bar(page)).all, true);
    await page.click('#selectAllBtn');
    assert.strictEqual(await hasRootClass(page, 'selecting'), false);
    assert.strictEqual((await bar(page)).shown, false);
    await context.close();
  });

  // The listed notes decide, not the count: with notes of another view
  // selected as well, equal counts can hide an unselected listed note.
  test('is complete when every listed note is selected, whatever else is', async () => {
    const { page, context } = await openSidebar(app, { notes, categories: ['工作'] });
    await rightClick(page, 'a');
    await chooseFilter(page, '工作');
    await page.click('.file-item[data-id="x"]');
    // Listed: x (selected) and y; a is listed under "已选择记事". Two of two.
    assert.deepStrictEqual(await selectedIds(page), ['x', 'a']);
    assert.strictEqual((await bar(page)).all, false);
    await page.click('#selectAllBtn');
    assert.deepStrictEqual(await selectedIds(page), ['x', 'y']);
    assert.strictEqual(await hasRootClass(page, 'selecting'), true);

    await chooseFilter(page, '所有');
    await page.click('.file-item[data-id="a"]');
    await chooseFilter(page, '工作');
    assert.deepStrictEqual(await selectedIds(page), ['x', 'y', 'a']);
    assert.strictEqual((await bar(page)).all, true);
    await context.close();
  });
});

test.describe('batch delete', () => {
  const app = useApp(test);
  const ASK = (n, tail) => `确定要删除选中的 ${n} 条记事吗？此操作${tail}。`;

  // selected count, warning, trash, dialog answer, question asked, notes gone.
  const CASES = [
    [9, true, true, null, null, true],
    [10, true, true, null, ASK(10, '会移入废纸篓'), false],
    [10, true, true, true, ASK(10, '会移入废纸篓'), true],
    [10, false, true, null, null, true],
    [9, true, false, null, null, true],
    [10, true, false, true, ASK(10, '不可恢复'), true],
    [12, false, false, null, null, true],
  ];

  for (const [n, bulkDeleteWarn, trashEnabled, answer, asked, gone] of CASES) {
    const title = `${n} notes, warning ${bulkDeleteWarn ? 'on' : 'off'}, trash ${trashEnabled ? 'on' : 'off'}` +
      (asked ? `, question ${answer ? 'accepted' : 'cancelled'}` : '');
    test(title, async () => {
      const doomed = Array.from({ length: n }, (_, i) => note('n' + i));
      const { page, context } = await openSidebar(app, {
        notes: [note('keep')].concat(doomed), settings: { bulkDeleteWarn, trashEnabled },
      });
      const messages = answerDialogs(page, [answer]);
      await page.click('.file-item[data-id="keep"]');
      await rightClick(page, 'n0');
      await page.click('#selectAllBtn');
      await page.click('.file-item[data-id="keep"]');
      await page.click('#batchDeleteBtn');

      assert.deepStrictEqual(messages, asked ? [asked] : []);
      const stored = await storedNotes(page);
      if (!gone) {
        assert.strictEqual(stored.filter((f) => f.trashed).length, 0);
        assert.strictEqual((await selectedIds(page)).length, n);
        assert.strictEqual(await hasRootClass(page, 'no-note'), false);
        await context.close();
        return;
      }
      if (trashEnabled) {
        assert.deepStrictEqual(stored.filter((f) => f.trashed).map((f) => f.id), doomed.map((f) => f.id));
        assert.ok(stored.every((f) => !f.trashed || f.trashedAt === stored[1].trashedAt));
        assert.strictEqual(await toastText(page), `已移到废纸篓 ${n} 条（10 天后自动删除）`);
      } else {
        assert.deepStrictEqual(stored.map((f) => f.id), ['keep']);
        assert.strictEqual(await toastText(page), `已删除 ${n} 条`);
      }
      // The open note was not deleted, and is closed all the same.
      assert.strictEqual(await hasRootClass(page, 'no-note'), true);
      assert.strictEqual(await hasRootClass(page, 'selecting'), false);
      assert.deepStrictEqual(await listedIds(page), ['keep']);
      await context.close();
    });
  }
});

test.describe('batch pin', () => {
  const app = useApp(test);

  test('a partly pinned selection is pinned whole, then unpinned whole; the selection stays', async () => {
    const notes = [note('a'), note('b', { pinned: true, updated: 5 }), note('c'), note('d')];
    const { page, context } = await openSidebar(app, { notes });
    await rightClick(page, 'c');
    await page.click('.file-item[data-id="b"]');
    let shown = await bar(page);
    assert.deepStrictEqual([shown.pinned, shown.pinTitle], [false, '置顶']);

    await page.click('#batchPinBtn');
    assert.strictEqual(await toastText(page), '已置顶');
    let stored = await storedNotes(page);
    assert.deepStrictEqual(stored.map((f) => [f.id, !!f.pinned]), [['a', false], ['b', true], ['c', true], ['d', false]]);
    assert.deepStrictEqual(stored.map((f) => f.updated), [1, 5, 1, 1]);
    assert.deepStrictEqual(await listedIds(page), ['b', 'c', 'a', 'd']);
    assert.deepStrictEqual(await selectedIds(page), ['b', 'c']);
    shown = await bar(page);
    assert.deepStrictEqual([shown.pinned, shown.pinTitle, shown.count], [true, '取消置顶', '已选 <b>2</b> 项']);

    await page.click('#batchPinBtn');
    assert.strictEqual(await toastText(page), '已取消置顶');
    stored = await storedNotes(page);
    assert.deepStrictEqual(stored.map((f) => !!f.pinned), [false, false, false, false]);
    assert.deepStrictEqual(await listedIds(page), ['a', 'b', 'c', 'd']);
    assert.strictEqual(await hasRootClass(page, 'selecting'), true);
    assert.strictEqual((await bar(page)).pinTitle, '置顶');
    await context.close();
  });
});
