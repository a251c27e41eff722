'use strict';
// The keyboard and screen-reader cases of tests/page/keyboard-cases.js in WebKitGTK.
const test = require('node:test');
const { defineKeyboardTests } = require('../page/keyboard-cases');
const { useWebKit } = require('../drivers/webdriver');

defineKeyboardTests(test, useWebKit(test));
