'use strict';
// Note records: text of a body, display names, ids, the loaded-list rule,
// trash expiry; their storage, one record per note, moved over from the
// forms profiles kept before, and the storage-full warning.
const test = require('node:test');
const assert = require('node:assert');
const { useApp, createFakeHost, loadUnits } = require('../drivers/harness');
const {
  NOTES_KEY, CATEGORIES_KEY, note, openPage, storedText: stored, storedNotes, imageFailed, eventually,
} = require('./fixture');

const DAY = 24 * 60 * 60 * 1000;
const STORE_STUBS = `
  let categories = [];
  let backupWrites = 0;
  let toasts = [];
  function npSaveExternal() { backupWrites += 1; }
  function npSaveCategoriesExternal() {}
  function npDeletionsChanged() {}
  function forgetNoteHistory() {}
  function toast(msg) { toasts.push(msg); }
`;
const STORE_EXPORTS = [
  'htmlToText', 'firstLineOfContent', 'displayName', 'genId', 'purgeExpiredTrash',
  'loadCategories', 'normalizeFileList', 'notesText',
  'setState: (list, id) => { files = list; currentFileId = id; }',
  'setCategories: (list) => { categories = list; }',
  'getState: () => ({ files, currentFileId, categories, backupWrites })',
];

// The names under which a damaged list is kept aside.
const DAMAGED = new RegExp(`^${NOTES_KEY}_damaged_\\d+$`);

// Puts `text` into the open note's body as typing would and stores it at once.
function typeAndFlush(page, text) {
  return page.evaluate((t) => {
    const editor = document.getElementById('contentEditor');
    editor.textContent = t;
    editor.setAttribute('contenteditable', 'true');
    editor.dispatchEvent(new InputEvent('input'));
    return window.__notepad.flush();
  }, text);
}

// The keys of a store of the notes' database.
function databaseKeys(page, store = 'texts') {
  return page.evaluate((name) => new Promise((resolve) => {
    indexedDB.open('notepad').onsuccess = (e) => {
      const db = e.target.result;
      const request = db.transaction(name).objectStore(name).getAllKeys();
      request.onsuccess = () => {
        db.close();
        resolve(request.result);
      };
    };
  }), store);
}

// Makes the profile one from before any move, its list kept in the
// database as one record of its whole text, the marker saying so.
function storeListAsOneRecord(page, text) {
  return page.evaluate(([key, value]) => new Promise((resolve) => {
    indexedDB.open('notepad').onsuccess = (e) => {
      const db = e.target.result;
      const tx = db.transaction(['notes', 'texts'], 'readwrite');
      tx.objectStore('notes').clear();
      tx.objectStore('texts').delete('notepad_notes_order');
      tx.objectStore('texts').put(value, key);
      tx.oncomplete = () => {
        db.close();
        localStorage.setItem('notepad_files_home', 'indexeddb');
        resolve();
      };
    };
  }), [NOTES_KEY, text]);
}

test.describe('note store helpers', () => {
  const app = useApp(test);
  let page;

  // The context closes with the browser at the end of the file.
  test.before(async () => {
    ({ page } = await app.open({ beforeLoad: (p) => p.clock.setFixedTime(new Date('2026-03-01T00:00:00Z')) }));
    await loadUnits(page, ['util.js', 'clean-html.js', 'notes-db.js', 'note-changes.js', 'store.js', 'backup-merge.js', 'backup-state.js'],
      STORE_EXPORTS, STORE_STUBS);
  });

  test('htmlToText turns blocks and breaks into lines', async () => {
    const cases = [
      ['', ''],
      [null, ''],
      ['a<br>b', 'a\nb'],
      ['<div>a</div><div>b</div>', 'a\nb'],
      ['<p>a</p><p></p><p>b</p>', 'a\nb'],
      ['<div>a</div><div><br></div><div><br></div><div><br></div><div>b</div>', 'a\n\nb'],
      ['<h2>T</h2><ul><li>x</li><li>y</li></ul>', 'T\nx\ny'],
      ['<div>\u200B</div>tail', 'tail'],
      ['<span>a\u200Bb</span>  c ', 'ab  c '],
      ['<br><br>x<br><br>', 'x'],
      ['<!-- note -->x<b>y</b>', 'xy'],
    ];
    for (const [html, text] of cases) {
      assert.strictEqual(await page.evaluate((h) => window.__units.htmlToText(h), html), text, JSON.stringify(html));
    }
  });

  test('htmlToText never runs handlers in the body', async () => {
    await page.evaluate(() => window.__units.htmlToText('<img src="x:" onerror="window.__ran = 1">text'));
    await imageFailed(page, 'x:');
    assert.strictEqual(await page.evaluate(() => window.__ran), undefined);
  });

  test('display names fall back from title to first line to name', async () => {
    const line41 = 'x'.repeat(41);
    const cases = [
      [{ title: '  标题 ', content: 'body', name: 'n' }, '标题'],
      [{ title: '   ', content: '<div><br></div>', name: '' }, '未命名'],
      [{ title: '', content: '<div>   </div><div>second</div>', name: 'n' }, 'second'],
      [{ title: '', content: `<div>${line41}</div>`, name: '' }, 'x'.repeat(40)],
      [{ title: '', content: '', name: ' 新记事 ' }, '新记事'],
      // Long bodies: the first line is read from the body's start, never cut short.
      [{ title: '', content: `<div>${' '.repeat(4090)}第一行</div><div>二</div>`, name: '' }, '第一行'],
      [{ title: '', content: `<div><img src="data:image/png;base64,${'A'.repeat(300000)}"></div><div>之后</div>`, name: '' }, '之后'],
      [{ title: '', content: `<div><b>${'长'.repeat(5000)}</b></div>`, name: '' }, '长'.repeat(40)],
      [{}, '未命名'],
    ];
    for (const [f, name] of cases) {
      assert.strictEqual(await page.evaluate((x) => window.__units.displayName(x), f), name, JSON.stringify(f));
    }
  });

  test('the list text is exactly the JSON of the list, also after bodies and their pictures change', async () => {
    const same = await page.evaluate(async () => {
      const u = window.__units;
      const list = [
        { id: 'a', title: '甲 "引号" \\ \n', content: '<div>正文\u2028</div>', updated: 1, pinned: true },
        { id: 'b', content: '\ud800 lone', updated: NaN, extra: { nested: [1, null] }, gone: undefined },
        { id: 'c', content: null, title: 'no body' },
        { content: 'content first', id: 'd' },
        // Pictures, the same one twice, with text to escape right beside them.
        { id: 'e', content: '"\\\ud800<img src="data:image/png;base64,AAAA+/==">\n<img src="data:image/jpeg;base64,QUJD">' +
          '\u2028<img src="data:image/png;base64,AAAA+/==">\ud83ddata:image/png;base64,QQ==\ude00' },
      ];
      const checks = [];
      const check = async () => {
        u.setState(list, null);
        const json = JSON.stringify(list);
        checks.push(u.notesText() === json);
      };
      await check();
      list[0].content += '<div>typed</div>';
      list[1].title = 'renamed';
      await check();
      list[3] = { ...list[3] };
      list[3].content = 'another record, another body';
      await check();
      list[4].content = list[4].content.replace('<img src="data:image/jpeg;base64,QUJD">', '"typed"') +
        '<img src="data:image/gif;base64,R0lG">';
      await check();
      u.setState([], null);
      await check();
      return checks;
    });
    assert.deepStrictEqual(same, [true, true, true, true, true]);
  });

  test('ids carry the time and five base-36 characters', async () => {
    const ids = await page.evaluate(() => [window.__units.genId(), window.__units.genId(), Date.now()]);
    const now = ids.pop();
    for (const id of ids) assert.match(id, new RegExp(`^f_${now}_[0-9a-z]{1,5}$`));
    assert.notStrictEqual(ids[0], ids[1]);
  });

  test('the loaded-list rule drops records without id and fixes category and trashed', async () => {
    const cases = [
      [null, []],
      [{ id: 'a' }, []],
      [[null, {}, { id: '' }, 0, 'x', { id: 'a', title: 't', extra: 1 }],
        [{ id: 'a', title: 't', extra: 1, category: '', trashed: false }]],
      [[{ id: 'b', category: 5, trashed: 'yes' }, { id: 'c', category: 'Work', trashed: 0 }],
        [{ id: 'b', category: '', trashed: true }, { id: 'c', category: 'Work', trashed: false }]],
    ];
    for (const [value, expected] of cases) {
      assert.deepStrictEqual(await page.evaluate((v) => window.__units.normalizeFileList(v), value), expected);
    }
  });

  test('purge removes notes past ten days in the trash and moves the open note', async () => {
    const result = await page.evaluate((day) => {
      const u = window.__units;
      const now = Date.now();
      u.setState([
        { id: 'exact', trashed: true, trashedAt: now - 10 * day },
        { id: 'over', trashed: true, trashedAt: now - 10 * day - 1 },
        { id: 'nostamp', trashed: true },
        { id: 'live', trashed: false, trashedAt: now - 30 * day },
      ], 'over');
      u.purgeExpiredTrash();
      return u.getState();
    }, DAY);
    assert.deepStrictEqual(result.files.map((f) => f.id), ['exact', 'nostamp', 'live']);
    assert.strictEqual(result.currentFileId, 'exact', 'the first remaining note, though in the trash');
    assert.strictEqual(result.backupWrites, 1);

    const untouched = await page.evaluate(() => {
      const u = window.__units;
      u.setState([{ id: 'a', trashed: true, trashedAt: Date.now() }], 'a');
      u.purgeExpiredTrash();
      return u.getState();
    });
    assert.strictEqual(untouched.currentFileId, 'a');
    assert.strictEqual(untouched.backupWrites, 1, 'nothing removed, nothing saved');

    const emptied = await page.evaluate((day) => {
      const u = window.__units;
      u.setState([{ id: 'a', trashed: true, trashedAt: Date.now() - 11 * day }], 'a');
      u.purgeExpiredTrash();
      return u.getState();
    }, DAY);
    assert.deepStrictEqual([emptied.files, emptied.currentFileId], [[], null]);
  });

  test('categories load only from a stored array of names', async () => {
    const cases = [
      [null, ['keep']],
      ['{bad', ['keep']],
      ['{"a":1}', ['keep']],
      ['["Work","",3,null,"Home"]', ['Work', 'Home']],
      ['[]', []],
    ];
    for (const [raw, expected] of cases) {
      const got = await page.evaluate(([key, r]) => {
        if (r === null) localStorage.removeItem(key);
        else localStorage.setItem(key, r);
        const u = window.__units;
        u.setCategories(['keep']);
        u.loadCategories();
        return u.getState().categories;
      }, [CATEGORIES_KEY, raw]);
      assert.deepStrictEqual(got, expected, String(raw));
    }
  });
});

test.describe('local persistence', () => {
  const app = useApp(test);

  test('a damaged list loads normalised and is backed up in that form', async () => {
    const host = createFakeHost();
    const list = [null, {}, { id: '' }, { id: 'a', title: 'A', category: 7, trashed: 'y', updated: 1 }];
    const { page, context } = await openPage(app, { host, notes: list });
    await eventually(() => host.downloads.has('notepad_data.json'), 'backup write');
    assert.deepStrictEqual(JSON.parse(host.downloads.get('notepad_data.json')),
      [{ id: 'a', title: 'A', category: '', trashed: true, updated: 1 }]);
    await context.close();
  });

  test('the legacy key is read when nothing else holds notes, moved to records, and stays unchanged', async () => {
    const legacy = JSON.stringify([{ id: 'old', title: '旧记事', content: '', updated: 1 }]);
    const { page, context } = await app.open({ storage: { notepad_files_v3: legacy } });
    await page.waitForSelector('.file-item[data-id="old"]');
    await page.click('#newFileBtn');
    await eventually(async () => (await storedNotes(page)).length === 2, 'the new note stored');
    assert.deepStrictEqual((await storedNotes(page)).map((f) => f.id).slice(-1), ['old']);
    assert.strictEqual(await stored(page), null);
    assert.strictEqual(await stored(page, 'notepad_files_v3'), legacy);
    await context.close();
  });

  test('a damaged current list is kept aside, told, and does not fall back to the legacy key', async () => {
    const legacy = JSON.stringify([{ id: 'old', title: '旧记事' }]);
    for (const damaged of ['[{"id":"a","title":"半截', '{"id":"a"}']) {
      const { page, context } = await openPage(app, { notes: damaged, extra: { notepad_files_v3: legacy } });
      const current = await eventually(async () => (await storedNotes(page)).length && storedNotes(page), 'first note stored');
      assert.strictEqual(current.length, 1);
      assert.strictEqual(current[0].name, '新记事');
      const aside = await page.evaluate((pattern) => Object.keys(localStorage)
        .filter((k) => new RegExp(pattern).test(k)).map((k) => localStorage.getItem(k)), DAMAGED.source);
      assert.deepStrictEqual(aside, [damaged]);
      assert.strictEqual(await page.textContent('#toast'), '本地记事数据已损坏，原内容已另行保留');
      await context.close();
    }
  });

  test('notes trashed exactly ten days ago stay, a millisecond more goes at load', async () => {
    const now = Date.parse('2026-03-01T00:00:00Z');
    const list = [
      { id: 'keep', title: 'K', trashed: true, trashedAt: now - 10 * DAY },
      { id: 'gone', title: 'G', trashed: true, trashedAt: now - 10 * DAY - 1 },
      { id: 'live', title: 'L' },
    ];
    const { page, context } = await openPage(app, { notes: list, time: now });
    await page.waitForSelector('.file-item[data-id="live"]');
    await eventually(async () => (await storedNotes(page)).length === 2, 'the purge stored');
    assert.deepStrictEqual((await storedNotes(page)).map((f) => f.id), ['keep', 'live']);
    await context.close();
  });

  test('a database that cannot be opened: the warning, the backup still written, the old copy kept to move later', async () => {
    const host = createFakeHost();
    const { page, context } = await openPage(app, {
      host,
      notes: [{ id: 'a', title: 'A' }],
      initScript: () => { IDBFactory.prototype.open = () => { throw new DOMException('refused', 'UnknownError'); }; },
    });
    await page.waitForSelector('.file-item[data-id="a"]');
    await page.click('#newFileBtn');
    await page.waitForSelector('#toast.show');
    assert.strictEqual(await page.textContent('#toast'), '存储空间不足，保存失败');
    await eventually(() => host.downloads.has('notepad_data.json') && JSON.parse(host.downloads.get('notepad_data.json')).length === 2,
      'backup of both notes');
    assert.strictEqual(await stored(page), JSON.stringify([{ id: 'a', title: 'A' }]));
    assert.strictEqual(await stored(page, 'notepad_files_home'), null);
    await context.close();
  });

  // Both forms profiles kept before: the list in local storage, and the
  // list as one record of the database (a collection past the quota).
  test('a list from before moves to one record per note, also when the marker is lost, and comes back', async () => {
    const list = [note('a', { content: '甲' }), note('b', { pinned: true }), note('c', { trashed: true, trashedAt: Date.now() })];
    const oneRecord = async (page) => storeListAsOneRecord(page, JSON.stringify(list));
    // The marker cannot be written at the first start: the page is gone
    // after the records were written and before the marker reached the disk.
    const cutShort = () => {
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function (key, value) {
        if (key === 'notepad_files_home' && value === 'records' && !sessionStorage.getItem('second start')) throw new Error('gone');
        return setItem.call(this, key, value);
      };
    };
    for (const [what, seed, initScript] of [
      ['local storage', {}, undefined],
      ['one database record', { after: oneRecord }, undefined],
      ['local storage, the marker lost', {}, cutShort],
    ]) {
      const host = createFakeHost();
      const { page, context } = await openPage(app, { host, notes: seed.after ? [note('z')] : list, initScript });
      if (seed.after) {
        await page.waitForSelector('.file-item[data-id="z"]');
        await page.evaluate(() => window.__notepad.flush());
        await seed.after(page);
        host.downloads.clear(); // the first start's backup would bring its note back
        await page.reload();
      }
      await page.waitForSelector('.file-item[data-id="a"]');
      if (initScript) {
        assert.strictEqual(await stored(page, 'notepad_files_home'), null, what);
        await page.evaluate(() => sessionStorage.setItem('second start', '1'));
        await page.reload();
        await page.waitForSelector('.file-item[data-id="a"]');
      }
      await eventually(() => stored(page, 'notepad_files_home'), what + ': the marker');
      assert.strictEqual(await stored(page, 'notepad_files_home'), 'records', what);
      assert.deepStrictEqual(await storedNotes(page), list, what);
      assert.strictEqual(await stored(page), null, what + ': no older copy in local storage');
      assert.ok(!(await databaseKeys(page)).includes(NOTES_KEY), what + ': no older copy in the database');
      host.downloads.clear(); // only the records can give the notes back
      await page.reload();
      await page.waitForSelector('.file-item[data-id="a"]');
      assert.deepStrictEqual(await page.$$eval('.file-item', (rows) => rows.map((r) => r.dataset.id)), ['b', 'a'], what);
      await context.close();
    }
  });

  test('a save writes the note that changed, and the order only when it changed', async () => {
    const countPuts = () => {
      window.__puts = [];
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (value, key) {
        window.__puts.push([this.name, key, typeof value === 'string' ? value.length : -1]);
        return put.apply(this, arguments);
      };
    };
    const list = Array.from({ length: 50 }, (_, i) => note('n' + i, { content: 'x'.repeat(2000) }));
    const { page, context } = await openPage(app, { notes: list, initScript: countPuts });
    await page.waitForSelector('.file-item[data-id="n0"]');
    await eventually(() => stored(page, 'notepad_files_home'), 'the move');
    await page.click('.file-item[data-id="n3"]');
    const typed = await page.evaluate(async () => {
      window.__puts = [];
      const editor = document.getElementById('contentEditor');
      editor.setAttribute('contenteditable', 'true');
      editor.textContent = 'typed';
      editor.dispatchEvent(new InputEvent('input'));
      await window.__notepad.flush();
      const puts = window.__puts;
      window.__puts = [];
      document.getElementById('newFileBtn').click();
      await window.__notepad.flush();
      return [puts, window.__puts.map(([store, key]) => store + (key === 'notepad_notes_order' ? ':order' : ''))];
    });
    assert.deepStrictEqual(typed[0].map(([store, key]) => [store, key]), [['notes', 'n3']]);
    assert.ok(typed[0][0][2] < 200, 'the note, not the collection: ' + typed[0][0][2]);
    assert.deepStrictEqual(typed[1].sort(), ['notes', 'texts:order']);
    assert.strictEqual((await storedNotes(page)).find((f) => f.id === 'n3').content, 'typed');
    await context.close();
  });

  test('the page\'s flush settles only after the database write it made', async () => {
    const countWrites = () => {
      window.__dbWrites = 0;
      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (names, mode) {
        const tx = transaction.apply(this, arguments);
        if (mode === 'readwrite') tx.addEventListener('complete', () => { window.__dbWrites += 1; });
        return tx;
      };
    };
    const { page, context } = await app.open({ storage: { notepad_files_home: 'records' }, initScript: countWrites });
    await page.waitForSelector('.file-item');
    await eventually(() => page.evaluate(() => window.__dbWrites > 0), 'the first note stored');
    const stored = await page.evaluate(async () => {
      const before = window.__dbWrites;
      document.getElementById('newFileBtn').click();
      await window.__notepad.flush();
      return window.__dbWrites > before;
    });
    assert.strictEqual(stored, true);
    await context.close();
  });

  test('a list from before gone or damaged in the database: the backup restores, damaged text is kept aside', async () => {
    for (const record of [undefined, '[{"id":"a","title":"半截']) {
      const host = createFakeHost();
      host.downloads.set('notepad_data.json', JSON.stringify([note('b', { updated: 5 })]));
      const { page, context } = await app.open({ host, storage: { notepad_files_home: 'indexeddb' } });
      await page.waitForSelector('.file-item[data-id="b"]');
      if (record !== undefined) {
        await storeListAsOneRecord(page, record);
        await page.reload();
        await page.waitForSelector('.file-item[data-id="b"]');
        const aside = await databaseKeys(page);
        assert.ok(aside.some((k) => DAMAGED.test(k)), String(aside));
      }
      await context.close();
    }
  });
});
