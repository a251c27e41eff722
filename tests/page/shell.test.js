'use strict';
// Page shell: toast, first-note opening, Escape, Back, and saving when the
// page is hidden or unloaded.
const test = require('node:test');
const assert = require('node:assert');
const { useApp, createFakeHost, loadUnits } = require('../drivers/harness');
const { fileWrites } = require('../drivers/fake-backup-notes');
const { openPage, stopClock, storedNote, eventually } = require('./fixture');

const NOTES = JSON.stringify([
  { id: 't', title: 'T', trashed: true, trashedAt: Date.now() },
  { id: 'a', title: 'A', content: 'alpha', updated: 1 },
  { id: 'p', title: 'P', pinned: true, updated: 1 },
]);

// Tests on a stopped clock (stopClock) wait through the DOM: Playwright's
// own waiting needs animation frames.

function toastState(page) {
  return page.$eval('#toast', (t) => [t.classList.contains('show'), t.textContent]);
}

test.describe('toast', () => {
  const app = useApp(test);

  test('a new toast replaces the text at once and runs its full time', async () => {
    const { page } = await app.open({ beforeLoad: stopClock });
    await loadUnits(page, ['toast.js'], ['toast']);
    await page.evaluate(() => window.__units.toast('first'));
    await page.clock.runFor(1000);
    await page.evaluate(() => window.__units.toast('second'));
    assert.deepStrictEqual(await toastState(page), [true, 'second']);
    await page.clock.runFor(2199);
    assert.deepStrictEqual(await toastState(page), [true, 'second']);
    await page.clock.runFor(1);
    assert.deepStrictEqual(await toastState(page), [false, 'second']);

    await page.evaluate(() => window.__units.toast('long', 4000));
    await page.clock.runFor(3999);
    assert.strictEqual((await toastState(page))[0], true);
    await page.clock.runFor(1);
    assert.strictEqual((await toastState(page))[0], false);
  });

  test('a toast shows its text as text, line breaks included', async () => {
    const { page } = await app.open({});
    await loadUnits(page, ['toast.js'], ['toast']);
    const heights = await page.evaluate(() => {
      const el = document.getElementById('toast');
      window.__units.toast('one line');
      const one = el.getBoundingClientRect().height;
      window.__units.toast('<b>two</b>\nlines');
      return [one, el.getBoundingClientRect().height, el.children.length, el.textContent];
    });
    assert.ok(heights[1] - heights[0] >= 15, `two lines are one line taller: ${heights}`);
    assert.deepStrictEqual(heights.slice(2), [0, '<b>two</b>\nlines']);
  });
});

test.describe('shell', () => {
  const app = useApp(test);

  test('first-note opening takes the first stored note outside the trash', async () => {
    const { page } = await openPage(app, { notes: NOTES, settings: { autoSelectFirst: true } });
    await eventually(async () => (await page.inputValue('#titleInput')) === 'A', 'note A open');
    const listed = await page.$$eval('.file-item', (els) => els.map((e) => e.dataset.id));
    assert.strictEqual(listed[0], 'p', 'the pinned note is listed first but not opened');
  });

  test('start-up draws the list and the category bar once, after the categories, and opens the first note once', async () => {
    // Keeps, from before the page's script runs, every change of the list's,
    // the body's and the category bar's children.
    const recordStartup = () => {
      window.__startup = [];
      new MutationObserver((records) => {
        records.forEach((r) => {
          if (!['fileList', 'contentEditor', 'categoryDropdownList'].includes(r.target.id)) return;
          window.__startup.push({
            id: r.target.id,
            removed: r.removedNodes.length,
            added: Array.from(r.addedNodes, (n) => n.textContent),
          });
        });
      }).observe(document, { childList: true, subtree: true });
    };
    const firstStart = {};
    const withNotes = {
      notepad_files_v4: NOTES,
      notepad_categories_v1: '["Work"]',
      notepad_settings_v1: '{"autoSelectFirst":true}',
    };
    for (const storage of [withNotes, firstStart]) {
      const { page, context } = await app.open({ storage, initScript: recordStartup });
      await page.waitForSelector('.file-item');
      const records = await page.evaluate(() => window.__startup);
      const of = (id) => records.filter((r) => r.id === id);
      const rows = storage === firstStart ? 1 : 2;
      assert.deepStrictEqual(of('fileList').map((r) => [r.removed, r.added.length]), [[0, rows]], 'the list drawn once');
      const bar = of('categoryDropdownList');
      assert.ok(bar.every((r) => r.removed === 0), 'the category bar drawn once');
      if (storage === firstStart) {
        await context.close();
        continue;
      }
      assert.ok(bar.some((r) => r.added.some((t) => t.startsWith('Work'))), 'the bar drawn with the stored categories');
      assert.deepStrictEqual(of('contentEditor').map((r) => r.added), [['alpha']], 'the first note loaded once');
      await context.close();
    }
  });

  test('Escape leaves multi-selection and clears it', async () => {
    const { page } = await openPage(app, { notes: NOTES });
    await page.click('.file-item[data-id="a"]', { button: 'right' });
    await page.waitForSelector('#app.selecting');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#app:not(.selecting)');
    assert.strictEqual(await page.$$eval('.file-item.selected', (els) => els.length), 0);
  });

  test('Back closes an open panel, then leaves multi-selection, then gives way', async () => {
    // The note opens by itself: a click on its row would make the right
    // click below fall within the context-menu guard.
    const { page } = await openPage(app, { notes: NOTES, settings: { autoSelectFirst: true } });
    await eventually(async () => (await page.inputValue('#titleInput')) === 'A', 'note A open');
    await page.dblclick('#contentEditor');
    await page.waitForSelector('#app.editing');
    await page.click('#fontToolBtn');
    await page.waitForSelector('#fontPanel.visible', { state: 'attached' });

    await page.goBack();
    await page.waitForSelector('#fontPanel:not(.visible)', { state: 'attached' });
    assert.strictEqual(await page.$eval('#fontToolBtn', (b) => b.classList.contains('active')), false);
    assert.match(page.url(), /\/index\.html$/);

    await page.click('.file-item[data-id="a"]', { button: 'right' });
    await page.waitForSelector('#app.selecting');
    await page.goBack();
    await page.waitForSelector('#app:not(.selecting)');
    assert.match(page.url(), /\/index\.html$/);

    // With nothing open Back uses up the page's own entry; the next one leaves.
    await page.goBack();
    assert.match(page.url(), /\/index\.html$/);
    await page.goBack();
    await eventually(() => /\/blank$/.test(page.url()), 'left the page');
  });

  test('hiding or unloading the page stores a pending edit and writes the backup at once', async () => {
    for (const leave of ['hide', 'unload']) {
      const host = createFakeHost();
      const { page, context } = await openPage(app, { host, notes: NOTES, beforeLoad: stopClock });
      await eventually(() => page.$('.file-item[data-id="a"]'), 'list');
      await page.$eval('.file-item[data-id="a"]', (el) => el.click());
      await page.$eval('#contentEditor', (el) => el.dispatchEvent(new MouseEvent('dblclick', { bubbles: true })));
      await eventually(() => page.$('#app.editing'), 'edit mode');
      await page.evaluate(() => {
        const editor = document.getElementById('contentEditor');
        editor.focus();
        const range = document.createRange();
        range.selectNodeContents(editor);
        range.collapse(false);
        getSelection().removeAllRanges();
        getSelection().addRange(range);
      });
      await page.keyboard.type(' typed');
      assert.strictEqual(fileWrites(host).length, 0);

      await page.evaluate((how) => {
        if (how === 'hide') {
          Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
          document.dispatchEvent(new Event('visibilitychange'));
        } else {
          window.dispatchEvent(new Event('beforeunload'));
        }
      }, leave);
      assert.strictEqual((await storedNote(page, 'a')).content, 'alpha typed', leave);
      await eventually(() => fileWrites(host).length === 2, leave + ' backup');
      assert.strictEqual(JSON.parse(host.downloads.get('notepad_data.json')).find((f) => f.id === 'a').content,
        'alpha typed');
      await context.close();
    }
  });
});
