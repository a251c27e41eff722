'use strict';
// The note history, written once and run in Chromium
// (tests/page/note-history.test.js) and WebKitGTK
// (tests/webkit/note-history.test.js): edit sessions kept, the dialog,
// restoring a version (one holding a picture too), the limits, deleting
// for good, and the database unavailable.

const assert = require('node:assert');
const { note, storage, storedNote, editorHtml, eventually } = require('./fixture');
const { toastText } = require('./case-fixture');

const DAY = 86400000;
const PNG = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';
const HISTORY_TOAST = '本机数据库不可用，不再保留历史版本';

// Runs in the page: with `ages` (milliseconds before now, oldest first),
// puts versions of note `id` as the page stores them, bodies "v0", "v1" ...;
// then resolves with what the history holds of the note (its versions,
// newest first) and of all notes (pictures stored, the size's tally).
function historyInPage({ id, ages = [] }) {
  return new Promise((resolve, reject) => {
    const open = indexedDB.open('notepad');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction('note_history', ages.length ? 'readwrite' : 'readonly');
      const store = tx.objectStore('note_history');
      const now = Date.now();
      let bytes = 0;
      ages.forEach((age, i) => {
        const content = '<div>v' + i + '</div>';
        bytes += content.length + 1;
        store.put({ at: now - age, source: '本机编辑', title: 'A', name: '', content, pictures: [], size: content.length + 1 },
          ['v', id, now - age]);
      });
      if (ages.length) store.put({ bytes, versions: ages.length }, ['size']);
      const versions = store.getAll(IDBKeyRange.bound(['v', id], ['v', id, []]));
      const pictures = store.getAllKeys(IDBKeyRange.bound(['p'], ['p', []]));
      const tally = store.get(['size']);
      tx.oncomplete = () => {
        db.close();
        resolve({
          versions: versions.result.reverse().map((v) => ({ source: v.source, title: v.title, content: v.content, at: v.at })),
          pictures: pictures.result.length,
          tally: tally.result || null,
        });
      };
      tx.onerror = () => reject(tx.error);
    };
  });
}

function historyOf(d, id) {
  return d.evaluate(historyInPage, { id });
}

// Waits until note `id` has `count` versions; returns [source, body] of each.
async function versionsOf(d, id, count) {
  const held = await eventually(async () => {
    const h = await historyOf(d, id);
    return h.versions.length === count && h;
  }, `${count} versions of ${id}`, 10000);
  return held.versions.map((v) => [v.source, v.content]);
}

async function typeAtEnd(d, text) {
  await d.click('#editEnterBtn');
  await d.press('Control+End');
  await d.type(text);
}

// The page hidden, as when its window is minimised or closed.
function hidePage() {
  Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
  delete document.visibilityState;
  return null;
}

function dialogState() {
  const mask = document.getElementById('historyMask');
  const body = document.getElementById('historyPreviewBody');
  return {
    open: !mask.hidden,
    items: Array.from(document.querySelectorAll('.history-item'), (item) =>
      Array.from(item.children, (span) => span.textContent)),
    chosen: Array.from(document.querySelectorAll('.history-item'), (item) => item.getAttribute('aria-selected') === 'true').indexOf(true),
    compare: document.getElementById('historyCompare').textContent,
    marks: Array.from(body.querySelectorAll('mark.history-diff'), (m) => m.textContent),
    titleChanged: document.getElementById('historyPreviewTitle').classList.contains('history-title-changed'),
    editable: body.isContentEditable,
    restorable: !document.getElementById('historyRestoreBtn').disabled,
    status: document.getElementById('historyStatus').hidden ? '' : document.getElementById('historyStatus').textContent,
    focus: document.activeElement.id || document.activeElement.className,
  };
}

async function openHistory(d, count) {
  await d.click('#historyBtnView');
  return eventually(async () => {
    const s = await d.evaluate(dialogState);
    return s.open && s.items.length === count && s.restorable && s;
  }, `the history dialog with ${count} versions`);
}

async function choose(d, index) {
  await d.click(`.history-item[data-index="${index}"]`);
  return eventually(async () => {
    const s = await d.evaluate(dialogState);
    return s.chosen === index && s.restorable && s;
  }, `version ${index} shown`);
}

// Restores the version shown; resolves once the note holds `content`.
async function restoreShown(d, content) {
  await d.click('#historyRestoreBtn');
  await eventually(async () => (await storedNote(d, 'a')).content === content, 'the version restored and stored');
}

function sessionCases() {
  return [{
    name: 'an edit session is kept once: the version it began from and the note as it left it; one that changed nothing keeps nothing; switching notes and hiding the page end one',
    notes: [note('a', { content: '<div>one</div>' }), note('b', { content: '<div>two</div>' })],
    run: async (d) => {
      await typeAtEnd(d, 'X');
      await d.click('#editDoneBtn');
      assert.deepStrictEqual(await versionsOf(d, 'a', 2), [['本机编辑', '<div>oneX</div>'], ['本机编辑', '<div>one</div>']]);
      await d.click('#editEnterBtn');
      await d.click('#editDoneBtn');
      await typeAtEnd(d, 'Y');
      await d.click('.file-item[data-id="b"]');
      // The session that changed nothing kept nothing: the switch adds one.
      assert.deepStrictEqual((await versionsOf(d, 'a', 3))[0], ['本机编辑', '<div>oneXY</div>']);
      await typeAtEnd(d, 'Z');
      await d.evaluate(hidePage);
      assert.deepStrictEqual(await versionsOf(d, 'b', 2), [['本机编辑', '<div>twoZ</div>'], ['本机编辑', '<div>two</div>']]);
      assert.ok(await d.evaluate(() => document.getElementById('app').classList.contains('editing')), 'still editing');
    },
  }];
}

function dialogCases() {
  return [{
    name: 'the dialog lists versions newest first with time, source and first changed line; one shown read-only with what differs marked; restoring it is an edit and keeps the version it replaces',
    notes: [note('a', { content: '<div>one</div><div>two</div>' })],
    run: async (d) => {
      await typeAtEnd(d, 'X');
      await d.click('#editDoneBtn');
      await versionsOf(d, 'a', 2);
      const opened = await openHistory(d, 2);
      assert.deepStrictEqual(opened.items.map(([, source, line]) => [source, line]), [['本机编辑', 'twoX'], ['本机编辑', 'one']]);
      opened.items.forEach(([when]) => assert.match(when, /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/));
      assert.deepStrictEqual([opened.chosen, opened.compare, opened.marks, opened.focus], [0, '与当前版本相同', [], 'history-item']);
      const older = await choose(d, 1);
      assert.deepStrictEqual([older.compare, older.marks, older.titleChanged, older.editable],
        ['标出的是与当前版本不同的文字', ['two'], false, false]);
      await restoreShown(d, '<div>one</div><div>two</div>');
      assert.strictEqual(await editorHtml(d), '<div>one</div><div>two</div>');
      assert.ok((await storedNote(d, 'a')).updated > 1, 'stamped as an edit');
      assert.strictEqual(await toastText(d), '已恢复为所选版本');
      // The version replaced was the newest kept already: kept once.
      await openHistory(d, 2);
      await choose(d, 0);
      await restoreShown(d, '<div>one</div><div>twoX</div>');
      assert.deepStrictEqual((await versionsOf(d, 'a', 3))[0], ['恢复版本前', '<div>one</div><div>two</div>']);
    },
  }, {
    name: 'by keyboard: Ctrl+Shift+H opens it in view mode at the newest version, arrows and Enter choose, Tab reaches 恢复此版本; Escape gives the focus back',
    notes: [note('a', { content: '<div>one</div>' })],
    run: async (d) => {
      await typeAtEnd(d, 'X');
      await d.press('Control+Shift+H');
      assert.strictEqual((await d.evaluate(dialogState)).open, false, 'not while editing');
      await d.click('#editDoneBtn');
      await versionsOf(d, 'a', 2);
      await d.evaluate(() => document.getElementById('historyBtnView').focus());
      await d.press('Escape');
      await d.press('Control+Shift+H');
      await eventually(async () => (await d.evaluate(dialogState)).focus === 'history-item', 'the focus on the newest version');
      await d.press('ArrowDown');
      await d.press('Enter');
      await eventually(async () => (await d.evaluate(dialogState)).restorable && (await d.evaluate(dialogState)).chosen === 1, 'the older chosen');
      for (let i = 0; i < 3; i++) await d.press('Tab');
      assert.strictEqual((await d.evaluate(dialogState)).focus, 'historyRestoreBtn');
      await d.press('Escape');
      await eventually(async () => !(await d.evaluate(dialogState)).open, 'closed');
      assert.strictEqual((await d.evaluate(dialogState)).focus, 'historyBtnView');
      await d.press('Control+Shift+H');
      await eventually(async () => (await d.evaluate(dialogState)).focus === 'history-item', 'opened again');
      await d.press('ArrowDown');
      await d.press('Enter');
      await eventually(async () => (await d.evaluate(dialogState)).chosen === 1 && (await d.evaluate(dialogState)).restorable, 'chosen again');
      for (let i = 0; i < 3; i++) await d.press('Tab');
      await d.press('Enter');
      await eventually(async () => (await storedNote(d, 'a')).content === '<div>one</div>', 'restored by Enter');
    },
  }, {
    name: 'a version holding a picture: the picture stored once for every version, restored whole; deleting the note for good takes its history',
    notes: [note('a', { content: `<div>pic</div><div><img src="${PNG}"></div>` })],
    settings: { trashEnabled: false },
    run: async (d) => {
      const original = `<div>pic</div><div><img src="${PNG}"></div>`;
      await d.click('#editEnterBtn');
      await d.evaluate(() => {
        const editor = document.getElementById('contentEditor');
        editor.firstChild.firstChild.appendData('X');
        editor.dispatchEvent(new InputEvent('input', { bubbles: true }));
        return null;
      });
      await d.click('#editDoneBtn');
      await versionsOf(d, 'a', 2);
      await d.click('#editEnterBtn');
      await d.evaluate(() => {
        document.querySelector('#contentEditor img').remove();
        document.getElementById('contentEditor').dispatchEvent(new InputEvent('input', { bubbles: true }));
        return null;
      });
      await d.click('#editDoneBtn');
      await versionsOf(d, 'a', 3);
      const held = await historyOf(d, 'a');
      assert.deepStrictEqual(held.versions.map((v) => v.content.includes('data:')), [false, false, false], 'bodies hold keys');
      assert.strictEqual(held.pictures, 1, 'one picture for both versions that hold it');
      await openHistory(d, 3);
      await choose(d, 2);
      assert.ok(await d.evaluate(() => document.querySelector('#historyPreviewBody img').src.startsWith('data:image/png')));
      await restoreShown(d, original);
      assert.strictEqual(await editorHtml(d), original);

      await d.click('#deleteBtnView');
      await d.click('#confirmMask [data-confirm]');
      await eventually(async () => {
        const h = await historyOf(d, 'a');
        return !h.versions.length && !h.pictures && h.tally.versions === 0 && h.tally.bytes === 0;
      }, 'the history gone with the note');
    },
  }];
}

// [case, ages of the versions there before (days, oldest first), how many
// of them stay besides the two an edit session adds]
const LIMITS = [
  ['60 versions past 30 days: the newest 50 stay', new Array(60).fill(40), 48],
  ['60 versions within 30 days: all stay', new Array(60).fill(29), 60],
  ['45 within 30 days and 15 older: 50 stay', new Array(15).fill(40).concat(new Array(45).fill(10)), 48],
];

function limitCases() {
  return LIMITS.map(([name, days, stay]) => ({
    name: 'limits: ' + name,
    notes: [note('a', { content: '<div>now</div>' })],
    run: async (d) => {
      // Distinct times, oldest first.
      const ages = days.map((day, i) => day * DAY + (days.length - i) * 1000);
      await d.evaluate(historyInPage, { id: 'a', ages });
      await typeAtEnd(d, 'X');
      await d.click('#editDoneBtn');
      const kept = await eventually(async () => {
        const h = await historyOf(d, 'a');
        return h.versions[0] && h.versions[0].content === '<div>nowX</div>' && h;
      }, 'the session kept', 10000);
      const seeded = days.map((_, i) => '<div>v' + i + '</div>');
      assert.deepStrictEqual(kept.versions.map((v) => v.content),
        ['<div>nowX</div>', '<div>now</div>'].concat(seeded.slice(seeded.length - stay).reverse()));
      assert.strictEqual(kept.tally.versions, stay + 2);
    },
  }));
}

// Every transaction over the history's store fails from here on.
function breakHistoryStore() {
  const open = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (stores, ...rest) {
    if ([].concat(stores).includes('note_history')) throw new DOMException('no such store', 'NotFoundError');
    return open.call(this, stores, ...rest);
  };
  window.__toasts = [];
  new MutationObserver(() => window.__toasts.push(document.getElementById('toast').textContent))
    .observe(document.getElementById('toast'), { childList: true, characterData: true, subtree: true });
  return null;
}

function unavailableCases() {
  return [{
    name: 'the history unavailable: editing and saving go on, it is said once, the dialog and the settings say so',
    notes: [note('a', { content: '<div>one</div>' }), note('b', { content: '<div>two</div>' })],
    run: async (d) => {
      await d.evaluate(breakHistoryStore);
      await typeAtEnd(d, 'X');
      await d.click('#editDoneBtn');
      await eventually(() => d.evaluate((t) => window.__toasts.includes(t), HISTORY_TOAST), 'the toast');
      await typeAtEnd(d, 'Y');
      await d.click('#editDoneBtn');
      await eventually(async () => (await storedNote(d, 'a')).content === '<div>oneXY</div>', 'the edits stored');
      await d.click('#historyBtnView');
      await eventually(async () => (await d.evaluate(dialogState)).status === '历史版本不可用', 'the dialog says so');
      await d.press('Escape');
      await d.click('#settingsBtn');
      await eventually(() => d.evaluate(() => document.getElementById('historySizeText').textContent === '不可用'), 'the row says so');
      assert.deepStrictEqual(await d.evaluate((t) => window.__toasts.filter((x) => x === t).length, HISTORY_TOAST), 1);
    },
  }];
}

// Opens the case's notes, the first open in view mode, and runs its steps;
// closes the page whatever happens.
async function withNotes(open, c) {
  const d = await open(storage({ notes: c.notes, settings: { autoSelectFirst: true, editEnter: 'editbtn', ...c.settings } }));
  try {
    await c.run(d);
  } finally {
    await d.close();
  }
}

function defineNoteHistoryTests(test, open) {
  const groups = [['edit sessions', sessionCases()], ['the dialog and restoring', dialogCases()], ['limits', limitCases()],
    ['the database unavailable', unavailableCases()]];
  groups.forEach(([group, cases]) => test.describe(group, () => cases.forEach((c) => test(c.name, () => withNotes(open, c)))));
}

module.exports = { defineNoteHistoryTests, historyInPage, versionsOf, historyOf, typeAtEnd, openHistory, choose, HISTORY_TOAST };
