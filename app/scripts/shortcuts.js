// The page's keyboard shortcuts: one table, which the key handler reads and
// the help sheet lists. A combination names the key as KeyboardEvent.key
// lower-cased, `mod` for the command key (Ctrl; ⌘ on a Mac), `shift` and
// `alt` (only in rows without `run`).
// Rows without `run` are handled where they belong and only listed here.
// A row's `run` answers whether it acted; only then is the key's own
// meaning (a new browser window, the browser's find or print) taken away.

const ON_MAC = /Mac|iPhone|iPad/.test(navigator.platform || '');

const SHORTCUTS = [
  { combos: [{ mod: true, key: 'n' }], label: '新建记事', run: newNoteByKey },
  { combos: [{ mod: true, key: 'f' }], label: '在记事中查找', run: findInOpenNote },
  { combos: [{ mod: true, shift: true, key: 'f' }], label: '搜索记事', run: focusSidebarSearch },
  { combos: [{ mod: true, key: 'p' }], label: '打印记事', run: printByKey },
  { combos: [{ mod: true, shift: true, key: 'e' }], label: '导出记事', run: exportByKey },
  { combos: [{ mod: true, key: 'o' }], label: '导入记事', run: importByKey },
  { combos: [{ mod: true, shift: true, key: 'h' }], label: '历史版本', run: openNoteHistory },
  { combos: [{ key: 'f1' }, { mod: true, key: '/' }], label: '快捷键一览', run: openHelpSheet },
  { combos: [{ key: 'escape' }], label: '关闭面板或对话框，退出多选' },
  { combos: [{ alt: true, key: 'arrowup' }, { alt: true, key: 'arrowdown' }], label: '在记事列表中上移 / 下移记事' },
  { combos: [{ alt: true, shift: true, key: 'arrowright' }, { alt: true, shift: true, key: 'arrowleft' }],
    label: '放大 / 缩小光标旁的图片' },
  { combos: [{ key: 'enter' }, { shift: true, key: 'enter' }], label: '查找时到下一处 / 上一处' },
];

// A key that an input method takes as part of a composition is its own.
function isComposingKey(e) {
  return e.isComposing || e.keyCode === 229;
}

function comboMatches(combo, e) {
  const mod = ON_MAC ? e.metaKey && !e.ctrlKey : e.ctrlKey && !e.metaKey;
  return !!combo.mod === mod && !!combo.shift === e.shiftKey && !e.altKey &&
    combo.key === (e.key || '').toLowerCase();
}

function shortcutFor(e) {
  return SHORTCUTS.find(function (s) {
    return s.run && s.combos.some(function (c) { return comboMatches(c, e); });
  }) || null;
}

// A page dialog or the colour dialog is open: shortcuts wait until it closes.
function dialogOpen() {
  return Array.from(document.querySelectorAll('.np-mask, .color-picker-mask')).some(function (m) {
    return !m.hidden;
  });
}

// As the ＋ button, which multi-selection makes inert.
function newNoteByKey() {
  if (selectionMode) return false;
  createFile();
  return true;
}

// Opens find in edit mode with the caret in the find field, where the
// toolbar offers find: a note open outside the trash, standard mode.
function findInOpenNote() {
  if (!getCurrentFile() || inTrashView() || selectionMode || settings.mode === 'simple') return false;
  if (!editMode) setEditMode(true);
  if (!searchPanelOpen()) toggleSearchPanel();
  findInput.focus();
  findInput.select();
  return true;
}

function focusSidebarSearch() {
  showSidebar();
  searchInput.focus();
  searchInput.select();
  return true;
}

// The key is always taken: the engine's own print of the page without a
// note would give an empty sheet.
function printByKey() {
  printOpenNote();
  return true;
}

// Without ids the export takes the selected notes, or every note outside the trash.
function exportByKey() {
  exportFiles();
  return true;
}

// The import button's chooser, which multi-selection makes inert.
function importByKey() {
  if (selectionMode) return false;
  importBtn.click();
  return true;
}

function onShortcutKey(e) {
  if (e.defaultPrevented || e.repeat || isComposingKey(e) || dialogOpen()) return;
  const shortcut = shortcutFor(e);
  if (shortcut && shortcut.run()) e.preventDefault();
}

document.addEventListener('keydown', onShortcutKey);
