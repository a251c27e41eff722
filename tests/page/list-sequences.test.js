'use strict';
// Random sequences of what a user does to the list (search, open, select,
// filter, rename), each seeded so a failure replays. After every step each
// listed note must have its own row, with its own name and classes, exactly
// as a fresh render lays it out, and a tap on a row must reach that row's note.
const test = require('node:test');
const assert = require('node:assert');
const { useApp } = require('../drivers/harness');
const { note, openSidebar, listed, search, rightClick, chooseFilter } = require('./sidebar-fixture');
const { seededRandom } = require('./fixture');
const { enterEdit } = require('./editor-fixture');

const FRUIT = '水果';
const NOTES = [
  note('a', { title: 'apple', category: FRUIT }), note('b', { title: 'banana', category: FRUIT }),
  note('c', { title: 'cherry' }), note('d', { title: 'date', pinned: true }),
  note('e', { title: 'elder', category: FRUIT }), note('f', { title: 'fig' }),
];
const KEYWORDS = ['', 'a', 'an', 'e', 'ch', 'x', 'p'];

// What the list must show for the model's state: rows as { id, name, classes }.
function expectedRows(state) {
  const passes = (f) => (state.filter === '所有' || f.category === state.filter) &&
    state.titles[f.id].includes(state.keyword);
  const kept = NOTES.filter(passes);
  const ordered = kept.filter((f) => f.pinned).concat(kept.filter((f) => !f.pinned));
  const keptIds = new Set(kept.map((f) => f.id));
  const extra = state.selecting ? state.selected.filter((id) => !keptIds.has(id)) : [];
  return ordered.map((f) => f.id).concat(extra).map((id) => ({
    id,
    name: state.titles[id],
    classes: [id === state.open && 'active', state.selected.includes(id) && 'selected', state.selecting && 'selectable']
      .filter(Boolean).sort(),
  }));
}

// Rows as the user sees them, and any row that is not built as a row is.
async function actualRows(page) {
  const malformed = await page.$$eval('#fileList .file-item', (rows) => rows
    .filter((r) => r.children.length !== 3 || r.querySelector('.file-item') ||
      r.lastElementChild.className !== 'file-name' || r.lastElementChild.title !== r.lastElementChild.textContent)
    .map((r) => r.outerHTML));
  assert.deepStrictEqual(malformed, []);
  return (await listed(page)).filter((r) => r.id).map((r) => ({ id: r.id, name: r.name, classes: r.classes }));
}

function freshState() {
  return { keyword: '', filter: '所有', open: null, selecting: false, selected: [],
    titles: Object.fromEntries(NOTES.map((f) => [f.id, f.title])) };
}

function pick(random, list) {
  return list[Math.floor(random() * list.length)];
}

// Each step acts on the page and updates the model the same way.
const STEPS = {
  async search(page, state, random) {
    state.keyword = pick(random, KEYWORDS);
    await search(page, state.keyword);
  },
  async filter(page, state, random) {
    if (state.selecting) return;
    state.filter = pick(random, ['所有', FRUIT]);
    await chooseFilter(page, state.filter);
    state.open = null;
  },
  // A tap on the row named `name`: it opens that note, or toggles it while selecting.
  async tap(page, state, random) {
    const rows = expectedRows(state);
    if (!rows.length) return;
    const row = pick(random, rows);
    await page.locator('#fileList .file-name').getByText(row.name, { exact: true }).click({ force: true });
    if (!state.selecting) state.open = row.id;
    else if (state.selected.includes(row.id)) state.selected = state.selected.filter((id) => id !== row.id);
    else state.selected.push(row.id);
    if (state.selecting && !state.selected.length) state.selecting = false;
  },
  async select(page, state, random) {
    const rows = expectedRows(state);
    if (state.selecting || !rows.length) return;
    const row = pick(random, rows);
    await rightClick(page, row.id);
    state.selecting = true;
    state.selected = [row.id];
  },
  async endSelection(page, state) {
    if (!state.selecting) return;
    await page.click('#batchCancelBtn');
    state.selecting = false;
    state.selected = [];
  },
  async rename(page, state, random) {
    if (state.selecting || !state.open) return;
    const title = pick(random, ['apricot', 'beet', 'cress', 'endive']) + state.open;
    await enterEdit(page);
    await page.fill('#titleInput', title);
    state.titles[state.open] = title;
  },
};

test.describe('the list after random sequences of list actions', () => {
  const app = useApp(test);

  // The sequence from the report first: open cherry, search "a", open apple, clear.
  test('the reported sequence', async () => {
    const { page, context } = await openSidebar(app, { notes: NOTES, categories: [FRUIT] });
    const state = freshState();
    await page.click('.file-item[data-id="c"]');
    state.open = 'c';
    state.keyword = 'a';
    await search(page, 'a');
    await page.click('.file-item[data-id="a"]');
    state.open = 'a';
    state.keyword = '';
    await search(page, '');
    assert.deepStrictEqual(await actualRows(page), expectedRows(state));
    await page.locator('#fileList .file-name').getByText('apple', { exact: true }).click({ force: true });
    assert.deepStrictEqual((await actualRows(page)).filter((r) => r.classes.includes('active')).map((r) => r.id), ['a']);
    await context.close();
  });

  for (const seed of [1, 2, 3, 4, 5, 6, 7, 8]) {
    test(`seed ${seed}`, async () => {
      const random = seededRandom(seed);
      const { page, context } = await openSidebar(app, { notes: NOTES, categories: [FRUIT] });
      const state = freshState();
      const names = Object.keys(STEPS);
      const done = [];
      for (let i = 0; i < 40; i++) {
        const step = pick(random, names);
        await STEPS[step](page, state, random);
        done.push(step);
        assert.deepStrictEqual(await actualRows(page), expectedRows(state), `seed ${seed} after ${done.join(', ')}`);
      }
      await context.close();
    });
  }
});
