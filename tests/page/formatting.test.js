'use strict';
// The formatting cases in Chromium; tests/webkit/formatting.test.js runs
// the same table in WebKitGTK.
const test = require('node:test');
const { useApp } = require('../drivers/harness');
const { defineFormattingTests } = require('./formatting-cases');

const app = useApp(test);

async function open(storage) {
  const { page, context } = await app.open({ storage });
  return {
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    click: (selector) => page.click(selector),
    press: (key) => page.keyboard.press(key),
    type: (text) => page.keyboard.type(text),
    // Playwright waits for an element to stand still before clicking it.
    settle: async () => {},
    close: () => context.close(),
  };
}

defineFormattingTests(test, open);
