'use strict';
// The print style sheet, in Chromium's print media: the open note's title
// and body alone, dark on white in either theme, no page break through a
// picture or a table row. WebKitGTK prints through the real app
// (desktop/tests/e2e/test_print.py reads the PDF it makes).
const test = require('node:test');
const assert = require('node:assert');
const { useApp } = require('../drivers/harness');
const { note, openPage, eventually } = require('./fixture');

const PICTURE = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==';
const BODY = `<div>alpha text</div><span class="media-block"><img class="media-resizable" src="${PICTURE}"></span>` +
  '<table class="media-block"><tbody><tr><td>cell</td></tr></tbody></table>' +
  `<span class="media-block tall" style="width: 300px; height: 3000px;"><img class="media-resizable" src="${PICTURE}"></span>`;
// The tallest picture a page holds inside its margins: 240 mm in CSS pixels.
const PAGE_PICTURE_PX = 240 * 96 / 25.4;

// In the page: makes the tall frame hold a picture 40 times as tall as wide.
function showTallPicture() {
  const canvas = document.createElement('canvas');
  canvas.width = 10;
  canvas.height = 400;
  const img = document.querySelector('.tall img');
  return new Promise((resolve) => {
    img.onload = resolve;
    img.src = canvas.toDataURL();
  });
}

function printedRegions() {
  const shown = (selector) => Array.from(document.querySelectorAll(selector)).some((el) => el.checkVisibility());
  const style = (selector) => getComputedStyle(document.querySelector(selector));
  return {
    shown: ['#sidebar', '.editor-top', '.bottom-container', '#toast', '#collapseBtn', '#resizeHandle', '#batchBar',
      '.np-mask', '#emptyState', '#printTitle', '#contentEditor'].filter(shown),
    heading: document.getElementById('printTitle').textContent,
    text: [style('#contentEditor').color, style('#contentEditor').backgroundColor],
    unbroken: ['.media-block', 'img', 'tr'].map((s) => style('#contentEditor ' + s).breakInside),
    hit: style('mark.search-hit').backgroundColor,
    tallPicture: ['.tall', '.tall img'].map((s) => Math.round(document.querySelector(s).getBoundingClientRect().height)),
  };
}

test.describe('print style sheet', () => {
  const app = useApp(test);

  for (const theme of ['light', 'dark']) {
    test(`prints the title and body alone, dark on white, in the ${theme} theme`, async () => {
      const { page } = await openPage(app, {
        notes: [note('a', { title: 'Minutes', content: BODY })],
        settings: { autoSelectFirst: true, editEnter: 'editbtn', theme },
      });
      await page.evaluate(() => { window.print = () => {}; });
      await page.click('#editEnterBtn');
      await page.click('#searchToolBtn');
      await page.fill('#findInput', 'alpha');
      await eventually(() => page.$('mark.search-hit'), 'a find mark');
      await page.evaluate(showTallPicture);
      await page.keyboard.press('Control+p');
      await page.emulateMedia({ media: 'print' });
      assert.deepStrictEqual(await page.evaluate(printedRegions), {
        shown: ['#printTitle', '#contentEditor'],
        heading: 'Minutes',
        text: ['rgb(0, 0, 0)', 'rgb(255, 255, 255)'],
        unbroken: ['avoid', 'avoid', 'avoid'],
        hit: 'rgba(0, 0, 0, 0)',
        tallPicture: [Math.round(PAGE_PICTURE_PX), Math.round(PAGE_PICTURE_PX)],
      });
    });
  }
});
