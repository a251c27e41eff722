'use strict';
// Shared steps of the sidebar edge tests: the page at a given width over a
// few notes, where the arrow and the handle are, and what the sidebar shows.

const { note, openPage, stopClock } = require('./fixture');

const WIDTH_KEY = 'notepad_sidebar_width';
const COLLAPSED_KEY = 'notepad_sidebar_collapsed';
const HEIGHT = 740;
const NOTES = [note('a', { content: '<div>第一行文字</div>' }), note('b')];

// Opens the page `width` pixels wide. `storage` adds local-storage entries;
// `settings` the stored settings. With `still`, the page's clock is stopped
// once it has started, so timers fire only when a test runs the clock on.
async function openAtWidth(app, width, { storage = {}, settings = {}, still = false } = {}) {
  const opened = await openPage(app, { viewport: { width, height: HEIGHT }, notes: NOTES, settings, extra: storage });
  if (still) await stopClock(opened.page);
  return opened;
}

function centreOf(page, selector) {
  return page.$eval(selector, (el) => {
    const r = el.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
}

// What the user sees of the sidebar, once its slide has come to rest (no
// transition left running and the same answer twice).
async function settledSidebar(page) {
  let last = null;
  for (;;) {
    const now = await page.evaluate(() => {
      const app = document.getElementById('app');
      if (document.getAnimations().some((a) => a.playState === 'running')) return null;
      const r = document.getElementById('sidebar').getBoundingClientRect();
      return {
        collapsedClass: app.classList.contains('sidebar-collapsed'),
        inlineWidth: app.style.getPropertyValue('--sidebar-w'),
        left: Math.round(r.left),
        width: Math.round(r.width),
      };
    });
    if (now && last && JSON.stringify(now) === JSON.stringify(last)) return now;
    last = now;
    await new Promise((r) => setTimeout(r, 150));
  }
}

function stored(page) {
  return page.evaluate(([w, c]) => ({ width: localStorage.getItem(w), collapsed: localStorage.getItem(c) }),
    [WIDTH_KEY, COLLAPSED_KEY]);
}

function rootHas(page, cls) {
  return page.evaluate((c) => document.getElementById('app').classList.contains(c), cls);
}

module.exports = { WIDTH_KEY, COLLAPSED_KEY, HEIGHT, openAtWidth, centreOf, settledSidebar, stored, rootHas };
