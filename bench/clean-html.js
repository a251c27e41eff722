'use strict';
// Cleaning HTML from outside, as a restore from the backup or an import of
// a large list does it: cleanExternalHtml over every body of a list of
// 1,000 and 10,000 notes of about 2 KB, in Chromium and (where
// WebKitWebDriver and a display are present) WebKitGTK. Three kinds of
// list: bodies the editor wrote (the usual backup), the same bodies as
// another program writes them (unquoted attributes, comments, a style
// element, a handler: each needs a second look), and plain text.
//
// Goal: 10,000 editor-written notes clean in under 2 s in both engines
// (each body is parsed once: it already stands still), no slower than the
// deny-list cleaner this one replaced (about 1.2 s in Chromium, 1.6 s in
// WebKitGTK; bodies from another program took it 11 s, now 4 s).
//
// Usage: bash tests/drivers/with-xvfb.sh node bench/clean-html.js
//   NP_SCRIPTS=dir  the page scripts to load (default app/scripts), to put
//                   another version of the cleaner beside this one.

const fs = require('node:fs');
const path = require('node:path');
const { makeNotes, median } = require('./bench-notes');
const { inBothEngines } = require('./engines');

const SIZES = [1000, 10000];
const RUNS = 5;
const GOAL_SIZE = 10000;
const GOAL_MS = 2000;
const SCRIPTS_DIR = process.env.NP_SCRIPTS || path.join(__dirname, '..', 'app', 'scripts');

// The cleaner and the helpers it needs, whichever files hold them.
function cleanerSource() {
  return ['util.js', 'clean-html.js']
    .map((f) => path.join(SCRIPTS_DIR, f))
    .filter((f) => fs.existsSync(f))
    .map((f) => fs.readFileSync(f, 'utf8'))
    .join('\n');
}

function foreign(body) {
  return '<!--StartFragment--><style>p{margin:0}</style>' +
    body.replace(/<div>/g, '<p class=MsoNormal onclick=x()>').replace(/<\/div>/g, '</p>')
      .replace(/style="color:#d84315;"/g, 'style=color:#d84315;mso-bidi-font-family:Arial');
}

function lists(count) {
  const bodies = makeNotes(count, 0).map((n) => n.content);
  return {
    'editor-written': bodies,
    'from another program': bodies.map(foreign),
    'plain text': bodies.map((b) => b.replace(/<[^>]+>/g, '')),
  };
}

// In the page: loads the cleaner once, then times RUNS passes over the list.
async function timeInPage([source, bodies, runs]) {
  if (!window.__clean) (0, eval)(source + '\nwindow.__clean = cleanExternalHtml;');
  const times = [];
  for (let r = 0; r < runs; r++) {
    const start = performance.now();
    for (let i = 0; i < bodies.length; i++) window.__clean(bodies[i]);
    times.push(performance.now() - start);
  }
  return times;
}

async function report(engine, evaluate) {
  console.log(`\n${engine}: cleaning every body of a list, median of ${RUNS} runs`);
  const source = cleanerSource();
  for (const size of SIZES) {
    for (const [kind, bodies] of Object.entries(lists(size))) {
      const times = await evaluate(timeInPage, [source, bodies, RUNS]);
      const goal = size === GOAL_SIZE && kind === 'editor-written' ? `  [goal < ${GOAL_MS} ms]` : '';
      console.log(`  ${String(size).padStart(6)} notes, ${kind.padEnd(22)} ${median(times).toFixed(0).padStart(6)} ms${goal}`);
    }
  }
}

inBothEngines(async (browser, origin) => {
  const page = await browser.newPage();
  await page.goto(origin + '/blank');
  await report('Chromium', (fn, arg) => page.evaluate(fn, arg));
}, async (wk, origin) => {
  await wk.goto(origin + '/blank');
  await report('WebKitGTK', (fn, arg) => wk.evaluate(fn, arg));
});
