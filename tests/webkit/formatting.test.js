'use strict';
// The formatting cases of tests/page/formatting-cases.js in WebKitGTK, the
// engine of the Linux app: MiniBrowser driven through WebKitWebDriver.
const test = require('node:test');
const { defineFormattingTests } = require('../page/formatting-cases');
const { useWebKit } = require('../drivers/webdriver');

defineFormattingTests(test, useWebKit(test));
