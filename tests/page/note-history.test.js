'use strict';
// The note history in Chromium: the cases of note-history-cases.js (run in
// WebKitGTK too by tests/webkit/note-history.test.js), then what needs the
// fake host or the page's clock: each source of a replaced version, the
// history of a note deleted elsewhere or expired in the trash, ten minutes
// of editing, and a database that cannot be opened at all.
const test = require('node:test');
const assert = require('node:assert');
const { useApp, chromiumOpener, createFakeHost } = require('../drivers/harness');
const { EXCHANGED_KEY, note, openPage, storedNote, eventually } = require('./fixture');
const { chooseFilter } = require('./sidebar-fixture');
const { defineNoteHistoryTests, versionsOf, historyOf, typeAtEnd, openHistory, choose, HISTORY_TOAST } = require('./note-history-cases');

const DATA = 'notepad_data.json';
const DELETED = 'notepad_deleted.json';
const NOW = Date.UTC(2026, 5, 1, 12);
const T1 = NOW - 3000;
const T2 = NOW - 2000;
const T3 = NOW - 1000;
const DAY = 86400000;

const app = useApp(test);
defineNoteHistoryTests(test, chromiumOpener(app));

// The steps of the case table on a page opened here.
function driverOf(page) {
  return {
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    click: (selector) => page.click(selector),
    press: (key) => page.keyboard.press(key),
    type: (text) => page.keyboard.type(text),
  };
}

function backupHolding(notes, deleted) {
  const host = createFakeHost();
  host.downloads.set(DATA, JSON.stringify(notes));
  if (deleted) host.downloads.set(DELETED, JSON.stringify(deleted));
  return host;
}

// An earlier exchange with the backup: no merge is this profile's first.
const EXCHANGED = { [EXCHANGED_KEY]: JSON.stringify({ a: T1 }) };
const SETTINGS = { autoSelectFirst: true, editEnter: 'editbtn' };

// [source, this profile's extra local storage, its note a, the backup's notes]
const SOURCES = [
  ['另一台设备', EXCHANGED, note('a', { updated: T2, base: T1, content: 'mine' }),
    [note('a', { updated: T3, base: T2, content: 'theirs' })]],
  ['备份恢复前', {}, note('a', { updated: T1, content: 'mine' }), [note('a', { updated: T3, content: 'theirs' })]],
  ['冲突处理前', EXCHANGED, note('a', { updated: T3, base: T1, content: 'mine' }),
    [note('a', { updated: T2, base: T1, content: 'theirs' }), note('a_conflict_' + T3, { updated: T3, content: 'mine' })]],
];

test.describe('each source of a replaced version', () => {
  for (const [source, extra, local, backup] of SOURCES) {
    test(`${source}: the local version a merge replaces is kept`, async () => {
      const { page, context, errors } = await openPage(app, { host: backupHolding(backup), time: NOW, notes: [local], extra, settings: SETTINGS });
      await eventually(async () => (await storedNote(page, 'a')).content === 'theirs', 'merged');
      assert.deepStrictEqual(await versionsOf(page, 'a', 1), [[source, 'mine']]);
      if (source === '备份恢复前') {
        // Bringing the notes back replaces the restored version in turn.
        await page.click('#settingsBtn');
        await page.click('#bringBackBtn');
        await eventually(async () => (await storedNote(page, 'a')).content === 'mine', 'brought back');
        assert.deepStrictEqual(await versionsOf(page, 'a', 2), [['备份恢复前', 'theirs'], ['备份恢复前', 'mine']]);
      }
      const opened = await openHistory(page, source === '备份恢复前' ? 2 : 1);
      assert.strictEqual(opened.items[0][1], source);
      assert.deepStrictEqual(errors, []);
      await context.close();
    });
  }

  // Half the notes or fewer: a merge that removes more keeps them aside, and their history with them.
  test('a merge that removes a note deleted for good elsewhere takes its history', async () => {
    const notes = [note('a', { updated: T1 }), note('b', { updated: T1 })];
    const host = backupHolding(notes);
    const { page, context } = await openPage(app, { host, time: NOW, notes, extra: EXCHANGED, settings: SETTINGS });
    await typeAtEnd(driverOf(page), 'X');
    await page.click('#editDoneBtn');
    await versionsOf(page, 'a', 2);
    await page.evaluate(() => window.__notepad.flush());
    host.downloads.set(DELETED, JSON.stringify([{ id: 'a', deletedAt: NOW + 1000 }]));
    await page.evaluate(() => window.__notepad.onBackupChanged());
    await eventually(async () => !(await storedNote(page, 'a')), 'a removed');
    await versionsOf(page, 'a', 0);
    await context.close();
  });
});

test('a note that expires in the trash takes its history', async () => {
  const { page, context } = await openPage(app, { notes: [note('a', { content: '<div>one</div>' }), note('b')], settings: SETTINGS,
    beforeLoad: (p) => p.clock.install() });
  await typeAtEnd(driverOf(page), 'X');
  await page.click('#editDoneBtn');
  await versionsOf(page, 'a', 2);
  await page.click('#deleteBtnView');
  await page.click('#confirmMask [data-confirm]');
  await eventually(async () => (await storedNote(page, 'a')).trashed, 'a in the trash');
  await page.clock.fastForward(11 * DAY);
  await chooseFilter(page, '废纸篓');
  await versionsOf(page, 'a', 0);
  await context.close();
});

test('every ten minutes of editing keeps the note as it stands', async () => {
  const { page, context } = await openPage(app, { notes: [note('a', { content: '<div>one</div>' })], settings: SETTINGS,
    beforeLoad: async (p) => {
      await p.clock.install();
      await p.clock.pauseAt(Date.now() + 1000);
    } });
  await page.clock.runFor(1000);
  await typeAtEnd(driverOf(page), 'X');
  await page.clock.runFor(10 * 60 * 1000);
  await page.clock.runFor(3000);
  assert.deepStrictEqual(await versionsOf(page, 'a', 2), [['本机编辑', '<div>oneX</div>'], ['本机编辑', '<div>one</div>']]);
  await page.keyboard.type('Y');
  await page.clock.runFor(10 * 60 * 1000);
  await page.clock.runFor(3000);
  assert.deepStrictEqual((await versionsOf(page, 'a', 3))[0], ['本机编辑', '<div>oneXY</div>']);
  assert.ok(await page.evaluate(() => document.getElementById('app').classList.contains('editing')));
  await context.close();
});

// The engine's database refuses every opening (a profile where it is
// switched off): notes come from local storage, as a profile from before.
function databaseRefused() {
  IDBFactory.prototype.open = function () {
    const request = {};
    setTimeout(() => {
      request.error = new DOMException('refused', 'UnknownError');
      if (request.onerror) request.onerror();
    }, 0);
    return request;
  };
}

test('a database that cannot be opened: the note opens and edits, the history is said unavailable once', async () => {
  const { page, context, errors } = await openPage(app, { notes: [note('a', { content: '<div>one</div>' })], settings: SETTINGS,
    initScript: databaseRefused });
  await page.waitForSelector('.file-item[data-id="a"]');
  await page.evaluate(() => {
    window.__toasts = [];
    new MutationObserver(() => window.__toasts.push(document.getElementById('toast').textContent))
      .observe(document.getElementById('toast'), { childList: true });
  });
  for (const text of ['X', 'Y']) {
    await typeAtEnd(driverOf(page), text);
    await page.click('#editDoneBtn');
  }
  await eventually(() => page.evaluate((t) => window.__toasts.includes(t), HISTORY_TOAST), 'the history toast');
  await page.click('#historyBtnView');
  await page.waitForSelector('#historyStatus:text("历史版本不可用")');
  assert.strictEqual(await page.evaluate((t) => window.__toasts.filter((x) => x === t).length, HISTORY_TOAST), 1);
  assert.strictEqual(await page.textContent('#contentEditor'), 'oneXY');
  assert.deepStrictEqual(errors, []);
  await context.close();
});

test('choosing another version while one is read shows the last chosen', async () => {
  const { page, context } = await openPage(app, { notes: [note('a', { content: '<div>one</div>' })], settings: SETTINGS });
  for (const text of ['X', 'Y']) {
    await typeAtEnd(driverOf(page), text);
    await page.click('#editDoneBtn');
  }
  await versionsOf(page, 'a', 3);
  await openHistory(page, 3);
  await page.evaluate(() => ['1', '2'].forEach((i) => document.querySelector(`.history-item[data-index="${i}"]`).click()));
  const shown = await choose(page, 2);
  assert.deepStrictEqual(shown.marks, ['one']);
  assert.strictEqual(await page.textContent('#historyPreviewBody'), 'one');
  assert.deepStrictEqual((await historyOf(page, 'a')).versions.length, 3);
  await context.close();
});
