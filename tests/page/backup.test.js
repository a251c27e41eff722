'use strict';
// The external backup: start-up restore, debounced writes, content cleaning of
// restored bodies, the notes kept aside, and the Android bridge paths (the
// merge itself: backup-merge.test.js).
const test = require('node:test');
const assert = require('node:assert');
const { useApp, createFakeHost, createFakeAndroid, readAndroid } = require('../drivers/harness');
const { NOTES_KEY, CATEGORIES_KEY, note, openPage, stopClock, storedText, storedNotes, eventually } = require('./fixture');
const { fileWrites, writtenFile, sentNotes } = require('../drivers/fake-backup-notes');

const DATA = 'notepad_data.json';
const CATS = 'notepad_categories.json';

const BEFORE_RESTORE_KEY = NOTES_KEY + '_before_restore';

function saves(host, name) {
  return fileWrites(host, name);
}

// Every write of the backup fails with `error`, or none when it is null.
function refuseWrites(host, error) {
  for (const command of ['save_to_downloads', 'update_backup_notes']) {
    if (error === null) delete host.reject[command];
    else host.reject[command] = error;
  }
}

// Lets the page's pending bridge calls reach the Node side. The page's own
// timers and animation frames are fake here, so nothing may wait on them.
async function settle(page) {
  await page.evaluate(() => 0);
  await new Promise((r) => setTimeout(r, 50));
}

// Waiting through Playwright's locators needs animation frames, which a
// paused clock stops: poll from here instead.
function present(page, selector) {
  return eventually(() => page.$(selector), selector);
}

function domClick(page, selector) {
  return page.$eval(selector, (el) => el.click());
}

function listIds(page) {
  return page.$$eval('.file-item', (els) => els.map((e) => e.dataset.id));
}

// One stored note on a paused clock, with the start-up write done and forgotten.
async function openPastStartupWrite(app) {
  const host = createFakeHost();
  const { page } = await openPage(app, { host, notes: [note('l1')], beforeLoad: stopClock });
  await present(page, '.file-item[data-id="l1"]');
  await page.clock.runFor(600);
  await eventually(() => saves(host).length === 2, 'start-up write');
  host.calls.length = 0;
  return { host, page };
}

test.describe('desktop backup', () => {
  const app = useApp(test);

  test('first start without data makes one note and writes both files 600 ms later', async () => {
    const host = createFakeHost();
    const { page, errors } = await app.open({ host, beforeLoad: stopClock });
    assert.strictEqual(await page.title(), '记事本');
    const list = await eventually(async () => (await storedNotes(page)).length && storedNotes(page), 'first note');
    assert.strictEqual(list.length, 1);
    assert.deepStrictEqual([list[0].name, list[0].title, list[0].content], ['新记事', '', '']);
    assert.deepStrictEqual(await listIds(page), [list[0].id]);

    await page.clock.runFor(599);
    await settle(page);
    assert.strictEqual(saves(host).length, 0);
    await page.clock.runFor(1);
    await eventually(() => saves(host).length === 2, 'both writes');
    assert.deepStrictEqual(JSON.parse(host.downloads.get(DATA)), list);
    assert.strictEqual(host.downloads.get(CATS), '[]');
    assert.deepStrictEqual(saves(host).map(writtenFile), [DATA, CATS]);
    assert.deepStrictEqual(errors, []);
  });

  test('first start with a backup shows its notes and categories and makes no note', async () => {
    const host = createFakeHost();
    host.downloads.set(DATA, JSON.stringify([note('b1', { category: 'Work' }), note('b2')]));
    host.downloads.set(CATS, '["Work","Home"]');
    const { page } = await app.open({ host });
    await eventually(async () => (await listIds(page)).length === 2, 'restored list');
    assert.deepStrictEqual(await listIds(page), ['b1', 'b2']);
    await eventually(async () => (await storedText(page, CATEGORIES_KEY)) === '["Work","Home"]', 'restored categories');
    assert.deepStrictEqual((await storedNotes(page)).map((f) => f.id), ['b1', 'b2'], 'a restored list is stored at once');
  });

  test('a backup with other notes is merged in after the local ones were shown', async () => {
    const host = createFakeHost();
    let release;
    host.hold.load_from_downloads = new Promise((r) => { release = r; });
    host.downloads.set(DATA, JSON.stringify([note('b1', { updated: 2000 })]));
    const { page } = await openPage(app, { host, notes: [note('l1'), note('l2')] });
    await page.waitForSelector('.file-item[data-id="l1"]');
    assert.deepStrictEqual(await listIds(page), ['l1', 'l2']);
    release();
    await page.waitForSelector('.file-item[data-id="b1"]');
    assert.deepStrictEqual(await listIds(page), ['b1', 'l1', 'l2']);
  });

  test('an empty or unreadable backup keeps the local notes and writes them out', async () => {
    for (const backup of ['[]', '{"not":"a list"}', 'garbage', null]) {
      const host = createFakeHost();
      if (backup !== null) host.downloads.set(DATA, backup);
      const local = JSON.stringify([note('l1')]);
      const { page, context } = await openPage(app, { host, notes: local });
      await eventually(() => host.downloads.get(DATA) === local, 'local notes written as backup for ' + backup);
      assert.deepStrictEqual(await listIds(page), ['l1']);
      await context.close();
    }
  });

  test('a backup holding exactly the local list is not written again at start; a start that changed the list writes it', async () => {
    const local = [note('l1'), note('l2')];
    const purged = [note('l1'), note('gone', { trashed: true, trashedAt: 1 })];
    for (const [stored, written] of [[local, false], [purged, true]]) {
      const host = createFakeHost();
      const text = JSON.stringify(stored);
      host.downloads.set(DATA, text);
      const { page, context } = await openPage(app, { host, notes: text, beforeLoad: stopClock });
      await present(page, '.file-item[data-id="l1"]');
      await page.clock.runFor(600);
      await eventually(() => saves(host, CATS).length === 1, 'the categories file');
      await settle(page);
      assert.strictEqual(saves(host, DATA).length, written ? 1 : 0);
      assert.deepStrictEqual(JSON.parse(host.downloads.get(DATA)).map((f) => f.id), written ? ['l1'] : ['l1', 'l2']);
      await context.close();
    }
  });

  test('ten saves within half a second make one write of the notes file', async () => {
    const { host, page } = await openPastStartupWrite(app);

    for (let i = 0; i < 10; i += 1) {
      await domClick(page, '#newFileBtn');
      await page.clock.runFor(50);
    }
    await page.clock.runFor(549);
    await settle(page);
    assert.strictEqual(saves(host).length, 0);
    await page.clock.runFor(1);
    await eventually(() => saves(host).length === 1, 'debounced write');
    await page.clock.runFor(2000);
    await settle(page);
    assert.deepStrictEqual(saves(host).map(writtenFile), [DATA], 'the categories did not change');
    assert.strictEqual(JSON.parse(host.downloads.get(DATA)).length, 11);
  });

  test('steady saves reach the backup at least every five seconds', async () => {
    const { host, page } = await openPastStartupWrite(app);
    // A save every 300 ms never leaves the 600 ms pause the debounce waits for.
    for (let i = 0; i < 17; i += 1) {
      await domClick(page, '#newFileBtn');
      await page.clock.runFor(300);
    }
    await settle(page);
    assert.strictEqual(saves(host, DATA).length, 1);
    assert.strictEqual(JSON.parse(host.downloads.get(DATA)).length, 18);
  });

  test('a flush with nothing new writes nothing; a refused notes write is tried again', async () => {
    const { host, page } = await openPastStartupWrite(app);
    await page.evaluate(() => window.__notepad.flush());
    await settle(page);
    assert.deepStrictEqual(saves(host).map(writtenFile), []);
    refuseWrites(host, 'disk full');
    await domClick(page, '#newFileBtn');
    await page.evaluate(() => window.__notepad.flush());
    refuseWrites(host, null);
    host.calls.length = 0;
    await page.evaluate(() => window.__notepad.flush());
    await settle(page);
    assert.deepStrictEqual(saves(host).map(writtenFile), [DATA]);
    assert.strictEqual(JSON.parse(host.downloads.get(DATA)).length, 2);
  });

  test('the categories file (and the log of categories made) is written once per change of the categories', async () => {
    const { host, page } = await openPastStartupWrite(app);
    page.on('dialog', (d) => d.accept('Work'));
    await domClick(page, '#categorySelectBtn');
    await domClick(page, '#categoryDropdownAdd');
    for (let i = 0; i < 3; i += 1) await page.evaluate(() => window.__notepad.flush());
    await domClick(page, '#newFileBtn');
    await page.evaluate(() => window.__notepad.flush());
    await settle(page);
    // A category made is logged beside the deletions, so that a removal of
    // the same name on another machine before it does not take it.
    assert.deepStrictEqual(saves(host).map(writtenFile), [CATS, 'notepad_deleted.json', DATA]);
    assert.strictEqual(host.downloads.get(CATS), '["Work"]');
    assert.deepStrictEqual(JSON.parse(host.downloads.get('notepad_deleted.json')).map((e) => [e.category, 'addedAt' in e]),
      [['Work', true]]);
  });

  test('the backup builds none of the list\'s text for a change the host holds, and the whole text once otherwise', async () => {
    // Counts how often the page turns one note's title into JSON: once for
    // each build of the whole list.
    const countTitleBuilds = () => {
      const stringify = JSON.stringify;
      window.__titleBuilds = 0;
      JSON.stringify = function (value) {
        if (value === 'COUNTED') window.__titleBuilds += 1;
        return stringify.apply(this, arguments);
      };
    };
    const counted = [note('c1', { title: 'COUNTED', updated: 5000 })];
    for (const storage of [{ notepad_files_v4: JSON.stringify(counted) }, { notepad_files_home: 'indexeddb' }]) {
      const host = createFakeHost();
      host.downloads.set(DATA, JSON.stringify(counted));
      const { page, context } = await app.open({ host, storage, initScript: countTitleBuilds });
      await present(page, '.file-item[data-id="c1"]');
      await page.evaluate(() => window.__notepad.flush());
      await domClick(page, '#newFileBtn');
      await page.evaluate(() => { window.__titleBuilds = 0; });
      await domClick(page, '#newFileBtn');
      await page.evaluate(() => window.__notepad.flush());
      await settle(page);
      const label = Object.keys(storage)[0];
      assert.strictEqual(await page.evaluate(() => window.__titleBuilds), 0, label);
      assert.strictEqual(JSON.parse(host.downloads.get(DATA)).length, 3);
      host.heldNotes = null;
      await domClick(page, '#newFileBtn');
      await page.evaluate(() => window.__notepad.flush());
      await settle(page);
      assert.strictEqual(await page.evaluate(() => window.__titleBuilds), 1, label + ', sent whole');
      assert.strictEqual(JSON.parse(host.downloads.get(DATA)).length, 4);
      await context.close();
    }
  });

  test('a list kept in the database is written out in the order of its saves, the last one last', async () => {
    const host = createFakeHost();
    host.downloads.set(DATA, JSON.stringify([note('d1')]));
    const { page } = await app.open({ host, storage: { notepad_files_home: 'indexeddb' } });
    await present(page, '.file-item[data-id="d1"]');
    await domClick(page, '#newFileBtn');
    await page.evaluate(() => window.__notepad.flush());
    host.calls.length = 0;
    // A large body, then a small one while the large one's write is unanswered.
    let release;
    host.hold.update_backup_notes = new Promise((r) => { release = r; });
    const edit = (html) => page.evaluate((h) => {
      const editor = document.getElementById('contentEditor');
      editor.innerHTML = h;
      editor.dispatchEvent(new InputEvent('input'));
      window.__flushed = window.__notepad.flush();
    }, html);
    await edit('<div>' + 'x'.repeat(8e6) + '</div>');
    await eventually(() => saves(host, DATA).length === 1, 'the large write sent');
    await edit('<div>small</div>');
    await settle(page);
    assert.strictEqual(saves(host, DATA).length, 1, 'the next write waits for the answer');
    release();
    await page.evaluate(() => window.__flushed);
    const longest = (text) => Math.max(...JSON.parse(text).map((f) => f.content.length));
    assert.deepStrictEqual(saves(host, DATA).map((c) => longest(sentNotes(c))), [8e6 + 11, 16]);
    assert.strictEqual(longest(host.downloads.get(DATA)), 16);
  });

  test('restored bodies lose scripts, handlers, script links and foreign styles and keep the editor\'s markup', async () => {
    const dirty =
      '<div style="color:red">keep<script>window.__ran = 1</script></div>' +
      '<img class="media-resizable" src="data:image/png;base64,AAAA" onerror="window.__ran = 2" alt="p">' +
      '<a href="javascript:window.__ran = 3">l</a><a href=" JaVa\tscript:x" title="t">m</a>' +
      '<iframe src="about:blank"></iframe><object data="x"></object><embed src="x">' +
      '<span class="media-block" contenteditable="false" draggable="false" style="width: 10px;">' +
      '<img class="media-resizable" draggable="false" src="data:image/png;base64,AA" alt="图片"></span>\u200B' +
      '<table class="media-block"><tbody><tr><td ONCLICK="x()" style="border:1px solid">c</td></tr></tbody></table>' +
      '<ul><li><b>bold</b> <span style="font-family: serif">x</span></li></ul><a href="https://example.com/">ok</a>';
    const clean =
      '<div style="color:red">keep</div>' +
      '<img class="media-resizable" src="data:image/png;base64,AAAA" alt="p">' +
      'lm' +
      '<span class="media-block" contenteditable="false" draggable="false" style="width: 10px;">' +
      '<img class="media-resizable" draggable="false" src="data:image/png;base64,AA" alt="图片"></span>\u200B' +
      '<table class="media-block"><tbody><tr><td>c</td></tr></tbody></table>' +
      '<ul><li><b>bold</b> <span style="font-family: serif">x</span></li></ul><a href="https://example.com/">ok</a>';
    const host = createFakeHost();
    host.downloads.set(DATA, JSON.stringify([note('b1', { content: dirty })]));
    const { page } = await app.open({ host });
    await page.waitForSelector('.file-item[data-id="b1"]');
    await page.evaluate(() => window.__notepad.flush());
    await eventually(() => !host.downloads.get(DATA).includes('script'), 'cleaned backup written');
    assert.strictEqual(JSON.parse(host.downloads.get(DATA))[0].content, clean);
    assert.strictEqual(await page.evaluate(() => window.__ran), undefined);
  });

  test('a first merge that replaces notes keeps them aside, says where, and the settings bring them back', async () => {
    const host = createFakeHost();
    const backup = [note('l1', { updated: 2000, title: 'B1' })];
    host.downloads.set(DATA, JSON.stringify(backup));
    const localText = JSON.stringify([note('l1'), note('l2')]);
    const { page, errors } = await openPage(app, { host, notes: localText });
    await eventually(async () => (await page.textContent('.file-item[data-id="l1"] .file-name')) === 'B1', 'merged');
    assert.strictEqual(await storedText(page, BEFORE_RESTORE_KEY), localText);
    assert.strictEqual(await page.textContent('#toast'), '已从备份恢复记事；原有记事已另存，可在“设置”中找回');

    // The settings button shows beside an open note.
    await page.click('.file-item[data-id="l1"]');
    await page.click('#settingsBtn');
    await page.click('#bringBackBtn');
    await eventually(async () => (await page.textContent('.file-item[data-id="l1"] .file-name')) === 'L1', 'brought back');
    assert.deepStrictEqual(await listIds(page), ['l1', 'l2']);
    assert.strictEqual(await page.textContent('#toast'), '已找回恢复前的记事；替换下的记事已另存');
    // The note brought back is dated now, so the next merge keeps it.
    const [l1, l2] = await storedNotes(page);
    assert.ok(l1.title === 'L1' && l1.updated > 2000 && l2.updated === 1);
    // What the bringing back replaced is kept in its turn: nothing is lost either way.
    assert.deepStrictEqual(JSON.parse(await storedText(page, BEFORE_RESTORE_KEY)).map((f) => f.title), ['B1', 'L2']);
    await page.evaluate(() => window.__notepad.flush());
    assert.strictEqual(JSON.parse(host.downloads.get(DATA))[0].title, 'L1');
    assert.deepStrictEqual(errors, []);
  });

  test('notes a restore replaced wholesale are kept aside, and come back', async () => {
    const host = createFakeHost();
    const { page } = await app.open({ host, storage: { notepad_files_home: 'indexeddb' } });
    await page.waitForSelector('.file-item');
    const [first] = await listIds(page);
    await page.evaluate(() => window.__notepad.flush());
    // Every local note deleted elsewhere: more than half the list would go.
    host.downloads.set(DATA, JSON.stringify([note('b1', { updated: Date.now() + 3600000 })]));
    host.downloads.set('notepad_deleted.json', JSON.stringify([{ id: first, deletedAt: Date.now() + 3600000 }]));
    await page.reload();
    await page.waitForSelector('.file-item[data-id="b1"]');
    // Kept aside in local storage where it fits, else in the database.
    const kept = await page.evaluate((key) => {
      const text = localStorage.getItem(key);
      if (text !== 'indexeddb') return text;
      return new Promise((resolve) => {
        indexedDB.open('notepad').onsuccess = (e) => {
          const request = e.target.result.transaction('texts').objectStore('texts').get(key);
          request.onsuccess = () => resolve(request.result);
        };
      });
    }, BEFORE_RESTORE_KEY);
    assert.deepStrictEqual(JSON.parse(kept).map((f) => f.id), [first]);
    await page.click('.file-item[data-id="b1"]');
    await page.click('#settingsBtn');
    await page.click('#bringBackBtn');
    await page.waitForSelector(`.file-item[data-id="${first}"]`);
    assert.deepStrictEqual(await listIds(page), [first]);
  });

  test('without notes aside the settings offer nothing to bring back; a first start keeps nothing aside', async () => {
    const host = createFakeHost();
    host.downloads.set(DATA, JSON.stringify([note('b1')]));
    const { page } = await app.open({ host });
    await page.waitForSelector('.file-item[data-id="b1"]');
    assert.strictEqual(await storedText(page, BEFORE_RESTORE_KEY), null);
    await page.click('.file-item[data-id="b1"]');
    await page.click('#settingsBtn');
    await page.waitForSelector('#settingsMask:not([hidden])');
    assert.strictEqual(await page.isVisible('#bringBackBtn'), false);
  });

  test('restored categories are names only: no filter keys, no repeats, of a sane length and number', async () => {
    const host = createFakeHost();
    host.downloads.set(DATA, JSON.stringify([note('b1')]));
    const many = Array.from({ length: 300 }, (_, i) => 'c' + i);
    host.downloads.set(CATS, JSON.stringify(['Work', 5, '__all__', '__trash__', 'Work', 'x'.repeat(51), '', '  ', {}, null, ['Home'], 'Home', ...many]));
    const { page } = await app.open({ host });
    const stored = await eventually(() => storedText(page, CATEGORIES_KEY), 'restored categories');
    assert.deepStrictEqual(JSON.parse(stored), ['Work', 'Home', ...many.slice(0, 198)]);
  });

  test('a late backup answer keeps the open note open, or opens the first live one when none is', async () => {
    const backup = [note('t', { trashed: true, trashedAt: Date.now() }), note('b1'), note('b2')];
    for (const [autoSelectFirst, open, shown] of [[false, 'l2', 'L2'], [true, 'l2', 'L2'], [true, null, 'B1']]) {
      const host = createFakeHost();
      let release;
      host.hold.load_from_downloads = new Promise((r) => { release = r; });
      host.downloads.set(DATA, JSON.stringify(backup));
      const { page, context } = await openPage(app, { host, notes: open ? [note('l1'), note('l2')] : [], settings: { autoSelectFirst } });
      if (open) await page.click(`.file-item[data-id="${open}"]`);
      release();
      await page.waitForSelector('.file-item[data-id="b1"]');
      await eventually(async () => (await page.inputValue('#titleInput')) === shown, shown + ' open');
      await context.close();
    }
  });

  test('leaving before the backup was read writes nothing over it', async () => {
    const host = createFakeHost();
    let release;
    host.hold.load_from_downloads = new Promise((r) => { release = r; });
    host.downloads.set(DATA, JSON.stringify([note('b1')]));
    const { page } = await app.open({ host });
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
      return window.__notepad.flush();
    });
    assert.deepStrictEqual(saves(host), []);
    release();
    await page.waitForSelector('.file-item[data-id="b1"]');
    assert.strictEqual(host.downloads.get(DATA), JSON.stringify([note('b1')]));
  });

  test('a backup that cannot be written is told once, and again only after a write succeeded', async () => {
    const host = createFakeHost();
    const { page } = await openPage(app, { host, notes: [note('l1')] });
    await page.waitForSelector('.file-item');
    const flushAndReadToast = async () => {
      await page.evaluate(() => { document.getElementById('toast').textContent = ''; });
      await page.evaluate(() => window.__notepad.flush());
      return page.textContent('#toast');
    };
    const told = '备份位置中的备份无法写入：Permission denied (os error 13)（数据仅存本地）';
    refuseWrites(host, 'Permission denied (os error 13)');
    assert.strictEqual(await flushAndReadToast(), told);
    assert.strictEqual(await flushAndReadToast(), '', 'not told at every write');
    refuseWrites(host, null);
    assert.strictEqual(await flushAndReadToast(), '');
    refuseWrites(host, 'Permission denied (os error 13)');
    await page.click('#newFileBtn');
    assert.strictEqual(await flushAndReadToast(), told, 'told again after a success');
  });

  test('in a plain browser nothing is read or written outside and start-up still makes a note', async () => {
    const { page, errors } = await app.open({});
    await page.waitForSelector('.file-item');
    assert.strictEqual((await listIds(page)).length, 1);
    const api = await page.evaluate(() => Object.keys(window.__notepad).sort());
    assert.deepStrictEqual(api, ['buildPayload', 'exportFiles', 'flush', 'onBackupChanged', 'onPermissionDenied', 'onPermissionGranted', 'printName']);
    await page.evaluate(() => window.__notepad.flush());
    assert.deepStrictEqual(errors, []);
  });
});

test.describe('Android backup', () => {
  const app = useApp(test);

  test('a backup in Documents is restored during start-up and saves go back as UTF-8', async () => {
    const android = createFakeAndroid({
      documents: { [DATA]: JSON.stringify([note('b1', { title: '中文标题', updated: 2000 })]), [CATS]: '["工作"]' },
    });
    const { page } = await openPage(app, { android, notes: [note('l1')] });
    await page.waitForSelector('.file-item[data-id="b1"]');
    assert.strictEqual(await storedText(page, CATEGORIES_KEY), '["工作"]');
    await page.evaluate(() => window.__notepad.flush());
    const state = await readAndroid(page);
    assert.strictEqual(JSON.parse(state.documents[DATA])[0].title, '中文标题');
    assert.strictEqual(state.documents[CATS], '["工作"]');
  });

  test('missing permission asks once and writes both files when it is granted', async () => {
    const android = createFakeAndroid({ permission: false });
    const { page } = await app.open({ android, beforeLoad: stopClock });
    await present(page, '.file-item');
    await page.clock.runFor(1200);
    let state = await readAndroid(page);
    assert.strictEqual(state.calls.filter((c) => c.name === 'requestStoragePermission').length, 1);
    await page.clock.runFor(400 * 5);
    await page.evaluate(() => window.__fakeAndroid.grant());
    await page.clock.runFor(400);
    state = await readAndroid(page);
    assert.deepStrictEqual(Object.keys(state.documents).sort(), [CATS, DATA]);
    assert.strictEqual(state.calls.filter((c) => c.name === 'requestStoragePermission').length, 1);
    assert.strictEqual(await page.$eval('#toast', (t) => t.classList.contains('show')), false);
  });

  test('permission not granted within 50 polls warns once', async () => {
    const android = createFakeAndroid({ permission: false });
    const { page } = await app.open({ android, beforeLoad: stopClock });
    await present(page, '.file-item');
    await page.clock.runFor(600 + 400 * 50);
    assert.strictEqual(await page.$eval('#toast', (t) => t.classList.contains('show')), false);
    await page.clock.runFor(400);
    assert.deepStrictEqual(await page.$eval('#toast', (t) => [t.className, t.textContent]),
      ['toast show', '未授予存储权限：数据仅存于本机，卸载将丢失']);
    const state = await readAndroid(page);
    assert.strictEqual(state.calls.filter((c) => c.name === 'requestStoragePermission').length, 1);
    assert.strictEqual(Object.keys(state.documents).length, 0);
  });

  test('a failing save warns once per page load', async () => {
    const cases = [
      [{ saveError: '磁盘已满' }, '外部备份失败：磁盘已满（数据仅存本地）'],
      [{ saveThrows: 'boom' }, '外部备份异常：boom'],
    ];
    for (const [options, message] of cases) {
      const android = createFakeAndroid(options);
      const { page, context } = await app.open({ android });
      await page.waitForSelector('.file-item');
      await page.evaluate(() => window.__notepad.flush());
      assert.strictEqual(await page.textContent('#toast'), message);
      await page.evaluate(() => document.getElementById('toast').textContent = '');
      await page.evaluate(() => { window.__notepad.flush(); window.__notepad.onPermissionDenied(); });
      assert.strictEqual(await page.textContent('#toast'), '');
      await context.close();
    }
  });
});
