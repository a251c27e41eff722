'use strict';
// The picture cases in Chromium; tests/webkit/media.test.js runs the same
// table in WebKitGTK.
const test = require('node:test');
const { useApp, chromiumOpener } = require('../drivers/harness');
const { defineMediaTests } = require('./media-cases');

defineMediaTests(test, chromiumOpener(useApp(test)));
