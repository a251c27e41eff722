'use strict';
// The find and replace cases of tests/page/find-cases.js in WebKitGTK.
const test = require('node:test');
const { defineFindTests } = require('../page/find-cases');
const { useWebKit } = require('../drivers/webdriver');

defineFindTests(test, useWebKit(test));
