'use strict';
// Note-list rendering speed in headless Chromium, at 1,000 and 10,000 notes
// with bodies of about 2 KB of mixed Chinese and Latin text.
//
// Measured (each from the triggering event to the end of the forced layout of
// the list, median of several runs):
//   - one search keystroke in standard mode (names only),
//   - the same keystroke in simple mode (names, then bodies),
//   - opening the trash view from the filter drop-down,
//   - the second keystroke of the search in standard mode, for reference,
//   - clearing the search box (every note listed again), for reference.
// Each figure is printed beside its floor: building the same number of bare
// rows (same row markup, no filtering, no highlighting, no handlers) into the
// same list, in the same page, from the same starting list. The last column is
// the median of the per-run ratios of render to floor; the goal is 2x or less.
//
// Usage: node bench/list-render.js   (NP_PAGE=path/to/assembled/index.html)

const { waitInPage } = require('../tests/drivers/harness');
const { inChromium } = require('./engines');
const { makeNotes, storageShim, median } = require('./bench-notes');

const SIZES = [1000, 10000];
const RUNS = 9;
const KEYWORD = '记';
const NEXT_KEYWORD = '记录';
const FRAME_MS = 1000 / 60;
const TRASHED_SHARE = 0.2;

// Runs in the page: times one operation and the bare-row floor for the rows it
// left in the list.
function pageHelpers() {
  // Init scripts run before the document is parsed: look elements up late.
  const el = (id) => document.getElementById(id);
  const settle = () => el('fileList').scrollHeight;

  function type(text) {
    const search = el('searchInput');
    search.value = text;
    search.dispatchEvent(new Event('input', { bubbles: true }));
  }

  function chooseFilter(label) {
    el('categorySelectBtn').click();
    const rows = Array.from(document.querySelectorAll('#categoryDropdownList .dropdown-item'));
    const row = rows.find((r) => r.textContent.replace('×', '') === label);
    const t0 = performance.now();
    row.click();
    settle();
    return performance.now() - t0;
  }

  function timeTyping(text) {
    const t0 = performance.now();
    type(text);
    settle();
    return performance.now() - t0;
  }

  function bareFloor(names) {
    const t0 = performance.now();
    let html = '';
    for (let i = 0; i < names.length; i++) {
      html += '<div class="file-item" data-id="f' + i + '"><div class="check-box"></div><div class="file-icon">\u{1F4C4}</div>' +
        '<div class="file-name" title="' + names[i] + '">' + names[i] + '</div></div>';
    }
    el('fileList').innerHTML = html;
    settle();
    return performance.now() - t0;
  }

  const listedNames = () => Array.from(el('fileList').querySelectorAll('.file-item .file-name'), (row) => row.title);

  window.__bench = { type, chooseFilter, timeTyping, bareFloor, listedNames };
}


// Runs `op` RUNS times after `reset`, each run followed by one floor run from
// the same starting list (so both remove the same rows before building), and
// under the same load on the machine. The first run is reported apart, since
// it fills the page's caches of names and body text.
async function measure(page, reset, op, arg) {
  const times = [];
  const floors = [];
  let names = [];
  for (let i = 0; i < RUNS; i++) {
    await page.evaluate(reset, arg);
    times.push(await page.evaluate(op, arg));
    if (i === 0) names = await page.evaluate(() => window.__bench.listedNames());
    await page.evaluate(reset, arg);
    floors.push(await page.evaluate((n) => window.__bench.bareFloor(n), names));
  }
  // Each run and its floor ran back to back, so their ratio is steadier than
  // either time on a busy machine.
  const ratio = median(times.slice(1).map((t, i) => t / floors[i + 1]));
  return { first: times[0], median: median(times.slice(1)), floor: median(floors), ratio, rows: names.length };
}

async function openWith(browser, origin, notes, mode) {
  const context = await browser.newContext({ viewport: { width: 1100, height: 740 } });
  const stored = {
    notepad_files_v4: JSON.stringify(notes),
    notepad_settings_v1: JSON.stringify({ mode, autoSelectFirst: false }),
  };
  await context.addInitScript(storageShim, stored);
  await context.addInitScript(pageHelpers);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(origin + '/index.html');
  await waitInPage(page, (n) => document.querySelectorAll('#fileList .file-item').length > n / 2, notes.length, 'the rows', 180000);
  if (errors.length) throw new Error('page errors: ' + errors.join('; '));
  return { context, page };
}

function line(label, r) {
  return [
    label.padEnd(34),
    String(r.rows).padStart(6) + ' rows',
    (r.median.toFixed(2) + ' ms').padStart(11),
    ('first ' + r.first.toFixed(2) + ' ms').padStart(17),
    ('floor ' + r.floor.toFixed(2) + ' ms').padStart(17),
    (r.ratio.toFixed(2) + 'x').padStart(7),
  ].join('  ');
}

inChromium(async (browser, origin) => {
  console.log('note list rendering, headless Chromium; median of ' + (RUNS - 1) +
    ' warm runs, first (cold) run apart; keystroke "' + KEYWORD + '", then "' + NEXT_KEYWORD + '"');
  for (const size of SIZES) {
    const notes = makeNotes(size, TRASHED_SHARE);
    const kb = Math.round(notes.reduce((n, f) => n + f.content.length, 0) / size / 10.24) / 100;
    console.log(`\n${size} notes (${Math.round(size * (1 - TRASHED_SHARE))} or so outside the trash, bodies ~${kb} K characters)`);

    const std = await openWith(browser, origin, notes, 'standard');
    const keyStd = await measure(std.page, () => window.__bench.type(''), (kw) => window.__bench.timeTyping(kw), KEYWORD);
    const keyNext = await measure(std.page, (kw) => window.__bench.type(kw[0]), (kw) => window.__bench.timeTyping(kw[1]),
      [KEYWORD, NEXT_KEYWORD]);
    const clear = await measure(std.page, (kw) => window.__bench.type(kw), () => window.__bench.timeTyping(''), KEYWORD);
    await std.page.evaluate(() => window.__bench.type(''));
    const trash = await measure(std.page, () => { window.__bench.chooseFilter('所有'); },
      () => window.__bench.chooseFilter('废纸篓'));
    await std.context.close();

    const simple = await openWith(browser, origin, notes, 'simple');
    const keySimple = await measure(simple.page, () => window.__bench.type(''), (kw) => window.__bench.timeTyping(kw), KEYWORD);
    await simple.context.close();

    // A user clicks into the box before typing: the page then converts the
    // bodies ahead. Give it time to finish, then time the first keystroke.
    const focused = await openWith(browser, origin, notes, 'simple');
    await focused.page.focus('#searchInput');
    await focused.page.waitForTimeout(1000 + size / 2);
    const focusedFirst = await focused.page.evaluate((kw) => window.__bench.timeTyping(kw), KEYWORD);
    await focused.context.close();

    const results = [
      ['search keystroke, standard mode', keyStd],
      ['search keystroke, simple mode', keySimple],
      ['open the trash view', trash],
      ['next keystroke, standard mode', keyNext],
      ['clear the search (all listed)', clear],
    ];
    for (const [label, r] of results) console.log(line(label, r));
    console.log(`  simple mode, first keystroke ${focusedFirst.toFixed(2)} ms when the box had the focus for a moment (cold: ${keySimple.first.toFixed(2)} ms)`);
    const verdicts = results.slice(0, 3).map(([label, r]) => `${label}: ${r.ratio <= 2 ? 'within' : 'OVER'} 2x floor`);
    verdicts.push(`standard keystroke ${keyStd.median < FRAME_MS ? 'under' : 'OVER'} one 60 Hz frame (${FRAME_MS.toFixed(1)} ms)`);
    console.log('  ' + verdicts.join('; '));
  }
});
