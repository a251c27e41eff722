'use strict';
// The arrow on the sidebar's edge and the phone drawer: collapsing by mouse
// and by touch at both layouts, the tap on the note that closes the drawer,
// and the click lock that follows it.
const test = require('node:test');
const assert = require('node:assert');
const { useApp } = require('../drivers/harness');
const { finger, tick } = require('./gesture-fixture');
const { openAtWidth, centreOf, settledSidebar, stored, rootHas } = require('./sidebar-fixture-edge');

const LOCK_MS = 350;

function settingsShown(page) {
  return page.evaluate(() => !document.getElementById('settingsMask').hidden);
}

function pressers(page) {
  return {
    mouse: async () => page.click('#collapseBtn'),
    touch: async () => {
      const touch = await finger(page);
      await touch.down(await centreOf(page, '#collapseBtn'));
      await touch.up();
    },
  };
}

test.describe('collapse and drawer by the arrow', { timeout: 120000 }, () => {
  const app = useApp(test);

  test('the arrow toggles by mouse and by touch, storing the flag each time', async () => {
    // [window width, pointer, sidebar { left, width } after one press]
    const cases = [
      [1100, 'mouse', { left: 0, width: 0 }],
      [1100, 'touch', { left: 0, width: 0 }],
      [400, 'mouse', { left: 0, width: 320 }],
      [400, 'touch', { left: 0, width: 320 }],
    ];
    for (const [width, pointer, after] of cases) {
      const { page, context } = await openAtWidth(app, width);
      const before = await settledSidebar(page);
      await pressers(page)[pointer]();
      const seen = await settledSidebar(page);
      assert.deepStrictEqual([seen.collapsedClass, seen.left, seen.width], [true, after.left, after.width], `${width} ${pointer}`);
      assert.deepStrictEqual(await stored(page), { width: null, collapsed: '1' });
      await pressers(page)[pointer]();
      const back = await settledSidebar(page);
      assert.deepStrictEqual([back.collapsedClass, back.left, back.width], [false, before.left, before.width]);
      assert.strictEqual((await stored(page)).collapsed, '0');
      await context.close();
    }
  });

  test('the place of the arrow and of the settings button in each layout', async () => {
    const look = (page) => page.evaluate(() => {
      const btn = document.getElementById('collapseBtn');
      const r = btn.getBoundingClientRect();
      const turned = getComputedStyle(btn.querySelector('.icon')).transform;
      return {
        left: Math.round(r.left),
        pointsRight: turned !== 'none' && turned !== 'matrix(1, 0, 0, 1, 0, 0)',
        settings: getComputedStyle(document.getElementById('settingsBtn')).display !== 'none',
      };
    });
    const settled = async (page) => {
      await settledSidebar(page);
      await page.waitForTimeout(300);
      return look(page);
    };
    // [window width, arrow pressed, arrow's left, points right]
    const cases = [
      [600, false, 0, true],
      [600, true, 470, false],
      [601, false, 170, false],
      [601, true, 0, true],
    ];
    for (const [width, pressed, left, pointsRight] of cases) {
      const { page, context } = await openAtWidth(app, width);
      // The row may lie in the closed drawer, off the screen.
      await page.evaluate(() => document.querySelector('.file-item[data-id="a"]').click());
      if (pressed) await page.click('#collapseBtn');
      const seen = await settled(page);
      assert.deepStrictEqual([seen.left, seen.pointsRight], [left, pointsRight], `${width}px, pressed ${pressed}`);
      assert.strictEqual(seen.settings, !(width <= 600 && pressed), 'settings button hidden only beside an open drawer');
      await context.close();
    }
  });

  test('the class outlives a change of layout: a collapsed wide sidebar is an open drawer on a phone', async () => {
    const { page } = await openAtWidth(app, 1100);
    await page.click('#collapseBtn');
    await page.setViewportSize({ width: 500, height: 740 });
    const seen = await settledSidebar(page);
    assert.deepStrictEqual([seen.collapsedClass, seen.left, seen.width], [true, 0, 400]);
  });
});

test.describe('the tap beside the open drawer', { timeout: 120000 }, () => {
  const app = useApp(test);

  async function openDrawerOverNote(settings) {
    const opened = await openAtWidth(app, 400, { settings, still: true });
    const { page } = opened;
    await page.evaluate(() => document.querySelector('.file-item[data-id="a"]').click());
    await page.evaluate(() => document.getElementById('collapseBtn').click());
    await settledSidebar(page);
    return opened;
  }

  test('closes the drawer and does nothing else; clicks and double clicks wait out the lock', async () => {
    const { page } = await openDrawerOverNote({ editEnter: 'click' });
    await page.mouse.click(370, 300);
    assert.strictEqual(await rootHas(page, 'sidebar-collapsed'), false);
    assert.strictEqual(await rootHas(page, 'editing'), false, 'a single click would have entered edit mode');
    assert.strictEqual((await stored(page)).collapsed, '0');
    assert.strictEqual(await page.evaluate(() => document.activeElement === document.getElementById('contentEditor')), false);

    await settledSidebar(page);
    const gear = await centreOf(page, '#settingsBtn');
    await tick(page, LOCK_MS - 50);
    await page.mouse.click(gear.x, gear.y);
    assert.strictEqual(await settingsShown(page), false, 'swallowed inside the lock');
    await page.mouse.dblclick(200, 300);
    assert.strictEqual(await rootHas(page, 'editing'), false, 'double click swallowed too');
    await tick(page, 60);
    await page.mouse.click(gear.x, gear.y);
    assert.strictEqual(await settingsShown(page), true, 'heard after the lock');
  });

  test('closes open toolbar panels with the drawer', async () => {
    const { page } = await openDrawerOverNote({ editEnter: 'dblclick' });
    await page.evaluate(() => document.getElementById('collapseBtn').click());
    await settledSidebar(page);
    await page.mouse.dblclick(200, 300);
    await tick(page, LOCK_MS);
    await page.click('#fontToolBtn');
    assert.strictEqual(await page.$eval('#fontPanel', (p) => p.classList.contains('visible')), true);
    await page.click('#collapseBtn');
    await settledSidebar(page);
    await page.mouse.click(370, 200);
    assert.deepStrictEqual(await page.evaluate(() => [
      document.getElementById('app').classList.contains('sidebar-collapsed'),
      document.getElementById('fontPanel').classList.contains('visible'),
      document.getElementById('app').classList.contains('editing'),
    ]), [false, false, true]);
  });

  test('picking a note in the drawer keeps it open; on a wide screen a tap on the note never moves the sidebar', async () => {
    const phone = await openDrawerOverNote({});
    await phone.page.mouse.click(100, 106 + 60);
    assert.strictEqual(await rootHas(phone.page, 'sidebar-collapsed'), true);
    assert.strictEqual(await phone.page.evaluate(() => document.querySelector('.file-item.active').dataset.id), 'b');
    await phone.context.close();

    const wide = await openAtWidth(app, 1100, { still: true });
    await wide.page.click('#collapseBtn');
    await wide.page.mouse.click(600, 300);
    await wide.page.mouse.click(600, 300);
    assert.strictEqual(await rootHas(wide.page, 'sidebar-collapsed'), true);
    assert.strictEqual((await stored(wide.page)).collapsed, '1');
    await wide.context.close();
  });
});

