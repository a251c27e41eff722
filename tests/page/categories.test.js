'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { useApp } = require('../drivers/harness');
const {
  note, storedNotes, openSidebar, listed, listedIds, dropdownRows, openDropdown, chooseFilter,
  rightClick, hasRootClass, answerDialogs,
} = require('./sidebar-fixture');
const { CATEGORIES_KEY } = require('./fixture');

const ODD = 'a<b>&amp;';

const storedCategories = (page) => page.evaluate((key) => JSON.parse(localStorage.getItem(key) || '[]'), CATEGORIES_KEY);
const isHidden = (page, sel) => page.evaluate((s) => document.querySelector(s).hidden, sel);
const toggleText = (page) => page.evaluate(() => document.getElementById('categoryToggleBtn').textContent);
const popupItems = (page) => page.evaluate(() => Array.from(document.querySelectorAll('#categoryList .category-list-item'),
  (el) => (el.classList.contains('selected') ? '*' : '') + el.textContent));

test.describe('category filter drop-down', () => {
  const app = useApp(test);

  test('lists all, the categories in order and the trash only while it is on', async () => {
    for (const trashEnabled of [true, false]) {
      const { page, context } = await openSidebar(app, { notes: [note('a')], categories: ['工作', ODD], settings: { trashEnabled } });
      await openDropdown(page);
      const expected = [
        { label: '所有', active: true, disabled: false, deletable: false },
        { label: '工作', active: false, disabled: false, deletable: true },
        { label: ODD, active: false, disabled: false, deletable: true },
      ];
      if (trashEnabled) expected.push({ label: '废纸篓', active: false, disabled: false, deletable: false });
      assert.deepStrictEqual(await dropdownRows(page), expected);
      // Names are shown as text, never as markup.
      assert.strictEqual(await page.locator('#categoryDropdownList b').count(), 0);
      await chooseFilter(page, ODD);
      assert.strictEqual(await page.textContent('#categorySelectLabel'), ODD);
      assert.strictEqual(await isHidden(page, '#categoryDropdown'), true);
      await context.close();
    }
  });

  test('in selection mode the filter stays on the selected notes\' side of the trash', async () => {
    const notes = [note('n'), note('t', { trashed: true, trashedAt: Date.now() })];
    const { page, context } = await openSidebar(app, { notes, categories: ['工作'] });
    await rightClick(page, 'n');
    await openDropdown(page);
    assert.deepStrictEqual((await dropdownRows(page)).map((r) => [r.label, r.disabled]),
      [['所有', false], ['工作', false], ['废纸篓', true]]);
    assert.strictEqual(await page.locator('.dropdown-item-del.disabled').count(), 0);
    await page.click('#batchCancelBtn');

    await chooseFilter(page, '废纸篓');
    await rightClick(page, 't');
    await openDropdown(page);
    assert.deepStrictEqual((await dropdownRows(page)).map((r) => [r.label, r.disabled]),
      [['所有', true], ['工作', true], ['废纸篓', false]]);
    assert.strictEqual(await page.locator('.dropdown-item-del.disabled').count(), 1);
    await context.close();
  });

  test('choosing the entry already active still closes the open note', async () => {
    const { page, context } = await openSidebar(app, { notes: [note('a'), note('b')] });
    await page.click('.file-item[data-id="b"]');
    assert.strictEqual(await hasRootClass(page, 'no-note'), false);
    await chooseFilter(page, '所有');
    assert.strictEqual(await hasRootClass(page, 'no-note'), true);
    assert.deepStrictEqual((await listed(page)).map((r) => r.classes), [[], []]);
    await context.close();
  });

  test('removing the filtered category asks, uncategorises its notes and shows all', async () => {
    const notes = [
      note('a', { category: '工作', updated: 5 }),
      note('t', { category: '工作', updated: 5, trashed: true, trashedAt: Date.now() }),
      note('b', { category: '生活', updated: 5 }),
    ];
    const { page, context } = await openSidebar(app, { notes, categories: ['工作', '生活'] });
    const messages = answerDialogs(page, [null, true]);
    await chooseFilter(page, '工作');
    await page.click('.file-item[data-id="a"]');
    assert.strictEqual(await toggleText(page), '工作 ▾');
    await openDropdown(page);

    // Cancelled: nothing changes.
    await page.click('.dropdown-item:has-text("工作") .dropdown-item-del');
    assert.deepStrictEqual(await storedCategories(page), ['工作', '生活']);
    assert.strictEqual(await page.textContent('#categorySelectLabel'), '工作');

    await page.click('.dropdown-item:has-text("工作") .dropdown-item-del');
    assert.deepStrictEqual(messages, Array(2).fill('删除分类「工作」？该分类下的记事将变为未分类。'));
    assert.deepStrictEqual(await storedCategories(page), ['生活']);
    // The drop-down stays open with the new rows.
    assert.strictEqual(await isHidden(page, '#categoryDropdown'), false);
    assert.deepStrictEqual((await dropdownRows(page)).map((r) => [r.label, r.active]), [['所有', true], ['生活', false], ['废纸篓', false]]);
    assert.strictEqual(await page.textContent('#categorySelectLabel'), '所有');
    assert.deepStrictEqual(await listedIds(page), ['a', 'b']);
    // The open note stays open and its button follows at once.
    assert.strictEqual(await hasRootClass(page, 'no-note'), false);
    assert.strictEqual(await toggleText(page), '未分类 ▾');
    const stored = await storedNotes(page);
    assert.deepStrictEqual(stored.map((f) => [f.id, f.category]), [['a', ''], ['t', ''], ['b', '生活']]);
    assert.ok(stored.filter((f) => f.id !== 'a').every((f) => f.updated === 5));
    await context.close();
  });

  test('renaming keeps the place, the notes and the filter; a cancel, the same or a taken name change nothing', async () => {
    const notes = [
      note('a', { category: '工作', updated: 5 }),
      note('t', { category: '工作', updated: 5, trashed: true, trashedAt: Date.now() }),
      note('b', { category: '生活', updated: 5 }),
    ];
    const { page, context } = await openSidebar(app, { notes, categories: ['工作', '生活'] });
    const messages = answerDialogs(page, [null, '工作', '生活', '  项目  ']);
    await chooseFilter(page, '工作');
    await page.click('.file-item[data-id="a"]');
    await openDropdown(page);
    const rename = '.dropdown-item:has-text("工作") .dropdown-item-rename';
    for (let i = 0; i < 3; i++) await page.click(rename);
    assert.deepStrictEqual(messages, Array(3).fill('重命名分类「工作」'));
    assert.strictEqual(await page.textContent('#toast'), '已有分类「生活」');
    assert.deepStrictEqual(await storedCategories(page), ['工作', '生活']);
    assert.ok((await storedNotes(page)).every((f) => f.updated === 5));

    await page.click(rename);
    assert.deepStrictEqual(await storedCategories(page), ['项目', '生活']);
    assert.deepStrictEqual((await dropdownRows(page)).map((r) => [r.label, r.active]),
      [['所有', false], ['项目', true], ['生活', false], ['废纸篓', false]]);
    assert.strictEqual(await page.textContent('#categorySelectLabel'), '项目');
    assert.deepStrictEqual(await listedIds(page), ['a']);
    assert.strictEqual(await toggleText(page), '项目 ▾');
    // Each note's new category is a change of its own, to travel as one.
    const stored = await storedNotes(page);
    assert.deepStrictEqual(stored.map((f) => [f.id, f.category, f.updated > 5]),
      [['a', '项目', true], ['t', '项目', true], ['b', '生活', false]]);
    const log = await page.evaluate(() => JSON.parse(localStorage.getItem('notepad_category_log_v1')));
    assert.deepStrictEqual(log.map((e) => [e.category, 'deletedAt' in e]).sort(), [['工作', true], ['项目', false]]);
    await context.close();
  });

  test('adding from the trash view shows the new empty category; an existing name only switches', async () => {
    const notes = [note('a', { category: '工作' }), note('t', { trashed: true, trashedAt: Date.now() })];
    const { page, context } = await openSidebar(app, { notes, categories: ['工作'] });
    const messages = answerDialogs(page, ['  旅行  ', '工作', null]);
    await chooseFilter(page, '废纸篓');
    assert.strictEqual(await page.isDisabled('#newFileBtn'), true);

    await openDropdown(page);
    await page.click('#categoryDropdownAdd');
    assert.deepStrictEqual(messages, ['请输入分类名称']);
    assert.deepStrictEqual(await storedCategories(page), ['工作', '旅行']);
    assert.strictEqual(await page.textContent('#categorySelectLabel'), '旅行');
    assert.strictEqual(await hasRootClass(page, 'trash-view'), false);
    assert.strictEqual(await page.isDisabled('#newFileBtn'), false);
    assert.strictEqual(await page.evaluate(() => document.getElementById('newFileBtn').classList.contains('disabled')), false);
    assert.deepStrictEqual(await listed(page), []);
    assert.strictEqual(await isHidden(page, '#categoryDropdown'), true);

    await openDropdown(page);
    await page.click('#categoryDropdownAdd');
    assert.deepStrictEqual(await storedCategories(page), ['工作', '旅行']);
    assert.strictEqual(await page.textContent('#categorySelectLabel'), '工作');
    assert.deepStrictEqual(await listedIds(page), ['a']);

    await openDropdown(page);
    await page.click('#categoryDropdownAdd');
    assert.deepStrictEqual(await storedCategories(page), ['工作', '旅行']);
    assert.strictEqual(await isHidden(page, '#categoryDropdown'), true);
    await context.close();
  });

  test('the list\'s own view keys name no category, from the drop-down or the pop-up', async () => {
    const { page, context } = await openSidebar(app, { notes: [note('a', { category: '工作' })], categories: ['工作'] });
    answerDialogs(page, [' __trash__ ', '__all__']);
    await openDropdown(page);
    await page.click('#categoryDropdownAdd');
    assert.strictEqual(await hasRootClass(page, 'trash-view'), false);
    assert.deepStrictEqual(await listedIds(page), ['a']);
    await page.click('.file-item[data-id="a"]');
    await page.click('#categoryToggleBtn');
    await page.click('.category-list-item.add-new');
    assert.deepStrictEqual(await storedCategories(page), ['工作']);
    assert.strictEqual((await storedNotes(page))[0].category, '工作');
    await context.close();
  });

  test('a click outside closes the drop-down', async () => {
    const { page, context } = await openSidebar(app, { notes: [note('a')] });
    await openDropdown(page);
    await page.click('#categorySelectBtn');
    assert.strictEqual(await isHidden(page, '#categoryDropdown'), true);
    await openDropdown(page);
    await page.click('#searchInput');
    assert.strictEqual(await isHidden(page, '#categoryDropdown'), true);
    await context.close();
  });
});

test.describe('category pop-up of the open note', () => {
  const app = useApp(test);

  test('files the note, makes new categories and treats a blank answer as uncategorised', async () => {
    const notes = [note('a', { updated: 5 }), note('b', { category: '工作' })];
    const { page, context } = await openSidebar(app, { notes, categories: ['工作', ODD] });
    const messages = answerDialogs(page, [null, '  旅行 ', '   ']);
    await page.click('.file-item[data-id="a"]');
    assert.strictEqual(await toggleText(page), '未分类 ▾');

    await page.click('#categoryToggleBtn');
    assert.deepStrictEqual(await popupItems(page), ['*未分类', '工作', ODD, '＋ 新建分类']);
    await page.click(`.category-list-item:text-is("${ODD}")`);
    assert.strictEqual(await isHidden(page, '#categoryPopup'), true);
    assert.strictEqual(await toggleText(page), ODD + ' ▾');
    let stored = (await storedNotes(page)).find((f) => f.id === 'a');
    assert.strictEqual(stored.category, ODD);
    assert.ok(stored.updated > 5);

    // A cancelled prompt leaves the pop-up open with its items.
    await page.click('#categoryToggleBtn');
    await page.click('.category-list-item.add-new');
    assert.strictEqual(await isHidden(page, '#categoryPopup'), false);
    assert.deepStrictEqual(await popupItems(page), ['未分类', '工作', '*' + ODD, '＋ 新建分类']);

    await page.click('.category-list-item.add-new');
    assert.strictEqual(await isHidden(page, '#categoryPopup'), true);
    assert.deepStrictEqual(await storedCategories(page), ['工作', ODD, '旅行']);
    assert.strictEqual((await storedNotes(page)).find((f) => f.id === 'a').category, '旅行');

    await page.click('#categoryToggleBtn');
    await page.click('.category-list-item.add-new');
    assert.deepStrictEqual(await storedCategories(page), ['工作', ODD, '旅行']);
    stored = (await storedNotes(page)).find((f) => f.id === 'a');
    assert.strictEqual(stored.category, '');
    assert.strictEqual(await toggleText(page), '未分类 ▾');
    assert.deepStrictEqual(messages, Array(3).fill('请输入分类名称'));
    await context.close();
  });

  test('a note filed away from the shown category leaves the list but stays open', async () => {
    const notes = [note('a', { category: '工作' })];
    const { page, context } = await openSidebar(app, { notes, categories: ['工作'] });
    await chooseFilter(page, '工作');
    await page.click('.file-item[data-id="a"]');
    await page.click('#categoryToggleBtn');
    await page.click('.category-list-item:text-is("未分类")');
    assert.deepStrictEqual(await listed(page), []);
    assert.strictEqual(await hasRootClass(page, 'no-note'), false);
    await page.click('#categoryToggleBtn');
    await page.click('#contentEditor', { force: true });
    assert.strictEqual(await isHidden(page, '#categoryPopup'), true);
    await context.close();
  });

  test('the button is hidden for a trashed note and in selection mode', async () => {
    const notes = [note('a'), note('t', { trashed: true, trashedAt: Date.now() })];
    const { page, context } = await openSidebar(app, { notes });
    await page.click('.file-item[data-id="a"]');
    assert.strictEqual(await page.isVisible('#categoryToggleBtn'), true);
    await rightClick(page, 'a');
    assert.strictEqual(await page.isVisible('#categoryToggleBtn'), false);
    await page.click('#batchCancelBtn');
    assert.strictEqual(await page.isVisible('#categoryToggleBtn'), true);
    await chooseFilter(page, '废纸篓');
    await page.click('.file-item[data-id="t"]');
    assert.strictEqual(await page.isVisible('#categoryToggleBtn'), false);
    await context.close();
  });
});
