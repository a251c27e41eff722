'use strict';
// The windowed list cases in Chromium; tests/webkit/list-window.test.js runs
// the same table in WebKitGTK.
const test = require('node:test');
const { useApp, chromiumOpener } = require('../drivers/harness');
const { defineListWindowTests } = require('./list-window-cases');

defineListWindowTests(test, chromiumOpener(useApp(test)));
