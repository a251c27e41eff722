'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { useApp } = require('../drivers/harness');
const {
  note, openSidebar, listed, listedIds, search, chooseFilter, rightClick, hasRootClass,
} = require('./sidebar-fixture');

// A mark is a class whose colours come from the palette.
const HIT_LOOK = { cls: 'name-hit', background: 'rgb(255, 236, 179)', color: 'rgb(216, 67, 21)' };
const FORTY = 'x'.repeat(36) + 'KIWI';

const SEARCH_NOTES = [
  note('alpha', { title: 'Alpha and alpha' }),
  note('rd', { title: 'R&D <x> "q"' }),
  note('plus', { title: 'a+b 计划' }),
  note('dot', { title: 'a.b' }),
  note('axb', { title: 'axb' }),
  note('aaa', { title: 'aaa' }),
  note('turk', { title: 'İstanbul' }),
  note('body', { title: '会议', content: '<div>secret zebra</div>' }),
  // No title: the name is the first non-blank line, cut to 40 characters.
  note('line', { title: '', content: `<div>  </div><div>${FORTY} tail</div>` }),
];
const ALL = SEARCH_NOTES.map((f) => f.id);

// keyword, listed ids in standard mode, in simple mode, marked pieces per row
// (null: the same in both modes).
const SEARCH_CASES = [
  ['   ', ALL, null, {}],
  ['a+b', ['plus'], null, { plus: ['a+b'] }],
  ['a.b', ['dot'], null, { dot: ['a.b'] }],
  ['amp', [], null, {}],
  ['&', ['rd'], null, { rd: ['&'] }],
  ['<x>', ['rd'], null, { rd: ['<x>'] }],
  ['"q"', ['rd'], null, { rd: ['"q"'] }],
  ['ALPHA', ['alpha'], null, { alpha: ['Alpha', 'alpha'] }],
  ['aa', ['aaa'], null, { aaa: ['aa'] }],
  ['stan', ['turk'], null, { turk: ['stan'] }],
  ['zebra', [], ['body'], { body: [] }],
  ['kiwi', ['line'], null, { line: ['KIWI'] }],
  ['tail', [], ['line'], { line: [] }],
];

function marks(page) {
  return page.evaluate(() => {
    const out = {};
    document.querySelectorAll('#fileList .file-item').forEach((row) => {
      out[row.dataset.id] = Array.from(row.querySelectorAll('.file-name span'), (s) => ({
        text: s.textContent,
        look: { cls: s.className, background: getComputedStyle(s).backgroundColor, color: getComputedStyle(s).color },
      }));
    });
    return out;
  });
}

test.describe('sidebar search', () => {
  const app = useApp(test);

  for (const mode of ['standard', 'simple']) {
    test(`filters and highlights literally, case-folded, in ${mode} mode`, async () => {
      const { page, context, errors } = await openSidebar(app, { notes: SEARCH_NOTES, settings: { mode } });
      for (const [keyword, standardIds, simpleIds, marked] of SEARCH_CASES) {
        await search(page, keyword);
        const expected = mode === 'simple' && simpleIds ? simpleIds : standardIds;
        const rows = await listed(page);
        assert.deepStrictEqual(await listedIds(page), expected, `ids for ${JSON.stringify(keyword)}`);
        if (!expected.length) assert.deepStrictEqual(rows, [{ line: '未找到匹配的记事' }], keyword);
        const found = await marks(page);
        for (const row of rows.filter((r) => r.id)) {
          const note0 = SEARCH_NOTES.find((f) => f.id === row.id);
          const shown = note0.title || FORTY;
          // The row always shows exactly the display name, marks or not.
          assert.strictEqual(row.name, shown, `name of ${row.id} for ${keyword}`);
          assert.strictEqual(row.title, shown);
          const want = marked[row.id] || [];
          assert.deepStrictEqual(found[row.id].map((m) => m.text), want, `marks of ${row.id} for ${keyword}`);
          found[row.id].forEach((m) => assert.deepStrictEqual(m.look, HIT_LOOK));
        }
      }
      assert.deepStrictEqual(errors, []);
      await context.close();
    });
  }

  test('names and bodies found by the search follow edits made after earlier searches', async () => {
    const notes = [note('a', { title: 'first', content: '<div>alpha</div>' }), note('b', { title: 'other', content: '<div>beta</div>' })];
    const { page, context } = await openSidebar(app, { notes, settings: { mode: 'simple', editEnter: 'dblclick' } });
    await search(page, 'alpha');
    assert.deepStrictEqual(await listedIds(page), ['a']);
    await page.click('.file-item[data-id="a"]');
    await page.dblclick('#contentEditor');
    await page.keyboard.press('Control+End');
    await page.keyboard.type(' quokka');
    await page.fill('#titleInput', 'renamed');
    await page.click('#editDoneBtn');
    await search(page, 'quokka');
    assert.deepStrictEqual(await listedIds(page), ['a']);
    await search(page, 'first');
    assert.deepStrictEqual(await listedIds(page), []);
    await search(page, 'renamed');
    assert.deepStrictEqual((await listed(page)).map((r) => [r.id, r.name]), [['a', 'renamed']]);
    await context.close();
  });

  test('the keyword stays in force across filters and selection mode', async () => {
    const notes = [note('a', { title: 'apple', category: '水果' }), note('b', { title: 'banana', category: '水果' }), note('c', { title: 'cherry apple' })];
    const { page, context } = await openSidebar(app, { notes, categories: ['水果'] });
    await search(page, 'apple');
    await chooseFilter(page, '水果');
    assert.deepStrictEqual(await listedIds(page), ['a']);
    await chooseFilter(page, '所有');
    assert.deepStrictEqual(await listedIds(page), ['a', 'c']);
    assert.strictEqual(await page.inputValue('#searchInput'), 'apple');
    await context.close();
  });
});

test.describe('list order, rows and groups', () => {
  const app = useApp(test);

  test('pinned notes come first outside the trash, stored order inside it', async () => {
    const trashed = { trashed: true, trashedAt: Date.now() };
    const notes = [
      note('a'), note('b', { pinned: true }), note('c'), note('d', { pinned: true }),
      note('t1', trashed), note('t2', { ...trashed, pinned: true }), note('t3', trashed),
    ];
    const { page, context } = await openSidebar(app, { notes });
    assert.deepStrictEqual(await listedIds(page), ['b', 'd', 'a', 'c']);
    await chooseFilter(page, '废纸篓');
    assert.deepStrictEqual(await listedIds(page), ['t1', 't2', 't3']);
    await context.close();
  });

  test('rows show the display name, mark the open note and open on a tap', async () => {
    const notes = [
      note('t', { title: '  标题  ' }),
      note('f', { title: '', content: '<div>第一行</div><div>第二行</div>' }),
      note('u', { title: ' ', content: '<div> </div>', name: '' }),
      note('n', { title: '', content: '', name: '旧名字' }),
    ];
    const { page, context } = await openSidebar(app, { notes });
    const rows = await listed(page);
    assert.deepStrictEqual(rows.map((r) => [r.id, r.name, r.title]), [
      ['t', '标题', '标题'], ['f', '第一行', '第一行'], ['u', '未命名', '未命名'], ['n', '旧名字', '旧名字'],
    ]);
    assert.ok(rows.every((r) => r.classes.length === 0));
    const parts = await page.evaluate(() => Array.from(document.querySelector('.file-item').children, (c) => [c.className, c.textContent]));
    assert.deepStrictEqual(parts, [['check-box', ''], ['file-icon', '\u{1F4C4}'], ['file-name', '标题']]);
    await page.click('.file-item[data-id="f"]');
    assert.strictEqual(await hasRootClass(page, 'no-note'), false);
    assert.deepStrictEqual((await listed(page)).map((r) => r.classes), [[], ['active'], [], []]);
    await context.close();
  });

  test('an empty view without a keyword shows nothing at all', async () => {
    const { page, context } = await openSidebar(app, { notes: [note('a')], categories: ['空'] });
    await chooseFilter(page, '空');
    assert.deepStrictEqual(await listed(page), []);
    await context.close();
  });

  test('selection mode labels the results and lists hidden selected notes last', async () => {
    const notes = [
      note('a', { title: 'apple' }), note('b', { title: 'banana' }), note('c', { title: 'cherry', category: '工作' }),
      note('t', { title: 'trashed', trashed: true, trashedAt: Date.now() }),
    ];
    const { page, context } = await openSidebar(app, { notes, categories: ['工作'] });
    await rightClick(page, 'a');
    assert.strictEqual(await hasRootClass(page, 'selecting'), true);
    let rows = await listed(page);
    assert.deepStrictEqual(rows.map((r) => [r.id, r.classes]), [
      ['a', ['selectable', 'selected']], ['b', ['selectable']], ['c', ['selectable']],
    ]);

    const shapes = async () => (await listed(page)).map((r) => r.group || r.line || r.id);
    await search(page, 'ban');
    assert.deepStrictEqual(await shapes(), ['搜索结果', 'b', '已选择记事', 'a']);
    await search(page, 'nothing');
    assert.deepStrictEqual(await shapes(), ['已选择记事', 'a']);
    await search(page, '   ');
    assert.deepStrictEqual(await shapes(), ['a', 'b', 'c']);
    await chooseFilter(page, '工作');
    assert.deepStrictEqual(await shapes(), ['筛选结果', 'c', '已选择记事', 'a']);
    rows = await listed(page);
    assert.deepStrictEqual(rows.find((r) => r.id === 'a').classes, ['selectable', 'selected']);

    // A tap on the last selected row ends selection mode.
    await page.click('.file-item[data-id="a"]');
    assert.strictEqual(await hasRootClass(page, 'selecting'), false);
    assert.deepStrictEqual(await shapes(), ['c']);

    await chooseFilter(page, '废纸篓');
    await rightClick(page, 't');
    assert.deepStrictEqual(await shapes(), ['筛选结果', 't']);
    await context.close();
  });
});
