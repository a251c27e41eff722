'use strict';
// The list keeps row elements between renders: after any sequence of renders
// it must look exactly as if it had just been built, and each row must still
// answer a tap once.
const test = require('node:test');
const assert = require('node:assert');
const { useApp } = require('../drivers/harness');
const { note, openSidebar, listed, search, rightClick, hasRootClass } = require('./sidebar-fixture');
const { enterEdit } = require('./editor-fixture');

const NOTES = [
  note('a', { title: 'Apple & pear' }), note('b', { title: 'Banana' }), note('c', { title: 'Cherry', pinned: true }),
  note('d', { title: 'Date <a>' }), note('e', { title: '', content: '<div>Elder apple</div>' }),
];

const listMarkup = (page) => page.$eval('#fileList', (el) => el.innerHTML);

async function freshMarkup(app, keyword) {
  const { page, context } = await openSidebar(app, { notes: NOTES });
  await search(page, keyword);
  const html = await listMarkup(page);
  await context.close();
  return html;
}

test.describe('note rows kept between renders', () => {
  const app = useApp(test);

  test('after other searches the list matches a freshly built one', async () => {
    const { page, context } = await openSidebar(app, { notes: NOTES });
    for (const steps of [['a', 'ap', ''], ['ap', 'a', 'xyz', 'e'], ['', 'p', 'a']]) {
      for (const keyword of steps) await search(page, keyword);
      const last = steps[steps.length - 1];
      assert.strictEqual(await listMarkup(page), await freshMarkup(app, last), `after ${steps.join(' → ')}`);
    }
    await context.close();
  });

  test('a reused row follows the open note, selection and renames, and answers a tap once', async () => {
    const { page, context } = await openSidebar(app, { notes: NOTES });
    await search(page, 'a');
    await search(page, '');
    const classes = async () => Object.fromEntries((await listed(page)).map((r) => [r.id, r.classes.join(' ')]));

    await page.click('.file-item[data-id="a"]');
    await page.click('.file-item[data-id="b"]');
    assert.deepStrictEqual(await classes(), { c: '', a: '', b: 'active', d: '', e: '' });

    // One tap toggles once: doubled handlers would undo the selection.
    await rightClick(page, 'd');
    await page.click('.file-item[data-id="e"]');
    assert.deepStrictEqual(await classes(), {
      c: 'selectable', a: 'selectable', b: 'active selectable', d: 'selectable selected', e: 'selectable selected',
    });
    await page.click('.file-item[data-id="e"]');
    await page.click('.file-item[data-id="d"]');
    assert.strictEqual(await hasRootClass(page, 'selecting'), false);
    assert.deepStrictEqual(await classes(), { c: '', a: '', b: 'active', d: '', e: '' });

    await enterEdit(page);
    await page.fill('#titleInput', 'Blueberry');
    await search(page, 'blue');
    assert.deepStrictEqual((await listed(page)).map((r) => [r.id, r.title, r.html]), [
      ['b', 'Blueberry', '<span class="name-hit">Blue</span>berry'],
    ]);
    await context.close();
  });
});
