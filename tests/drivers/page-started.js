'use strict';
// A page is open once it has started: it reads its notes from its database
// before it draws them, and offers its object to hosts (window.__notepad)
// when done, well after its load event. Works with any driver's evaluate.

const START_PATIENCE_MS = 30000;

async function pageStarted(target) {
  for (const end = Date.now() + START_PATIENCE_MS; !(await target.evaluate(() => !!window.__notepad));) {
    if (Date.now() > end) throw new Error('the page did not start');
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

module.exports = { pageStarted };
