'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { useApp } = require('../drivers/harness');
const { waitInPage } = require('./fixture');
const { note, storedNotes, openSidebar, toastText, listedIds } = require('./sidebar-fixture');

// A fake share facility set before the page loads: `mode` says how each
// share ends; every call is recorded (files as name, type and size).
function fakeShare({ web, capacitor }) {
  window.__shares = [];
  const end = (mode) => {
    if (mode === 'ok') return Promise.resolve();
    if (mode === 'abort') return Promise.reject(new DOMException('Share canceled', 'AbortError'));
    if (mode === 'cancel') return Promise.reject(new Error('Share canceled'));
    return Promise.reject(new Error('broken'));
  };
  if (web) {
    navigator.share = (data) => {
      window.__shares.push({ title: data.title, text: data.text, files: (data.files || []).map((f) => [f.name, f.type, f.size]) });
      return end(web.mode);
    };
    if (web.canShare !== undefined) navigator.canShare = () => web.canShare;
  } else {
    Object.defineProperty(Navigator.prototype, 'share', { value: undefined, configurable: true });
  }
  if (capacitor) {
    window.Capacitor = {
      isNativePlatform: () => true,
      getPlatform: () => 'android',
      Plugins: {
        Share: { share: (o) => { window.__shares.push(o); return end(capacitor.mode); } },
        Filesystem: {
          writeFile: (o) => { window.__shares.push({ write: o.path, directory: o.directory, png: atob(o.data).slice(1, 4) }); return Promise.resolve({}); },
          getUri: (o) => Promise.resolve({ uri: 'file:///cache/' + o.path }),
        },
      },
    };
  }
}

async function openNoteWith(app, notes, fake, settings = {}) {
  const opened = await openSidebar(app, { notes, settings, initScript: `(${fakeShare})(${JSON.stringify(fake)})` });
  await opened.page.click(`.file-item[data-id="${notes[0].id}"]`);
  return opened;
}

async function share(page, how) {
  await page.click('#shareBtnView');
  assert.strictEqual(await page.isVisible('#shareMask'), true);
  await page.click(`#shareMask [data-share="${how}"]`);
  // The sheet closes in the same step that tells of a failure: once it is
  // closed, a toast that is not shown will not come.
  await waitInPage(page, () => document.getElementById('shareMask').hidden, null, 'the share sheet to close');
  return { shares: await page.evaluate(() => window.__shares), toast: await toastText(page) };
}

const THREE_LINES = note('a', { title: '', content: '<div>一行</div><div>二行 </div><div>三行</div>' });

test.describe('sharing', () => {
  const app = useApp(test);

  const textCases = [
    ['the browser shares title and lines', { web: { mode: 'ok' } }, [{ title: '未命名', text: '未命名\n\n一行\n二行\n三行', files: [] }], ''],
    ['the user dismissing the browser sheet says nothing', { web: { mode: 'abort' } }, 1, ''],
    ['a browser failure is told', { web: { mode: 'fail' } }, 1, '系统分享失败'],
    ['no share facility is told', {}, 0, '当前环境不支持系统分享'],
    ['Capacitor shares with its dialog title', { capacitor: { mode: 'ok' } },
      [{ title: '未命名', text: '未命名\n\n一行\n二行\n三行', dialogTitle: '分享' }], ''],
    ['a cancelled Capacitor share says nothing', { capacitor: { mode: 'cancel' } }, 1, ''],
    ['a Capacitor failure is told', { capacitor: { mode: 'fail' } }, 1, '分享失败'],
  ];
  for (const [what, fake, shares, toastMsg] of textCases) {
    test('text: ' + what, async () => {
      const { page, context } = await openNoteWith(app, [THREE_LINES], fake);
      const got = await share(page, 'text');
      if (typeof shares === 'number') assert.strictEqual(got.shares.length, shares);
      else assert.deepStrictEqual(got.shares, shares);
      assert.strictEqual(got.toast, toastMsg);
      await context.close();
    });
  }

  const imageCases = [
    ['the browser shares a PNG named from the title', { web: { mode: 'ok', canShare: true } }, (s) => {
      assert.strictEqual(s.length, 1);
      assert.deepStrictEqual(s[0].files.map((f) => f.slice(0, 2)), [['记事.png', 'image/png']]);
      assert.strictEqual(s[0].title, '记事');
    }, ''],
    ['a browser that cannot share files is told', { web: { mode: 'ok', canShare: false } }, (s) => assert.strictEqual(s.length, 0), '当前环境不支持分享文件'],
    ['Capacitor writes the picture to its cache and shares its URI', { capacitor: { mode: 'ok' } }, (s) => assert.deepStrictEqual(s, [
      { write: 'qinghe_share/记事.png', directory: 'CACHE', png: 'PNG' },
      { title: '记事', text: '', url: 'file:///cache/qinghe_share/记事.png', dialogTitle: '分享图片' },
    ]), ''],
  ];
  for (const [what, fake, check, toastMsg] of imageCases) {
    test('picture: ' + what, async () => {
      const { page, context } = await openNoteWith(app, [THREE_LINES], fake);
      const got = await share(page, 'image');
      check(got.shares);
      assert.strictEqual(got.toast, toastMsg);
      await context.close();
    });
  }

  test('the sheet closes on its overlay and its cancel button, not on a click in its card', async () => {
    const { page, context } = await openNoteWith(app, [THREE_LINES], { web: { mode: 'ok' } });
    await page.click('#shareBtnView');
    await page.click('#shareMask .np-card p');
    assert.strictEqual(await page.isVisible('#shareMask'), true);
    await page.click('#shareMask [data-close]');
    assert.strictEqual(await page.isHidden('#shareMask'), true);
    await page.click('#shareBtnView');
    await page.mouse.click(5, 5);
    assert.strictEqual(await page.isHidden('#shareMask'), true);
    await context.close();
  });
});

// The picture's size and a few of its pixels, drawn by the page.
async function picture(page, f) {
  return page.evaluate(async (html) => {
    const f = JSON.parse(html);
    const img = new Image();
    // The note's own picture: made through the share route's drawing.
    const url = await new Promise((resolve) => {
      navigator.share = (data) => { resolve(URL.createObjectURL(data.files[0])); return Promise.resolve(); };
      navigator.canShare = () => true;
      window.__pictureNote = f;
      document.getElementById('shareBtnView').click();
      document.querySelector('#shareMask [data-share="image"]').click();
    });
    img.src = url;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const ctx = c.getContext('2d');
    ctx.drawImage(img, 0, 0);
    const px = (x, y) => Array.from(ctx.getImageData(x, y, 1, 1).data.slice(0, 3));
    // Rows that hold any ink darker than the background, between the margins.
    const inkRows = [];
    const data = ctx.getImageData(48, 0, 624, img.height).data;
    for (let y = 0; y < img.height; y++) {
      for (let x = 0; x < 624; x++) {
        const i = (y * 624 + x) * 4;
        if (data[i] < 200) { inkRows.push(y); break; }
      }
    }
    return { width: img.width, height: img.height, bar: [px(34, 48), px(34, 48 + 87), px(34, 48 + 88), px(34, 48 + 43), px(34, 48 + 44)], inkRows };
  }, JSON.stringify(f));
}

test.describe('the picture of a note', () => {
  const app = useApp(test);

  test('height, title wrapping, placeholder and the cut at 2400 px', async () => {
    const long = note('long', { title: '长'.repeat(30), content: Array.from({ length: 200 }, (_, i) => `<div>第 ${i} 行</div>`).join('') });
    const empty = note('empty', { title: '空' });
    const { page, context } = await openSidebar(app, { notes: [long, empty] });
    const BAR = [255, 179, 0];

    await page.click('.file-item[data-id="empty"]');
    const e = await picture(page, empty);
    // 48 + title 44 + gap 22 + placeholder 28 + 48 + 40.
    assert.deepStrictEqual([e.width, e.height], [720, 230]);
    assert.deepStrictEqual(e.bar[3], BAR);
    assert.notDeepStrictEqual(e.bar[4], BAR, 'a one-line title has a 44 px bar');

    await page.click('.file-item[data-id="long"]');
    const l = await picture(page, long);
    assert.deepStrictEqual([l.width, l.height], [720, 2400]);
    assert.deepStrictEqual(l.bar[1], BAR, 'a wrapped title has an 88 px bar');
    assert.notDeepStrictEqual(l.bar[2], BAR);
    // Body text stops by 2352 + one line; the footer's ink lies at 2344 and below.
    const body = l.inkRows.filter((y) => y < 2344);
    assert.ok(Math.max(...body) < 2352 + 28, 'no body line starts below 2352');
    assert.ok(l.inkRows.some((y) => y >= 2344 && y < 2344 + 20), 'the footer is drawn');
    await context.close();
  });
});

test.describe('deleting from view mode', () => {
  const app = useApp(test);

  for (const [trashEnabled, message, toastMsg] of [
    [true, '确定要删除「甲」吗？将移入废纸篓（10 天后自动清除）。', '已移到废纸篓'],
    [false, '确定要删除「甲」吗？此操作不可恢复。', '已删除'],
  ]) {
    test(`with the trash ${trashEnabled ? 'on' : 'off'}`, async () => {
      const notes = [note('a', { title: '甲' }), note('b')];
      const { page, context } = await openNoteWith(app, notes, {}, { trashEnabled });
      await page.click('#deleteBtnView');
      assert.strictEqual(await page.textContent('#confirmMsg'), message);
      await page.click('#confirmMask [data-close]');
      assert.strictEqual(await page.isHidden('#confirmMask'), true);
      assert.strictEqual((await storedNotes(page)).length, 2);
      await page.click('#deleteBtnView');
      await page.click('#confirmMask [data-confirm]');
      assert.strictEqual(await page.isHidden('#confirmMask'), true);
      assert.strictEqual(await toastText(page), toastMsg);
      const a = (await storedNotes(page)).find((f) => f.id === 'a');
      if (trashEnabled) assert.strictEqual(a.trashed, true);
      else assert.strictEqual(a, undefined);
      assert.deepStrictEqual(await listedIds(page), ['b']);
      assert.strictEqual(await page.isVisible('#emptyState'), true);
      assert.strictEqual(await page.isVisible('#viewActions'), false);
      await context.close();
    });
  }

  test('the actions bar shows only in view mode with a note open', async () => {
    const { page, context } = await openNoteWith(app, [note('a'), note('b')], {});
    assert.strictEqual(await page.isVisible('#viewActions'), true);
    await page.dblclick('#contentEditor');
    assert.strictEqual(await page.isVisible('#viewActions'), false);
    await context.close();
  });
});
