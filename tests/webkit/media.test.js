'use strict';
// The picture cases of tests/page/media-cases.js in WebKitGTK.
const test = require('node:test');
const { defineMediaTests } = require('../page/media-cases');
const { useWebKit } = require('../drivers/webdriver');

defineMediaTests(test, useWebKit(test));
