// The paragraph panel: text type, alignment, lists and clearing, the marks
// on its tiles, and Enter inside list items.

const TEXT_TYPES = {
  p: { fontSize: '16px', fontWeight: 'normal' },
  h1: { fontSize: '24px', fontWeight: 'bold' },
  h2: { fontSize: '20px', fontWeight: 'bold' },
};
const ALIGN_COMMANDS = { left: 'justifyLeft', center: 'justifyCenter', right: 'justifyRight' };
const LIST_COMMANDS = ['insertUnorderedList', 'insertOrderedList'];

let currentFormatType = 'p';
let currentAlignType = 'left';

// Each paragraph operation: the recorded selection restored into an
// editor split into blocks, the change, then the selection recorded again
// (moving nodes rewrites the recorded range's boundaries), the marks, the
// body write and the undo step.
function applyParagraphChange(change) {
  recordPendingTyping();
  contentEditor.focus();
  restoreSelection();
  ensureBlockWrapper();
  change();
  contentEditor.focus();
  saveSelection();
  captureFormatRange();
  updateWordCount();
  markParagraphTiles();
  commitFormatting();
}

function applyTextType(format) {
  const type = TEXT_TYPES[format];
  if (!type) return;
  // Inline styles on the block need no editing command, so the editor
  // keeps whatever editability it has.
  applyParagraphChange(function () {
    const block = getBlockElement();
    if (!block) return;
    block.style.fontSize = type.fontSize;
    block.style.fontWeight = type.fontWeight;
  });
}

// "无" makes the caret's paragraph plain body text again, so the marks it
// leaves ("正文") tell the truth when the panel reads them back.
function clearTextType(block) {
  if (!block) return;
  block.style.fontSize = '';
  block.style.fontWeight = '';
}

function applyAlign(align) {
  const command = ALIGN_COMMANDS[align];
  if (!command) return;
  withEditableEditor(function () {
    applyParagraphChange(function () { runEditingCommand(command); });
  });
}

function applyFormat(cmd) {
  withEditableEditor(function () {
    applyParagraphChange(function () {
      if (cmd === 'clearFormat') {
        clearTextType(getBlockElement());
        unwrapAllLists();
        runEditingCommand('justifyLeft');
        runEditingCommand('removeFormat');
      } else if (!runEditingCommand(cmd) && LIST_COMMANDS.indexOf(cmd) >= 0) {
        buildListByHand(cmd === 'insertOrderedList');
      }
    });
  });
}

// The caret's paragraph as the panel names it.
function textTypeOf(block) {
  if (!block) return 'p';
  const bold = block.style.fontWeight === 'bold' || block.style.fontWeight === '700';
  if (bold && block.style.fontSize === TEXT_TYPES.h1.fontSize) return 'h1';
  if (bold && block.style.fontSize === TEXT_TYPES.h2.fontSize) return 'h2';
  return 'p';
}

function alignOf(block) {
  const align = getComputedStyle(block || contentEditor).textAlign;
  if (align === 'center' || align === '-webkit-center') return 'center';
  if (align === 'right' || align === 'end' || align === '-webkit-right') return 'right';
  return 'left';
}

function listCommandOf(block) {
  const list = block && block.closest('ul, ol');
  if (!list || !contentEditor.contains(list)) return null;
  return list.nodeName === 'OL' ? 'insertOrderedList' : 'insertUnorderedList';
}

// The tiles show the paragraph at the recorded selection: its text type,
// its alignment and its kind of list.
function markParagraphTiles() {
  const r = rangeInEditor(formatRange) ? formatRange : savedRange;
  const block = rangeInEditor(r) ? blockAround(r.startContainer) : null;
  currentFormatType = textTypeOf(block);
  currentAlignType = alignOf(block);
  const list = listCommandOf(block);
  paragraphPanel.querySelectorAll('.text-type-item').forEach(function (tile) {
    const on = tile.getAttribute('data-format') === currentFormatType ||
      tile.getAttribute('data-align') === currentAlignType;
    tile.classList.toggle('selected', on);
  });
  paragraphPanel.querySelectorAll('.format-item').forEach(function (tile) {
    tile.classList.toggle('selected', tile.getAttribute('data-cmd') === list);
  });
}

function onParagraphTileClick(tile) {
  const format = tile.getAttribute('data-format');
  if (format) applyTextType(format);
  else applyAlign(tile.getAttribute('data-align'));
}

// Enter in a list item adds an empty item after it; the text after the
// caret stays where it is. Shift+Enter keeps the browser's line break.
function onListEnter(e) {
  if (e.key !== 'Enter' || e.shiftKey || e.isComposing) return;
  const sel = window.getSelection();
  if (!sel.rangeCount) return;
  const start = sel.getRangeAt(0).startContainer;
  const item = (start.nodeType === Node.TEXT_NODE ? start.parentNode : start).closest('li');
  if (!item || !contentEditor.contains(item)) return;
  e.preventDefault();
  recordPendingTyping();
  const next = document.createElement('li');
  next.textContent = CARET_ANCHOR;
  item.after(next);
  const caret = document.createRange();
  caret.setStart(next, 0);
  caret.collapse(true);
  selectOnly(caret);
  saveSelection();
  updateWordCount();
  commitFormatting();
}

paragraphPanel.querySelectorAll('.text-type-item').forEach(function (tile) {
  tile.addEventListener('click', function () { onParagraphTileClick(tile); });
});
paragraphPanel.querySelectorAll('.format-item').forEach(function (tile) {
  tile.addEventListener('click', function () { applyFormat(tile.getAttribute('data-cmd')); });
});
// Runs after the toolbar's own handler has opened the panel and recorded
// the selection.
paragraphToolBtn.addEventListener('click', function () {
  if (paragraphPanel.classList.contains('visible')) markParagraphTiles();
});
contentEditor.addEventListener('keydown', onListEnter);
