'use strict';
// The palettes: every surface takes the light or the dark token, switched
// live from the settings (light, dark, and the system's colour scheme);
// text meets 4.5:1 on its background in both; the rules by screen width.
const test = require('node:test');
const assert = require('node:assert');
const { useApp } = require('../drivers/harness');
const { note, openPage, waitInPage } = require('./fixture');
const { rightClick } = require('./sidebar-fixture');

const NOTES = [note('a', { content: '<div>正文</div>' }), note('b')];

// [selector, computed property, light, dark]
const SURFACES = [
  ['.editor-wrapper', 'backgroundColor', 'rgb(253, 251, 245)', 'rgb(22, 22, 22)'],
  ['.content-editor', 'color', 'rgb(51, 51, 51)', 'rgb(224, 224, 224)'],
  ['.sidebar', 'backgroundColor', 'rgb(255, 255, 255)', 'rgb(30, 30, 30)'],
  ['.sidebar', 'borderRightColor', 'rgb(224, 224, 224)', 'rgb(51, 51, 51)'],
  ['.search-input', 'backgroundColor', 'rgb(250, 250, 250)', 'rgb(42, 42, 42)'],
  ['.new-file-btn', 'backgroundColor', 'rgb(255, 213, 79)', 'rgb(255, 213, 79)'],
  ['.file-item.active', 'backgroundColor', 'rgb(255, 248, 225)', 'rgb(58, 52, 22)'],
  ['.file-item:not(.active) .file-name', 'color', 'rgb(51, 51, 51)', 'rgb(221, 221, 221)'],
  ['.collapse-btn', 'backgroundColor', 'rgb(255, 255, 255)', 'rgb(42, 42, 42)'],
  ['.collapse-btn', 'borderTopColor', 'rgb(224, 224, 224)', 'rgb(68, 68, 68)'],
  ['.category-dropdown', 'backgroundColor', 'rgb(255, 255, 255)', 'rgb(38, 38, 38)'],
  ['.category-popup', 'backgroundColor', 'rgb(255, 255, 255)', 'rgb(38, 38, 38)'],
  ['.category-toggle', 'color', 'rgb(138, 109, 59)', 'rgb(212, 178, 90)'],
  ['.edit-done-btn', 'color', 'rgb(47, 111, 181)', 'rgb(111, 177, 255)'],
  ['.trash-countdown', 'backgroundColor', 'rgb(251, 234, 238)', 'rgb(58, 26, 26)'],
  ['.bottom-bar', 'backgroundColor', 'rgb(255, 255, 255)', 'rgb(30, 30, 30)'],
  ['#fontPanel', 'backgroundColor', 'rgb(255, 255, 255)', 'rgb(30, 30, 30)'],
  ['.font-size-row .size-btn', 'backgroundColor', 'rgb(245, 240, 216)', 'rgb(42, 42, 42)'],
  ['.text-type-item.selected', 'borderTopColor', 'rgb(255, 193, 7)', 'rgb(255, 193, 7)'],
  ['.find-input', 'color', 'rgb(51, 51, 51)', 'rgb(224, 224, 224)'],
  ['.content-editor mark.search-hit', 'backgroundColor', 'rgb(255, 224, 130)', 'rgb(255, 224, 130)'],
  ['.content-editor mark.search-hit', 'color', 'rgb(51, 51, 51)', 'rgb(34, 34, 34)'],
  ['.va-share', 'color', 'rgb(122, 92, 0)', 'rgb(224, 192, 96)'],
  ['.va-delete', 'backgroundColor', 'rgb(255, 235, 238)', 'rgb(58, 26, 26)'],
  ['.batch-bar', 'backgroundColor', 'rgb(255, 255, 255)', 'rgb(30, 30, 30)'],
  ['.batch-select-all', 'backgroundColor', 'rgb(232, 240, 254)', 'rgb(232, 240, 254)'],
  ['.toast', 'backgroundColor', 'rgba(40, 40, 40, 0.92)', 'rgba(30, 30, 30, 0.95)'],
  ['.np-mask', 'backgroundColor', 'rgba(0, 0, 0, 0.4)', 'rgba(0, 0, 0, 0.55)'],
  ['.np-card', 'backgroundColor', 'rgb(255, 255, 255)', 'rgb(38, 38, 38)'],
  ['.np-btn-cancel', 'backgroundColor', 'rgb(245, 245, 245)', 'rgb(51, 51, 51)'],
  ['.set-select', 'backgroundColor', 'rgb(250, 247, 239)', 'rgb(42, 42, 42)'],
  ['.color-picker-mask', 'backgroundColor', 'rgba(0, 0, 0, 0.35)', 'rgba(0, 0, 0, 0.55)'],
  ['.cp-card', 'backgroundColor', 'rgb(255, 255, 255)', 'rgb(38, 38, 38)'],
  ['.cp-hex', 'color', 'rgb(51, 51, 51)', 'rgb(238, 238, 238)'],
  ['.media-menu', 'backgroundColor', 'rgb(255, 255, 255)', 'rgb(38, 38, 38)'],
  ['.media-menu-btn.danger', 'color', 'rgb(192, 57, 43)', 'rgb(255, 138, 128)'],
  ['.rz-border', 'borderTopColor', 'rgb(255, 179, 0)', 'rgb(255, 179, 0)'],
];

// Text that must be readable, over the surface it sits on.
const TEXTS = [
  '.content-editor', '.title-input', '.file-item:not(.active) .file-name', '.file-item.active .file-name',
  '.category-select-btn', '.import-btn', '.import-hint', '.empty-title', '.empty-line', '.bar-count', '.bar-btn:not(.active)',
  '.search-count', '.font-item:not(.selected)', '.edit-done-btn', '.edit-enter-btn', '.trash-countdown', '.va-share', '.va-delete', '.np-card h3', '.np-card p', '.set-label',
  '.set-select', '.np-btn-cancel', '.np-btn-danger', '.dropdown-item-label', '.category-dropdown-add', '.cp-title',
  '.cp-btn:not(.cp-ok)', '.cp-ok', '.replace-all-btn', '.batch-count', '.batch-label', '.toast', '.media-menu-btn.danger',
];

// The colours once the buttons' and rows' colour transitions have run out.
async function coloursOf(page) {
  await waitInPage(page, () => !document.getAnimations().some((a) => a.playState === 'running'), null, 'transitions');
  return page.evaluate((surfaces) => surfaces.map(([sel, prop]) => getComputedStyle(document.querySelector(sel))[prop]),
    SURFACES);
}

function expected(theme) {
  return SURFACES.map((row) => row[theme === 'light' ? 2 : 3]);
}

async function openWithTheme(app, theme, extra = {}) {
  const { page, context } = await openPage(app, { notes: NOTES, settings: { theme }, ...extra });
  await page.click('.file-item[data-id="a"]');
  // A find hit as the find panel marks it (marks are never stored).
  await page.evaluate(() => document.getElementById('contentEditor').firstChild
    .insertAdjacentHTML('beforeend', '<mark class="search-hit">命中</mark>'));
  return { page, context };
}

async function chooseTheme(page, theme) {
  await page.click('#settingsBtn');
  await page.selectOption('#settingsMask [data-setting="theme"]', theme);
  await page.click('#settingsMask [data-close]');
}

test.describe('palettes', { timeout: 120000 }, () => {
  const app = useApp(test);

  test('every surface switches with the theme at once, and back', async () => {
    const { page } = await openWithTheme(app, 'light');
    const compare = async (theme) => {
      const seen = await coloursOf(page);
      SURFACES.forEach(([sel, prop], i) => assert.strictEqual(seen[i], expected(theme)[i], `${theme}: ${sel} ${prop}`));
    };
    await compare('light');
    await chooseTheme(page, 'dark');
    await compare('dark');
    await chooseTheme(page, 'light');
    await compare('light');
  });

  test('the system theme follows the colour scheme while it changes', async () => {
    const { page } = await openWithTheme(app, 'light', { colorScheme: 'dark' });
    await chooseTheme(page, 'system');
    assert.deepStrictEqual(await coloursOf(page), expected('dark'));
    for (const scheme of ['light', 'dark']) {
      await page.emulateMedia({ colorScheme: scheme });
      await waitInPage(page, (t) => document.documentElement.getAttribute('data-theme') === t, scheme, scheme);
      assert.deepStrictEqual(await coloursOf(page), expected(scheme), scheme);
    }
  });

  test('text is at least 4.5:1 against what lies behind it, in both themes', async () => {
    for (const theme of ['light', 'dark']) {
      const { page, context } = await openWithTheme(app, theme);
      const ratios = await page.evaluate((selectors) => {
        const channels = (css) => (css.match(/[\d.]+/g) || []).map(Number);
        const luminance = ([r, g, b]) => {
          const lin = (c) => { const v = c / 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
          return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
        };
        const over = (top, below) => {
          const a = top.length > 3 ? top[3] : 1;
          return [0, 1, 2].map((i) => top[i] * a + below[i] * (1 - a));
        };
        // The colour behind an element: its own and its ancestors' backgrounds laid over the page.
        const behind = (el) => {
          const layers = [];
          for (let n = el; n && n.nodeType === 1; n = n.parentElement) layers.push(channels(getComputedStyle(n).backgroundColor));
          layers.push(channels(getComputedStyle(document.documentElement).backgroundColor));
          return layers.reverse().reduce((acc, layer) => over(layer, acc), [255, 255, 255]);
        };
        return selectors.map((sel) => {
          const el = document.querySelector(sel);
          const bg = behind(el);
          const fg = over(channels(getComputedStyle(el).color), bg);
          const [hi, lo] = [luminance(fg), luminance(bg)].sort((x, y) => y - x);
          return [sel, Math.round(((hi + 0.05) / (lo + 0.05)) * 100) / 100];
        });
      }, TEXTS);
      const low = ratios.filter(([, r]) => r < 4.5);
      assert.deepStrictEqual(low, [], `${theme}: below 4.5:1`);
      await context.close();
    }
  });
});

test.describe('rules by screen width', { timeout: 120000 }, () => {
  const app = useApp(test);

  test('phone, tablet and wide sizes', async () => {
    const { page } = await openWithTheme(app, 'light');
    // [width, sidebar shown beside the note (px) or 0 when a closed drawer,
    //  editor area padding, title size, paragraph columns, tool icon and label size]
    const cases = [
      [600, 0, '4px 16px 16px', '20px', 3, '22px', '11px'],
      [601, 180, '4px 28px 20px', '22px', 6, '22px', '11px'],
      [1023, 306, '4px 28px 20px', '22px', 6, '22px', '11px'],
      [1024, 307, '4px 28px 20px', '22px', 6, '18px', '10px'],
      [1025, 338, '8px 32px 20px', '22px', 6, '18px', '10px'],
    ];
    for (const [width, sidebar, padding, title, columns, icon, label] of cases) {
      await page.setViewportSize({ width, height: 740 });
      // Crossing into the phone layout slides the drawer shut.
      await waitInPage(page, () => !document.getAnimations().some((a) => a.playState === 'running'), null, 'the slide');
      const seen = await page.evaluate(() => {
        const css = (sel) => getComputedStyle(document.querySelector(sel));
        const side = document.getElementById('sidebar').getBoundingClientRect();
        return [
          Math.max(0, Math.floor(side.right)),
          css('.editor-area').padding,
          css('.title-input').fontSize,
          Number(/repeat\((\d+)/.exec(css('.text-type-row').gridTemplateColumns)[1]),
          css('.bar-btn .icon').width,
          css('.bar-btn').fontSize,
        ];
      });
      assert.deepStrictEqual(seen, [sidebar, padding, title, columns, icon, label], `${width}px`);
    }
  });

  test('simple mode keeps three tool buttons, one insert item and the three sizes', async () => {
    const { page } = await openPage(app, { notes: NOTES, settings: { mode: 'simple' } });
    const shown = (sel) => page.evaluate((s) => Array.from(document.querySelectorAll(s))
      .filter((el) => getComputedStyle(el).display !== 'none').length, sel);
    assert.deepStrictEqual(
      [await shown('.bottom-bar .bar-btn'), await shown('.insert-item'), await shown('#fontSizeRowSimple'),
        await shown('#fontSizeRowStandard')],
      [3, 1, 1, 0]);
  });

  test('the top bar keeps its buttons at its right edge; the title gives way before the category label', async () => {
    const { page } = await openWithTheme(app, 'light');
    const look = () => page.evaluate(() => {
      const bar = document.querySelector('.editor-top').getBoundingClientRect();
      const gear = document.getElementById('settingsBtn').getBoundingClientRect();
      const toggle = document.getElementById('categoryToggleBtn');
      return {
        padding: Math.round(bar.right - gear.right),
        title: Math.round(document.getElementById('titleInput').getBoundingClientRect().width),
        labelCut: toggle.scrollWidth > toggle.clientWidth,
      };
    });
    assert.strictEqual((await look()).padding, 32, 'viewing');
    await rightClick(page, 'b');
    assert.strictEqual(await page.evaluate(() => document.getElementById('app').classList.contains('selecting')), true);
    assert.strictEqual((await look()).padding, 32, 'selecting, with the category label hidden');
    await page.keyboard.press('Escape');
    await page.setViewportSize({ width: 800, height: 740 });
    await page.dblclick('#contentEditor');
    const narrow = await look();
    assert.deepStrictEqual([narrow.padding, narrow.labelCut], [32, false], 'editing at 800px');
    assert.ok(narrow.title >= 120 && narrow.title < 264, `title ${narrow.title}px`);
  });
});
