'use strict';
// The HTML, encoding and dropped-file import cases of tests/page/ in WebKitGTK.
const test = require('node:test');
const { defineHtmlImportTests } = require('../page/import-html-cases');
const { defineEncodingImportTests } = require('../page/import-encoding-cases');
const { defineDropImportTests } = require('../page/import-drop-cases');
const { useWebKit } = require('../drivers/webdriver');

const open = useWebKit(test);
defineHtmlImportTests(test, open);
defineEncodingImportTests(test, open);
defineDropImportTests(test, open);
