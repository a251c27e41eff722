'use strict';
// The desktop's notes file written from the page's changes: the host holds
// the list and is sent what changed since the last write, or the whole list
// when it may not hold the page's (a failed write, a new folder, a host that
// holds nothing).
const test = require('node:test');
const assert = require('node:assert');
const { useApp, createFakeHost } = require('../drivers/harness');
const { note, openPage, eventually } = require('./fixture');
const { enterEdit } = require('./editor-fixture');
const { UPDATE_COMMAND } = require('../drivers/fake-backup-notes');

const DATA = 'notepad_data.json';
const NOTES = Array.from({ length: 30 }, (_, i) => note('n' + i, { content: '<div>body ' + i + '</div>' }));

function updates(host) {
  return host.calls.filter((c) => c.name === UPDATE_COMMAND);
}

// A profile whose notes the backup file holds already, with the start-up
// read answered and the host's calls forgotten.
async function openSeeded(app, host = createFakeHost()) {
  const text = JSON.stringify(NOTES);
  host.downloads.set(DATA, text);
  const { page, errors } = await openPage(app, { host, notes: text });
  await eventually(() => host.calls.some((c) => c.name === 'load_from_downloads' && c.args.name === 'notepad_deleted.json'),
    'the start-up read');
  await page.evaluate(() => window.__notepad.flush());
  host.calls.length = 0;
  return { host, page, errors };
}

async function typeInto(page, id, text) {
  await page.click(`.file-item[data-id="${id}"]`);
  await enterEdit(page);
  await page.keyboard.type(text);
  await page.evaluate(() => window.__notepad.flush());
}

// The file holds every note, `id`'s body holding `typed`.
function assertFileHolds(host, id, typed) {
  const file = JSON.parse(host.downloads.get(DATA));
  assert.deepStrictEqual(file.map((f) => f.id).sort(), NOTES.map((f) => f.id).sort());
  assert.ok(file.find((f) => f.id === id).content.includes(typed), 'the typed text is in the file');
}

test.describe('notes file written from changes', () => {
  const app = useApp(test);

  test('a typed character sends its note alone; the order goes with the first update only', async () => {
    const { host, page, errors } = await openSeeded(app);
    await typeInto(page, 'n7', 'x');
    await typeInto(page, 'n7', 'y');
    const sent = updates(host);
    assert.strictEqual(sent.length, 2);
    for (const call of sent) {
      assert.strictEqual(call.args.base, 'held');
      assert.deepStrictEqual(JSON.parse(call.args.written).map((f) => f.id), ['n7']);
      assert.strictEqual(call.args.deleted, '[]');
    }
    assert.ok(JSON.parse(sent[1].args.written)[0].content.includes('xy'));
    assert.deepStrictEqual(JSON.parse(sent[0].args.order), NOTES.map((f) => f.id));
    assert.strictEqual(sent[1].args.order, '');
    assert.ok(!host.calls.some((c) => c.name === 'save_to_downloads' && c.args.name === DATA));
    assertFileHolds(host, 'n7', 'xy');
    assert.deepStrictEqual(errors, []);
  });

  test('after a failed write the next one sends the whole list; a host holding nothing is sent it at once', async () => {
    const { host, page } = await openSeeded(app);
    host.reject[UPDATE_COMMAND] = 'disk full';
    await typeInto(page, 'n3', 'a');
    assert.strictEqual(await page.textContent('#toast'), '备份位置中的备份无法写入：disk full（数据仅存本地）');
    delete host.reject[UPDATE_COMMAND];
    await page.keyboard.type('b');
    await page.evaluate(() => window.__notepad.flush());
    const [, whole] = updates(host);
    assert.strictEqual(whole.args.base, 'whole');
    assert.deepStrictEqual(JSON.parse(whole.args.written).map((f) => f.id), NOTES.map((f) => f.id));
    assertFileHolds(host, 'n3', 'ab');

    // A host started anew holds nothing: the page is told so, and sends it all.
    host.heldNotes = null;
    host.calls.length = 0;
    await page.evaluate(() => { document.getElementById('toast').textContent = ''; });
    await page.keyboard.type('c');
    await page.evaluate(() => window.__notepad.flush());
    assert.deepStrictEqual(updates(host).map((c) => c.args.base), ['held', 'whole']);
    assertFileHolds(host, 'n3', 'abc');
    assert.strictEqual(await page.textContent('#toast'), '', 'nothing to tell');
  });

  test('a new backup folder is sent the whole list, and the changes after it alone', async () => {
    const { host, page } = await openSeeded(app);
    host.chooseFolder = '/mnt/备份';
    await page.evaluate(() => document.getElementById('settingsBtn').click());
    await page.evaluate(() => document.getElementById('backupFolderChangeBtn').click());
    await eventually(() => host.folders.get('/mnt/备份') && host.folders.get('/mnt/备份').has(DATA), 'the new folder written');
    assert.deepStrictEqual(updates(host).map((c) => c.args.base), ['whole']);
    assert.strictEqual(JSON.parse(host.downloads.get(DATA)).length, NOTES.length);
    await page.evaluate(() => document.getElementById('settingsMask').click());
    host.calls.length = 0;
    await typeInto(page, 'n0', 'z');
    assert.deepStrictEqual(updates(host).map((c) => [c.args.base, JSON.parse(c.args.written).length]), [['held', 1]]);
    assertFileHolds(host, 'n0', 'z');
  });
});
