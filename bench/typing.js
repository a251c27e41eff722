'use strict';
// Typing cost in headless Chromium.
//
// 1. The body's input handler with a 200 KB note open in edit mode: a letter
//    is added to the text as a keystroke would, then an input event is
//    dispatched; the figure is the time until dispatchEvent returns (all of
//    the page's input handling; the save and the snapshot run later).
//    Target: under 2 ms.
// 2. One body save with 1,000 notes of 2 KB: real keystrokes, and for each
//    debounced save the JSON serialisation of the note list and the
//    local-storage write, timed inside the page.
//
// Usage: node bench/typing.js   (NP_PAGE=path/to/assembled/index.html)

const { waitInPage } = require('../tests/drivers/harness');
const { inChromium } = require('./engines');

const BIG_BODY_BYTES = 200 * 1024; // characters of HTML, the stricter reading of "KB"
const NOTE_COUNT = 1000;
const NOTE_BYTES = 2 * 1024;
const KEYSTROKES = 300;
const SAVES = 15;

const LINE = '<div>今天的会议记录：讨论了 release 计划和预算，下周 review 设计稿。</div>';

function bodyOf(bytes) {
  let html = '';
  while (html.length < bytes) html += LINE;
  return html;
}

function note(id, content) {
  return { id, name: '', title: 'Note ' + id, content, updated: 1, category: '', trashed: false };
}

// Times each storage write of the note list together with the serialisation
// that produced it.
function instrumentSaves() {
  const stringify = JSON.stringify;
  let lastStringifyMs = 0;
  window.__benchSaves = [];
  JSON.stringify = function () {
    const t0 = performance.now();
    const out = stringify.apply(this, arguments);
    lastStringifyMs = performance.now() - t0;
    return out;
  };
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function (key, value) {
    const t0 = performance.now();
    setItem.call(this, key, value);
    if (key === 'notepad_files_v4') {
      window.__benchSaves.push({ stringify: lastStringifyMs, write: performance.now() - t0, bytes: value.length });
    }
  };
}

function stats(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { median: at(0.5), p95: at(0.95), max: sorted[sorted.length - 1] };
}

function fmt(s) {
  return `median ${s.median.toFixed(3)} ms, p95 ${s.p95.toFixed(3)} ms, max ${s.max.toFixed(3)} ms`;
}

async function openWith(browser, origin, notes, initScript) {
  const context = await browser.newContext({ viewport: { width: 1100, height: 740 } });
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  await page.goto(origin + '/blank');
  await page.evaluate((json) => localStorage.setItem('notepad_files_v4', json), JSON.stringify(notes));
  await page.goto(origin + '/index.html');
  await page.click(`.file-item[data-id="${notes[0].id}"]`);
  await page.dblclick('#contentEditor');
  await waitInPage(page, () => document.getElementById('app').classList.contains('editing'), null, 'edit mode');
  await page.keyboard.press('Control+End');
  return { context, page };
}

async function measureInputHandler(browser, origin) {
  const { context, page } = await openWith(browser, origin, [note('big', bodyOf(BIG_BODY_BYTES))]);
  const times = await page.evaluate((count) => {
    const editor = document.getElementById('contentEditor');
    const text = editor.lastChild.lastChild;
    const out = [];
    for (let i = 0; i < count; i++) {
      text.appendData('字');
      const t0 = performance.now();
      editor.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: '字' }));
      out.push(performance.now() - t0);
    }
    return out;
  }, KEYSTROKES);
  await context.close();
  return stats(times);
}

async function measureBodySave(browser, origin) {
  const notes = [];
  for (let i = 0; i < NOTE_COUNT; i++) notes.push(note('n' + i, bodyOf(NOTE_BYTES)));
  const { context, page } = await openWith(browser, origin, notes, instrumentSaves);
  await page.evaluate(() => { window.__benchSaves.length = 0; });
  for (let i = 0; i < SAVES; i++) {
    await page.keyboard.type('a');
    await waitInPage(page, (n) => window.__benchSaves.length > n, i, 'the save');
  }
  const saves = await page.evaluate(() => window.__benchSaves);
  await context.close();
  return {
    bytes: saves[0].bytes,
    stringify: stats(saves.map((s) => s.stringify)),
    write: stats(saves.map((s) => s.write)),
    total: stats(saves.map((s) => s.stringify + s.write)),
  };
}

inChromium(async (browser, origin) => {
  const input = await measureInputHandler(browser, origin);
  console.log(`input handler, 200 KB body (${KEYSTROKES} keystrokes): ${fmt(input)}  [target < 2 ms]`);
  const save = await measureBodySave(browser, origin);
  console.log(`body save, ${NOTE_COUNT} notes of 2 KB (${(save.bytes / 1e6).toFixed(2)} M characters stored), ${SAVES} saves:`);
  console.log(`  JSON serialisation:  ${fmt(save.stringify)}`);
  console.log(`  local-storage write: ${fmt(save.write)}`);
  console.log(`  both:                ${fmt(save.total)}`);
});
