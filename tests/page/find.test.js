'use strict';
// The find and replace cases in Chromium; tests/webkit/find.test.js runs
// the same table in WebKitGTK.
const test = require('node:test');
const { useApp, chromiumOpener } = require('../drivers/harness');
const { defineFindTests } = require('./find-cases');

defineFindTests(test, chromiumOpener(useApp(test)));
