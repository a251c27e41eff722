'use strict';
// Shared steps of the sidebar tests: opening the page over stored notes,
// reading the note list as the user sees it, and driving the filter (the
// shared helpers are in fixture.js).

const { note, openPage, storedNotes, answerDialogs } = require('./fixture');

// Opens the page over notes, settings and categories. `time` fixes the page's
// clock (milliseconds since the epoch) before anything runs.
function openSidebar(app, { notes = [], settings = {}, categories, time, initScript, viewport } = {}) {
  return openPage(app, { notes, settings, categories, time, initScript, viewport });
}

// The list from top to bottom: rows as { id, name, html, classes }, group
// titles as { group }, empty-list lines as { line }.
function listed(page) {
  return page.evaluate(() => Array.from(document.getElementById('fileList').children, (el) => {
    if (el.classList.contains('file-item')) {
      const name = el.querySelector('.file-name');
      return {
        id: el.dataset.id,
        name: name.textContent,
        title: name.title,
        html: name.innerHTML,
        classes: Array.from(el.classList).filter((c) => c !== 'file-item').sort(),
      };
    }
    if (el.classList.contains('file-group-title')) return { group: el.textContent };
    return { line: el.textContent };
  }));
}

async function listedIds(page) {
  return (await listed(page)).filter((r) => r.id).map((r) => r.id);
}

async function search(page, text) {
  await page.fill('#searchInput', text);
}

function dropdownRows(page) {
  return page.evaluate(() => Array.from(document.querySelectorAll('#categoryDropdownList .dropdown-item'), (row) => ({
    label: row.querySelector('.dropdown-item-label').textContent,
    active: row.classList.contains('active'),
    disabled: row.classList.contains('disabled'),
    deletable: !!row.querySelector('.dropdown-item-del'),
  })));
}

async function openDropdown(page) {
  if (await page.isHidden('#categoryDropdown')) await page.click('#categorySelectBtn');
}

async function chooseFilter(page, label) {
  await openDropdown(page);
  await page.locator('#categoryDropdownList .dropdown-item-label').getByText(label, { exact: true }).click();
}

// A context menu within 700 ms of a handled pointer release is taken for
// part of that gesture and ignored: wait that out first.
const CONTEXT_MENU_GUARD_MS = 700;

async function rightClick(page, id) {
  await page.waitForTimeout(CONTEXT_MENU_GUARD_MS);
  await page.click(`.file-item[data-id="${id}"]`, { button: 'right' });
}

function hasRootClass(page, cls) {
  return page.evaluate((c) => document.getElementById('app').classList.contains(c), cls);
}

function toastText(page) {
  return page.evaluate(() => {
    const el = document.getElementById('toast');
    return el.classList.contains('show') ? el.textContent : '';
  });
}

// Runs `action` and returns the browser download it made.
async function downloadOf(page, action) {
  const [download] = await Promise.all([page.waitForEvent('download'), action()]);
  const chunks = [];
  for await (const chunk of await download.createReadStream()) chunks.push(chunk);
  return { name: download.suggestedFilename(), bytes: Buffer.concat(chunks) };
}

function exportAndDownload(page, ids) {
  return downloadOf(page, () => page.evaluate((list) => window.__notepad.exportFiles(list), ids));
}

module.exports = {
  note, storedNotes, openSidebar, listed, listedIds, search, dropdownRows, openDropdown, chooseFilter,
  rightClick, hasRootClass, answerDialogs, toastText, downloadOf, exportAndDownload,
};
