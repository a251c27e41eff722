'use strict';
// The backup merged note by note: one table of cases read at start-up,
// deletions that travel beside the backup, and the merge when the backup
// changes under the running page.
const test = require('node:test');
const assert = require('node:assert');
const { useApp, createFakeHost } = require('../drivers/harness');
const {
  NOTES_KEY, DELETED_KEY, EXCHANGED_KEY, note, openPage, stopClock, storedNotes, storedText, answerDialogs,
  eventually,
} = require('./fixture');
const { chooseFilter, openDropdown, rightClick, toastText } = require('./sidebar-fixture');
const { enterEdit } = require('./editor-fixture');
const { fileWrites } = require('../drivers/fake-backup-notes');

const DATA = 'notepad_data.json';
const DELETED = 'notepad_deleted.json';
const DAY = 86400000;
const NOW = Date.UTC(2026, 5, 1, 12);
// Three moments before NOW, oldest first.
const T1 = NOW - 3000;
const T2 = NOW - 2000;
const T3 = NOW - 1000;
const CONFLICT_TOAST = '另一处也改过 1 条记事：那边的版本已另存为“冲突副本”';

const gone = (id, deletedAt) => ({ id, deletedAt });
const shown = (list) => list.map((f) => [f.id, f.title, !!f.trashed]);
const versions = (list) => list.map((f) => [f.id, Math.max(f.updated || 0, f.trashedAt || 0)]);
const deletedIds = (text) => JSON.parse(text || '[]').map((e) => e.id).sort();

function saves(host, name) {
  return fileWrites(host, name);
}

function loads(host, name) {
  return host.calls.filter((c) => c.name === 'load_from_downloads' && c.args.name === name);
}

// Local storage of a profile: its notes and deletions, and a record of an
// earlier exchange with the backup (so no merge is this profile's first).
function profile({ notes, deleted }) {
  const extra = { [EXCHANGED_KEY]: JSON.stringify({ a: T1 }) };
  if (deleted) extra[DELETED_KEY] = JSON.stringify(deleted);
  return { notes, extra };
}

function backupFolder({ notes, deleted }) {
  const host = createFakeHost();
  host.downloads.set(DATA, JSON.stringify(notes));
  if (deleted) host.downloads.set(DELETED, JSON.stringify(deleted));
  return host;
}

// [case, this profile, the backup, the notes stored after the merge as
// [id, title, trashed], the toast]. `base`: the version a note was made
// from (its version last exchanged through the backup).
const CASES = [
  ['local newer', { notes: [note('a', { updated: T3, base: T2, title: 'MINE' })] },
    { notes: [note('a', { updated: T2, base: T1, title: 'THEIRS' })] }, [['a', 'MINE', false]]],
  ['other newer, made from the local version (the daily path)', { notes: [note('a', { updated: T2, base: T1, title: 'MINE' })] },
    { notes: [note('a', { updated: T3, base: T2, title: 'THEIRS' })] }, [['a', 'THEIRS', false]]],
  ['other newer, neither ever exchanged', { notes: [note('a', { updated: T2, title: 'MINE' })] },
    { notes: [note('a', { updated: T3, title: 'THEIRS' })] }, [['a', 'THEIRS', false]]],
  ['only here', { notes: [note('a'), note('h')] }, { notes: [note('a')] }, [['a', 'A', false], ['h', 'H', false]]],
  ['only there: placed after the note before it there', { notes: [note('a'), note('b')] },
    { notes: [note('a'), note('t'), note('b')] }, [['a', 'A', false], ['t', 'T', false], ['b', 'B', false]]],
  ['deleted here, then an older copy there', { notes: [note('a')], deleted: [gone('d', T2)] },
    { notes: [note('a'), note('d', { updated: T1 })] }, [['a', 'A', false]]],
  ['deleted here, then edited there later', { notes: [note('a')], deleted: [gone('d', T2)] },
    { notes: [note('a'), note('d', { updated: T3, title: 'EDITED' })] }, [['a', 'A', false], ['d', 'EDITED', false]]],
  ['deleted there, the copy here older', { notes: [note('a'), note('d', { updated: T1 })] },
    { notes: [note('a')], deleted: [gone('d', T2)] }, [['a', 'A', false]]],
  ['both edited since they last met', { notes: [note('a', { updated: T3, base: T1, title: 'MINE' })] },
    { notes: [note('a', { updated: T2, base: T1, title: 'THEIRS' })] },
    [['a', 'MINE', false], ['a_conflict_' + T2, 'THEIRS (冲突副本)', false]], CONFLICT_TOAST],
  ['both edited, and the other side has kept both already: its way is taken', { notes: [note('a', { updated: T3, base: T1, title: 'MINE' })] },
    { notes: [note('a', { updated: T2, base: T1, title: 'THEIRS' }), note('a_conflict_' + T3, { updated: T3, title: 'MINE (冲突副本)' })] },
    [['a', 'THEIRS', false], ['a_conflict_' + T3, 'MINE (冲突副本)', false]]],
  ['edited here since this profile wrote what is there', { notes: [note('a', { updated: T3, base: T2, title: 'MINE' })] },
    { notes: [note('a', { updated: T2, base: T1, title: 'MINE, EARLIER' })] }, [['a', 'MINE', false]]],
  ['both sides made the same version apart', { notes: [note('a', { updated: T3, base: T1, title: 'SAME' })] },
    { notes: [note('a', { updated: T2, base: T1, title: 'SAME' })] }, [['a', 'SAME', false]]],
  ['equal times', { notes: [note('a', { updated: T2, base: T1, title: 'MINE' })] },
    { notes: [note('a', { updated: T2, base: T1, title: 'THEIRS' })] }, [['a', 'MINE', false]]],
  ['trashed there later', { notes: [note('a', { updated: T2, base: T1 })] },
    { notes: [note('a', { updated: T2, base: T2, trashed: true, trashedAt: T3 })] }, [['a', 'A', true]]],
  ['edited here after it was trashed there', { notes: [note('a', { updated: T3, base: T1, title: 'MINE' })] },
    { notes: [note('a', { updated: T1, base: T1, trashed: true, trashedAt: T2 })] },
    [['a', 'MINE', false], ['a_conflict_' + T2, 'A (冲突副本)', true]], CONFLICT_TOAST],
  ['stamped two days ahead there', { notes: [note('a', { updated: T2, title: 'MINE' })] },
    { notes: [note('a', { updated: NOW + 2 * DAY, title: 'FORGED' })] }, [['a', 'MINE', false]]],
];

test.describe('merging the backup at start-up', () => {
  const app = useApp(test);

  test('each note: the later change wins, one side only stays, deletions hold, both changed keeps both', async () => {
    for (const [name, here, there, expected, toast] of CASES) {
      const host = backupFolder(there);
      const { page, context, errors } = await openPage(app, { host, time: NOW, ...profile(here) });
      // The merged list is stored, and the backup holds each of its
      // versions (the same change time; equal times are the same change).
      const want = JSON.stringify(expected);
      await eventually(async () => {
        await page.evaluate(() => window.__notepad.flush());
        const stored = await storedNotes(page);
        const file = JSON.parse(host.downloads.get(DATA));
        return JSON.stringify(shown(stored)) === want && JSON.stringify(versions(file)) === JSON.stringify(versions(stored));
      }, name + ': the merged list stored and written back');
      const deletions = [...(here.deleted || []), ...(there.deleted || [])].map((e) => e.id).sort();
      assert.deepStrictEqual(deletedIds(host.downloads.get(DELETED)), deletions, name + ': deletions file');
      assert.deepStrictEqual(deletedIds(await storedText(page, DELETED_KEY)), deletions, name + ': deletions here');
      if (toast) assert.strictEqual(await toastText(page), toast, name);
      assert.deepStrictEqual(errors, [], name);
      await context.close();
    }
  });

  test('the backup\'s categories are joined to the local ones, local order first', async () => {
    const host = backupFolder({ notes: [note('a')] });
    host.downloads.set('notepad_categories.json', JSON.stringify(['Home', 'Work', '__trash__', 'Trip']));
    const { page } = await openPage(app, { host, notes: [note('a')], categories: ['Work', 'Mine'] });
    await eventually(async () => {
      await page.evaluate(() => window.__notepad.flush());
      return host.downloads.get('notepad_categories.json') === '["Work","Mine","Home","Trip"]';
    }, 'joined categories written back');
    assert.strictEqual(await storedText(page, 'notepad_categories_v1'), '["Work","Mine","Home","Trip"]');
  });

  test('the log decides a name: made, it stands though a stale categories file lacks it; removed, it goes', async () => {
    const now = Date.now();
    const host = backupFolder({ notes: [note('a')],
      deleted: [{ category: 'Trip', addedAt: now - 1000 }, { category: 'Old', deletedAt: now - 1000 }] });
    host.downloads.set('notepad_categories.json', JSON.stringify(['Work', 'Old']));
    const { page } = await openPage(app, { host, notes: [note('a')], categories: ['Work'] });
    await eventually(async () => (await storedText(page, 'notepad_categories_v1')) === '["Work","Trip"]', 'the log applied');
  });

  test('a first merge that replaces local notes keeps them aside; later ones do not', async () => {
    const host = backupFolder({ notes: [note('a', { updated: T3, title: 'THEIRS' })] });
    const { page } = await openPage(app, { host, time: NOW, notes: [note('a', { updated: T1, title: 'MINE' })] });
    await eventually(async () => (await storedNotes(page))[0].title === 'THEIRS', 'merged');
    assert.deepStrictEqual(shown(JSON.parse(await storedText(page, NOTES_KEY + '_before_restore'))), [['a', 'MINE', false]]);
    assert.strictEqual(await toastText(page), '已从备份恢复记事；原有记事已另存，可在“设置”中找回');

    // The merge's own write first, so that it cannot land over the next copy.
    await page.evaluate(() => window.__notepad.flush());
    host.downloads.set(DATA, JSON.stringify([note('a', { updated: NOW, title: 'LATER' })]));
    await page.evaluate(() => window.__notepad.onBackupChanged());
    await eventually(async () => (await storedNotes(page))[0].title === 'LATER', 'merged again');
    assert.deepStrictEqual(shown(JSON.parse(await storedText(page, NOTES_KEY + '_before_restore'))), [['a', 'MINE', false]]);
  });
});

test.describe('deletions travel', () => {
  const app = useApp(test);

  test('deleting for good and the trash\'s expiry are recorded in the deletions file; a restore is dated', async () => {
    const host = createFakeHost();
    const notes = [
      note('a'),
      note('t', { trashed: true, trashedAt: NOW - DAY }),
      note('r', { trashed: true, trashedAt: NOW - DAY }),
      note('x', { trashed: true, trashedAt: NOW - 11 * DAY }),
    ];
    const { page } = await openPage(app, { host, notes, time: NOW });
    answerDialogs(page, true);
    await chooseFilter(page, '废纸篓');
    await rightClick(page, 't');
    await page.click('#batchPurgeBtn');
    await rightClick(page, 'r');
    await page.click('#batchRestoreBtn');
    await eventually(async () => {
      await page.evaluate(() => window.__notepad.flush());
      return host.downloads.has(DELETED) && host.downloads.has(DATA);
    }, 'deletions written');
    const file = JSON.parse(host.downloads.get(DELETED));
    // The expired note's deletion is dated at its last change, so that a
    // later restore elsewhere still wins.
    assert.deepStrictEqual(file.sort((p, q) => (p.id < q.id ? -1 : 1)), [gone('t', NOW), gone('x', NOW - 11 * DAY)]);
    assert.deepStrictEqual(JSON.parse(host.downloads.get(DATA)).map((f) => [f.id, f.updated]), [['a', 1], ['r', NOW]]);
  });
});

test.describe('the backup changed under the running page', () => {
  const app = useApp(test);

  // The page over `notes`, the backup holding the same, past the start-up
  // read; `paused`: on a paused clock (then click only through the DOM).
  async function openRunning(notes, paused) {
    const host = backupFolder({ notes });
    const { page, context } = await openPage(app, { host, notes, beforeLoad: paused ? stopClock : undefined });
    await eventually(() => loads(host, DELETED).length === 1, 'start-up read');
    await page.evaluate(() => window.__notepad.flush());
    host.calls.length = 0;
    return { host, page, context };
  }

  test('a burst of changes is read once, 300 ms after the last; never while the page\'s own write is in flight', async () => {
    const { host, page } = await openRunning([note('a')], true);
    host.downloads.set(DATA, JSON.stringify([note('n1'), note('a')]));
    for (let i = 0; i < 3; i += 1) {
      await page.evaluate(() => window.__notepad.onBackupChanged());
      await page.clock.runFor(100);
    }
    await page.clock.runFor(199);
    await page.evaluate(() => 0);
    assert.deepStrictEqual(loads(host, DATA), []);
    await page.clock.runFor(1);
    await eventually(async () => (await storedNotes(page)).length === 2, 'merged once');
    assert.strictEqual(loads(host, DATA).length, 1);
    await eventually(() => page.$('.file-item[data-id="n1"]'), 'n1 listed');

    // The page's own write, held by the host: a change told meanwhile is
    // read only after it, and the write itself reads nothing.
    let release;
    host.hold.update_backup_notes = new Promise((r) => { release = r; });
    await page.$eval('#newFileBtn', (el) => el.click());
    await page.clock.runFor(600);
    await eventually(() => saves(host, DATA).length === 1, 'own write sent');
    host.downloads.set(DATA, JSON.stringify([note('n2'), note('n1'), note('a')]));
    await page.evaluate(() => window.__notepad.onBackupChanged());
    await page.clock.runFor(1000);
    await new Promise((r) => setTimeout(r, 100));
    assert.strictEqual(loads(host, DATA).length, 1, 'no read during the write');
    delete host.hold.update_backup_notes;
    release();
    await eventually(async () => (await storedNotes(page)).some((f) => f.id === 'n2'), 'merged after the write');
    assert.strictEqual(loads(host, DATA).length, 2);
    const ids = (await storedNotes(page)).map((f) => f.id);
    assert.deepStrictEqual([ids[0], ...ids.slice(2)], ['n2', 'n1', 'a'], 'new there first, then the new note here');
  });

  test('the open note stays open: shown anew when viewed, never replaced while edited', async () => {
    for (const editing of [false, true]) {
      const notes = [note('a', { updated: T1, content: '<div>old</div>' }), note('b')];
      const { host, page, context } = await openRunning(notes, false);
      await page.click('.file-item[data-id="a"]');
      if (editing) {
        await enterEdit(page);
        await page.evaluate(() => {
          const editor = document.getElementById('contentEditor');
          editor.innerHTML = '<div>typed</div>';
          editor.dispatchEvent(new InputEvent('input'));
        });
      }
      host.downloads.set(DATA, JSON.stringify([note('a', { updated: T2, content: '<div>theirs</div>' }), note('b')]));
      await page.evaluate(() => window.__notepad.onBackupChanged());
      const expected = JSON.stringify(editing ? [['a', '<div>typed</div>'], ['a_conflict_' + T2, '<div>theirs</div>'], ['b', '']] :
        [['a', '<div>theirs</div>'], ['b', '']]);
      await eventually(async () => JSON.stringify((await storedNotes(page)).map((f) => [f.id, f.content])) === expected,
        'merged, editing: ' + editing);
      const view = await page.evaluate(() => [document.getElementById('contentEditor').innerHTML,
        document.querySelector('.file-item.active').dataset.id, document.getElementById('app').classList.contains('editing')]);
      assert.deepStrictEqual(view, editing ? ['<div>typed</div>', 'a', true] : ['<div>theirs</div>', 'a', false]);
      if (editing) assert.strictEqual(await toastText(page), CONFLICT_TOAST);
      await context.close();
    }
  });
});

test.describe('two profiles sharing one backup folder', () => {
  const app = useApp(test);

  const contents = async (page) => (await storedNotes(page)).map((f) => [f.id, f.content]);

  // Appends `text` to a note's body by typing, leaves edit mode (which
  // stores the body) and writes the backup.
  async function typeInto(page, id, text) {
    await page.click(`.file-item[data-id="${id}"]`);
    await enterEdit(page);
    await page.keyboard.type(text);
    await page.click('#editDoneBtn');
    await page.evaluate(() => window.__notepad.flush());
  }

  // The other profile's copy landed: merged, then the result written back.
  async function merged(page, what, check) {
    await page.evaluate(() => window.__notepad.onBackupChanged());
    await eventually(async () => check(await contents(page)), what);
    await page.evaluate(() => window.__notepad.flush());
  }

  // Profile a holds `notes` (and `categories`) and writes the first backup;
  // profile b then starts empty and restores from it.
  async function twoProfiles(notes, categories) {
    const host = createFakeHost();
    const a = (await openPage(app, { host, notes, categories })).page;
    await eventually(async () => {
      await a.evaluate(() => window.__notepad.flush());
      return host.downloads.has(DATA) && (!categories || host.downloads.has('notepad_categories.json'));
    }, 'the first backup');
    const b = (await openPage(app, { host })).page;
    await eventually(async () => (await contents(b)).length === notes.length, 'restored into the second profile');
    return { host, a, b };
  }

  test('each keeps every edit: one made from the other\'s version is no conflict, two made apart are both kept', async () => {
    const { a, b } = await twoProfiles([note('n1', { content: '<div>one</div>' }), note('n2', { content: '<div>two</div>' })]);

    await typeInto(a, 'n1', ' A');
    await merged(b, 'the edit there', (list) => list[0][1] === '<div>one A</div>');
    await typeInto(b, 'n1', ' B');
    await merged(a, 'the edit made from it', (list) => list[0][1] === '<div>one A B</div>');
    assert.deepStrictEqual((await contents(a)).map((f) => f[0]), ['n1', 'n2'], 'no conflict copy');

    // Both edit n2 before either has read the other's; the second write
    // replaces the first in the folder, as a syncing tool does.
    await typeInto(a, 'n2', ' A');
    await typeInto(b, 'n2', ' B');
    await merged(a, 'the conflict', (list) => list.length === 3);
    assert.strictEqual(await toastText(a), CONFLICT_TOAST);
    await merged(b, 'the conflict resolved there', (list) => list.length === 3);
    const both = await contents(a);
    assert.deepStrictEqual(both.map((f) => f[1]), ['<div>one A B</div>', '<div>two A</div>', '<div>two B</div>']);
    assert.deepStrictEqual(await contents(b), both);
  });

  test('a category removed on one side goes on the other, its notes uncategorised; made again, it comes back', async () => {
    const cats = (page) => storedText(page, 'notepad_categories_v1').then((text) => JSON.parse(text || '[]'));
    const flushed = (page) => page.evaluate(() => window.__notepad.flush());
    const { host, a, b } = await twoProfiles([note('n1', { category: '工作' }), note('n2', { category: '生活' })],
      ['工作', '生活']);
    await eventually(async () => (await cats(b)).length === 2, 'the categories restored there');

    answerDialogs(a, true);
    await openDropdown(a);
    await a.click('.dropdown-item:has-text("工作") .dropdown-item-del');
    await flushed(a);
    await merged(b, 'the removal there', async () => (await cats(b)).join() === '生活');
    assert.deepStrictEqual((await storedNotes(b)).map((f) => [f.id, f.category]), [['n1', ''], ['n2', '生活']]);
    assert.strictEqual(host.downloads.get('notepad_categories.json'), '["生活"]', 'not written back');
    const reads = loads(host, DELETED).length;
    await merged(a, 'the other side read', async () => loads(host, DELETED).length > reads);
    assert.deepStrictEqual(await cats(a), ['生活']);

    answerDialogs(b, '工作');
    await openDropdown(b);
    await b.click('#categoryDropdownAdd');
    await flushed(b);
    await merged(a, 'made again there', async () => (await cats(a)).join() === '生活,工作');
  });

  test('a category renamed on one side is renamed on the other, with its notes', async () => {
    const cats = (page) => storedText(page, 'notepad_categories_v1').then((text) => JSON.parse(text || '[]').sort().join());
    const { a, b } = await twoProfiles([note('n1', { category: '工作' }), note('n2', { category: '生活' })],
      ['工作', '生活']);
    await eventually(async () => (await cats(b)) === '工作,生活', 'the categories restored there');

    answerDialogs(a, '项目');
    await openDropdown(a);
    await a.click('.dropdown-item:has-text("工作") .dropdown-item-rename');
    await a.evaluate(() => window.__notepad.flush());
    await merged(b, 'the rename there', async () => (await cats(b)) === '生活,项目');
    assert.deepStrictEqual((await storedNotes(b)).map((f) => [f.id, f.category]), [['n1', '项目'], ['n2', '生活']]);
  });

  test('a pin travels with its own time: no edit, no conflict, the later pin or unpin holds on both', async () => {
    const pins = async (page) => (await storedNotes(page)).map((f) => [f.id, !!f.pinned]);
    const pin = async (page, id) => {
      await rightClick(page, id);
      await page.click('#batchPinBtn');
      await page.click('#batchCancelBtn');
      await page.evaluate(() => window.__notepad.flush());
    };
    const { a, b } = await twoProfiles([note('n1', { content: '<div>one</div>' }), note('n2', { content: '<div>two</div>' })]);

    await pin(a, 'n2');
    await merged(b, 'the pin there', async () => (await pins(b)).join() === 'n1,false,n2,true');
    // Crossing: one side edits a note while the other pins it.
    await typeInto(a, 'n1', ' A');
    await pin(b, 'n1');
    await merged(a, 'the pin beside the edit', async () => (await pins(a)).join() === 'n1,true,n2,true');
    assert.deepStrictEqual(await contents(a), [['n1', '<div>one A</div>'], ['n2', '<div>two</div>']], 'no conflict copy');
    await merged(b, 'the edit beside the pin', async (list) => list[0][1] === '<div>one A</div>');
    assert.deepStrictEqual(await pins(b), [['n1', true], ['n2', true]]);

    await pin(b, 'n2');
    await merged(a, 'the unpin there', async () => (await pins(a)).join() === 'n1,true,n2,false');
  });

  test('a move in the list travels with its own time: the later move holds, beside an edit and with no conflict', async () => {
    const order = async (page) => (await contents(page)).map((f) => f[0]).join();
    const moveUp = async (page, id) => {
      await page.focus(`.file-item[data-id="${id}"]`);
      await page.keyboard.press('Alt+ArrowUp');
      await page.evaluate(() => window.__notepad.flush());
    };
    const { host, a, b } = await twoProfiles(['n1', 'n2', 'n3'].map((id) => note(id, { content: `<div>${id}</div>` })));

    await moveUp(a, 'n3');
    await moveUp(a, 'n3');
    await merged(b, 'the move there', async () => (await order(b)) === 'n3,n1,n2');
    const written = saves(host, DATA).length;
    await b.evaluate(() => window.__notepad.flush());
    assert.strictEqual(saves(host, DATA).length, written, 'the order it took is not written back');

    // Crossing: one side edits a note while the other moves another; the
    // mover's write lands last, over the editor's.
    await typeInto(b, 'n1', ' B');
    await moveUp(a, 'n2');
    await merged(b, 'the move beside the edit', async () => (await order(b)) === 'n3,n2,n1');
    await merged(a, 'the edit beside the move', async (list) => list[2][1] === '<div>n1 B</div>');
    assert.deepStrictEqual(await contents(a), await contents(b), 'both alike, no conflict copy');
  });
});
