'use strict';
// Shared set-up for page tests: a loopback server for the assembled page,
// headless Chromium, one of each per test file (session.js), whose cases
// take turns on one page (case-pages.js), and the fake bridges of the hosts
// (fake-host.js).

const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { useSession } = require('./session');
const { casePages, openInOwnContext } = require('./case-pages');
const { createFakeHost, createFakeAndroid, readAndroid } = require('./fake-host');

const PAGE_PATH = process.env.NP_PAGE || path.join(__dirname, '..', '..', 'build', 'app', 'index.html');
const CHROMIUM = process.env.NP_CHROMIUM || '/usr/bin/chromium';
const CHROMIUM_ARGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

// The page is served with the policy the build wrote beside it, as the
// desktop host serves it, so every test runs under it.
function pagePolicy() {
  const file = PAGE_PATH + '.csp.txt';
  return fs.existsSync(file) ? { 'content-security-policy': fs.readFileSync(file, 'utf8') } : {};
}

function startServer() {
  const server = http.createServer((req, res) => {
    const url = req.url.split('?')[0];
    if (url === '/index.html' || url === '/') {
      res.writeHead(200, { 'content-type': 'text/html; charset=utf-8', ...pagePolicy() });
      res.end(fs.readFileSync(PAGE_PATH));
    } else if (url === '/blank') {
      res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      res.end('<!DOCTYPE html><title>blank</title>');
    } else {
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({ server, origin: `http://127.0.0.1:${server.address().port}` });
    });
  });
}

function launchBrowser() {
  // Playwright adds its own profile directory: every launch starts fresh.
  return chromium.launch({ executablePath: CHROMIUM, args: CHROMIUM_ARGS, headless: true });
}

// Opens the page in a fresh browser context.
// options.storage: local-storage entries (key -> string) written before the page loads.
// options.host: a fake host from createFakeHost(), or null for a plain browser.
// options.android: a fake Android bridge from createFakeAndroid().
// options.initScript: a script for every document, before the page's own.
// options.beforeLoad: async (page) => ..., run before the first navigation
//   (for example page.clock.install() or page.clock.setFixedTime(t)).
// options.viewport: { width, height }; options.colorScheme: 'light' | 'dark'.
// Resolves to { context, page, errors } (errors: the page's uncaught errors).
function openApp(browser, origin, options = {}) {
  return openInOwnContext(browser, origin, options);
}

// Runs page script files from app/scripts in a closure of their own on an
// open page, for testing helpers that have no outside effect of their own.
// The functions named in `names` end up on window.__units.
const SCRIPTS_DIR = path.join(__dirname, '..', '..', 'app', 'scripts');
async function loadUnits(page, scripts, names, prelude = '') {
  const source = scripts.map((f) => fs.readFileSync(path.join(SCRIPTS_DIR, f), 'utf8')).join('\n');
  const code = `window.__units = (function () { "use strict"; ${prelude}\n${source}\nreturn { ${names.join(', ')} }; })();`;
  await page.evaluate((c) => { (0, eval)(c); }, code);
}

// Polls `check` (sync or async) until it returns a truthy value, which is
// returned; fails after `timeoutMs`.
async function eventually(check, what = 'condition', timeoutMs = 5000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, 20));
  }
}

// Polls a page function until it returns something truthy. Playwright's
// waitForFunction evaluates its predicate from a string once it has to poll,
// which the page's script policy refuses.
function waitInPage(page, fn, arg, what = 'the page', timeoutMs = 5000) {
  return eventually(() => page.evaluate(fn, arg), what, timeoutMs);
}

// One server and one browser per test file, whichever of its suites ask;
// `open(options)` opens the page as openApp does, but on the file's shared
// page when the case allows (see case-pages.js).
const pagesOfBrowser = new WeakMap();
function useApp(t) {
  const env = useSession(t, startServer, launchBrowser);
  const pages = () => {
    if (!pagesOfBrowser.has(env.browser)) pagesOfBrowser.set(env.browser, casePages(env.browser, env.origin));
    return pagesOfBrowser.get(env.browser);
  };
  t.beforeEach(() => pages().testStarted());
  t.afterEach(() => pages().testEnded());
  env.open = (options) => pages().open(options);
  return env;
}

// The page opener the shared case tables take (tests/drivers/webdriver.js
// has the WebKitGTK one): the page loaded afresh over the given local storage.
function chromiumOpener(app) {
  return async function open(storage) {
    const { page, context } = await app.open({ storage });
    return {
      engine: 'chromium',
      page,
      evaluate: (fn, arg) => page.evaluate(fn, arg),
      click: (selector) => page.click(selector),
      press: (key) => page.keyboard.press(key),
      type: (text) => page.keyboard.type(text),
      pointer: async (steps) => {
        for (const step of steps) {
          if (step.move) await page.mouse.move(step.move[0], step.move[1]);
          else if ('down' in step) await page.mouse.down({ button: step.down === 2 ? 'right' : 'left' });
          else if ('up' in step) await page.mouse.up({ button: step.up === 2 ? 'right' : 'left' });
          else await page.waitForTimeout(step.pause);
        }
      },
      // Playwright waits for an element to stand still before clicking it.
      settle: async () => {},
      wait: (ms) => page.waitForTimeout(ms),
      close: () => context.close(),
    };
  };
}

module.exports = {
  chromiumOpener, startServer, launchBrowser, createFakeHost, createFakeAndroid, readAndroid, loadUnits, eventually, waitInPage, openApp, useApp, PAGE_PATH,
};
