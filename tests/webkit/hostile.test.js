'use strict';
// The hostile-input cases of tests/page/hostile-cases.js in WebKitGTK, the
// engine of the Linux app: MiniBrowser driven through WebKitWebDriver.
const test = require('node:test');
const { defineHostileTests } = require('../page/hostile-cases');
const { startWebKit } = require('../drivers/webdriver');

test.describe('hostile input', () => defineHostileTests(test, startWebKit));
