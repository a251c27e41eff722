'use strict';
// Shared set-up for page tests: a loopback server for the assembled page,
// headless Chromium, and a fake host bridge whose Downloads folder lives on
// the Node side so it survives page reloads.

const http = require('node:http');
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');

const PAGE_PATH = process.env.NP_PAGE || path.join(__dirname, '..', '..', 'build', 'app', 'index.html');
const CHROMIUM = process.env.NP_CHROMIUM || '/usr/bin/chromium';
const CHROMIUM_ARGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

function startServer() {
  const server = http.createServer((req, res) => {
    const url = req.url.split('?')[0];
    if (url === '/index.html' || url === '/') {
      res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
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
// `reject` maps a command name to the error string it should fail with.
function createFakeHost() {
  return { downloads: new Map(), calls: [], reject: {} };
}

function answerHost(host, name, args) {
  host.calls.push({ name, args, at: Date.now() });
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
  return { ok: false, value: `command ${name} not found` };
}

async function installFakeHost(context, host) {
  await context.exposeBinding('__fakeHostInvoke', (_source, name, args) => answerHost(host, name, args));
  await context.addInitScript(() => {
    const invoke = (name, args) => window.__fakeHostInvoke(name, args || {})
      .then((r) => (r.ok ? r.value : Promise.reject(r.value)));
    Object.defineProperty(window, '__notepadHost', { value: Object.freeze({ invoke }), writable: false });
  });
}

// Opens the page in a fresh browser context.
// options.storage: local-storage entries (key -> string) written before the page loads.
// options.host: a fake host from createFakeHost(), or null for a plain browser.
// options.colorScheme: 'light' | 'dark'.
async function openApp(browser, origin, options = {}) {
  const context = await browser.newContext({
    viewport: options.viewport || { width: 1100, height: 740 },
    colorScheme: options.colorScheme || 'light',
  });
  if (options.host) await installFakeHost(context, options.host);
  if (options.initScript) await context.addInitScript(options.initScript);
  const page = await context.newPage();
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

module.exports = { startServer, launchBrowser, createFakeHost, openApp, useApp, PAGE_PATH };
