'use strict';
// The settings row "备份位置": the desktop host's backup folder shown,
// changed through its chooser and set back to Downloads.
const test = require('node:test');
const assert = require('node:assert');
const { useApp, createFakeHost } = require('../drivers/harness');
const { note, openPage, eventually } = require('./fixture');
const { writtenFile } = require('../drivers/fake-backup-notes');

const DATA = 'notepad_data.json';
const CATS = 'notepad_categories.json';

function rowState(page) {
  return page.evaluate(() => ({
    hidden: document.getElementById('backupFolderRow').hidden,
    folder: document.getElementById('backupFolderPath').textContent,
    resetHidden: document.getElementById('backupFolderResetBtn').hidden,
  }));
}

async function openSettingsOn(page) {
  await page.evaluate(() => document.getElementById('settingsBtn').click());
}

function click(page, id) {
  return page.evaluate((i) => document.getElementById(i).click(), id);
}

function savedNames(host, since) {
  return host.calls.slice(since).map(writtenFile).filter((name) => name !== null);
}

// Opens over one note with the start-up write done.
async function openWithBackup(app, host) {
  const opened = await openPage(app, { host, notes: [note('n1')] });
  await eventually(() => host.downloads.has(DATA) && host.downloads.has(CATS), 'start-up write');
  return opened;
}

test.describe('backup folder row', () => {
  const app = useApp(test);

  test('shows only where the host answers for its folder', async () => {
    const older = createFakeHost();
    older.reject.backup_folder = 'command backup_folder not found';
    // [host, what the row shows]
    const cases = [
      [null, { hidden: true, folder: '', resetHidden: false }],
      [older, { hidden: true, folder: '', resetHidden: false }],
      [createFakeHost(), { hidden: false, folder: '/fake/Downloads', resetHidden: true }],
    ];
    for (const [host, expected] of cases) {
      const { page, context } = await openPage(app, { host, notes: [note('n1')] });
      await openSettingsOn(page);
      if (host) await eventually(() => host.calls.some((c) => c.name === 'backup_folder'), 'asked');
      await page.evaluate(() => new Promise((r) => setTimeout(r, 50)));
      assert.deepStrictEqual(await rowState(page), expected, host ? 'host' : 'no host');
      await context.close();
    }
  });

  test('the notes reach a folder chosen though unchanged since their last write, and the row shows it', async () => {
    const host = createFakeHost();
    const { page, errors } = await openWithBackup(app, host);
    await openSettingsOn(page);
    await eventually(async () => !(await rowState(page)).hidden, 'row shown');

    host.chooseFolder = '/mnt/共享/备份';
    await click(page, 'backupFolderChangeBtn');
    const chosen = host.folders.get('/mnt/共享/备份');
    await eventually(() => chosen && chosen.has(DATA), 'written to the chosen folder');
    assert.deepStrictEqual(JSON.parse(chosen.get(DATA)).map((n) => n.id), ['n1']);
    assert.deepStrictEqual(await rowState(page), { hidden: false, folder: '/mnt/共享/备份', resetHidden: false });

    await click(page, 'backupFolderResetBtn');
    await eventually(async () => (await rowState(page)).resetHidden, 'Downloads again');
    assert.deepStrictEqual(await rowState(page), { hidden: false, folder: '/fake/Downloads', resetHidden: true });
    assert.deepStrictEqual(errors, []);
  });

  test('a chooser closed without a choice changes nothing quietly; a failure is told', async () => {
    const host = createFakeHost();
    const { page } = await openWithBackup(app, host);
    await openSettingsOn(page);
    await eventually(async () => !(await rowState(page)).hidden, 'row shown');
    const since = host.calls.length;
    await click(page, 'backupFolderChangeBtn');
    await eventually(() => host.calls.some((c) => c.name === 'choose_backup_folder'), 'chooser asked');
    await page.evaluate(() => new Promise((r) => setTimeout(r, 100)));
    assert.strictEqual(await page.$eval('#toast', (t) => t.classList.contains('show')), false);
    assert.deepStrictEqual(savedNames(host, since), []);

    host.reject.choose_backup_folder = '文件夹名无法保存到配置';
    await click(page, 'backupFolderChangeBtn');
    const told = await eventually(() => page.$eval('#toast', (t) => t.classList.contains('show') && t.textContent));
    assert.strictEqual(told, '无法更改备份位置：文件夹名无法保存到配置');
    assert.deepStrictEqual(await rowState(page), { hidden: false, folder: '/fake/Downloads', resetHidden: true });
  });
});
