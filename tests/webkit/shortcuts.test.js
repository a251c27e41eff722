'use strict';
// The keyboard shortcuts of tests/page/shortcut-cases.js in WebKitGTK.
const test = require('node:test');
const { defineShortcutTests } = require('../page/shortcut-cases');
const { useWebKit } = require('../drivers/webdriver');

defineShortcutTests(test, useWebKit(test));
