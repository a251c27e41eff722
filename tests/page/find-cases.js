'use strict';
// Find and replace, written once and run in Chromium (tests/page/find.test.js)
// and WebKitGTK (tests/webkit/find.test.js).

const assert = require('node:assert');
const { withNote, storedContent, editorHtml, toastText, eventually } = require('./case-fixture');

function findState() {
  return {
    count: document.getElementById('searchCount').textContent,
    hits: Array.from(document.querySelectorAll('#contentEditor mark.search-hit')).map((m) =>
      (m.classList.contains('search-hit-current') ? '*' : '') + m.textContent),
    open: document.getElementById('searchPanel').classList.contains('visible'),
  };
}

async function openFind(d) {
  await d.click('#searchToolBtn');
  await d.settle();
}

async function find(d, term) {
  await d.click('#findInput');
  await d.type(term);
  return d.evaluate(findState);
}

// The whole term at once: typing it letter by letter would merge the pieces
// of text where an earlier letter was marked.
function findAtOnce(d, term) {
  return d.evaluate((t) => {
    const input = document.getElementById('findInput');
    input.value = t;
    input.dispatchEvent(new Event('input'));
    return null;
  }, term).then(() => d.evaluate(findState));
}

// Sets the replace field's text as typed and presses Enter in it.
async function replaceWith(d, text) {
  await d.click('#replaceInput');
  if (text) await d.type(text);
  await d.press('Enter');
}

function findingCases() {
  return [
    {
      name: 'letter case is ignored; Enter, Shift+Enter, the arrow keys and buttons step with wrap-around',
      content: 'xAbyaB',
      steps: async (d) => {
        await openFind(d);
        assert.deepStrictEqual(await find(d, 'ab'), { count: '1/2', hits: ['*Ab', 'aB'], open: true });
        const steps = [['Enter', '2/2'], ['Enter', '1/2'], ['Shift+Enter', '2/2'], ['ArrowDown', '1/2'], ['ArrowUp', '2/2']];
        for (const [key, count] of steps) {
          await d.press(key);
          assert.strictEqual((await d.evaluate(findState)).count, count, key);
        }
        await d.click('#nextBtn');
        assert.deepStrictEqual((await d.evaluate(findState)).hits, ['*Ab', 'aB']);
        await d.click('#prevBtn');
        assert.deepStrictEqual((await d.evaluate(findState)).hits, ['Ab', '*aB']);
      },
    },
    {
      name: 'occurrences do not overlap; the term is trimmed and literal',
      content: 'aaaa a.b axb',
      steps: async (d) => {
        await openFind(d);
        assert.deepStrictEqual((await find(d, ' aa ')).hits, ['*aa', 'aa']);
        await d.evaluate(() => { document.getElementById('findInput').value = ''; });
        assert.deepStrictEqual((await find(d, 'a.b')).hits, ['*a.b']);
      },
    },
    {
      name: 'a term is found across the text nodes of one block, one mark per piece, never across blocks or breaks',
      content: '<div>你好世界</div><div>he<b>llo</b> there</div><div>ab</div><div>cd<br>ef</div>',
      steps: async (d) => {
        // An input method's commit or a recolour leaves one line's text in pieces.
        await d.evaluate(() => {
          const line = document.querySelector('#contentEditor div').firstChild;
          line.splitText(2);
          line.splitText(1);
        });
        await openFind(d);
        assert.deepStrictEqual(await findAtOnce(d, '好世'), { count: '1/1', hits: ['*好', '*世'], open: true });
        assert.deepStrictEqual(await findAtOnce(d, 'hello'), { count: '1/1', hits: ['*he', '*llo'], open: true });
        for (const across of ['bc', 'de']) assert.strictEqual((await findAtOnce(d, across)).count, '0/0', across);
        await d.click('#searchCloseBtn');
        assert.strictEqual(await editorHtml(d), '<div>你好世界</div><div>he<b>llo</b> there</div><div>ab</div><div>cd<br>ef</div>');
      },
    },
  ];
}

function replacingCases() {
  return [
    {
      name: '$& is written as typed, whatever the case of each occurrence',
      content: 'a1 A2 b',
      steps: async (d) => {
        await openFind(d);
        await find(d, 'a');
        await replaceWith(d, '$&');
        assert.strictEqual(await storedContent(d), '$&amp;1 $&amp;2 b');
        assert.strictEqual(await toastText(d), '已替换 2 处');
      },
    },
    {
      name: 'an empty replacement deletes every occurrence, inside formatting too',
      content: 'xx<b>x</b>y',
      steps: async (d) => {
        await openFind(d);
        await find(d, 'x');
        await d.click('#replaceAllBtn');
        assert.strictEqual(await storedContent(d), '<b></b>y');
        assert.strictEqual(await toastText(d), '已替换 3 处');
        assert.strictEqual(await d.evaluate(() => document.getElementById('wordCount').textContent), '共 1 字');
      },
    },
    {
      name: 'a replacement holding the term is highlighted afterwards; the stored note holds no mark',
      content: 'a b a',
      steps: async (d) => {
        await openFind(d);
        await find(d, 'a');
        await replaceWith(d, 'aa');
        assert.deepStrictEqual(await d.evaluate(findState), { count: '1/4', hits: ['*a', 'a', 'a', 'a'], open: true });
        assert.strictEqual(await storedContent(d), 'aa b aa');
        assert.strictEqual(await toastText(d), '已替换 2 处');
      },
    },
    {
      name: 'a term across pieces is replaced in its first piece',
      content: '<div>你好世界</div><div>he<b>llo</b> there</div>',
      steps: async (d) => {
        await d.evaluate(() => document.querySelector('#contentEditor div').firstChild.splitText(2));
        await openFind(d);
        await findAtOnce(d, '好世');
        await replaceWith(d, '好的世');
        await d.evaluate(() => { document.getElementById('replaceInput').value = ''; });
        await findAtOnce(d, 'hello');
        await replaceWith(d, 'bye');
        assert.strictEqual(await storedContent(d), '<div>你好的世界</div><div>bye<b></b> there</div>');
      },
    },
    {
      name: 'replace-all is one undo step: undo keeps the typing before it, redo replaces again',
      content: 'one two',
      steps: async (d) => {
        await d.evaluate(() => {
          const range = document.createRange();
          range.selectNodeContents(document.getElementById('contentEditor'));
          range.collapse(false);
          getSelection().removeAllRanges();
          getSelection().addRange(range);
        });
        await d.type(' one');
        await openFind(d);
        await find(d, 'one');
        await replaceWith(d, '1');
        assert.strictEqual(await storedContent(d), '1 two 1');
        await d.click('#undoBtn');
        assert.strictEqual(await editorHtml(d), 'one two one');
        await d.click('#redoBtn');
        assert.strictEqual(await editorHtml(d), '1 two 1');
        await d.click('#undoBtn');
        await d.click('#undoBtn');
        assert.strictEqual(await storedContent(d), 'one two');
      },
    },
    {
      name: 'an empty replacement on a note just opened can be undone',
      content: 'abc',
      steps: async (d) => {
        await openFind(d);
        await find(d, 'b');
        await d.click('#replaceAllBtn');
        assert.strictEqual(await storedContent(d), 'ac');
        await d.click('#undoBtn');
        assert.strictEqual(await storedContent(d), 'abc');
      },
    },
    {
      name: 'nothing to replace, or no term, says so and changes nothing',
      content: 'abc',
      steps: async (d) => {
        await openFind(d);
        await d.click('#replaceAllBtn');
        assert.strictEqual(await toastText(d), '请输入要查找的内容');
        await find(d, 'z');
        await d.click('#replaceAllBtn');
        assert.strictEqual(await toastText(d), '未找到可替换的内容');
        assert.strictEqual(await storedContent(d), 'abc');
      },
    },
  ];
}

function marksCases() {
  return [
    {
      name: 'marks reach neither the saved body nor the undo history',
      content: 'find me',
      steps: async (d) => {
        await openFind(d);
        await find(d, 'me');
        // Typing into the body with the marks on screen: a save and a snapshot.
        await d.evaluate(() => {
          const ed = document.getElementById('contentEditor');
          ed.firstChild.appendData('!');
          ed.dispatchEvent(new InputEvent('input', { bubbles: true }));
        });
        await eventually(async () => (await storedContent(d)) === 'find !me', 'the body save');
        await eventually(() => d.evaluate(() => !document.getElementById('undoBtn').disabled), 'the snapshot');
        await d.click('#undoBtn');
        assert.strictEqual(await editorHtml(d), 'find me');
        await d.click('#redoBtn');
        assert.strictEqual(await editorHtml(d), 'find !me');
        assert.strictEqual(await storedContent(d), 'find !me');
      },
    },
    {
      name: 'the close button, Escape, the tool button and Back each close the panel and take the marks away',
      content: 'one two one',
      steps: async (d) => {
        const closers = [
          () => d.click('#searchCloseBtn'),
          () => d.press('Escape'),
          () => d.click('#searchToolBtn'),
          () => d.evaluate(() => new Promise((resolve) => {
            window.addEventListener('popstate', () => setTimeout(resolve, 0), { once: true });
            history.back();
          })),
        ];
        for (const close of closers) {
          await openFind(d);
          // The field keeps its text: reopening searches for it again.
          const state = await d.evaluate(findState);
          if (!state.hits.length) assert.strictEqual((await find(d, 'one')).count, '1/2');
          else assert.strictEqual(state.count, '1/2');
          await close();
          assert.deepStrictEqual(await d.evaluate(findState), { count: '0/0', hits: [], open: false });
          assert.strictEqual(await editorHtml(d), 'one two one');
        }
      },
    },
  ];
}

function defineFindTests(test, open) {
  const groups = { finding: findingCases(), replacing: replacingCases(), 'marks on screen only': marksCases() };
  for (const [group, cases] of Object.entries(groups)) {
    test.describe(group, () => {
      for (const c of cases) test(c.name, () => withNote(open, c.content, c.steps));
    });
  }
}

module.exports = { defineFindTests };
