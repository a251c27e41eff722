'use strict';
// The windowed list cases of tests/page/list-window-cases.js in WebKitGTK.
const test = require('node:test');
const { defineListWindowTests } = require('../page/list-window-cases');
const { useWebKit } = require('../drivers/webdriver');

defineListWindowTests(test, useWebKit(test));
