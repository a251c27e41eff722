'use strict';
// The page from the keyboard and as a screen reader sees it, written once and
// run in Chromium (tests/page/keyboard.test.js) and WebKitGTK
// (tests/webkit/keyboard.test.js): every shown control has a role, a name
// and a way in by Tab in the main states; the note list and a panel walked
// with the keys; focus rings; toasts as live regions.

const assert = require('node:assert');
const { note, storage, storedNotes } = require('./fixture');
const { eventually } = require('./case-fixture');

const NOTES = [note('a', { content: 'hello world' }), note('b'), note('c')];
const TAB_WALK_LIMIT = 60;

function openNotes(open, settings = {}) {
  return open(storage({ notes: NOTES, settings: { editEnter: 'editbtn', ...settings }, categories: ['work'] }));
}

// The browser's confirm answered without a dialog; the questions are kept.
function answerConfirms(d, answer) {
  return d.evaluate((yes) => {
    window.__asked = [];
    window.confirm = (q) => {
      window.__asked.push(q);
      return yes;
    };
    return null;
  }, answer);
}

function focused(d) {
  return d.evaluate(() => {
    const el = document.activeElement;
    return el.dataset.id ? 'row ' + el.dataset.id : el.id || el.getAttribute('aria-label') || el.textContent.trim();
  });
}

async function openEditing(d) {
  await d.click('.file-item[data-id="a"]');
  await d.click('#editEnterBtn');
}

async function openTool(d, id) {
  await openEditing(d);
  await d.click('#' + id);
  await d.settle();
}

// Main states of the page, each reached from a page over NOTES.
const STATES = [
  ['the list, no note open', async () => {}],
  ['a note in view mode', (d) => d.click('.file-item[data-id="a"]')],
  ['edit mode', openEditing],
  ['edit mode, font panel', (d) => openTool(d, 'fontToolBtn')],
  ['edit mode, paragraph panel', (d) => openTool(d, 'paragraphToolBtn')],
  ['edit mode, picture menu', (d) => openTool(d, 'insertToolBtn')],
  ['edit mode, find panel', (d) => openTool(d, 'searchToolBtn')],
  ['selection mode', async (d) => {
    await d.evaluate(() => document.querySelector('.file-item[data-id="b"]').focus());
    await d.press('Shift+F10');
  }],
  ['the category filter menu', (d) => d.click('#categorySelectBtn')],
  ['the category menu of the open note', async (d) => {
    await d.click('.file-item[data-id="a"]');
    await d.click('#categoryToggleBtn');
  }],
  ['settings', async (d) => {
    await d.click('.file-item[data-id="a"]');
    await d.click('#settingsBtn');
  }],
  ['the history of a note', async (d) => {
    await openEditing(d);
    await d.type('!');
    await d.click('#editDoneBtn');
    await d.click('#historyBtnView');
    await eventually(() => d.evaluate(() => !document.getElementById('historyRestoreBtn').disabled), 'a version shown');
  }],
  ['the colour dialog', async (d) => {
    await openTool(d, 'fontToolBtn');
    await d.click('.color-custom');
  }],
];

// Records every element the focus lands on, from here on.
function recordFocus(d) {
  return d.evaluate(() => {
    window.__reached = new Set();
    document.addEventListener('focusin', (e) => window.__reached.add(e.target));
    if (document.activeElement) document.activeElement.blur();
    return null;
  });
}

// Presses Tab until the focus comes round to where it started (or a limit).
async function tabAround(d) {
  let first = null;
  for (let i = 0; i < TAB_WALK_LIMIT; i++) {
    await d.press('Tab');
    const at = await d.evaluate(() => {
      const el = document.activeElement;
      if (!el || el === document.body) return null;
      if (!el.dataset.tabMark) el.dataset.tabMark = String(Math.random());
      return el.dataset.tabMark;
    });
    if (at && at === first) return;
    if (!first) first = at;
  }
}

// Every control a mouse can use in the state shown: its role, its name, and
// whether Tab reached it (or, inside a group walked with the arrows, the
// group's stop). Returns the controls that fall short.
function auditControls() {
  const CONTROLS = 'button, input:not([type="file"]), select, textarea, [role="option"], [role="radio"], ' +
    '[role="button"], [role="menuitem"], [role="menuitemradio"], [role="separator"], .file-item, .font-item, ' +
    '.color-item, .text-type-item, .format-item, .size-opt, .dropdown-item-label, .dropdown-item-action, ' +
    '.category-dropdown-add, .category-list-item, .resize-handle';
  const GROUPS = '[role="listbox"], [role="radiogroup"], [role="toolbar"], [role="menu"]';
  const IMPLICIT = { BUTTON: 'button', SELECT: 'combobox', TEXTAREA: 'textbox' };
  const dialog = Array.from(document.querySelectorAll('.np-mask, .color-picker-mask')).filter((m) => !m.hidden).pop();
  const shown = (el) => el.getClientRects().length > 0 && !el.disabled && !el.closest('[hidden], [inert]') &&
    getComputedStyle(el).visibility === 'visible' && getComputedStyle(el).pointerEvents !== 'none' &&
    (!dialog || dialog.contains(el));
  const roleOf = (el) => el.getAttribute('role') || IMPLICIT[el.tagName] ||
    (el.tagName === 'INPUT' ? (el.type === 'range' ? 'slider' : 'textbox') : '');
  const textOf = (el) => {
    let text = '';
    el.childNodes.forEach((n) => {
      if (n.nodeType === 3) text += n.data;
      else if (n.nodeType === 1 && n.getAttribute('aria-hidden') !== 'true') text += textOf(n);
    });
    return text;
  };
  const nameOf = (el) => {
    if (el.getAttribute('aria-label')) return el.getAttribute('aria-label');
    if (el.labels && el.labels.length) return textOf(el.labels[0]);
    const inner = el.tagName === 'INPUT' || el.tagName === 'SELECT' ? '' : textOf(el);
    return (inner.trim() || el.title || el.placeholder || '').trim();
  };
  const reached = window.__reached;
  const reachable = (el) => {
    if (reached.has(el)) return true;
    const group = el.closest(GROUPS);
    if (!group || !el.hasAttribute('tabindex')) return false;
    return Array.from(group.querySelectorAll('[tabindex="0"]')).some((stop) => reached.has(stop));
  };
  const faults = [];
  document.querySelectorAll(CONTROLS).forEach((el) => {
    if (!shown(el)) return;
    const what = el.id || el.className || el.tagName;
    if (!roleOf(el)) faults.push(what + ': no role');
    if (!nameOf(el)) faults.push(what + ': no name');
    if (!reachable(el)) faults.push(what + ' (' + nameOf(el) + '): not reached');
  });
  return faults;
}

function namesOf(d, selector) {
  return d.evaluate((sel) => Array.from(document.querySelectorAll(sel)).map((el) => {
    const hidden = Array.from(el.querySelectorAll('[aria-hidden="true"]')).map((h) => h.textContent).join('');
    return el.getAttribute('aria-label') || el.textContent.replace(hidden, '').trim();
  }), selector);
}

function listState(d) {
  return d.evaluate(() => ({
    focus: document.activeElement.dataset.id || document.activeElement.id,
    stops: Array.from(document.querySelectorAll('#fileList [tabindex="0"]')).map((el) => el.dataset.id),
    chosen: Array.from(document.querySelectorAll('#fileList [aria-selected="true"]')).map((el) => el.dataset.id),
    listed: Array.from(document.querySelectorAll('#fileList .file-item')).map((el) => el.dataset.id),
    multi: document.getElementById('fileList').getAttribute('aria-multiselectable'),
  }));
}

function controlCases() {
  return STATES.map(([state, reach]) => ({
    name: state + ': every shown control has a role, a name and a way in by Tab',
    run: async (d) => {
      await reach(d);
      await d.settle();
      await recordFocus(d);
      await tabAround(d);
      assert.deepStrictEqual(await d.evaluate(auditControls), [], state);
    },
  })).concat([{
    name: 'names a person would say: rows by their note, tiles by their typeface, swatches by their colour',
    run: async (d) => {
      await openTool(d, 'fontToolBtn');
      assert.deepStrictEqual(await namesOf(d, '#fileList .file-item'), ['A', 'B', 'C']);
      assert.deepStrictEqual((await namesOf(d, '.font-item')).slice(0, 3), ['默认', '宋体', '黑体']);
      assert.deepStrictEqual((await namesOf(d, '.color-item')).slice(3, 5), ['红色', '粉色']);
      assert.deepStrictEqual(await d.evaluate(() => ['fontToolBtn', 'paragraphToolBtn']
        .map((id) => document.getElementById(id).getAttribute('aria-expanded'))), ['true', 'false']);
      await d.click('.color-custom');
      await d.evaluate(() => {
        const hex = document.getElementById('cpHex');
        hex.value = '#d4a017';
        hex.dispatchEvent(new Event('input'));
        return null;
      });
      await d.click('#cpOk');
      assert.deepStrictEqual(await namesOf(d, '.color-custom'), ['自选颜色 #d4a017']);
      assert.strictEqual(await d.evaluate(() => document.querySelector('.color-custom').getAttribute('aria-checked')), 'true');
    },
  }]);
}

function listCases() {
  return [{
    name: 'the list is one Tab stop: arrows, Home and End move, Enter opens and the focus stays on the open note',
    run: async (d) => {
      await d.evaluate(() => document.getElementById('categorySelectBtn').focus());
      await d.press('Tab');
      assert.deepStrictEqual(await listState(d), { focus: 'a', stops: ['a'], chosen: [], listed: ['a', 'b', 'c'], multi: 'false' });
      for (const [key, at] of [['ArrowDown', 'b'], ['End', 'c'], ['ArrowDown', 'c'], ['Home', 'a'], ['ArrowUp', 'a'], ['ArrowDown', 'b']]) {
        await d.press(key);
        assert.deepStrictEqual((await listState(d)).focus, at, key);
      }
      await d.press('Enter');
      await eventually(async () => (await listState(d)).chosen[0] === 'b', 'note b open');
      assert.deepStrictEqual(await listState(d), { focus: 'b', stops: ['b'], chosen: ['b'], listed: ['a', 'b', 'c'], multi: 'false' });
      await d.press('Tab');
      await d.press('Shift+Tab');
      assert.strictEqual((await listState(d)).focus, 'b', 'Tab comes back to the same row');
    },
  }, {
    name: 'Delete asks the batch question; yes moves the note to the trash and the focus to the row in its place',
    run: async (d) => {
      await d.click('.file-item[data-id="b"]');
      await d.press('End');
      await answerConfirms(d, false);
      await d.press('Delete');
      assert.deepStrictEqual(await d.evaluate(() => window.__asked), ['确定要删除选中的 1 条记事吗？此操作会移入废纸篓。']);
      assert.deepStrictEqual((await listState(d)).listed, ['a', 'b', 'c']);
      await answerConfirms(d, true);
      await d.press('Delete');
      await eventually(async () => (await listState(d)).listed.length === 2, 'c gone');
      assert.deepStrictEqual(await listState(d), { focus: 'b', stops: ['b'], chosen: ['b'], listed: ['a', 'b'], multi: 'false' });
      await eventually(async () => (await storedNotes(d)).find((f) => f.id === 'c').trashed, 'c stored in the trash');
    },
  }, {
    name: 'Alt+Up and Alt+Down move the focused note a place and store the order; never past the pinned ones',
    run: async (d) => {
      const stored = async () => (await storedNotes(d)).map((f) => f.id);
      await d.evaluate(() => document.getElementById('categorySelectBtn').focus());
      await d.press('Tab');
      for (const [key, listed] of [['Alt+ArrowDown', ['b', 'a', 'c']], ['Alt+ArrowDown', ['b', 'c', 'a']],
        ['Alt+ArrowDown', ['b', 'c', 'a']], ['Alt+ArrowUp', ['b', 'a', 'c']]]) {
        await d.press(key);
        await eventually(async () => (await listState(d)).listed.join() === listed.join(), key + ' ' + listed);
        assert.deepStrictEqual(await listState(d), { focus: 'a', stops: ['a'], chosen: [], listed, multi: 'false' });
        assert.deepStrictEqual(await stored(), listed, key);
      }
      await d.press('ArrowUp');
      await d.press('Shift+F10');
      await d.click('#batchPinBtn');
      await eventually(async () => (await storedNotes(d))[0].pinned === true,
        'b pinned');
      await d.press('Escape');
      await eventually(async () => (await listState(d)).multi === 'false', 'selecting ended');
      await d.evaluate(() => document.querySelector('.file-item[data-id="a"]').focus());
      await d.press('Alt+ArrowUp');
      assert.deepStrictEqual((await listState(d)).listed, ['b', 'a', 'c'], 'a stays below the pinned note');
      assert.deepStrictEqual(await stored(), ['b', 'a', 'c']);
    },
  }, {
    name: 'Shift+F10 starts selecting with the row; Space toggles rows; Escape ends it',
    run: async (d) => {
      await d.evaluate(() => document.getElementById('categorySelectBtn').focus());
      await d.press('Tab');
      await d.press('ArrowDown');
      await d.press('Shift+F10');
      await eventually(async () => (await listState(d)).multi === 'true', 'selection mode');
      assert.deepStrictEqual(await listState(d), { focus: 'b', stops: ['b'], chosen: ['b'], listed: ['a', 'b', 'c'], multi: 'true' });
      await d.press('ArrowDown');
      await d.press('Space');
      assert.deepStrictEqual((await listState(d)).chosen, ['b', 'c']);
      await d.press('Space');
      assert.deepStrictEqual(await listState(d), { focus: 'c', stops: ['c'], chosen: ['b'], listed: ['a', 'b', 'c'], multi: 'true' });
      await d.press('Escape');
      assert.deepStrictEqual(await listState(d), { focus: 'c', stops: ['c'], chosen: [], listed: ['a', 'b', 'c'], multi: 'false' });
    },
  }];
}

function panelCases() {
  return [{
    name: 'the font panel from the keyboard: in by Enter, arrows among tiles, Enter styles the selection, Escape back to the tool',
    run: async (d) => {
      await openEditing(d);
      await d.evaluate(() => {
        const editor = document.getElementById('contentEditor');
        const r = document.createRange();
        r.setStart(editor.firstChild, 0);
        r.setEnd(editor.firstChild, 5);
        window.getSelection().removeAllRanges();
        window.getSelection().addRange(r);
        editor.dispatchEvent(new KeyboardEvent('keyup', { key: 'Shift' }));
        return null;
      });
      await d.press('Tab');
      assert.strictEqual(await focused(d), 'fontToolBtn');
      await d.press('Enter');
      await d.settle();
      assert.strictEqual(await focused(d), '缩小', 'the focus goes into the panel');
      for (let i = 0; i < 3; i++) await d.press('Tab');
      assert.strictEqual(await focused(d), '默认');
      await d.press('ArrowRight');
      assert.strictEqual(await focused(d), '宋体');
      await d.press('Enter');
      await d.press('Tab');
      for (let i = 0; i < 3; i++) await d.press('ArrowRight');
      assert.strictEqual(await focused(d), '红色');
      await d.press('Space');
      assert.strictEqual(await focused(d), '红色', 'the focus stays on the swatch');
      assert.strictEqual(await d.evaluate(() => document.getElementById('contentEditor').innerHTML),
        '<span style="font-family: SimSun, &quot;Songti SC&quot;, serif; color: rgb(229, 57, 53);">hello</span> world');
      assert.deepStrictEqual(await d.evaluate(() => Array.from(document.querySelectorAll('[aria-checked="true"]'))
        .filter((el) => el.closest('#fontPanel')).map((el) => el.getAttribute('aria-label') || el.textContent)), ['宋体', '红色']);
      await d.press('Escape');
      assert.strictEqual(await focused(d), 'fontToolBtn');
      assert.deepStrictEqual(await d.evaluate(() => [document.getElementById('fontPanel').classList.contains('visible'),
        document.getElementById('fontToolBtn').getAttribute('aria-expanded')]), [false, 'false']);
    },
  }, {
    name: 'the paragraph panel from the keyboard: a heading and an alignment for the line at the caret, by arrows and Enter',
    run: async (d) => {
      await openEditing(d);
      await d.evaluate(() => document.getElementById('contentEditor').focus());
      await d.press('Tab');
      await d.press('Tab');
      assert.strictEqual(await focused(d), 'paragraphToolBtn');
      await d.press('Enter');
      await d.settle();
      assert.strictEqual(await focused(d), '正文');
      await d.press('ArrowRight');
      await d.press('Enter');
      await d.press('Tab');
      assert.strictEqual(await focused(d), '左对齐', 'the alignment group, at its chosen tile');
      await d.press('End');
      await d.press('Space');
      assert.deepStrictEqual(await d.evaluate(() => {
        const block = document.querySelector('#contentEditor > div');
        return [block.textContent, block.style.fontSize, block.style.fontWeight, getComputedStyle(block).textAlign,
          Array.from(document.querySelectorAll('#paragraphPanel [aria-checked="true"]')).map((t) => t.getAttribute('aria-label') || t.textContent)];
      }), ['hello world', '24px', 'bold', 'right', ['标题', '右对齐']]);
      assert.strictEqual(await focused(d), '右对齐');
      await d.press('Escape');
      assert.strictEqual(await focused(d), 'paragraphToolBtn');
    },
  }, {
    name: 'a category menu from the keyboard: in at the chosen item, arrows, Enter chooses and returns to the button',
    run: async (d) => {
      await d.evaluate(() => document.getElementById('categorySelectBtn').focus());
      await d.press('Enter');
      assert.strictEqual(await focused(d), '所有');
      assert.strictEqual(await d.evaluate(() => document.getElementById('categorySelectBtn').getAttribute('aria-expanded')), 'true');
      await d.press('ArrowDown');
      assert.strictEqual(await focused(d), 'work');
      await d.press('Enter');
      assert.strictEqual(await focused(d), 'categorySelectBtn');
      assert.deepStrictEqual(await d.evaluate(() => [document.getElementById('categorySelectLabel').textContent,
        document.getElementById('categorySelectBtn').getAttribute('aria-expanded')]), ['work', 'false']);
      await d.press('Enter');
      await d.press('ArrowDown');
      await d.press('Escape');
      assert.deepStrictEqual(await d.evaluate(() => [document.getElementById('categoryDropdown').hidden,
        document.activeElement.id]), [true, 'categorySelectBtn']);
    },
  }, {
    name: 'the sidebar folded away leaves the Tab order, and its arrow says so',
    run: async (d) => {
      const state = () => d.evaluate(() => [document.getElementById('collapseBtn').getAttribute('aria-expanded'),
        document.getElementById('sidebar').inert]);
      assert.deepStrictEqual(await state(), ['true', false]);
      await d.click('#collapseBtn');
      assert.deepStrictEqual(await state(), ['false', true]);
      await d.click('#collapseBtn');
      assert.deepStrictEqual(await state(), ['true', false]);
    },
  }, {
    name: 'a dialog keeps the focus inside while open and gives it back when closed',
    run: async (d) => {
      await d.click('.file-item[data-id="a"]');
      await d.evaluate(() => document.getElementById('settingsBtn').focus());
      await d.press('Enter');
      await eventually(() => d.evaluate(() => document.activeElement.getAttribute('aria-label') === '主题设置'), 'first setting');
      const seen = [];
      for (let i = 0; i < 8; i++) {
        await d.press('Tab');
        seen.push(await d.evaluate(() => !!document.activeElement.closest('#settingsMask')));
      }
      assert.deepStrictEqual(seen, new Array(8).fill(true));
      await d.press('Escape');
      await eventually(() => d.evaluate(() => document.getElementById('settingsMask').hidden), 'settings closed');
      await eventually(async () => (await focused(d)) === 'settingsBtn', 'focus back on the gear');
    },
  }];
}

// A colour's contrast ratio against another (both "rgb(...)" as computed).
function contrast(a, b) {
  const lum = (css) => {
    const [r, g, bl] = css.match(/[\d.]+/g).map(Number).map((c) => {
      const v = c / 255;
      return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [hi, lo] = [lum(a), lum(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

function ringState() {
  const el = document.activeElement;
  const style = getComputedStyle(el);
  let behind = 'rgb(255, 255, 255)';
  // A ring drawn inside the element lies on its own background.
  const inside = parseFloat(style.outlineOffset) < 0;
  for (let n = inside ? el : el.parentElement; n; n = n.parentElement) {
    const bg = getComputedStyle(n).backgroundColor;
    if (!/rgba\(.*, 0\)$/.test(bg) && bg !== 'transparent') {
      behind = bg;
      break;
    }
  }
  return { style: style.outlineStyle, width: style.outlineWidth, colour: style.outlineColor, behind };
}

function lookCases() {
  return ['light', 'dark'].map((theme) => ({
    name: `${theme} theme: a ring of 3:1 on the keyboard's focus, none after a click`,
    run: async (d) => {
      // A clicked row takes the focus, and keeps it when the render that
      // opens its note replaces it: still no ring.
      await d.click('.file-item[data-id="b"]');
      await eventually(() => d.evaluate(() => document.activeElement.dataset.id === 'b' &&
        document.activeElement.getAttribute('aria-selected') === 'true'), 'row b open and focused');
      assert.strictEqual((await d.evaluate(ringState)).style, 'none', 'clicked row');
      await openTool(d, 'fontToolBtn');
      // Each group entered by Tab from the control before it.
      for (const [before, selector] of [['#categorySelectBtn', '#fileList'], ['[data-size-action="increase"]', '#fontList']]) {
        await d.evaluate((sel) => document.querySelector(sel).focus(), before);
        await d.press('Tab');
        // The last item, then the first: the open note's row, the chosen tile.
        for (const key of ['End', 'Home']) {
          await d.press(key);
          assert.ok(await d.evaluate((sel) => document.querySelector(sel).contains(document.activeElement), selector), selector);
          const ring = await d.evaluate(ringState);
          assert.deepStrictEqual([ring.style, ring.width], ['solid', '2px'], selector);
          assert.ok(contrast(ring.colour, ring.behind) >= 3, `${selector} ${key}: ${ring.colour} on ${ring.behind}`);
        }
      }
    },
    theme,
  }));
}

function toastCases() {
  return [{
    name: 'toasts are read out: news politely, a failure at once',
    run: async (d) => {
      await d.click('.file-item[data-id="a"]');
      await d.evaluate(() => {
        Object.defineProperty(navigator, 'share', { value: undefined, configurable: true });
        return null;
      });
      const live = () => d.evaluate(() => {
        const t = document.getElementById('toast');
        return [t.getAttribute('role'), t.getAttribute('aria-live'), t.textContent];
      });
      await d.evaluate(() => document.getElementById('shareBtnView').focus());
      await d.press('Enter');
      await eventually(async () => (await focused(d)) === '以文字分享', 'the share dialog takes the focus');
      await d.press('Enter');
      await eventually(async () => (await live(d))[2] === '当前环境不支持系统分享', 'failure toast');
      assert.deepStrictEqual(await live(d), ['status', 'assertive', '当前环境不支持系统分享']);
      await eventually(async () => (await focused(d)) === 'shareBtnView', 'focus back on the share button');
      await d.evaluate(() => document.querySelector('.file-item[data-id="b"]').focus());
      await d.press('Shift+F10');
      await d.click('#batchPinBtn');
      assert.deepStrictEqual(await live(d), ['status', 'polite', '已置顶']);
      assert.strictEqual(await d.evaluate(() => document.getElementById('batchPinBtn').getAttribute('aria-pressed')), 'true');
    },
  }];
}

function defineKeyboardTests(test, open) {
  const groups = {
    'roles, names and reach': controlCases(),
    'the note list': listCases(),
    'panels and dialogs': panelCases(),
    'focus rings': lookCases(),
    toasts: toastCases(),
  };
  for (const [group, cases] of Object.entries(groups)) {
    test.describe(group, () => {
      for (const c of cases) {
        test(c.name, async () => {
          const d = await openNotes(open, c.theme ? { theme: c.theme } : {});
          try {
            await c.run(d);
          } finally {
            await d.close();
          }
        });
      }
    });
  }
}

module.exports = { defineKeyboardTests };
