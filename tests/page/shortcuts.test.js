'use strict';
// The keyboard shortcuts in Chromium; tests/webkit/shortcuts.test.js runs
// the same table in WebKitGTK. The print through the desktop host is
// Chromium's alone here: only its harness has a fake host.
const test = require('node:test');
const { useApp, chromiumOpener } = require('../drivers/harness');
const { defineShortcutTests } = require('./shortcut-cases');

defineShortcutTests(test, chromiumOpener(useApp(test)));
