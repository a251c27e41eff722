'use strict';
// The HTML import cases of tests/page/import-html-cases.js in WebKitGTK.
const test = require('node:test');
const { defineHtmlImportTests } = require('../page/import-html-cases');
const { useWebKit } = require('../drivers/webdriver');

defineHtmlImportTests(test, useWebKit(test));
