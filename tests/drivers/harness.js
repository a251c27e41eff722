'use strict';
// Shared set-up for page tests: a loopback server for the assembled page,
// headless Chromium, and a fake host bridge whose Downloads folder lives on
// the Node side so it survives page reloads.

const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');
const { updateBackupNotes, keepNotesInStep } = require('./fake-backup-notes');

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

// The fake desktop host: records every invoke and keeps the Downloads folder.
// `reject` maps a command name to the error string it should fail with;
// `hold` maps a command name to a promise its answer waits for (a slow host).
// `backupFolder` is where the backup commands work, `downloads` the files
// there (`folders` keeps each folder's); `chooseFolder` is what its folder
// chooser picks (null: closed without a choice). `heldNotes` is the notes
// file's list the host keeps between writes (fake-backup-notes.js).
const FAKE_DOWNLOADS = '/fake/Downloads';
function createFakeHost() {
  const downloads = new Map();
  return { downloads, calls: [], reject: {}, hold: {}, folders: new Map([[FAKE_DOWNLOADS, downloads]]),
    backupFolder: { folder: FAKE_DOWNLOADS, isDefault: true }, chooseFolder: null, heldNotes: null };
}

function moveBackupFolder(host, folder) {
  host.backupFolder = { folder: folder, isDefault: folder === FAKE_DOWNLOADS };
  if (!host.folders.has(folder)) host.folders.set(folder, new Map());
  host.downloads = host.folders.get(folder);
}

function runFolderCommand(host, name) {
  if (name === 'choose_backup_folder') {
    if (host.chooseFolder === null) return { ok: false, value: '未选择文件夹' };
    moveBackupFolder(host, host.chooseFolder);
  } else if (name === 'reset_backup_folder') {
    moveBackupFolder(host, FAKE_DOWNLOADS);
  }
  return { ok: true, value: JSON.stringify(host.backupFolder) };
}

function runHostCommand(host, name, args) {
  if (Object.prototype.hasOwnProperty.call(host.reject, name)) {
    return { ok: false, value: host.reject[name] };
  }
  if (name === 'save_to_downloads') {
    host.downloads.set(args.name, args.data);
    return { ok: true, value: '/fake/Downloads/' + args.name };
  }
  if (name === 'load_from_downloads') {
    if (!host.downloads.has(args.name)) return { ok: false, value: 'No such file or directory (os error 2)' };
    return { ok: true, value: host.downloads.get(args.name) };
  }
  if (name === 'update_backup_notes') return updateBackupNotes(host, args);
  if (['backup_folder', 'choose_backup_folder', 'reset_backup_folder'].includes(name)) return runFolderCommand(host, name);
  return { ok: false, value: `command ${name} not found` };
}

// Like the real host, commands run in order of arrival; a hold delays only
// the delivery of the answer.
async function answerHost(host, name, args) {
  host.calls.push({ name, args, at: Date.now() });
  const answer = runHostCommand(host, name, args);
  keepNotesInStep(host, name, args, answer);
  if (host.hold && host.hold[name]) await host.hold[name];
  return answer;
}

async function installFakeHost(context, host) {
  await context.exposeBinding('__fakeHostInvoke', (_source, name, args) => answerHost(host, name, args));
  await context.addInitScript(() => {
    const invoke = (name, args) => window.__fakeHostInvoke(name, args || {})
      .then((r) => (r.ok ? r.value : Promise.reject(r.value)));
    Object.defineProperty(window, '__notepadHost', { value: Object.freeze({ invoke }), writable: false });
  });
}

// The fake Android bridge. Its calls are synchronous, so it lives in the page;
// its state (documents, permission, call log) is kept in sessionStorage so it
// survives reloads of the same page. Read it with readAndroid(page).
// options.documents: file name -> text already in the Documents folder.
// options.permission: whether storage permission is granted (default true).
// options.saveError: every save fails with this error text.
// options.saveThrows: every save throws this message.
function createFakeAndroid(options = {}) {
  return {
    documents: options.documents || {},
    permission: options.permission !== false,
    saveError: options.saveError || null,
    saveThrows: options.saveThrows || null,
  };
}

function fakeAndroidScript(initial) {
  const KEY = '__fakeAndroidDocs';
  const load = () => JSON.parse(sessionStorage.getItem(KEY));
  const store = (state) => sessionStorage.setItem(KEY, JSON.stringify(state));
  if (!sessionStorage.getItem(KEY)) store(Object.assign({ calls: [] }, initial));
  const record = (name, args) => {
    const state = load();
    state.calls.push({ name, args, at: Date.now() });
    store(state);
    return state;
  };
  const fromB64 = (b64) => new TextDecoder().decode(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
  window.AndroidDocs = {
    saveDataFile(name, b64) {
      const state = record('saveDataFile', [name]);
      if (state.saveThrows) throw new Error(state.saveThrows);
      if (!state.permission) return JSON.stringify({ ok: false, needPermission: true });
      if (state.saveError) return JSON.stringify({ ok: false, error: state.saveError });
      state.documents[name] = fromB64(b64);
      store(state);
      return JSON.stringify({ ok: true });
    },
    readDataFile(name) {
      const state = record('readDataFile', [name]);
      if (!Object.prototype.hasOwnProperty.call(state.documents, name)) return JSON.stringify({ ok: false });
      return JSON.stringify({ ok: true, content: state.documents[name] });
    },
    isStoragePermissionGranted() {
      return load().permission;
    },
    requestStoragePermission() {
      record('requestStoragePermission', []);
    },
    saveToDocuments() {
      record('saveToDocuments', Array.from(arguments));
      return JSON.stringify({ ok: true });
    },
  };
  // Test controls, not part of the bridge.
  window.__fakeAndroid = {
    grant() {
      const state = load();
      state.permission = true;
      store(state);
    },
    state: load,
  };
}

function readAndroid(page) {
  return page.evaluate(() => window.__fakeAndroid.state());
}

// Opens the page in a fresh browser context.
// options.storage: local-storage entries (key -> string) written before the page loads.
// options.host: a fake host from createFakeHost(), or null for a plain browser.
// options.android: a fake Android bridge from createFakeAndroid().
// options.beforeLoad: async (page) => ..., run before the first navigation
//   (for example page.clock.install() or page.clock.setFixedTime(t)).
// options.colorScheme: 'light' | 'dark'.
async function openApp(browser, origin, options = {}) {
  const context = await browser.newContext({
    viewport: options.viewport || { width: 1100, height: 740 },
    colorScheme: options.colorScheme || 'light',
  });
  if (options.host) await installFakeHost(context, options.host);
  if (options.android) await context.addInitScript(fakeAndroidScript, options.android);
  if (options.initScript) await context.addInitScript(options.initScript);
  const page = await context.newPage();
  if (options.beforeLoad) await options.beforeLoad(page);
  const errors = [];
  page.on('pageerror', (e) => errors.push(e));
  if (options.storage) {
    await page.goto(origin + '/blank');
    await page.evaluate((entries) => {
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    }, options.storage);
  }
  await page.goto(origin + '/index.html');
  return { context, page, errors };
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

// One server and one browser per test file.
function useApp(t) {
  const env = {};
  t.before(async () => {
    Object.assign(env, await startServer());
    env.browser = await launchBrowser();
  });
  t.after(async () => {
    if (env.browser) await env.browser.close();
    if (env.server) env.server.close();
  });
  env.open = (options) => openApp(env.browser, env.origin, options);
  return env;
}

// The page opener the shared case tables take (tests/drivers/webdriver.js
// has the WebKitGTK one): a fresh page over the given local storage.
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
