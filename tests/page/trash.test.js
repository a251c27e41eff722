'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { useApp } = require('../drivers/harness');
const {
  note, storedNotes, openSidebar, listed, listedIds, dropdownRows, openDropdown, chooseFilter,
  rightClick, hasRootClass, answerDialogs, toastText,
} = require('./sidebar-fixture');

const DAY = 86400000;
const TEN_DAYS = 10 * DAY;
const NOW = Date.UTC(2026, 5, 1, 12);

// Records every sound the page starts instead of playing it.
function audioSpy() {
  window.__sounds = [];
  window.Audio = function (src) {
    return {
      src,
      volume: 1,
      play() {
        window.__sounds.push({ src: this.src, volume: this.volume });
        return Promise.reject(new Error('playback refused'));
      },
    };
  };
}

const sounds = (page) => page.evaluate(() => window.__sounds);
const trashed = (at, fields = {}) => ({ trashed: true, trashedAt: at, ...fields });

test.describe('trash view', () => {
  const app = useApp(test);

  test('the countdown shows the whole days left, never below zero', async () => {
    const notes = [
      note('new', trashed(NOW)),
      note('late', trashed(NOW - 9.5 * DAY)),
      note('due', trashed(NOW - TEN_DAYS)),
      note('live'),
    ];
    const { page, context } = await openSidebar(app, { notes, time: NOW });
    await page.click('.file-item[data-id="live"]');
    assert.strictEqual(await page.isVisible('#trashCountdown'), false);
    await chooseFilter(page, '废纸篓');
    // Exactly ten days in the trash is not yet past the limit.
    assert.deepStrictEqual(await listedIds(page), ['new', 'late', 'due']);
    for (const [id, text] of [['new', '10 天后自动删除'], ['late', '1 天后自动删除'], ['due', '0 天后自动删除']]) {
      await page.click(`.file-item[data-id="${id}"]`);
      assert.strictEqual(await page.textContent('#trashCountdown'), text);
      assert.strictEqual(await page.isVisible('#trashCountdown'), true);
    }
    await context.close();
  });

  test('nothing can be created or edited while the trash is listed', async () => {
    const notes = [note('a', { content: 'alpha' }), note('t', trashed(Date.now()))];
    const { page, context } = await openSidebar(app, { notes });
    await page.click('.file-item[data-id="a"]');
    await page.dblclick('#contentEditor');
    assert.strictEqual(await hasRootClass(page, 'editing'), true);

    await chooseFilter(page, '废纸篓');
    assert.strictEqual(await hasRootClass(page, 'editing'), false);
    assert.strictEqual(await hasRootClass(page, 'trash-view'), true);
    assert.strictEqual(await page.isDisabled('#newFileBtn'), true);
    assert.ok(await page.evaluate(() => document.getElementById('newFileBtn').classList.contains('disabled')));
    await page.click('.file-item[data-id="t"]');
    await page.dblclick('#contentEditor');
    assert.strictEqual(await hasRootClass(page, 'editing'), false);

    await chooseFilter(page, '所有');
    assert.strictEqual(await hasRootClass(page, 'trash-view'), false);
    assert.strictEqual(await page.isDisabled('#newFileBtn'), false);
    assert.ok(!(await page.evaluate(() => document.getElementById('newFileBtn').classList.contains('disabled'))));
    await context.close();
  });

  test('restoring keeps category, pin, place and trashedAt, and closes the open note', async () => {
    const at = Date.now() - DAY;
    const notes = [note('a'), note('t', trashed(at, { category: '工作', pinned: true })), note('b'), note('u', trashed(at))];
    const { page, context } = await openSidebar(app, { notes, categories: ['工作'] });
    await chooseFilter(page, '废纸篓');
    await page.click('.file-item[data-id="t"]');
    await rightClick(page, 't');
    assert.strictEqual(await page.isVisible('#batchRestoreBtn'), true);
    assert.strictEqual(await page.isVisible('#batchDeleteBtn'), false);
    await page.click('#batchRestoreBtn');

    assert.strictEqual(await toastText(page), '已恢复 1 条');
    assert.strictEqual(await hasRootClass(page, 'selecting'), false);
    assert.strictEqual(await hasRootClass(page, 'no-note'), true);
    assert.strictEqual(await hasRootClass(page, 'trash-view'), true);
    assert.deepStrictEqual(await listedIds(page), ['u']);
    const stored = await storedNotes(page);
    assert.deepStrictEqual(stored.map((f) => f.id), ['a', 't', 'b', 'u']);
    const t = stored[1];
    assert.deepStrictEqual([t.trashed, t.trashedAt, t.category, t.pinned], [false, at, '工作', true]);
    await chooseFilter(page, '所有');
    assert.deepStrictEqual(await listedIds(page), ['t', 'a', 'b']);
    await context.close();
  });
});

test.describe('deleting for good', () => {
  const app = useApp(test);

  test('always asks, even for one note with the bulk warning off, and plays the sound', async () => {
    const notes = [note('a'), note('t', trashed(Date.now())), note('u', trashed(Date.now()))];
    const { page, context } = await openSidebar(app, { notes, settings: { bulkDeleteWarn: false }, initScript: audioSpy });
    const messages = answerDialogs(page, [null, true]);
    await chooseFilter(page, '废纸篓');
    await page.click('.file-item[data-id="u"]');
    await rightClick(page, 't');

    await page.click('#batchPurgeBtn');
    assert.deepStrictEqual(messages, ['彻底删除选中的 1 条记事？此操作不可恢复。']);
    assert.deepStrictEqual((await storedNotes(page)).map((f) => f.id), ['a', 't', 'u']);
    assert.strictEqual(await hasRootClass(page, 'selecting'), true);
    assert.deepStrictEqual(await sounds(page), []);

    await page.click('#batchPurgeBtn');
    assert.strictEqual(messages.length, 2);
    assert.deepStrictEqual((await storedNotes(page)).map((f) => f.id), ['a', 'u']);
    assert.strictEqual(await toastText(page), '已彻底删除 1 条');
    assert.strictEqual(await hasRootClass(page, 'selecting'), false);
    // The open note was not among the deleted ones; the batch action closes it anyway.
    assert.strictEqual(await hasRootClass(page, 'no-note'), true);
    // ... and no row is left marked as the open note.
    assert.deepStrictEqual((await listed(page)).map((r) => [r.id, r.classes]), [['u', []]]);
    const played = await sounds(page);
    assert.strictEqual(played.length, 1);
    assert.strictEqual(played[0].volume, 0.5);
    await context.close();
  });

  test('deleting the last note leaves no note and creates none', async () => {
    const { page, context } = await openSidebar(app, { notes: [note('t', trashed(Date.now()))] });
    answerDialogs(page, [true]);
    await chooseFilter(page, '废纸篓');
    await page.click('.file-item[data-id="t"]');
    await rightClick(page, 't');
    await page.click('#batchPurgeBtn');
    assert.deepStrictEqual(await storedNotes(page), []);
    assert.strictEqual(await hasRootClass(page, 'no-note'), true);
    await chooseFilter(page, '所有');
    assert.deepStrictEqual(await listed(page), []);
    assert.deepStrictEqual(await storedNotes(page), []);
    await context.close();
  });

  test('the sound is a 50 ms, 880 Hz fading sine as 16-bit mono WAV at 44.1 kHz', async () => {
    const { page, context } = await openSidebar(app, { notes: [note('t', trashed(Date.now()))], initScript: audioSpy });
    answerDialogs(page, [true]);
    await chooseFilter(page, '废纸篓');
    await rightClick(page, 't');
    await page.click('#batchPurgeBtn');
    const [{ src }] = await sounds(page);
    const prefix = 'data:audio/wav;base64,';
    assert.ok(src.startsWith(prefix));
    const wav = Buffer.from(src.slice(prefix.length), 'base64');
    const samples = 2205;
    assert.strictEqual(wav.length, 44 + samples * 2);
    assert.deepStrictEqual(
      [wav.toString('ascii', 0, 4), wav.readUInt32LE(4), wav.toString('ascii', 8, 16), wav.readUInt32LE(16)],
      ['RIFF', 36 + samples * 2, 'WAVEfmt ', 16]);
    assert.deepStrictEqual(
      [wav.readUInt16LE(20), wav.readUInt16LE(22), wav.readUInt32LE(24), wav.readUInt32LE(28), wav.readUInt16LE(32), wav.readUInt16LE(34)],
      [1, 1, 44100, 88200, 2, 16]);
    assert.deepStrictEqual([wav.toString('ascii', 36, 40), wav.readUInt32LE(40)], ['data', samples * 2]);
    const pcm = Array.from({ length: samples }, (_, i) => wav.readInt16LE(44 + i * 2));
    // Sign changes give the pitch: two per period.
    let crossings = 0;
    for (let i = 1; i < samples; i++) if ((pcm[i - 1] < 0) !== (pcm[i] < 0)) crossings++;
    const hz = crossings / 2 / 0.05;
    assert.ok(Math.abs(hz - 880) < 20, `pitch ${hz} Hz`);
    // Loudest at the start (six tenths of full scale), fading to silence.
    const peaks = [0, 1, 2, 3, 4].map((k) => Math.max(...pcm.slice(k * 441, (k + 1) * 441).map(Math.abs)));
    assert.ok(peaks[0] > 0.5 * 32767 && peaks[0] <= 0.6 * 32767 + 1, `first peak ${peaks[0]}`);
    peaks.slice(1).forEach((p, k) => assert.ok(p < peaks[k], `peaks fall: ${peaks}`));
    assert.ok(Math.max(...pcm.slice(-22).map(Math.abs)) < 0.01 * 32767, 'ends in silence');
    await context.close();
  });
});

test.describe('trash switched off', () => {
  const app = useApp(test);

  test('earlier trashed notes are hidden everywhere and still expire', async () => {
    const notes = [
      note('n', { category: '工作' }),
      note('recent', trashed(NOW - DAY, { category: '工作' })),
      note('old', trashed(NOW - TEN_DAYS - 1)),
    ];
    const { page, context } = await openSidebar(app, {
      notes, categories: ['工作'], settings: { trashEnabled: false }, time: NOW,
    });
    assert.deepStrictEqual(await listedIds(page), ['n']);
    await openDropdown(page);
    assert.deepStrictEqual((await dropdownRows(page)).map((r) => r.label), ['所有', '工作']);
    await chooseFilter(page, '工作');
    assert.deepStrictEqual(await listedIds(page), ['n']);
    assert.deepStrictEqual((await storedNotes(page)).map((f) => f.id), ['n', 'recent']);
    await context.close();
  });
});
