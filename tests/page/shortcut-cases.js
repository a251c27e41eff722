'use strict';
// The page's keyboard shortcuts and their help sheet, written once and run
// in Chromium (tests/page/shortcuts.test.js) and WebKitGTK
// (tests/webkit/shortcuts.test.js): real key presses through each driver.

const assert = require('node:assert');
const { note, storage, storedNotes, eventually } = require('./fixture');

const NOTES = [note('a', { content: 'alpha beta alpha' }), note('b', { content: 'bravo' })];

const TRASHED = note('t', { trashed: true, trashedAt: Date.now() });

async function openWith(open, settings = {}, notes = NOTES) {
  return open(storage({ notes, settings: { autoSelectFirst: true, editEnter: 'editbtn', ...settings } }));
}

function state() {
  const app = document.getElementById('app');
  const active = document.activeElement;
  return {
    open: document.getElementById('titleInput').value,
    editing: app.classList.contains('editing'),
    selecting: app.classList.contains('selecting'),
    find: document.getElementById('searchPanel').classList.contains('visible'),
    count: document.getElementById('searchCount').textContent,
    focus: active && active.id ? active.id : active && active.getAttribute('data-close') !== null ? 'help-close' : '',
    help: !document.getElementById('helpMask').hidden,
    toast: document.getElementById('toast').textContent,
  };
}

// Records window.print's calls with what the page prints under which title.
function stubPrint() {
  window.__printed = [];
  window.print = () => {
    window.__printed.push({ title: document.title, heading: document.getElementById('printTitle').textContent });
  };
  return null;
}

// A key event during an input method's composition, as the engines send it:
// isComposing set, or keyCode 229 where the engine does not set it.
function composingKeys(key) {
  const target = document.activeElement || document.body;
  const marked = (init, code229) => {
    const e = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
    if (code229) Object.defineProperty(e, 'keyCode', { get: () => 229 });
    return target.dispatchEvent(e);
  };
  return [
    marked({ key, ctrlKey: true, isComposing: true }, false),
    marked({ key, ctrlKey: true }, true),
  ];
}

async function enterSelection(d) {
  await d.evaluate(() => {
    const row = document.querySelector('.file-item[data-id="a"]');
    row.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 10, clientY: 10 }));
    return null;
  });
  await eventually(async () => (await d.evaluate(state)).selecting, 'selection mode');
}

// Lists the trash (its dropdown row clicked in the page) and opens its note "t".
async function openTrashedNote(d) {
  await d.evaluate(() => {
    const rows = Array.from(document.querySelectorAll('#categoryDropdownList .dropdown-item'));
    rows.find((r) => r.textContent === '废纸篓').click();
    return null;
  });
  await d.click('.file-item[data-id="t"]');
  await eventually(async () => (await d.evaluate(state)).open === 'T', 'the trashed note open');
}

function shortcutCases() {
  return [
    {
      name: 'Ctrl+N makes and opens a new note as the ＋ button does; not in selection mode nor mid-composition',
      steps: async (d) => {
        await d.press('Control+n');
        await eventually(async () => (await storedNotes(d)).length === 3, 'a new note stored');
        const opened = await d.evaluate(() => document.querySelector('.file-item.active').dataset.id);
        assert.ok(!['a', 'b'].includes(opened), 'the new note is open');
        assert.deepStrictEqual(await d.evaluate(composingKeys, 'n'), [true, true], 'nothing taken while composing');
        await enterSelection(d);
        await d.press('Control+n');
        await d.press('Escape');
        assert.strictEqual((await storedNotes(d)).length, 3);
      },
    },
    {
      name: 'Ctrl+F enters edit mode, opens find with its last term searched and puts the caret in its field',
      steps: async (d) => {
        await d.press('Control+f');
        assert.deepStrictEqual(await d.evaluate(state).then((s) => [s.editing, s.find, s.focus, s.count]),
          [true, true, 'findInput', '0/0']);
        await d.type('alpha');
        assert.strictEqual((await d.evaluate(state)).count, '1/2');
        await d.press('Escape');
        await d.evaluate(() => { document.getElementById('contentEditor').focus(); return null; });
        await d.press('Control+f');
        const again = await d.evaluate(() => ({
          ...(() => { const i = document.getElementById('findInput'); return { selected: [i.selectionStart, i.selectionEnd] }; })(),
          count: document.getElementById('searchCount').textContent,
          focus: document.activeElement.id,
        }));
        assert.deepStrictEqual(again, { selected: [0, 5], count: '1/2', focus: 'findInput' });
      },
    },
    {
      name: 'Ctrl+F does nothing where the toolbar offers no find: simple mode, no note, the trash, selection',
      variants: [{ settings: { mode: 'simple' } }, { settings: { autoSelectFirst: false } }, { trash: true, notes: [...NOTES, TRASHED] },
        { select: true }],
      steps: async (d, variant) => {
        if (variant.select) await enterSelection(d);
        if (variant.trash) await openTrashedNote(d);
        await d.press('Control+f');
        assert.deepStrictEqual(await d.evaluate(state).then((s) => [s.editing, s.find]), [false, false]);
      },
    },
    {
      name: 'Ctrl+Shift+F puts the caret in the sidebar search, showing a collapsed sidebar, also in selection mode',
      steps: async (d) => {
        await d.click('#collapseBtn');
        await enterSelection(d);
        await d.press('Control+Shift+F');
        const s = await d.evaluate(() => ({
          focus: document.activeElement.id,
          collapsed: document.getElementById('app').classList.contains('sidebar-collapsed'),
        }));
        assert.deepStrictEqual(s, { focus: 'searchInput', collapsed: false });
        await d.press('Escape');
        await d.type('B');
        const listed = await d.evaluate(() => Array.from(document.querySelectorAll('.file-item'), (r) => r.dataset.id));
        assert.deepStrictEqual(listed, ['b']);
      },
    },
    {
      name: 'Ctrl+P prints the open note under its name with its title; nothing to print without a note or in selection',
      steps: async (d) => {
        await d.evaluate(stubPrint);
        await d.press('Control+p');
        assert.deepStrictEqual(await d.evaluate(() => window.__printed), [{ title: 'A', heading: 'A' }]);
        assert.strictEqual(await d.evaluate(() => document.title), '记事本', "the page's title back after the print");
        await enterSelection(d);
        await d.press('Control+p');
        assert.strictEqual(await d.evaluate(() => window.__printed.length), 1);
      },
    },
    {
      name: 'Ctrl+Shift+E exports every note outside the trash, or the selected ones',
      steps: async (d) => {
        await d.press('Control+Shift+E');
        await eventually(async () => (await d.evaluate(state)).toast.startsWith('已导出2 条记事'), 'export of all');
        await enterSelection(d);
        await d.press('Control+Shift+E');
        await eventually(async () => (await d.evaluate(state)).toast.startsWith('已导出：A.json'), 'export of the selection');
      },
    },
    {
      name: 'Ctrl+O opens the import chooser, except in selection, where the import button is off too',
      steps: async (d) => {
        await d.evaluate(() => {
          window.__chosen = 0;
          document.getElementById('filePicker').click = () => { window.__chosen += 1; };
          return null;
        });
        await d.press('Control+o');
        assert.strictEqual(await d.evaluate(() => window.__chosen), 1);
        await enterSelection(d);
        await d.press('Control+o');
        assert.strictEqual(await d.evaluate(() => window.__chosen), 1);
      },
    },
    {
      name: 'F1 and Ctrl+/ open the help sheet listing every shortcut; Escape or the key again closes only the sheet',
      steps: async (d) => {
        await enterSelection(d);
        await d.press('F1');
        const sheet = await d.evaluate(() => Array.from(document.querySelectorAll('#helpList dt'),
          (dt) => dt.textContent + '=' + dt.nextElementSibling.textContent));
        assert.deepStrictEqual(sheet, [
          'CtrlN=新建记事', 'CtrlF=在记事中查找', 'CtrlShiftF=搜索记事', 'CtrlP=打印记事', 'CtrlShiftE=导出记事', 'CtrlO=导入记事',
          'CtrlShiftH=历史版本',
          'F1Ctrl/=快捷键一览', 'Esc=关闭面板或对话框，退出多选',
          'Alt↑Alt↓=在记事列表中上移 / 下移记事', 'AltShift→AltShift←=放大 / 缩小光标旁的图片',
          'EnterShiftEnter=查找时到下一处 / 上一处',
        ]);
        assert.deepStrictEqual(await d.evaluate(state).then((s) => [s.help, s.focus]), [true, 'help-close']);
        await d.press('Control+n');
        assert.strictEqual((await storedNotes(d)).length, 2, 'no shortcut under the sheet');
        await d.press('Escape');
        assert.deepStrictEqual(await d.evaluate(state).then((s) => [s.help, s.selecting]), [false, true]);
        await d.press('Control+/');
        assert.strictEqual((await d.evaluate(state)).help, true);
        await d.press('Control+/');
        assert.strictEqual((await d.evaluate(state)).help, false);
        assert.deepStrictEqual(await d.evaluate(composingKeys, '/'), [true, true], 'nothing taken while composing');
        assert.strictEqual((await d.evaluate(state)).help, false);
      },
    },
  ];
}

// Each case runs over the stored notes with note "a" open in view mode, or
// once for each of its variants (their own settings, or a step of theirs).
function defineShortcutTests(test, open) {
  test.describe('keyboard shortcuts', () => {
    for (const c of shortcutCases()) {
      test(c.name, async () => {
        for (const variant of c.variants || [{}]) {
          const d = await openWith(open, variant.settings, variant.notes);
          try {
            await c.steps(d, variant);
          } finally {
            await d.close();
          }
        }
      });
    }
  });
}

module.exports = { defineShortcutTests };
