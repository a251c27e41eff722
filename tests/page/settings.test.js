'use strict';
// Settings: validation of stored values, the dialog, theme and mode.
const test = require('node:test');
const assert = require('node:assert');
const { useApp, createFakeHost } = require('../drivers/harness');
const { SETTINGS_KEY: KEY, openPage, eventually } = require('./fixture');

const NOTES = JSON.stringify([
  { id: 't', title: 'T', trashed: true, trashedAt: Date.now() },
  { id: 'a', title: 'A', updated: 1 },
  { id: 'p', title: 'P', pinned: true, updated: 1 },
]);

function dialogValues(page) {
  return page.evaluate(() => {
    document.getElementById('settingsBtn').click();
    return Array.from(document.querySelectorAll('#settingsMask .set-select')).map((s) => s.value);
  });
}

function themeState(page) {
  return page.evaluate(() => [document.documentElement.getAttribute('data-theme'),
    document.querySelector('meta[name="theme-color"]').content]);
}

async function openWithSettings(app, value, extra = {}) {
  return openPage(app, { notes: NOTES, settings: value, ...extra });
}

test.describe('stored settings', () => {
  const app = useApp(test);

  test('each stored key is taken only when its value is allowed', async () => {
    // [stored text, dialog values: theme, mode, trashEnabled, autoSelectFirst, bulkDeleteWarn, editEnter]
    const cases = [
      [undefined, ['light', 'standard', 'on', 'off', 'on', 'dblclick']],
      ['{"theme":"blue","mode":"simple","trashEnabled":"yes"}', ['light', 'simple', 'on', 'off', 'on', 'dblclick']],
      ['{"theme":"dark","mode":"standard","trashEnabled":false,"autoSelectFirst":true,"bulkDeleteWarn":false,"editEnter":"editbtn"}',
        ['dark', 'standard', 'off', 'on', 'off', 'editbtn']],
      ['{"theme":"system","editEnter":"hover","autoSelectFirst":1,"bulkDeleteWarn":null,"other":true}',
        ['system', 'standard', 'on', 'off', 'on', 'dblclick']],
      ['{"mode":"Simple","editEnter":"longpress"}', ['light', 'standard', 'on', 'off', 'on', 'longpress']],
      ['[1,2]', ['light', 'standard', 'on', 'off', 'on', 'dblclick']],
      ['null', ['light', 'standard', 'on', 'off', 'on', 'dblclick']],
      ['{bad', ['light', 'standard', 'on', 'off', 'on', 'dblclick']],
    ];
    for (const [stored, expected] of cases) {
      const { page, context } = await openWithSettings(app, stored);
      assert.deepStrictEqual(await dialogValues(page), expected, String(stored));
      const simple = await page.$eval('#app', (a) => a.classList.contains('mode-simple'));
      assert.strictEqual(simple, expected[1] === 'simple', String(stored));
      assert.strictEqual(await page.evaluate((k) => localStorage.getItem(k), KEY), stored === undefined ? null : stored,
        'loading never writes the settings back');
      await context.close();
    }
  });

  test('the first change after a damaged value writes all six keys in order', async () => {
    const { page } = await openWithSettings(app, '{bad');
    await page.evaluate(() => document.getElementById('settingsBtn').click());
    await page.selectOption('#settingsMask [data-setting="theme"]', 'dark');
    assert.strictEqual(await page.evaluate((k) => localStorage.getItem(k), KEY),
      '{"theme":"dark","mode":"standard","trashEnabled":true,"autoSelectFirst":false,"bulkDeleteWarn":true,"editEnter":"dblclick"}');
    assert.deepStrictEqual(await themeState(page), ['dark', '#161616']);
  });

  test('the system theme follows the operating system at once; a fixed theme does not', async () => {
    const system = await openWithSettings(app, '{"theme":"system"}', { colorScheme: 'dark' });
    assert.deepStrictEqual(await themeState(system.page), ['dark', '#161616']);
    await system.page.emulateMedia({ colorScheme: 'light' });
    await eventually(async () => (await themeState(system.page))[0] === 'light', 'light after the switch');
    assert.deepStrictEqual(await themeState(system.page), ['light', '#fdfbf5']);
    await system.page.emulateMedia({ colorScheme: 'dark' });
    await eventually(async () => (await themeState(system.page))[0] === 'dark', 'dark again');

    const fixed = await openWithSettings(app, '{"theme":"light"}', { colorScheme: 'dark' });
    assert.deepStrictEqual(await themeState(fixed.page), ['light', '#fdfbf5']);
    await fixed.page.emulateMedia({ colorScheme: 'light' });
    await fixed.page.emulateMedia({ colorScheme: 'dark' });
    assert.deepStrictEqual(await themeState(fixed.page), ['light', '#fdfbf5']);
  });

  test('the desktop host is told the theme at start and on each change of it, a refusal ignored', async () => {
    const host = createFakeHost();
    host.reject.remember_theme = 'the configuration cannot be written';
    const { page, errors } = await openWithSettings(app, '{"theme":"system"}', { colorScheme: 'dark', host });
    const told = () => host.calls.filter((c) => c.name === 'remember_theme').map((c) => c.args);
    await eventually(() => told().length === 1, 'the theme told at start');
    await page.emulateMedia({ colorScheme: 'light' });
    await eventually(() => told().length === 2, 'the system change told');
    await page.evaluate(() => document.getElementById('settingsBtn').click());
    await page.selectOption('#settingsMask [data-setting="theme"]', 'light');
    await page.selectOption('#settingsMask [data-setting="theme"]', 'dark');
    await eventually(() => told().length === 3, 'the chosen theme told');
    assert.deepStrictEqual(told(), [{ theme: 'dark' }, { theme: 'light' }, { theme: 'dark' }]);
    assert.strictEqual(await page.evaluate(() => document.getElementById('toast').classList.contains('show')), false);
    assert.deepStrictEqual(errors, []);
  });

  test('the dark theme switches the base colours', async () => {
    const { page } = await openWithSettings(app, '{"theme":"dark"}');
    await page.click('.file-item[data-id="a"]');
    const colours = await page.evaluate(() => {
      const css = (sel, prop) => getComputedStyle(document.querySelector(sel))[prop];
      return [css('.editor-wrapper', 'backgroundColor'), css('.content-editor', 'color'), css('.sidebar', 'backgroundColor'),
        css('.new-file-btn', 'backgroundColor')];
    });
    assert.deepStrictEqual(colours, ['rgb(22, 22, 22)', 'rgb(224, 224, 224)', 'rgb(30, 30, 30)', 'rgb(255, 213, 79)']);
  });
});

test.describe('settings dialog', () => {
  const app = useApp(test);

  test('opens from the gear, closes from the mask or the done button, not from the card', async () => {
    const { page } = await openWithSettings(app);
    await page.click('.file-item[data-id="a"]');
    await page.click('#settingsBtn');
    assert.strictEqual(await page.isVisible('#settingsMask'), true);
    await page.click('#settingsMask h3');
    assert.strictEqual(await page.isVisible('#settingsMask'), true);
    await page.mouse.click(5, 5);
    assert.strictEqual(await page.isHidden('#settingsMask'), true);
    await page.click('#settingsBtn');
    await page.click('#settingsMask [data-close]');
    assert.strictEqual(await page.isHidden('#settingsMask'), true);
  });

  test('simple mode marks the size nearest the editor text size', async () => {
    // [inline font size of the editor, marked size]
    const cases = [['', 'medium'], ['14px', 'small'], ['15px', 'medium'], ['21px', 'medium'], ['22px', 'large'], ['30px', 'large']];
    const { page } = await openWithSettings(app);
    for (const [size, marked] of cases) {
      await page.evaluate((s) => { document.getElementById('contentEditor').style.fontSize = s; }, size);
      await page.evaluate(() => document.getElementById('settingsBtn').click());
      await page.selectOption('#settingsMask [data-setting="mode"]', 'simple');
      assert.strictEqual(await page.$eval('#app', (a) => a.classList.contains('mode-simple')), true);
      const selected = await page.$$eval('#fontSizeRowSimple .size-opt.selected', (els) => els.map((e) => e.dataset.size));
      assert.deepStrictEqual(selected, [marked], size || 'no inline size');
      await page.selectOption('#settingsMask [data-setting="mode"]', 'standard');
      assert.strictEqual(await page.$eval('#app', (a) => a.classList.contains('mode-simple')), false);
    }
  });

  test('the edit button shows for an open note outside edit mode with the button setting', async () => {
    const { page } = await openWithSettings(app);
    const shown = () => page.$eval('#editEnterBtn', (b) => b.classList.contains('show'));
    await page.click('.file-item[data-id="a"]');
    assert.strictEqual(await shown(), false);
    await page.click('#settingsBtn');
    await page.selectOption('#settingsMask [data-setting="editEnter"]', 'editbtn');
    assert.strictEqual(await shown(), true);
    await page.click('#settingsMask [data-close]');
    assert.strictEqual(await page.isVisible('#editEnterBtn'), true);
    await page.click('#editEnterBtn');
    await page.waitForSelector('#app.editing');
    assert.strictEqual(await page.isVisible('#editEnterBtn'), false);
  });

  test('turning first-note opening on opens the first live stored note; off closes it', async () => {
    const { page } = await openWithSettings(app);
    await page.waitForSelector('#app.no-note');
    await page.evaluate(() => document.getElementById('settingsBtn').click());
    await page.selectOption('#settingsMask [data-setting="autoSelectFirst"]', 'on');
    assert.strictEqual(await page.inputValue('#titleInput'), 'A', 'not the trashed one, not the pinned one listed first');
    assert.strictEqual(await page.$eval('#app', (a) => a.classList.contains('no-note')), false);
    await page.selectOption('#settingsMask [data-setting="autoSelectFirst"]', 'off');
    await page.waitForSelector('#app.no-note');
  });

  test('turning the trash off in the trash view goes back to all notes', async () => {
    const { page } = await openWithSettings(app);
    await page.click('#categorySelectBtn');
    await page.click('#categoryDropdownList .dropdown-item:has-text("废纸篓")');
    await page.waitForSelector('#app.trash-view');
    await page.evaluate(() => document.getElementById('settingsBtn').click());
    await page.selectOption('#settingsMask [data-setting="trashEnabled"]', 'off');
    assert.strictEqual(await page.$eval('#app', (a) => a.classList.contains('trash-view')), false);
    assert.strictEqual(await page.textContent('#categorySelectLabel'), '所有');
    const entries = await page.$$eval('#categoryDropdownList .dropdown-item', (els) => els.map((e) => e.textContent));
    assert.strictEqual(entries.includes('废纸篓'), false);
  });
});
