'use strict';
// The formatting cases of tests/page/formatting-cases.js in WebKitGTK, the
// engine of the Linux app: MiniBrowser driven through WebKitWebDriver.
const test = require('node:test');
const { startServer } = require('../page/harness');
const { defineFormattingTests } = require('../page/formatting-cases');
const { startWebKit } = require('./webdriver');

const KEYS = { Enter: ['\uE007', false], 'Shift+Enter': ['\uE007', true] };
// Panels open over 0.25 s; WebDriver clicks wherever an element is now.
const PANEL_ANIMATION_MS = 300;

const env = {};
test.before(async () => {
  Object.assign(env, await startServer());
  env.browser = await startWebKit();
});
test.after(async () => {
  if (env.browser) await env.browser.close();
  if (env.server) env.server.close();
});

// One browser session for the file; each case starts from a fresh page and
// fresh local storage.
async function open(storage) {
  const b = env.browser;
  await b.goto(env.origin + '/blank');
  await b.evaluate((entries) => {
    localStorage.clear();
    for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
  }, storage);
  await b.goto(env.origin + '/index.html');
  return {
    evaluate: (fn, arg) => b.evaluate(fn, arg),
    click: (selector) => b.click(selector),
    press: (key) => b.press(...KEYS[key]),
    type: (text) => b.type(text),
    settle: () => new Promise((r) => setTimeout(r, PANEL_ANIMATION_MS)),
    close: async () => {},
  };
}

defineFormattingTests(test, open);
