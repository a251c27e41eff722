'use strict';
// Formatting cost on a 200 KB note whose whole text is selected: a size
// (the slider, first application and a drag step), a colour and a heading,
// each timed from the control's event to the end of its handler, split
// into the formatting itself and the body write that follows (JSON of the
// note list and the local-storage write). Goal: the formatting under one
// 60 Hz frame (16 ms), plus the write.
//
// Runs in Chromium and, where WebKitWebDriver and a display are present,
// in WebKitGTK (the Linux app's engine):
//   bash tests/drivers/with-xvfb.sh node bench/formatting.js   (NP_PAGE=path/to/assembled/index.html)

const { inBothEngines } = require('./engines');

const BIG_BODY_BYTES = Number(process.env.NP_BENCH_BYTES || 200 * 1024); // characters of HTML
const REPS = Number(process.env.NP_BENCH_REPS || 8);
const LINE = '<div>今天的会议记录：讨论了 release 计划和预算，下周 review 设计稿。</div>';

function bigNote() {
  let html = '';
  while (html.length < BIG_BODY_BYTES) html += LINE;
  return { id: 'big', name: '', title: 'Big', content: html, updated: 1, category: '', trashed: false };
}

// In the page: every action `reps` times, each on the note as loaded (an
// undo brings it back), with the whole text selected and its panel open.
function measureInPage(reps) {
  const ed = document.getElementById('contentEditor');
  let saveMs = 0;
  const stringify = JSON.stringify;
  JSON.stringify = function () {
    const t0 = performance.now();
    const out = stringify.apply(this, arguments);
    saveMs += performance.now() - t0;
    return out;
  };
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function (key, value) {
    const t0 = performance.now();
    setItem.call(this, key, value);
    saveMs += performance.now() - t0;
  };
  const slider = document.getElementById('fontSizeSlider');
  const dispatch = (type) => slider.dispatchEvent(new Event(type, { bubbles: true }));
  const actions = {
    'size (first)': ['fontToolBtn', () => { slider.value = '30'; dispatch('input'); dispatch('change'); }],
    'size (drag step)': ['fontToolBtn', () => { slider.value = '31'; dispatch('input'); }, () => { slider.value = '30'; dispatch('input'); }],
    colour: ['fontToolBtn', () => document.querySelector('.color-item:nth-child(4)').click()],
    heading: ['paragraphToolBtn', () => document.querySelector('.text-type-item[data-format="h1"]').click()],
  };
  const results = {};
  for (const [name, [panel, act, before]] of Object.entries(actions)) {
    results[name] = { total: [], save: [], layout: [], bytes: 0 };
    for (let i = 0; i < reps; i++) {
      const r = document.createRange();
      r.selectNodeContents(ed);
      const sel = window.getSelection();
      sel.removeAllRanges();
      sel.addRange(r);
      document.getElementById(panel).click();
      if (before) before();
      void document.body.offsetHeight;
      saveMs = 0;
      const t0 = performance.now();
      act();
      const t1 = performance.now();
      void document.body.offsetHeight;
      results[name].layout.push(performance.now() - t1);
      results[name].total.push(t1 - t0);
      results[name].save.push(saveMs);
      results[name].bytes = ed.innerHTML.length;
      document.getElementById(panel).click();
      const undo = document.getElementById('undoBtn');
      while (!undo.disabled) undo.click();
    }
  }
  JSON.stringify = stringify;
  Storage.prototype.setItem = setItem;
  // The engine's own floor: laying the whole note out again after a
  // change of style that reaches all of its text.
  results.floor = [];
  for (let i = 0; i < reps; i++) {
    ed.style.fontSize = i % 2 ? '' : '17px';
    const t0 = performance.now();
    void document.body.offsetHeight;
    results.floor.push(performance.now() - t0);
  }
  ed.style.fontSize = '';
  return results;
}

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function report(engine, results) {
  console.log(`${engine}, ${(BIG_BODY_BYTES / 1024).toFixed(0)} KB note, whole text selected (${REPS} runs each, median;` +
    ' goal: formatting < 16 ms plus the write):');
  const { floor, ...actions } = results;
  console.log(`  (the engine's layout of the whole note after a restyle, included in size and colour: ${median(floor).toFixed(1)} ms)`);
  for (const [name, r] of Object.entries(actions)) {
    const total = median(r.total);
    const save = median(r.save);
    console.log(`  ${name.padEnd(17)} formatting ${(total - save).toFixed(1).padStart(6)} ms` +
      `  + body write ${save.toFixed(1).padStart(5)} ms  (layout still due after it: ${median(r.layout).toFixed(1)} ms;` +
      ` body after: ${(r.bytes / 1024).toFixed(0)} KB)  [goal formatting < 16 ms plus the write]`);
  }
}

async function storageThenApp(nav, evaluate, origin) {
  await nav(origin + '/blank');
  await evaluate((entries) => {
    localStorage.clear();
    for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
  }, {
    notepad_files_v4: JSON.stringify([bigNote()]),
    notepad_settings_v1: JSON.stringify({ autoSelectFirst: true, editEnter: 'editbtn' }),
  });
  await nav(origin + '/index.html');
  await evaluate(() => document.getElementById('editEnterBtn').click());
}

inBothEngines(
  async (browser, origin) => {
    const page = await (await browser.newContext({ viewport: { width: 1100, height: 740 } })).newPage();
    await storageThenApp((u) => page.goto(u), (fn, arg) => page.evaluate(fn, arg), origin);
    report('Chromium', await page.evaluate(measureInPage, REPS));
  },
  async (wk, origin) => {
    await storageThenApp(wk.goto, wk.evaluate, origin);
    report('WebKitGTK', await wk.evaluate(measureInPage, REPS));
  },
);
