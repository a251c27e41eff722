'use strict';
// The hostile-input cases in Chromium; tests/webkit/hostile.test.js runs
// the same table in WebKitGTK.
const test = require('node:test');
const { launchBrowser } = require('../drivers/harness');
const { defineHostileTests } = require('./hostile-cases');

async function start() {
  const browser = await launchBrowser();
  const page = await (await browser.newContext()).newPage();
  return {
    goto: (url) => page.goto(url),
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    close: () => browser.close(),
  };
}

test.describe('hostile input', () => defineHostileTests(test, start));
