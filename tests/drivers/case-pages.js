'use strict';
// The Chromium pages page tests open the app in. A new context and page cost
// about a second on a busy machine, several times what the case itself
// takes, so a test file's cases take turns on one context and one page: each
// case empties the origin's storage, resets what the page keeps between
// loads and loads the app again, as the WebKitGTK driver does.
//
// A case gets a context of its own when it needs one: when it runs something
// before the first load (options.beforeLoad, options.initScript), when
// another case still holds the shared page (two pages at once), and, from
// then on, once it touches what no reset undoes: the fake clock (Playwright
// cannot take it off a context), the context itself, or the page's init
// scripts, bindings and routes. Such a context is left to that case, as a
// context of its own would have been.

const { resetStorage } = require('./reset-storage');
const { pageStarted } = require('./page-started');
const { installFakeBridges, bridgeEntries } = require('./fake-host');

const DEFAULT_VIEWPORT = { width: 1100, height: 740 };
// Playwright's own default, for actions and navigations alike.
const DEFAULT_TIMEOUT_MS = 30000;
// The page events a case may listen to (the page's own close and crash
// listeners stay).
const CASE_EVENTS = ['console', 'dialog', 'download', 'filechooser', 'pageerror', 'popup', 'request', 'response',
  'requestfailed', 'requestfinished', 'frameattached', 'framedetached', 'framenavigated', 'load',
  'domcontentloaded', 'websocket', 'worker'];
// Page calls whose effect outlives a reload and that Playwright cannot undo.
const LASTING_PAGE_CALLS = ['addInitScript', 'exposeBinding', 'exposeFunction', 'route', 'routeFromHAR',
  'routeWebSocket', 'setExtraHTTPHeaders'];
const MODIFIER_KEYS = ['Alt', 'Control', 'Meta', 'Shift'];

function newContext(browser, options) {
  return browser.newContext({ viewport: options.viewport || DEFAULT_VIEWPORT, colorScheme: options.colorScheme || 'light' });
}

// Loads the app for case `id` on `page`, which shows the server's blank
// page, over fresh storage holding options.storage and the bridges the case
// asks for. Resolves to the list the page's uncaught errors go to.
async function loadCase(page, origin, id, options) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  await page.evaluate(resetStorage, { local: options.storage || {}, session: bridgeEntries(id, options) });
  await page.goto(origin + '/index.html');
  await pageStarted(page);
  return errors;
}

// Opens the page in a fresh browser context of its own (see openApp in
// harness.js for the options).
async function openInOwnContext(browser, origin, options, id = 1) {
  const context = await newContext(browser, options);
  await installFakeBridges(context, () => options.host);
  if (options.initScript) await context.addInitScript(options.initScript);
  const page = await context.newPage();
  if (options.beforeLoad) await options.beforeLoad(page);
  await page.goto(origin + '/blank');
  const errors = await loadCase(page, origin, id, options);
  return { context, page, errors };
}

// Brings the shared page to the blank page with nothing left of the last
// case that a load keeps: its listeners (removed before its page unloads,
// so that nothing it does then counts for the next case), timeouts, held
// mouse buttons and keys (released where nothing listens) and the
// pointer's place; then sets the size and the emulated media. A new page
// (`used` false) has none of the last case's.
async function resetPage(page, origin, options, used) {
  if (used) {
    for (const type of CASE_EVENTS) {
      for (const listener of page.rawListeners(type)) page.off(type, listener);
    }
    page.setDefaultTimeout(DEFAULT_TIMEOUT_MS);
    page.setDefaultNavigationTimeout(DEFAULT_TIMEOUT_MS);
  }
  await page.goto(origin + '/blank');
  if (used) {
    await page.mouse.up();
    await page.mouse.up({ button: 'right' });
    for (const key of MODIFIER_KEYS) await page.keyboard.up(key);
    await page.mouse.move(0, 0);
  }
  await page.setViewportSize(options.viewport || DEFAULT_VIEWPORT);
  await page.emulateMedia({ media: null, colorScheme: options.colorScheme || 'light', reducedMotion: 'no-preference', forcedColors: 'none' });
}

// The shared context as one case sees it: closing it ends the case, and any
// other use makes the context that case's own. Playwright's own calls reach
// it through the page too, using only its underscored members.
function contextView(entry, holder, endCase) {
  return new Proxy(entry.context, {
    get(context, name) {
      if (name === 'close') return () => endCase(holder, true);
      if (name === 'then') return undefined;
      if (typeof name === 'string' && !name.startsWith('_')) entry.lasting = true;
      const value = Reflect.get(context, name, context);
      return typeof value === 'function' ? value.bind(context) : value;
    },
  });
}

// Marks the shared context as its case's own once the case uses the page's
// clock, its context or a call whose effect lasts.
function watchPage(entry, page) {
  const clock = page.clock;
  Object.defineProperty(page, 'clock', {
    get() {
      entry.lasting = true;
      return clock;
    },
  });
  page.context = () => entry.view;
  for (const name of LASTING_PAGE_CALLS) {
    const call = page[name];
    if (typeof call !== 'function') continue;
    page[name] = (...args) => {
      entry.lasting = true;
      return call.apply(page, args);
    };
  }
  return page;
}

// The pages of one browser's test file: open(options) as openApp does;
// testStarted() and testEnded(), from the test runner's hooks, give back at
// the end of a test the shared page its cases did not close.
function casePages(browser, origin) {
  let lastId = 0;
  let shared = null; // { context, page, pageUsed, view, hosts, lasting }
  let holder = null; // the case on the shared page, if any
  let inTest = false;
  const openedInTest = [];

  // The case lets go of the shared page. A context the case made its own
  // leaves the rotation, closed if the case closes it, else left open as
  // the case's own context would have been.
  function endCase(caseHolder, closing) {
    if (holder !== caseHolder) return Promise.resolve();
    holder = null;
    if (!shared || !shared.lasting) return Promise.resolve();
    const { context } = shared;
    shared = null;
    return closing ? context.close() : Promise.resolve();
  }

  async function sharedEntry() {
    // Made its own by a case after that case ended (a page kept past its test).
    if (shared && shared.lasting) shared = null;
    if (!shared) {
      const context = await newContext(browser, {});
      const entry = { context, page: null, pageUsed: false, view: null, hosts: new Map(), lasting: false };
      await installFakeBridges(context, (id) => entry.hosts.get(id));
      shared = entry;
    }
    if (!shared.page || shared.page.isClosed()) {
      shared.page = watchPage(shared, await shared.context.newPage());
      shared.pageUsed = false;
    }
    return shared;
  }

  async function openShared(caseHolder, options) {
    const entry = await sharedEntry();
    entry.view = contextView(entry, caseHolder, endCase);
    if (options.host) entry.hosts.set(String(caseHolder.id), options.host);
    await resetPage(entry.page, origin, options, entry.pageUsed);
    entry.pageUsed = true;
    const errors = await loadCase(entry.page, origin, caseHolder.id, options);
    return { context: entry.view, page: entry.page, errors };
  }

  return {
    open(options = {}) {
      lastId += 1;
      if (options.beforeLoad || options.initScript || holder) return openInOwnContext(browser, origin, options, lastId);
      holder = { id: lastId };
      if (inTest) openedInTest.push(holder);
      return openShared(holder, options);
    },
    testStarted() {
      inTest = true;
    },
    testEnded() {
      inTest = false;
      return Promise.all(openedInTest.splice(0).map((caseHolder) => endCase(caseHolder, false)));
    },
  };
}

module.exports = { casePages, openInOwnContext };
