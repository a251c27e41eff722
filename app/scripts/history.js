// Undo and redo for the body of the open note: whole-body snapshots taken
// once per pause in typing, without find marks and with each picture's data
// kept once (history-pictures.js).

let historyStack = [];
let historyIndex = -1;
let historyTimer = null;

const HISTORY_LIMIT = 200;
const HISTORY_DELAY_MS = 400;

const undoBtn = document.getElementById('undoBtn');
const redoBtn = document.getElementById('redoBtn');

function updateUndoRedoButtons() {
  undoBtn.disabled = historyIndex <= 0;
  redoBtn.disabled = historyIndex >= historyStack.length - 1;
}

function clearHistory() {
  historyStack = [];
  historyIndex = -1;
  clearHistoryPictures();
  updateUndoRedoButtons();
}

function pushHistoryNow() {
  pushHistorySnapshot(cleanContentHTML());
}

// `html` is the body's text where the caller has it already (a note just
// opened), which spares serialising a large body once more.
function pushHistorySnapshot(html) {
  if (currentFileId === null) return;
  const snapshot = packSnapshot(html);
  if (historyIndex >= 0 && sameSnapshot(historyStack[historyIndex], snapshot)) {
    releaseSnapshot(snapshot);
    updateUndoRedoButtons();
    return;
  }
  historyStack.splice(historyIndex + 1).forEach(releaseSnapshot);
  historyStack.push(snapshot);
  if (historyStack.length > HISTORY_LIMIT) releaseSnapshot(historyStack.shift());
  historyIndex = historyStack.length - 1;
  updateUndoRedoButtons();
}

function schedulePushHistory() {
  if (!getCurrentFile()) return;
  clearTimeout(historyTimer);
  historyTimer = setTimeout(function () {
    historyTimer = null;
    pushHistoryNow();
  }, HISTORY_DELAY_MS);
}

function placeCaretEnd() {
  const r = document.createRange();
  r.selectNodeContents(contentEditor);
  r.collapse(false);
  const sel = window.getSelection();
  sel.removeAllRanges();
  sel.addRange(r);
  savedRange = r.cloneRange();
  formatRange = r.cloneRange();
}

// Shows the snapshot at historyIndex and stores it; the focus is taken off
// the editor so that no on-screen keyboard comes up. Find marks and the
// picture frame belonged to the body it replaces.
function showHistorySnapshot() {
  contentEditor.innerHTML = unpackSnapshot(historyStack[historyIndex]);
  clearSearchMarks();
  deselectMedia();
  placeCaretEnd();
  contentEditor.blur();
  writeCurrentBody();
  updateWordCount();
  updateUndoRedoButtons();
}

function undo() {
  if (historyIndex <= 0) return;
  historyIndex -= 1;
  showHistorySnapshot();
}

function redo() {
  if (historyIndex >= historyStack.length - 1) return;
  historyIndex += 1;
  showHistorySnapshot();
}

undoBtn.addEventListener('click', undo);
redoBtn.addEventListener('click', redo);
