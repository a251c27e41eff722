'use strict';
// The keyboard and screen-reader cases in Chromium; tests/webkit/keyboard.test.js
// runs the same table in WebKitGTK.
const test = require('node:test');
const { useApp, chromiumOpener } = require('../drivers/harness');
const { defineKeyboardTests } = require('./keyboard-cases');

defineKeyboardTests(test, chromiumOpener(useApp(test)));
