// Direct input into the body: the character count, the long press, the
// per-input save and snapshot, large deletions, pasted tables, block
// insertion and the caret anchor of an empty body. Pasted HTML is cleaned.

const BODY_LONG_PRESS_MS = 500;
const BODY_LONG_PRESS_MOVE_PX = 10;
const LARGE_DELETE_THRESHOLD = 20;
const CARET_ANCHOR = '\u200B';
const TABLE_CLASS = 'media-block';
const TABLE_STYLE = 'width:100%;';

const wordCount = document.getElementById('wordCount');

// White space of every kind (what /\s/ matches) and the caret anchor U+200B.
function isUncounted(c) {
  if (c <= 0x20) return c === 0x20 || (c >= 0x09 && c <= 0x0D);
  if (c < 0xA0) return false;
  return c === 0xA0 || c === 0x1680 || (c >= 0x2000 && c <= 0x200B) || c === 0x2028 ||
    c === 0x2029 || c === 0x202F || c === 0x205F || c === 0x3000 || c === 0xFEFF;
}

// Counts what a reader sees as characters, in UTF-16 code units (a character
// outside the BMP counts 2). The text nodes are read in place, without layout
// and without building one string of the whole body: every piece that only
// the rendered text would add (line breaks for blocks) is white space, which
// is not counted anyway.
function countVisibleChars(root) {
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  let n = 0;
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const text = node.data;
    for (let i = 0; i < text.length; i++) if (!isUncounted(text.charCodeAt(i))) n++;
  }
  return n;
}

function updateWordCount() {
  wordCount.textContent = '共 ' + countVisibleChars(contentEditor) + ' 字';
}

function attachLongPress(el, callback) {
  let timer = null;
  let fired = false;
  let startX = 0;
  let startY = 0;
  function cancel() {
    if (timer === null) return;
    clearTimeout(timer);
    timer = null;
  }
  el.addEventListener('pointerdown', function (e) {
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    fired = false;
    startX = e.clientX;
    startY = e.clientY;
    cancel();
    timer = setTimeout(function () {
      timer = null;
      fired = true;
      callback();
    }, BODY_LONG_PRESS_MS);
  });
  el.addEventListener('pointermove', function (e) {
    if (timer === null) return;
    if (Math.abs(e.clientX - startX) > BODY_LONG_PRESS_MOVE_PX ||
        Math.abs(e.clientY - startY) > BODY_LONG_PRESS_MOVE_PX) cancel();
  });
  ['pointerup', 'pointercancel', 'pointerleave'].forEach(function (type) {
    el.addEventListener(type, cancel);
  });
  // The menu a long touch raises would cover the editor just switched on.
  el.addEventListener('contextmenu', function (e) {
    if (fired) e.preventDefault();
  });
}

function selectOnly(range) {
  const sel = window.getSelection();
  sel.removeAllRanges();
  sel.addRange(range);
}

// A copy of the range with its contents removed: what is inserted there
// replaces the selection.
function emptiedCopy(range) {
  const r = range.cloneRange();
  try {
    r.deleteContents();
  } catch (e) {
    // Inserting at the range's start still works.
  }
  return r;
}

// Where a block goes: the saved selection, else the live one, else the end.
function blockInsertionRange() {
  if (rangeInEditor(savedRange)) {
    return emptiedCopy(savedRange);
  }
  const live = selectionRangeInEditor();
  if (live) {
    live.deleteContents();
    return live;
  }
  const end = document.createRange();
  end.selectNodeContents(contentEditor);
  end.collapse(false);
  return end;
}

// Selects a caret after a node just inserted, behind an anchor that keeps
// the next typing outside the node; returns the caret.
function caretAfterInserted(node) {
  const anchor = document.createTextNode(CARET_ANCHOR);
  node.parentNode.insertBefore(anchor, node.nextSibling);
  const caret = document.createRange();
  caret.setStartAfter(anchor);
  caret.collapse(true);
  selectOnly(caret);
  return caret;
}

function insertBlockNode(node) {
  contentEditor.focus();
  blockInsertionRange().insertNode(node);
  savedRange = caretAfterInserted(node).cloneRange();
  updateWordCount();
  scheduleSaveContent();
}

// The first table of the pasted HTML, cleaned like all markup from outside
// and made a block of the note's own.
function insertTableHtml(html) {
  const box = inertDocument().createElement('div');
  box.innerHTML = cleanExternalHtml(html);
  const table = box.querySelector('table');
  if (!table) return;
  table.setAttribute('class', TABLE_CLASS);
  table.removeAttribute('width');
  table.removeAttribute('height');
  if (!table.hasAttribute('style')) table.setAttribute('style', TABLE_STYLE);
  insertBlockNode(document.importNode(table, true));
}

// Any other pasted HTML goes in cleaned, through the engine's own insertion
// (which fires the input that saves and records it); markup with nothing
// left pastes its plain text.
function insertPastedHtml(html, text) {
  const cleaned = cleanExternalHtml(html);
  if (cleaned) runEditingCommand('insertHTML', cleaned);
  else if (text) runEditingCommand('insertText', text);
}

function insertTableFromTSV(text) {
  const lines = text.replace(/\r\n/g, '\n').replace(/\r/g, '\n').split('\n');
  while (lines.length && !lines[lines.length - 1].trim()) lines.pop();
  if (!lines.length) return;
  const table = document.createElement('table');
  table.className = TABLE_CLASS;
  table.setAttribute('style', TABLE_STYLE);
  lines.forEach(function (line) {
    const tr = document.createElement('tr');
    line.split('\t').forEach(function (piece) {
      const td = document.createElement('td');
      td.innerHTML = escapeHtml(piece);
      tr.appendChild(td);
    });
    table.appendChild(tr);
  });
  insertBlockNode(table);
}

function readClipboard(data, type) {
  try {
    return data.getData(type) || '';
  } catch (e) {
    return '';
  }
}

// The range a deletion is about to remove, as a live range, or null.
function deletionRange(e) {
  const targets = e.getTargetRanges ? e.getTargetRanges() : [];
  if (!targets || !targets.length) return null;
  try {
    const r = document.createRange();
    r.setStart(targets[0].startContainer, targets[0].startOffset);
    r.setEnd(targets[0].endContainer, targets[0].endOffset);
    return r;
  } catch (err) {
    return null;
  }
}

function confirmLargeDeletion(e) {
  if (!e.inputType || e.inputType.indexOf('delete') !== 0) return;
  // A deletion the page cannot cancel (an input method replacing its own
  // composition) happens whatever the answer: asking would be pointless,
  // and deleting again on "yes" would remove the text twice.
  if (!e.cancelable || e.isComposing) return;
  if (!getCurrentFile()) return;
  const range = deletionRange(e);
  if (!range) return;
  const count = range.toString().length;
  if (count < LARGE_DELETE_THRESHOLD) return;
  e.preventDefault();
  if (!confirm('检测到大量字符删除（约 ' + count + ' 个字符），确认删除？')) return;
  selectOnly(range);
  range.deleteContents();
  savedRange = range.cloneRange();
  formatRange = null;
  writeCurrentBody();
  updateWordCount();
  pushHistoryNow();
}

function pasteIntoBody(e) {
  if (!editMode) {
    e.preventDefault();
    return;
  }
  const data = e.clipboardData;
  if (!data || pastePictures(e)) return;
  const html = readClipboard(data, 'text/html');
  if (/<table[\s>]/i.test(html)) {
    e.preventDefault();
    insertTableHtml(html);
    return;
  }
  const text = readClipboard(data, 'text/plain');
  if (text.indexOf('\t') >= 0 && text.indexOf('\n') >= 0) {
    e.preventDefault();
    insertTableFromTSV(text);
    return;
  }
  if (html) {
    e.preventDefault();
    insertPastedHtml(html, text);
  }
}

// An empty body gets a caret anchor on focus, so the caret has a text node
// to sit in and the placeholder goes away while the user writes.
function anchorEmptyBody() {
  if (contentEditor.firstChild) return;
  const anchor = document.createTextNode(CARET_ANCHOR);
  contentEditor.appendChild(anchor);
  const caret = document.createRange();
  caret.setStart(anchor, 0);
  caret.collapse(true);
  selectOnly(caret);
  savedRange = caret.cloneRange();
}

contentEditor.addEventListener('input', function () {
  updateWordCount();
  if (!getCurrentFile()) return;
  scheduleSaveContent();
  schedulePushHistory();
});
contentEditor.addEventListener('compositionstart', function () { bodyComposing = true; });
contentEditor.addEventListener('compositionend', function () {
  bodyComposing = false;
  if (saveContentFileId !== null) scheduleSaveContent();
});
contentEditor.addEventListener('beforeinput', confirmLargeDeletion);
contentEditor.addEventListener('paste', pasteIntoBody);
contentEditor.addEventListener('focus', anchorEmptyBody);
