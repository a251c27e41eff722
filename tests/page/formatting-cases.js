'use strict';
// The formatting tests, written once and run in two engines: Chromium
// (tests/page/formatting.test.js) and WebKitGTK, the Linux app's engine
// (tests/webkit/formatting.test.js). The stored markup for one action must
// be the same in both, so each case states it exactly.
//
// A runner passes `open(storage)`, which loads the page over the given
// local-storage entries and resolves to a driver:
//   evaluate(fn, arg)  run fn(arg) in the page, resolve to its result
//   click(selector)    a real click on the first element matching a CSS selector
//   press(key)         'Enter' or 'Shift+Enter', a real key press
//   type(text)         real key presses
//   settle()           wait for panel animations to end
//   close()

const assert = require('node:assert');
const { note, storage, storedNotes } = require('./fixture');

const SONG = 'font-family: SimSun, &quot;Songti SC&quot;, serif;';
const RED = 'color: rgb(229, 57, 53);';
const GOLD = 'color: rgb(212, 160, 23);';
const H1 = 'font-size: 24px; font-weight: bold;';
const ZWSP = '\u200B';

// Content with "[" and "]" around the selection or "|" for a caret, all
// inside text: the clean markup and where the marks were, as
// [text node index, offset] in document order.
function parseMarks(marked) {
  const parts = marked.split(/(<[^>]*>)/);
  const marks = {};
  let index = 0;
  const clean = parts.map((part) => {
    if (part.startsWith('<')) return part;
    let text = '';
    for (const ch of part) {
      if (ch === '[' || ch === ']' || ch === '|') marks[ch] = [index, text.length];
      else text += ch;
    }
    if (text) index++;
    return text;
  }).join('');
  const start = marks['['] || marks['|'];
  const end = marks[']'] || marks['|'];
  return { clean, selection: start ? { start, end } : null };
}

function selectInEditor(selection) {
  const ed = document.getElementById('contentEditor');
  const walker = document.createTreeWalker(ed, NodeFilter.SHOW_TEXT);
  const texts = [];
  for (let t = walker.nextNode(); t; t = walker.nextNode()) texts.push(t);
  const r = document.createRange();
  r.setStart(texts[selection.start[0]], selection.start[1]);
  r.setEnd(texts[selection.end[0]], selection.end[1]);
  const sel = window.getSelection();
  sel.removeAllRanges();
  sel.addRange(r);
}

function pageState() {
  const ed = document.getElementById('contentEditor');
  const sel = window.getSelection();
  const r = sel.rangeCount ? sel.getRangeAt(0) : null;
  const marked = (selector) => Array.from(document.querySelectorAll(selector + '.selected'))
    .map((el) => el.getAttribute('data-format') || el.getAttribute('data-align') || el.getAttribute('data-cmd') ||
      el.getAttribute('data-size') || el.textContent);
  return {
    html: ed.innerHTML,
    editable: ed.getAttribute('contenteditable'),
    open: Array.from(document.querySelectorAll('.popup-panel.visible')).map((p) => p.id),
    selected: r ? r.toString() : null,
    caretIn: r && r.collapsed ? (r.startContainer.nodeType === 3 ? r.startContainer.parentNode : r.startContainer).outerHTML : null,
    slider: document.getElementById('fontSizeSlider').value,
    tiles: marked('.text-type-item').concat(marked('.format-item')),
    undoDisabled: document.getElementById('undoBtn').disabled,
  };
}

// Opens note "a" holding `marked` (marks removed) in edit mode and makes
// the marked selection.
async function openFormatting(open, marked, settings = {}) {
  const { clean, selection } = parseMarks(marked);
  const d = await open(storage({
    notes: [note('a', { content: clean })],
    settings: { autoSelectFirst: true, editEnter: 'editbtn', ...settings },
  }));
  await d.click('#editEnterBtn');
  if (selection) await d.evaluate(selectInEditor, selection);
  d.state = async () => ({ ...(await d.evaluate(pageState)), stored: (await storedNotes(d))[0].content });
  d.panel = async (button) => {
    await d.click(button);
    await d.settle();
  };
  // A drag of the size slider: an input event per step, a change at the release.
  d.slide = (values) => d.evaluate((vs) => {
    const slider = document.getElementById('fontSizeSlider');
    for (const v of vs) {
      slider.value = String(v);
      slider.dispatchEvent(new Event('input', { bubbles: true }));
    }
    slider.dispatchEvent(new Event('change', { bubbles: true }));
  }, values);
  return d;
}

// Runs `steps` against a page opened over `content`; closes it whatever happens.
async function withPage(open, content, settings, steps) {
  const d = await openFormatting(open, content, settings);
  try {
    await steps(d);
  } finally {
    await d.close();
  }
}

const SLIDER_SPAN = (px, text) => `<span style="font-size: ${px}px;">${text}</span>`;

function fontCases() {
  return [
    {
      name: 'a typeface wraps exactly the selection; the panel stays open and the text read-only',
      content: 'he[llo] world',
      steps: async (d) => {
        await d.panel('#fontToolBtn');
        await d.click('.font-item:nth-child(2)');
        const s = await d.state();
        assert.strictEqual(s.stored, `he<span style="${SONG}">llo</span> world`);
        assert.deepStrictEqual([s.open, s.editable, s.selected], [['fontPanel'], 'false', 'llo']);
      },
    },
    {
      name: 'a colour across several blocks colours each block\'s part',
      content: '<div>o[ne</div><div>tw]o</div>',
      steps: async (d) => {
        await d.panel('#fontToolBtn');
        await d.click('.color-item:nth-child(4)');
        assert.strictEqual((await d.state()).stored,
          `<div>o<span style="${RED}">ne</span></div><div><span style="${RED}">tw</span>o</div>`);
      },
    },
    {
      name: 'a colour across table cells keeps the table whole, each cell\'s text in its own span',
      content: '<div>a[b</div><table class="media-block"><tbody><tr> <td>x1</td> <td>y]2</td> </tr></tbody></table>',
      steps: async (d) => {
        await d.panel('#fontToolBtn');
        await d.click('.color-item:nth-child(4)');
        const red = (text) => `<span style="${RED}">${text}</span>`;
        assert.strictEqual((await d.state()).stored, `<div>a${red('b')}</div><table class="media-block"><tbody>` +
          `<tr> <td>${red('x1')}</td> <td>${red('y')}2</td> </tr></tbody></table>`);
      },
    },
    {
      name: 'a typeface across an existing span, then a second colour, nest nothing twice',
      content: 'a[b<span style="font-size: 20px;">cd</span>e]f',
      steps: async (d) => {
        await d.panel('#fontToolBtn');
        await d.click('.font-item:nth-child(2)');
        await d.click('.color-item:nth-child(4)');
        await d.click('.color-item:nth-child(1)');
        assert.strictEqual((await d.state()).stored,
          `a<span style="${SONG} color: rgb(117, 117, 117);">b<span style="font-size: 20px;">cd</span>e</span>f`);
      },
    },
  ];
}

function sizeCases() {
  return [
    {
      name: 'a size across an existing sized span gives the whole selection the new size',
      content: 'a[b<span style="font-size: 20px;">cd</span>e]f',
      steps: async (d) => {
        await d.panel('#fontToolBtn');
        await d.slide([30]);
        const s = await d.state();
        assert.strictEqual(s.stored, `a${SLIDER_SPAN(30, 'bcde')}f`);
        assert.strictEqual(s.selected, 'bcde');
      },
    },
    {
      name: 'a size across several blocks sizes each block\'s part and keeps the lines',
      content: '<div>o[ne</div><div>tw]o</div>',
      steps: async (d) => {
        await d.panel('#fontToolBtn');
        await d.slide([30]);
        const s = await d.state();
        assert.strictEqual(s.stored, `<div>o${SLIDER_SPAN(30, 'ne')}</div><div>${SLIDER_SPAN(30, 'tw')}o</div>`);
        assert.strictEqual(s.selected, 'netw');
      },
    },
    {
      name: 'a slider drag leaves one span per block, at the last size',
      content: '<div>a[bc</div><div>d]e</div>',
      steps: async (d) => {
        await d.panel('#fontToolBtn');
        await d.slide([17, 18, 25, 48, 30, 12]);
        const s = await d.state();
        assert.strictEqual(s.stored, `<div>a${SLIDER_SPAN(12, 'bc')}</div><div>${SLIDER_SPAN(12, 'd')}e</div>`);
        assert.strictEqual(s.html, s.stored);
      },
    },
    {
      name: 'at a caret a size makes an empty sized span that the next typing goes into',
      content: 'ab|c',
      steps: async (d) => {
        await d.panel('#fontToolBtn');
        await d.slide([20, 22]);
        let s = await d.state();
        assert.strictEqual(s.stored, `ab${SLIDER_SPAN(22, ZWSP)}c`);
        assert.strictEqual(s.caretIn, SLIDER_SPAN(22, ZWSP));
        await d.panel('#fontToolBtn');
        await d.evaluate(() => document.getElementById('contentEditor').focus());
        await d.type('xy');
        s = await d.state();
        assert.strictEqual(s.html, `ab${SLIDER_SPAN(22, ZWSP + 'xy')}c`);
      },
    },
    {
      name: 'A+ and A− step by 2 and stop at 48 and 8',
      content: '[word]',
      steps: async (d) => {
        await d.panel('#fontToolBtn');
        const seen = [];
        await d.slide([47]);
        for (const [action, times] of [['increase', 2], ['decrease', 0]]) {
          for (let i = 0; i < times; i++) {
            await d.click(`.size-btn[data-size-action="${action}"]`);
            seen.push((await d.state()).slider);
          }
        }
        await d.slide([9]);
        for (let i = 0; i < 2; i++) {
          await d.click('.size-btn[data-size-action="decrease"]');
          seen.push((await d.state()).slider);
        }
        assert.deepStrictEqual(seen, ['48', '48', '8', '8']);
        assert.strictEqual((await d.state()).stored, SLIDER_SPAN(8, 'word'));
      },
    },
    {
      name: 'simple mode offers three typefaces, two colours and 小 中 大; 大 is 22px',
      content: '[word]',
      settings: { mode: 'simple' },
      steps: async (d) => {
        await d.panel('#fontToolBtn');
        const counts = await d.evaluate(() => [
          document.querySelectorAll('.font-item').length,
          document.querySelectorAll('.color-item:not(.color-custom)').length,
          document.querySelectorAll('.color-custom').length,
        ]);
        assert.deepStrictEqual(counts, [3, 2, 1]);
        await d.click('.size-opt[data-size="large"]');
        const s = await d.state();
        assert.strictEqual(s.stored, SLIDER_SPAN(22, 'word'));
        assert.deepStrictEqual(await d.evaluate(() =>
          Array.from(document.querySelectorAll('.size-opt.selected')).map((b) => b.textContent)), ['大']);
      },
    },
  ];
}

function dialogState() {
  const custom = document.querySelector('.color-custom');
  return {
    hidden: document.getElementById('colorPickerMask').hidden,
    hex: document.getElementById('cpHex').value,
    preview: document.getElementById('cpPreview').style.backgroundColor,
    sliders: ['cpHue', 'cpSat', 'cpLig'].map((id) => document.getElementById(id).value),
    custom: custom.classList.contains('selected') ? custom.style.backgroundColor : null,
  };
}

// Types into the hex field as a user would: focus, the text, then a
// committed change when `commit` is set.
function typeHex([text, commit]) {
  const field = document.getElementById('cpHex');
  field.focus();
  field.value = text;
  field.dispatchEvent(new Event('input', { bubbles: true }));
  if (commit) field.dispatchEvent(new Event('change', { bubbles: true }));
}

function colourDialogCases() {
  return [
    {
      name: 'colour dialog: a typed hex previews at once, sets the sliders, and 确定 applies it',
      content: 'a[bc]d',
      steps: async (d) => {
        await d.panel('#fontToolBtn');
        await d.click('.color-custom');
        let s = await d.evaluate(dialogState);
        assert.deepStrictEqual([s.hidden, s.hex, s.sliders], [false, '#c28f29', ['40', '65', '46']]);
        await d.evaluate(typeHex, ['#d4a017', false]);
        s = await d.evaluate(dialogState);
        assert.deepStrictEqual([s.preview, s.sliders], ['rgb(212, 160, 23)', ['40', '65', '46']]);
        await d.evaluate(typeHex, ['#d4a017', true]);
        assert.deepStrictEqual((await d.evaluate(dialogState)).sliders, ['43', '80', '46']);
        await d.click('#cpOk');
        s = await d.evaluate(dialogState);
        assert.deepStrictEqual([s.hidden, s.custom], [true, 'rgb(212, 160, 23)']);
        const page = await d.state();
        assert.strictEqual(page.stored, `a<span style="${GOLD}">bc</span>d`);
        assert.deepStrictEqual(page.open, ['fontPanel']);
      },
    },
    {
      name: 'colour dialog: an invalid hex is never previewed and 确定 falls back to the sliders',
      content: 'a[bc]d',
      steps: async (d) => {
        await d.panel('#fontToolBtn');
        await d.click('.color-custom');
        for (const text of ['d4a017', '#d4a01', '#d4a0zz']) {
          await d.evaluate(typeHex, [text, true]);
          const s = await d.evaluate(dialogState);
          assert.deepStrictEqual([s.preview, s.sliders], ['rgb(194, 143, 41)', ['40', '65', '46']], text);
        }
        await d.click('#cpOk');
        assert.strictEqual((await d.state()).stored, 'a<span style="color: rgb(194, 143, 41);">bc</span>d');
      },
    },
    {
      name: 'colour dialog: 取消 and the backdrop close it without colouring, the panel stays open',
      content: 'a[bc]d',
      steps: async (d) => {
        await d.panel('#fontToolBtn');
        for (const closer of ['#cpCancel', '#colorPickerMask']) {
          await d.click('.color-custom');
          if (closer === '#colorPickerMask') {
            await d.evaluate(() => document.getElementById('colorPickerMask').dispatchEvent(new MouseEvent('click', { bubbles: true })));
          } else {
            await d.click(closer);
          }
          assert.strictEqual((await d.evaluate(dialogState)).hidden, true);
        }
        const s = await d.state();
        assert.deepStrictEqual([s.stored, s.open], ['abcd', ['fontPanel']]);
      },
    },
  ];
}

function paragraphCases() {
  return [
    {
      name: 'a heading on bare lines joined by br splits them and styles only the caret\'s line',
      content: 'a<br>b|<br>c',
      steps: async (d) => {
        await d.panel('#paragraphToolBtn');
        await d.click('.text-type-item[data-format="h1"]');
        const s = await d.state();
        assert.strictEqual(s.stored, `<div>a<br></div><div style="${H1}">b<br></div><div>c</div>`);
        assert.strictEqual(s.caretIn, `<div style="${H1}">b<br></div>`);
        assert.deepStrictEqual(s.tiles, ['h1', 'left']);
      },
    },
    {
      name: 'content that already has blocks is never re-wrapped',
      content: 'x<div>y|</div>z',
      steps: async (d) => {
        await d.panel('#paragraphToolBtn');
        await d.click('.text-type-item[data-format="h2"]');
        assert.strictEqual((await d.state()).stored, 'x<div style="font-size: 20px; font-weight: bold;">y</div>z');
      },
    },
    {
      name: 'alignment: the marks follow the caret\'s paragraph; 右 then replaces 中',
      content: `<div style="${H1} text-align: center;">t|itle</div><div>body</div>`,
      steps: async (d) => {
        await d.panel('#paragraphToolBtn');
        assert.deepStrictEqual((await d.state()).tiles, ['h1', 'center']);
        await d.click('.text-type-item[data-align="right"]');
        const s = await d.state();
        assert.deepStrictEqual(s.tiles, ['h1', 'right']);
        assert.strictEqual(s.stored, `<div style="text-align: right; ${H1}">title</div><div>body</div>`);
        assert.strictEqual(s.editable, 'false');
      },
    },
    {
      name: 'a list in and out on bare lines',
      content: 'one|<br>two',
      steps: async (d) => {
        await d.panel('#paragraphToolBtn');
        await d.click('.format-item[data-cmd="insertUnorderedList"]');
        let s = await d.state();
        assert.strictEqual(s.stored, '<div><ul><li>one</li></ul></div><div>two</div>');
        assert.deepStrictEqual(s.tiles, ['p', 'left', 'insertUnorderedList']);
        await d.click('.format-item[data-cmd="insertOrderedList"]');
        assert.strictEqual((await d.state()).stored, '<div><ol><li>one</li></ol></div><div>two</div>');
        await d.click('.format-item[data-cmd="insertOrderedList"]');
        s = await d.state();
        assert.strictEqual(s.stored, '<div>one</div><div>two</div>');
        assert.deepStrictEqual(s.tiles, ['p', 'left']);
      },
    },
    {
      name: '无 turns every list of the note into lines and left-aligns the caret\'s paragraph',
      content: '<ul><li>a</li><li>b<ol><li>c</li></ol></li></ul><div style="text-align: center;">x|y</div>',
      steps: async (d) => {
        await d.panel('#paragraphToolBtn');
        await d.click('.format-item[data-cmd="clearFormat"]');
        const s = await d.state();
        assert.strictEqual(s.stored, '<div>a</div><div>b<div>c</div></div><div style="text-align: left;">xy</div>');
        assert.deepStrictEqual(s.tiles, ['p', 'left']);
      },
    },
    {
      name: '无 after 中 and 小标题 leaves the paragraph plain, marked 正文 and 左',
      content: 'x|y',
      steps: async (d) => {
        await d.panel('#paragraphToolBtn');
        await d.click('.text-type-item[data-align="center"]');
        await d.click('.text-type-item[data-format="h2"]');
        assert.deepStrictEqual((await d.state()).tiles, ['h2', 'center']);
        await d.click('.format-item[data-cmd="clearFormat"]');
        const s = await d.state();
        assert.strictEqual(s.stored, '<div style="text-align: left;">xy</div>');
        assert.deepStrictEqual(s.tiles, ['p', 'left']);
      },
    },
    {
      name: 'Enter in a list item adds an empty item after it; Shift+Enter keeps the line break',
      content: '<ul><li>ab|cd</li></ul>',
      steps: async (d) => {
        await d.press('Enter');
        let s = await d.state();
        assert.strictEqual(s.stored, `<ul><li>abcd</li><li>${ZWSP}</li></ul>`);
        await d.type('e');
        assert.strictEqual((await d.state()).html, `<ul><li>abcd</li><li>e${ZWSP}</li></ul>`);
        // The text keeps white space as typed, so the browser's break is a newline.
        await d.press('Shift+Enter');
        await d.type('f');
        assert.strictEqual((await d.state()).html, `<ul><li>abcd</li><li>e\nf${ZWSP}</li></ul>`);
      },
    },
  ];
}

// Each action, undone and redone: the stored body goes back and forth.
const UNDO_ACTIONS = [
  ['typeface', '#fontToolBtn', (d) => d.click('.font-item:nth-child(3)')],
  ['colour', '#fontToolBtn', (d) => d.click('.color-item:nth-child(5)')],
  ['size', '#fontToolBtn', (d) => d.slide([20, 21, 22])],
  ['heading', '#paragraphToolBtn', (d) => d.click('.text-type-item[data-format="h2"]')],
  ['alignment', '#paragraphToolBtn', (d) => d.click('.text-type-item[data-align="center"]')],
  ['list', '#paragraphToolBtn', (d) => d.click('.format-item[data-cmd="insertOrderedList"]')],
  ['clearing', '#paragraphToolBtn', (d) => d.click('.format-item[data-cmd="clearFormat"]')],
];

function undoCases() {
  return [{
    name: 'each action is one undo step',
    content: `<div style="${H1}">t[itl]e</div><ul><li>item</li></ul>`,
    steps: async (d) => {
      const original = (await d.state()).stored;
      for (const [what, panel, act] of UNDO_ACTIONS) {
        await d.panel(panel);
        await act(d);
        const changed = (await d.state()).stored;
        assert.notStrictEqual(changed, original, what);
        await d.panel(panel);
        await d.click('#undoBtn');
        let s = await d.state();
        assert.deepStrictEqual([s.stored, s.undoDisabled], [original, true], what);
        await d.click('#redoBtn');
        assert.strictEqual((await d.state()).stored, changed, what);
        await d.click('#undoBtn');
        await d.evaluate(selectInEditor, { start: [0, 1], end: [0, 4] });
      }
    },
  }];
}

// DOM changes of every kind the body sees, each followed by the save: the
// stored body must be exactly the editor's HTML after each, whatever was
// kept from the save before (blocks are serialised once per change).
const BODY_EDITS = [
  ['text typed in a block', () => { document.querySelector('#contentEditor > div').firstChild.appendData(' more'); }],
  ['an attribute on a block', () => { document.querySelector('#contentEditor > div').setAttribute('style', 'text-align: center;'); }],
  ['a span moved to another block', () => {
    const blocks = document.querySelectorAll('#contentEditor > div');
    blocks[2].appendChild(blocks[1].querySelector('span'));
  }],
  ['a block changed while out of the body, then put back first', () => {
    const ed = document.getElementById('contentEditor');
    const block = ed.querySelectorAll(':scope > div')[2];
    block.remove();
    block.firstChild.appendData(' & changed');
    ed.insertBefore(block, ed.firstChild);
  }],
  ['the bare first line escaped', () => {
    const ed = document.getElementById('contentEditor');
    ed.insertBefore(document.createTextNode('a & b < c > d\u00a0e'), ed.firstChild);
    ed.insertBefore(document.createComment(' note '), ed.firstChild);
  }],
  ['a block replaced whole', () => { document.querySelector('#contentEditor > div').innerHTML = '<b>new</b> block'; }],
  ['a picture block resized', () => { document.querySelector('#contentEditor img').style.width = '120px'; }],
];

function bodyCases() {
  return [{
    name: 'the stored body is the editor\'s HTML after every kind of change',
    content: 'first [line]<div>second</div><div>third <span style="color: red;">red</span></div><div>fourth</div>' +
      '<div><span class="media-block" contenteditable="false"><img class="media-resizable" src="data:image/png;base64,iVBORw0KGgo=" alt=""></span>\u200B</div>',
    steps: async (d) => {
      const saved = async () => {
        const html = await d.evaluate(async () => {
          document.getElementById('contentEditor').dispatchEvent(new InputEvent('input', { bubbles: true }));
          await window.__notepad.flush();
          return document.getElementById('contentEditor').innerHTML;
        });
        return [(await storedNotes(d))[0].content, html];
      };
      for (const [what, edit] of BODY_EDITS) {
        await d.evaluate(edit);
        const [stored, html] = await saved();
        assert.strictEqual(stored, html, what);
      }
      await d.evaluate(selectInEditor, { start: [2, 0], end: [3, 2] });
      await d.panel('#fontToolBtn');
      await d.slide([20, 22]);
      await d.panel('#fontToolBtn');
      await d.evaluate(() => {
        const r = document.createRange();
        r.selectNodeContents(document.querySelector('#contentEditor > div'));
        r.collapse(false);
        window.getSelection().removeAllRanges();
        window.getSelection().addRange(r);
      });
      await d.type('typed');
      const [stored, html] = await saved();
      assert.ok(html.includes('typed') && html.includes('font-size: 22px'), html);
      assert.strictEqual(stored, html, 'a size applied and keys typed');
    },
  }];
}

const GROUPS = [
  ['typeface and colour', fontCases],
  ['size', sizeCases],
  ['colour dialog', colourDialogCases],
  ['paragraph formats', paragraphCases],
  ['undo', undoCases],
  ['the stored body', bodyCases],
];

// Registers every case with node:test; `open` is the runner's page opener.
function defineFormattingTests(test, open) {
  for (const [group, cases] of GROUPS) {
    test.describe(group, () => {
      for (const c of cases()) {
        test(c.name, () => withPage(open, c.content, c.settings, c.steps));
      }
    });
  }
}

module.exports = { defineFormattingTests };
