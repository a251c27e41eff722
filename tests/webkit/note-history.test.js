'use strict';
// The note history cases of tests/page/note-history-cases.js in WebKitGTK.
const test = require('node:test');
const { defineNoteHistoryTests } = require('../page/note-history-cases');
const { useWebKit } = require('../drivers/webdriver');

defineNoteHistoryTests(test, useWebKit(test));
