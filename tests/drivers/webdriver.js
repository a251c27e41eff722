'use strict';
// A small W3C WebDriver client (Node's own http) for WebKitWebDriver, which
// drives WebKitGTK's MiniBrowser in automation mode: the engine of the Linux
// app. Needs an X display (the ctest suites run it under with-xvfb.sh beside it).

const http = require('node:http');
const net = require('node:net');
const { spawn } = require('node:child_process');
const { startServer } = require('./harness');
const { useSession } = require('./session');
const { resetStorage } = require('./reset-storage');
const { pageStarted } = require('./page-started');

const WEBDRIVER = process.env.NP_WEBKIT_WEBDRIVER || 'WebKitWebDriver';
const MINIBROWSER = process.env.NP_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const ELEMENT_KEY = 'element-6066-11e4-a52e-4f735466cecf';
const CLICK_PATIENCE_MS = 10000; // a loaded machine draws a panel's opening late
// Keys named as Playwright names them ('Enter', 'Control+Shift+F', 'F1',
// 'Control+/'): the WebDriver code of each named key; any other is itself.
const WEBDRIVER_KEYS = {
  Enter: '\uE007', Escape: '\uE00C', ArrowDown: '\uE015', ArrowUp: '\uE013', ArrowRight: '\uE014',
  ArrowLeft: '\uE012', Home: '\uE011', End: '\uE010', Delete: '\uE017', Space: '\uE00D', Tab: '\uE004',
  F1: '\uE031', F10: '\uE03A', Control: '\uE009', Shift: '\uE008', Alt: '\uE00A',
};

function webdriverKeys(name) {
  const parts = name.length > 1 ? name.split(/\+(?=.)/) : [name];
  return parts.map((part) => WEBDRIVER_KEYS[part] || part);
}
// Panels open over 0.25 s; WebDriver clicks wherever an element is now.
const PANEL_ANIMATION_MS = 300;

function freePort() {
  return new Promise((resolve, reject) => {
    const srv = net.createServer();
    srv.once('error', reject);
    srv.listen(0, '127.0.0.1', () => {
      const { port } = srv.address();
      srv.close(() => resolve(port));
    });
  });
}

function request(port, method, path, body) {
  const data = body === undefined ? null : Buffer.from(JSON.stringify(body));
  return new Promise((resolve, reject) => {
    const req = http.request({
      host: '127.0.0.1', port, method, path,
      headers: data ? { 'content-type': 'application/json', 'content-length': data.length } : {},
    }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => {
        const text = Buffer.concat(chunks).toString('utf8');
        let parsed;
        try {
          parsed = JSON.parse(text);
        } catch (e) {
          reject(new Error(`WebDriver ${method} ${path}: ${res.statusCode} ${text}`));
          return;
        }
        if (res.statusCode >= 400) {
          const v = parsed.value || {};
          reject(new Error(`WebDriver ${method} ${path}: ${v.error} ${v.message}`));
        } else {
          resolve(parsed.value);
        }
      });
    });
    req.on('error', reject);
    if (data) req.write(data);
    req.end();
  });
}

async function waitForDriver(port, child) {
  const end = Date.now() + 15000;
  for (;;) {
    if (child.exitCode !== null) throw new Error('WebKitWebDriver exited with ' + child.exitCode);
    try {
      const status = await request(port, 'GET', '/status');
      if (status && status.ready !== false) return;
    } catch (e) {
      if (Date.now() > end) throw e;
    }
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Starts WebKitWebDriver and one MiniBrowser session. The returned object
// offers the calls the shared test tables use.
async function startWebKit() {
  const port = await freePort();
  const child = spawn(WEBDRIVER, ['--port=' + port, '--host=local'], { stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (c) => { stderr += c; });
  try {
    await waitForDriver(port, child);
  } catch (e) {
    child.kill();
    throw new Error(e.message + '\n' + stderr);
  }
  const session = await request(port, 'POST', '/session', {
    capabilities: {
      alwaysMatch: {
        'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
      },
    },
  });
  const base = `/session/${session.sessionId}`;
  const call = (method, path, body) => request(port, method, base + path, body);
  return {
    engine: 'webkitgtk',
    goto: (url) => call('POST', '/url', { url }),
    // Runs `fn(arg)` in the page and returns its result (a promise is awaited).
    evaluate: (fn, arg) => call('POST', '/execute/async', {
      script: `const done = arguments[arguments.length - 1];
        Promise.resolve().then(() => (${fn})(arguments[0]))
          .then((v) => done({ ok: true, v: v === undefined ? null : v }), (e) => done({ ok: false, v: e && e.message ? e.message + ' | ' + e.stack : String(e) }));`,
      args: [arg === undefined ? null : arg],
    }).then((r) => {
      if (!r.ok) throw new Error('in page: ' + r.v);
      return r.v;
    }),
    // A click on an element still moving in (a panel opening) is refused
    // as not interactable: it is tried again for a while.
    click: async (selector) => {
      const end = Date.now() + CLICK_PATIENCE_MS;
      for (;;) {
        try {
          const el = await call('POST', '/element', { using: 'css selector', value: selector });
          await call('POST', `/element/${el[ELEMENT_KEY]}/click`, {});
          return;
        } catch (e) {
          if (!/not interactable/.test(e.message) || Date.now() > end) throw e;
          await new Promise((r) => setTimeout(r, 50));
        }
      }
    },
    // Presses one key with modifiers held: WebDriver key codes such as
    // '\uE007' for Enter, the modifiers first.
    press: async (keys) => {
      const actions = [
        ...keys.map((value) => ({ type: 'keyDown', value })),
        ...keys.slice().reverse().map((value) => ({ type: 'keyUp', value })),
      ];
      await call('POST', '/actions', { actions: [{ type: 'key', id: 'kb', actions }] });
      await call('DELETE', '/actions');
    },
    // Types `text` into the focused element, one key at a time.
    type: async (text) => {
      const actions = [];
      for (const ch of text) actions.push({ type: 'keyDown', value: ch }, { type: 'keyUp', value: ch });
      await call('POST', '/actions', { actions: [{ type: 'key', id: 'kb', actions }] });
      await call('DELETE', '/actions');
    },
    // A mouse gesture: steps of { move: [x, y] }, { down: button }, { up: button }
    // and { pause: ms }, viewport coordinates, buttons 0 (primary) or 2.
    pointer: async (steps) => {
      const actions = steps.map((step) => {
        if (step.move) return { type: 'pointerMove', x: Math.round(step.move[0]), y: Math.round(step.move[1]), duration: 0 };
        if ('down' in step) return { type: 'pointerDown', button: step.down };
        if ('up' in step) return { type: 'pointerUp', button: step.up };
        return { type: 'pause', duration: step.pause };
      });
      await call('POST', '/actions', {
        actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }],
      });
      await call('DELETE', '/actions');
    },
    close: async () => {
      try {
        await request(port, 'DELETE', base);
      } finally {
        child.kill();
      }
    },
  };
}

function sleep(ms) {
  return new Promise((r) => setTimeout(r, ms));
}

// Waits for a panel's opening to end: a click meanwhile can land beside the
// item moving in, and a loaded machine draws the opening late.
async function settle(b) {
  await sleep(PANEL_ANIMATION_MS);
  const end = Date.now() + CLICK_PATIENCE_MS;
  const animating = () => document.getAnimations().some((a) => a.playState === 'running');
  while (Date.now() < end && await b.evaluate(animating)) await sleep(50);
}

// A test file's browser session and the page opener the shared case tables
// take: each case loads the page afresh over fresh storage.
function useWebKit(test) {
  const env = useSession(test, startServer, startWebKit);
  return async function open(storage) {
    const b = env.browser;
    await b.goto(env.origin + '/blank');
    await b.evaluate(resetStorage, { local: storage });
    await b.goto(env.origin + '/index.html');
    await pageStarted(b);
    return {
      engine: 'webkitgtk',
      evaluate: (fn, arg) => b.evaluate(fn, arg),
      click: (selector) => b.click(selector),
      press: (key) => b.press(webdriverKeys(key)),
      type: (text) => b.type(text),
      pointer: (steps) => b.pointer(steps),
      settle: () => settle(b),
      wait: sleep,
      close: async () => {},
    };
  };
}

module.exports = { startWebKit, useWebKit };
