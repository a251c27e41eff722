'use strict';
// Merging a backup of 1,000 notes of about 2 KB into the same number of
// local notes, in headless Chromium: the merge itself (mergeNotes) when
// nothing changed, when one note, a tenth of the notes or every note
// changed on the other side; beside it the whole road the page takes when
// such a backup lands (parsing the file's text, making its records sane,
// merging, cleaning the bodies it took), which cleaning dominates.
//
// Goal: the merge under 50 ms in every case.
//
// Usage: node bench/backup-merge.js

const fs = require('node:fs');
const path = require('node:path');
const { inChromium } = require('./engines');
const { makeNotes, median } = require('./bench-notes');

const COUNT = 1000;
const RUNS = 9;
const GOAL_MS = 50;
const SCRIPTS_DIR = path.join(__dirname, '..', 'app', 'scripts');
// What the store's records from outside need around them.
const STUBS = 'let categories = []; function npSaveExternal() {} function npSaveCategoriesExternal() {} function toast() {}';

function source() {
  const scripts = ['util.js', 'clean-html.js', 'notes-db.js', 'store.js', 'backup-merge.js'];
  const code = scripts.map((f) => fs.readFileSync(path.join(SCRIPTS_DIR, f), 'utf8')).join('\n');
  return `window.__merge = (function () { "use strict"; ${STUBS}\n${code}\n` +
    'return { mergeNotes, notesFromOutside, bodyAsItCame, cleanTakenBodies }; })();';
}

// The other side's list: copies, every `changedEvery`-th note edited later.
function otherSide(local, changedEvery) {
  return local.map((f, i) => (changedEvery && i % changedEvery === 0 ?
    { ...f, content: f.content + '<div>edited</div>', updated: f.updated + 1000 } : { ...f }));
}

async function timeInPage([local, otherText, runs]) {
  const { mergeNotes, notesFromOutside, bodyAsItCame, cleanTakenBodies } = window.__merge;
  const options = () => ({ deleted: new Map(), seen: new Map(), editingId: null, nameOf: (f) => f.title, now: Date.now() });
  const merge = [];
  const road = [];
  for (let r = 0; r < runs; r++) {
    const other = notesFromOutside(JSON.parse(otherText), bodyAsItCame);
    let start = performance.now();
    mergeNotes(local, other, options());
    merge.push(performance.now() - start);
    start = performance.now();
    const result = mergeNotes(local, notesFromOutside(JSON.parse(otherText), bodyAsItCame), options());
    cleanTakenBodies(result.files, local);
    road.push(performance.now() - start);
  }
  return { merge, road };
}

inChromium(async (browser, origin) => {
  const page = await browser.newPage();
  await page.goto(origin + '/blank');
  await page.evaluate((code) => { (0, eval)(code); }, source());
  const local = makeNotes(COUNT, 0.05).map((f) => ({ ...f, updated: Date.now() - 60000 }));
  console.log(`merging a backup of ${COUNT} notes of about 2 KB into ${COUNT} local ones, median of ${RUNS} runs`);
  const cases = [['nothing changed', 0], ['one note changed there', COUNT], ['a tenth changed there', 10],
    ['every note changed there', 1]];
  for (const [label, every] of cases) {
    const otherText = JSON.stringify(otherSide(local, every));
    const { merge, road } = await page.evaluate(timeInPage, [local, otherText, RUNS]);
    console.log(`  ${label.padEnd(26)} merge ${median(merge).toFixed(1).padStart(6)} ms  [goal < ${GOAL_MS} ms]` +
      `   whole road ${median(road).toFixed(0).padStart(5)} ms`);
  }
});
