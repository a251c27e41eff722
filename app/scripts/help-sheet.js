// The help sheet: every shortcut of the table, as a page dialog. Its own
// key closes it again; Escape, the focus held inside and given back are
// every dialog's (focus-trap.js).

const helpMask = document.getElementById('helpMask');
const helpList = document.getElementById('helpList');
const KEY_NAMES = {
  f1: 'F1', escape: 'Esc', enter: 'Enter', arrowup: '↑', arrowdown: '↓', arrowleft: '←', arrowright: '→',
};

function comboKeys(combo) {
  const keys = [];
  if (combo.mod) keys.push(ON_MAC ? '⌘' : 'Ctrl');
  if (combo.alt) keys.push(ON_MAC ? '⌥' : 'Alt');
  if (combo.shift) keys.push('Shift');
  keys.push(KEY_NAMES[combo.key] || combo.key.toUpperCase());
  return keys;
}

function comboElement(combo) {
  const el = document.createElement('span');
  el.className = 'help-combo';
  comboKeys(combo).forEach(function (key) {
    const kbd = document.createElement('kbd');
    kbd.textContent = key;
    el.appendChild(kbd);
  });
  return el;
}

function fillHelpList() {
  SHORTCUTS.forEach(function (s) {
    const keys = document.createElement('dt');
    s.combos.forEach(function (c) { keys.appendChild(comboElement(c)); });
    const label = document.createElement('dd');
    label.textContent = s.label;
    helpList.append(keys, label);
  });
}

function openHelpSheet() {
  helpMask.hidden = false;
  return true;
}

function closeHelpSheet() {
  helpMask.hidden = true;
}

// The page's shortcuts wait while a dialog is open; this one's own key
// closes it.
function onHelpSheetKey(e) {
  if (helpMask.hidden || isComposingKey(e)) return;
  const shortcut = shortcutFor(e);
  if (!shortcut || shortcut.run !== openHelpSheet) return;
  e.preventDefault();
  closeHelpSheet();
}

fillHelpList();
window.addEventListener('keydown', onHelpSheetKey, true);
helpMask.addEventListener('click', function (e) {
  if (e.target === helpMask || e.target.closest('[data-close]')) closeHelpSheet();
});
