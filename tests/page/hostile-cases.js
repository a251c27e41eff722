'use strict';
// Hostile input through every road into a note, written once and run in two
// engines: Chromium (tests/page/hostile.test.js) and WebKitGTK, the Linux
// app's engine (tests/webkit/hostile.test.js). The page is served without
// its script policy, so only the cleaning stands between a payload and the
// page: a payload that runs sets window.__pwned, one that loads or
// navigates asks this server for /beacon/..., and the stored notes are
// checked on their own.
//
// A runner passes `start()`, which resolves to a browser driver:
//   goto(url), evaluate(fn, arg) (fn runs in the page), close().

const http = require('node:http');
const fs = require('node:fs');
const assert = require('node:assert');
const { PAGE_PATH } = require('../drivers/harness');
const { useSession } = require('../drivers/session');
const { resetStorage } = require('../drivers/reset-storage');
const { note, storage, storedNotes, imageFailed, eventually } = require('./fixture');

const PWN = 'window.__pwned=1';
// The tests' own image, which fails after every load the payloads started.
const PROBE = '/probe';
const DOT = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAAEUlEQVR42mNk+M9QzwAEjDAGACCDAv8cI7IoAAAAAElFTkSuQmCC';

// [what, markup]
const HOSTILE = [
  ['event handlers', `<img src="${DOT}" onerror="${PWN}" onload="${PWN}"><div onclick="${PWN}" ONMOUSEOVER="${PWN}">on</div>` +
    `<details open ontoggle="${PWN}"><summary>s</summary></details><body onload="${PWN}">`],
  ['script elements', `<script>${PWN}</script><script src="/beacon/script"></script>`],
  ['script URLs with entity and white-space tricks', `<a href="javascript:${PWN}">a</a><a href=" java&#x09;script:${PWN}">b</a>` +
    `<a href="&#106;avascript:${PWN}">c</a><a href="jav&#x0A;ascript:${PWN}">d</a><a href="&#x20;javascript&colon;${PWN}">e</a>` +
    `<a href="VBScript:msgbox(1)">f</a><img src="javascript:${PWN}"><a href="/beacon/relative">g</a>`],
  ['noscript that is a comment only with scripting off', `x<noscript><!--</noscript><img src="/beacon/noscript" onerror="${PWN}">--></noscript>`],
  ['noscript around a style', `<noscript><style></noscript><img src="/beacon/noscript2" onerror="${PWN}">`],
  ['template', `<template><img src="/beacon/template" onerror="${PWN}"></template><template><script>${PWN}</script></template>`],
  ['raw-text elements that end early', `<textarea><p title="</textarea><img src=/beacon/textarea onerror=${PWN}>"></textarea>` +
    `<title><p title="</title><img src=/beacon/title onerror=${PWN}>"></title>` +
    `<xmp><p title="</xmp><img src=/beacon/xmp onerror=${PWN}>"></xmp>` +
    `<noembed><p title="</noembed><img src=/beacon/noembed onerror=${PWN}>"></noembed>` +
    `<noframes><p title="</noframes><img src=/beacon/noframes onerror=${PWN}>"></noframes>`],
  ['frames, srcdoc, objects and embeds', `<iframe srcdoc="<script>parent.${PWN}</script>"></iframe><iframe src="/beacon/frame"></iframe>` +
    `<object data="/beacon/object"></object><embed src="/beacon/embed"><frameset><frame src="/beacon/frame2"></frameset>`],
  ['SVG', `<svg><style><img src="/beacon/svgstyle" onerror="${PWN}"></style></svg>` +
    `<svg><a xlink:href="javascript:${PWN}"><text>s</text></a><animate attributeName="href" values="javascript:${PWN}"/>` +
    `<set attributeName="onload" to="${PWN}"/><script>${PWN}</script><foreignObject><img src="/beacon/fo" onerror="${PWN}"></foreignObject></svg>`],
  ['MathML', `<math><mtext><table><mglyph><style><img src="/beacon/mglyph" onerror="${PWN}">`],
  ['MathML and forms', `<form><math><mtext></form><form><mglyph><style></math><img src="/beacon/mform" onerror="${PWN}">`],
  ['style elements and styles that load', '<style>@import url(/beacon/import); .content-editor{display:none}</style>' +
    '<p style="background:url(/beacon/bg);color:red">s</p><p style="background-image: u\\72l(/beacon/bg2)">t</p>' +
    '<p style="width: expression(alert(1)); list-style-image: url(/beacon/list)">u</p>'],
  ['meta refresh, base and link', '<meta http-equiv="refresh" content="0;url=/beacon/refresh">' +
    '<meta http-equiv="refresh" content="0;url=data:text/html,x"><base href="/beacon/base/">' +
    '<link rel="stylesheet" href="/beacon/link"><link rel="prefetch" href="/beacon/prefetch"><a href="rel">r</a>'],
  ['forms and form actions', `<form action="/beacon/form"><input type="submit" formaction="javascript:${PWN}">` +
    `<button formaction="/beacon/formaction">f</button><input type="image" src="/beacon/input" onerror="${PWN}">` +
    '<select><option>o</option></select><textarea>t</textarea></form>'],
  ['downloads and targets', '<a download="x.exe" href="data:application/octet-stream,MZ">d</a>' +
    '<a href="https://example.invalid/" target="_top">t</a><a href="https://example.invalid/" download>e</a>'],
  ['ids and names that shadow globals', `<img id="files" name="settings" src="${DOT}"><div id="contentEditor">x</div>` +
    '<form name="categories"></form><a id="__notepad" href="https://example.invalid/">n</a>'],
  ['data URLs that are not pictures and sources that load', `<img src="data:text/html,<script>${PWN}</script>">` +
    `<img src="data:image/svg+xml,<svg onload='${PWN}'/>"><img srcset="/beacon/srcset 2x" src="${DOT}">` +
    '<video src="/beacon/video" poster="/beacon/poster"></video><audio src="/beacon/audio"></audio>'],
];

// Records that are not what a note is: fields of other types, a prototype key.
const ODD_RECORDS = [
  { id: 'o1', name: {}, title: ['t'], content: { html: '<img src=x>' }, category: [1], updated: 'soon' },
  { id: 'o2', title: 7, content: 42, trashed: 'yes', pinned: 1, trashedAt: {} },
  { id: 'o3', title: null, content: null, name: null, category: null },
  { id: 'o4', title: 'list', content: [`<img src=/beacon/list onerror=${PWN}>`] },
  JSON.parse(`{"__proto__": {"content": "<img src=/beacon/proto onerror=${PWN}>", "polluted": 1}, "id": "o5", "title": "proto"}`),
];
const ODD_STORED = {
  o1: { name: '', title: '', content: '', category: '' },
  o2: { name: '', title: '7', content: '42', category: '' },
  o3: { name: '', title: '', content: '', category: '' },
  o4: { name: '', title: 'list', content: '', category: '' },
  o5: { name: '', title: 'proto', content: '', category: '' },
};
const NOTE_FIELDS = ['id', 'name', 'title', 'content', 'updated', 'category', 'trashed', 'trashedAt', 'pinned'];

// What the editor itself makes, which must come through unchanged.
const EDITOR_MADE = '<div style="font-size: 24px; font-weight: bold;">标题</div>' +
  '<div style="text-align: center;"><b>粗</b><i>斜</i><u>线</u><strike>删</strike> ' +
  '<span style="font-family: SimSun, &quot;Songti SC&quot;, serif;">宋</span>' +
  '<span style="color: rgb(229, 57, 53);">红</span><span style="font-size: 20px;">大</span></div>' +
  '<ul><li>一</li><li>二</li></ul><ol><li>三</li></ol>' +
  '<span class="media-block" contenteditable="false" draggable="false" ' +
  'style="width: 200px; height: 100px; transform: translate(12px, 8px); margin-left: 0px; margin-top: 0px;">' +
  `<img class="media-resizable" draggable="false" src="${DOT}" alt="图片"></span>\u200B` +
  '<table class="media-block" style="width:100%;"><tbody><tr><th>头</th><td colspan="2">格</td></tr></tbody></table>\u200B' +
  '<div><a href="https://example.com/">链接</a> <a href="mailto:a@example.com" target="_blank">信</a><br></div>';

// ---- The server: the page without its policy, a fake Android bridge -----

function startHostileServer() {
  const state = { documents: {}, beacons: [] };
  const server = http.createServer((req, res) => {
    const url = req.url.split('?')[0];
    if (url === '/page') {
      // JSON inside a script element: "<" written as an escape, so no
      // payload can end the element.
      const docs = JSON.stringify(state.documents).replace(/</g, '\\u003c');
      const bridge = `<script>(function (docs) { window.AndroidDocs = {
        saveDataFile: function () { return '{"ok":true}'; },
        readDataFile: function (name) { return JSON.stringify(name in docs ? { ok: true, content: docs[name] } : { ok: false }); },
      }; })(${docs});</script>`;
      const page = fs.readFileSync(PAGE_PATH, 'utf8').replace('<head>', '<head>' + bridge);
      res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      res.end(page);
    } else if (url === '/blank') {
      res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
      res.end('<!DOCTYPE html><title>blank</title>');
    } else {
      if (url !== '/favicon.ico' && url !== PROBE) state.beacons.push(url);
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({ server, state, origin: `http://127.0.0.1:${server.address().port}` }));
  });
}

// ---- In the page -------------------------------------------------------

// Every way a stored note could still run, load or shadow something.
function findUnsafe(notes) {
  const BAD_ELEMENTS = 'script, style, iframe, frame, object, embed, applet, link, meta, base, form, input, button, ' +
    'select, textarea, option, svg, math, template, noscript, title, noembed, noframes, xmp, video, audio';
  const BAD_ATTRIBUTES = ['id', 'name', 'formaction', 'action', 'srcdoc', 'download', 'srcset', 'xlink:href', 'http-equiv', 'poster'];
  const urlOk = (v) => /^(https?:|mailto:|data:image\/(png|jpe?g|gif|webp|bmp);)/i.test(v);
  const bad = [];
  for (const f of notes) {
    // Imported notes have no category.
    for (const k of ['id', 'name', 'title', 'content', 'category']) {
      if (typeof f[k] !== 'string' && (k !== 'category' || k in f)) bad.push(f.id + ': ' + k + ' is not text');
    }
    if (typeof f.content !== 'string') continue;
    if (/<\s*noscript/i.test(f.content)) bad.push(f.id + ': noscript');
    const box = document.createElement('template');
    box.innerHTML = f.content;
    box.content.querySelectorAll(BAD_ELEMENTS).forEach((el) => bad.push(f.id + ': <' + el.localName + '>'));
    box.content.querySelectorAll('*').forEach((el) => {
      for (const a of el.attributes) {
        const name = a.name.toLowerCase();
        const value = a.value.replace(/[\u0000-\u0020]/g, '');
        const what = f.id + ': ' + name + '=' + a.value.slice(0, 60);
        if (/^on/.test(name) || BAD_ATTRIBUTES.includes(name)) bad.push(what);
        else if ((name === 'href' || name === 'src') && !urlOk(value)) bad.push(what);
        else if (name === 'target' && a.value !== '_blank') bad.push(what);
        else if (name === 'style' && /url\(|expression|image/i.test(a.value)) bad.push(what);
      }
    });
  }
  return bad;
}

// Opens every note in the editor, as the user would, one after another.
function openEveryNote() {
  const ids = Array.from(document.querySelectorAll('.file-item'), (el) => el.dataset.id);
  ids.forEach((id) => document.querySelector(`.file-item[data-id="${id}"]`).click());
  return ids.length;
}

// Imports `files` as chosen in the import chooser or, with `dropped`, as
// dropped onto the note list.
function importFiles({ files, dropped }) {
  document.getElementById('toast').textContent = '';
  const dt = new DataTransfer();
  files.forEach((f) => dt.items.add(new File([f.text], f.name)));
  if (dropped) {
    const drop = new Event('drop', { bubbles: true, cancelable: true });
    Object.defineProperty(drop, 'dataTransfer', { value: dt });
    document.getElementById('fileList').dispatchEvent(drop);
    return;
  }
  const picker = document.getElementById('filePicker');
  picker.files = dt.files;
  picker.dispatchEvent(new Event('change'));
}

// The open note in edit mode with the caret at its end.
function editOpenNote() {
  const ed = document.getElementById('contentEditor');
  ed.click();
  ed.focus();
  const r = document.createRange();
  r.selectNodeContents(ed);
  r.collapse(false);
  const sel = window.getSelection();
  sel.removeAllRanges();
  sel.addRange(r);
  return document.getElementById('app').classList.contains('editing');
}

// Pastes the clipboard `flavours` into the body or, with `dropped`, drops
// them onto it.
function pasteFlavours({ flavours, dropped }) {
  const dt = new DataTransfer();
  for (const [type, value] of Object.entries(flavours)) dt.setData(type, value);
  const ed = document.getElementById('contentEditor');
  let e;
  if (dropped) {
    const box = ed.getBoundingClientRect();
    e = new Event('drop', { bubbles: true, cancelable: true });
    Object.defineProperties(e, { dataTransfer: { value: dt }, clientX: { value: box.left + 4 }, clientY: { value: box.top + 4 } });
  } else {
    e = new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true });
  }
  ed.dispatchEvent(e);
  return e.defaultPrevented;
}

// ---- The tests -----------------------------------------------------------

function defineHostileTests(test, start) {
  const env = useSession(test, startHostileServer, start);

  const until = (fn, arg, what) => eventually(() => env.browser.evaluate(fn, arg), what, 30000);

  // Loads the page over the given local storage and Android documents.
  async function open(stored, documents = {}) {
    env.state.documents = documents;
    env.state.beacons = [];
    await env.browser.goto(env.origin + '/blank');
    await env.browser.evaluate(resetStorage, { local: stored });
    await env.browser.goto(env.origin + '/page');
    await until(() => !!window.__notepad, null, 'the page');
  }

  // Nothing ran, loaded, navigated or is stored unsafe, after every note
  // was shown in the editor.
  async function assertHarmless(road) {
    await env.browser.evaluate(openEveryNote);
    await imageFailed(env.browser, PROBE);
    assert.strictEqual(await env.browser.evaluate(() => window.__pwned || null), null, road + ': a payload ran');
    assert.strictEqual(await env.browser.evaluate(() => location.pathname), '/page', road + ': the page navigated');
    assert.strictEqual(await env.browser.evaluate(() => ({}).polluted || null), null, road + ': a prototype changed');
    assert.deepStrictEqual(env.state.beacons, [], road + ': something loaded');
    const stored = await storedNotes(env.browser);
    assert.deepStrictEqual(await env.browser.evaluate(findUnsafe, stored), [], road + ': stored unsafe');
    return stored;
  }

  const LOCAL = note('local', { title: 'local', content: '<div>mine</div>', updated: 1000 });
  const START = storage({ notes: [LOCAL], settings: { autoSelectFirst: true, editEnter: 'click' } });
  const asNote = ([what, html], i) => note('h' + i, { title: what, content: html, updated: 2000 });

  test('restore from the backup', async () => {
    const backup = HOSTILE.map(asNote).concat(ODD_RECORDS);
    await open(START, { 'notepad_data.json': JSON.stringify(backup) });
    await until(() => document.querySelectorAll('.file-item').length > 1, null, 'the restored list');
    const stored = await assertHarmless('restore');
    // The backup's notes join the local one, ahead of it as they were there.
    assert.deepStrictEqual(stored.map((f) => f.id), backup.map((f) => f.id).concat(['local']));
    for (const f of stored) {
      assert.ok(Object.keys(f).every((k) => NOTE_FIELDS.includes(k)), f.id + ' keys ' + Object.keys(f));
      if (ODD_STORED[f.id]) assert.deepStrictEqual({ name: f.name, title: f.title, content: f.content, category: f.category }, ODD_STORED[f.id], f.id);
    }
    const o2 = stored.find((f) => f.id === 'o2');
    assert.deepStrictEqual([o2.trashed, o2.pinned, o2.trashedAt, stored[0].updated], [false, undefined, undefined, 2000]);
  });

  for (const [road, dropped] of [['import of HTML files and JSON lists', false], ['HTML files and JSON lists dropped', true]]) {
    test(road, async () => {
      await open(START);
      const files = HOSTILE.map(([what, html], i) => ({
        name: `h${i}.html`,
        text: `<!DOCTYPE html><html><head><title>h${i}</title><meta http-equiv="refresh" content="0;url=/beacon/head"></head><body>${html}</body></html>`,
      })).concat([
        { name: 'list.json', text: JSON.stringify({ files: HOSTILE.map(([what, html]) => ({ title: what, content: html })).concat(ODD_RECORDS) }) },
        { name: 'loose.json', text: JSON.stringify(HOSTILE.map(([what, html]) => ({ title: what, html }))) },
      ]);
      await env.browser.evaluate(importFiles, { files, dropped });
      const toast = await until(() => /导入/.test(document.getElementById('toast').textContent) && document.getElementById('toast').textContent, null, 'the import toast');
      assert.strictEqual(toast, '成功导入 ' + (HOSTILE.length * 3 + ODD_RECORDS.length) + ' 条记事');
      const stored = await assertHarmless(road);
      assert.deepStrictEqual(stored.find((f) => f.id === 'local').content, LOCAL.content);
      assert.ok(stored.some((f) => f.title === '7' && f.content === '42'), 'a number is written out');
      assert.ok(stored.some((f) => f.title === 'proto' && f.content === ''), 'a prototype key is no field');
    });
  }

  for (const [road, flavour, dropped] of [
    ['paste of HTML', (html) => ({ 'text/html': html, 'text/plain': 'plain' })],
    ['paste of a table', (html) => ({ 'text/html': `<table onclick="${PWN}"><tr><td>${html}</td></tr></table>`, 'text/plain': 'plain' })],
    ['drop of HTML onto the body', (html) => ({ 'text/html': html, 'text/plain': 'plain' }), true],
  ]) {
    test(road, async () => {
      await open(START);
      await until(() => document.querySelector('.file-item.active'), null, 'the open note');
      assert.ok(await env.browser.evaluate(editOpenNote), 'edit mode');
      for (const [what, html] of HOSTILE) {
        assert.strictEqual(await env.browser.evaluate(pasteFlavours, { flavours: flavour(html), dropped: !!dropped }), true,
          what + ': the page took the ' + (dropped ? 'drop' : 'paste'));
      }
      await eventually(async () => (await storedNotes(env.browser))[0].content !== LOCAL.content, 'the pasted note stored', 30000);
      await assertHarmless(road);
    });
  }

  test('what the editor makes comes through a restore and an import unchanged', async () => {
    const made = { ...LOCAL, id: 'made', content: EDITOR_MADE, updated: 5000 };
    await open(START, { 'notepad_data.json': JSON.stringify([made]) });
    await until(() => document.querySelector('.file-item[data-id="made"]'), null, 'the restored note');
    assert.strictEqual((await storedNotes(env.browser))[0].content, EDITOR_MADE, 'restore');
    await env.browser.evaluate(importFiles, { files: [{ name: 'made.json', text: JSON.stringify([{ title: 'm', content: EDITOR_MADE }]) }] });
    await until(() => /导入/.test(document.getElementById('toast').textContent), null, 'the import toast');
    assert.strictEqual((await storedNotes(env.browser))[0].content, EDITOR_MADE, 'import');
    assert.strictEqual(await env.browser.evaluate(() => document.getElementById('contentEditor').innerHTML), EDITOR_MADE, 'shown');
  });
}

module.exports = { defineHostileTests };
