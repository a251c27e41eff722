// The help sheet: every shortcut of the table, as a page dialog. Escape or
// its own key closes it, as do its button and a click beside the card;
// the focus goes back to where it was.

const helpMask = document.getElementById('helpMask');
const helpList = document.getElementById('helpList');
const KEY_NAMES = { f1: 'F1', escape: 'Esc', enter: 'Enter' };

let helpReturnFocus = null;

function comboKeys(combo) {
  const keys = [];
  if (combo.mod) keys.push(ON_MAC ? '⌘' : 'Ctrl');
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
  helpReturnFocus = document.activeElement;
  helpMask.hidden = false;
  helpMask.querySelector('[data-close]').focus();
  return true;
}

function closeHelpSheet() {
  helpMask.hidden = true;
  const back = helpReturnFocus;
  helpReturnFocus = null;
  if (back && back.isConnected && typeof back.focus === 'function') back.focus({ preventScroll: true });
}

// Taken before every other key handler, so that Escape closes only the sheet.
function onHelpSheetKey(e) {
  if (helpMask.hidden || isComposingKey(e)) return;
  const shortcut = shortcutFor(e);
  if (e.key !== 'Escape' && !(shortcut && shortcut.run === openHelpSheet)) return;
  e.preventDefault();
  e.stopPropagation();
  closeHelpSheet();
}

fillHelpList();
window.addEventListener('keydown', onHelpSheetKey, true);
helpMask.addEventListener('click', function (e) {
  if (e.target === helpMask || e.target.closest('[data-close]')) closeHelpSheet();
});
