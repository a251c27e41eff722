// The editing toolbar: its floating panels, the editor's read-only state
// while one is open, and the saved selections that formatting acts on.

let savedRange = null;
let formatRange = null;

const fontPanel = document.getElementById('fontPanel');
const paragraphPanel = document.getElementById('paragraphPanel');
const searchPanel = document.getElementById('searchPanel');
const insertMenu = document.getElementById('insertMenu');
const fontToolBtn = document.getElementById('fontToolBtn');
const paragraphToolBtn = document.getElementById('paragraphToolBtn');
const insertToolBtn = document.getElementById('insertToolBtn');
const searchToolBtn = document.getElementById('searchToolBtn');
const trashBtn = document.getElementById('trashBtn');

const TOOL_PANELS = [fontPanel, paragraphPanel, searchPanel, insertMenu];
const PANEL_BUTTONS = [fontToolBtn, paragraphToolBtn, insertToolBtn, searchToolBtn];
// The tool that opens each panel, in the order of TOOL_PANELS.
const PANEL_TOOLS = [fontToolBtn, paragraphToolBtn, searchToolBtn, insertToolBtn];

// A range is usable only while its nodes are still inside the editor.
function rangeInEditor(r) {
  return !!r && contentEditor.contains(r.commonAncestorContainer);
}

function selectionRangeInEditor() {
  const sel = window.getSelection();
  if (!sel || !sel.rangeCount) return null;
  const r = sel.getRangeAt(0);
  return rangeInEditor(r) ? r : null;
}

function saveSelection() {
  const r = selectionRangeInEditor();
  if (r) savedRange = r.cloneRange();
}

function captureFormatRange() {
  const r = selectionRangeInEditor();
  if (r) formatRange = r.cloneRange();
}

function sameRange(a, b) {
  return a.startContainer === b.startContainer && a.startOffset === b.startOffset &&
    a.endContainer === b.endContainer && a.endOffset === b.endOffset;
}

function restoreSelection() {
  const sel = window.getSelection();
  if (rangeInEditor(formatRange)) {
    // Setting a long selection again costs the engine a layout.
    if (sel.rangeCount && sameRange(sel.getRangeAt(0), formatRange)) return;
    sel.removeAllRanges();
    sel.addRange(formatRange.cloneRange());
  } else if (rangeInEditor(savedRange)) {
    sel.removeAllRanges();
    sel.addRange(savedRange);
  } else {
    placeCaretEnd();
  }
}

function anyPanelOpen() {
  return TOOL_PANELS.some(function (p) { return p.classList.contains('visible'); });
}

// A focus inside a panel that closes goes back to the panel's tool, rather
// than to nowhere.
function closePanels() {
  const holder = TOOL_PANELS.findIndex(function (p) { return p.contains(document.activeElement); });
  TOOL_PANELS.forEach(function (p) { p.classList.remove('visible'); });
  PANEL_BUTTONS.forEach(function (b) { b.classList.remove('active'); });
  closeMediaMenu();
  contentEditor.setAttribute('contenteditable', editMode ? 'true' : 'false');
  formatRange = null;
  if (holder >= 0) PANEL_TOOLS[holder].focus();
}

// The editor is blurred and made read-only while a panel is open, so that
// a tap on a panel control keeps the recorded selection and raises no
// on-screen keyboard.
function togglePanel(panel, btn) {
  const wasOpen = panel.classList.contains('visible');
  closePanels();
  if (wasOpen) return;
  captureFormatRange();
  contentEditor.blur();
  contentEditor.setAttribute('contenteditable', 'false');
  panel.classList.add('visible');
  if (btn) btn.classList.add('active');
}

function clearCurrentContent() {
  if (inTrashView()) {
    failureToast('废纸篓中的记事不能编辑');
    return;
  }
  if (!confirm('确定要清空当前内容吗？')) return;
  flushSaveContent();
  contentEditor.innerHTML = '';
  deselectMedia();
  updateWordCount();
  if (getCurrentFile()) updateFile(currentFileId, { content: '' });
  contentEditor.focus();
}

function closePanelsOnOutsideClick(e) {
  const t = e.target;
  if (!t || typeof t.closest !== 'function') return;
  // Choosing a colour relies on the range recorded while the font panel is open.
  if (t.closest('.color-picker-mask')) return;
  if (!anyPanelOpen()) return;
  if (t.closest('.popup-panel') || t.closest('.bottom-bar')) return;
  closePanels();
  // The press fell on a read-only editor and gave it no caret: give it one
  // where the click was, so the text can be typed into at once.
  if (editMode && contentEditor.contains(t)) {
    contentEditor.focus();
    placeCaretAtPoint(e.clientX, e.clientY);
  }
}

// Taps on tiles and buttons must not take focus or move the selection;
// fields and sliders still need the press.
function guardPanelPress(e) {
  const t = e.target;
  if (t && typeof t.closest === 'function' && t.closest('input, textarea')) return;
  e.preventDefault();
}

fontToolBtn.addEventListener('click', function () { togglePanel(fontPanel, fontToolBtn); });
paragraphToolBtn.addEventListener('click', function () { togglePanel(paragraphPanel, paragraphToolBtn); });
insertToolBtn.addEventListener('click', function () { togglePanel(insertMenu, insertToolBtn); });
trashBtn.addEventListener('click', clearCurrentContent);
contentEditor.addEventListener('mouseup', saveSelection);
contentEditor.addEventListener('keyup', saveSelection);
TOOL_PANELS.forEach(function (p) { p.addEventListener('mousedown', guardPanelPress); });
document.addEventListener('click', closePanelsOnOutsideClick, true);
// Registered before the page-wide Escape handling, which therefore runs after this.
document.addEventListener('keydown', function (e) {
  if (e.key !== 'Escape') return;
  const findWasOpen = searchPanel.classList.contains('visible');
  closePanels();
  if (findWasOpen) clearSearchMarks();
});
