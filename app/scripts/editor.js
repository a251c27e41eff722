// The open note: opening it, view and edit mode, and the write-back of the
// body into its record.

let editMode = false;
let saveContentTimer = null;
// The note a pending body save belongs to (null when none is pending): a
// pending edit is always written into the note it was typed in.
let saveContentFileId = null;
// When the oldest edit not yet stored was made.
let saveContentSince = 0;
// An IME composition is open in the body: its text is not final yet.
let bodyComposing = false;

const SAVE_CONTENT_DELAY_MS = 400;
// Steady typing is stored at least this often: with the web view's own
// delay before local storage reaches the disk, a crash loses well under
// one and a half seconds of typing.
const SAVE_CONTENT_MAX_WAIT_MS = 600;

const appRoot = document.getElementById('app');
const titleInput = document.getElementById('titleInput');
const contentEditor = document.getElementById('contentEditor');
const emptyState = document.getElementById('emptyState');
const editEnterBtn = document.getElementById('editEnterBtn');
const editDoneBtn = document.getElementById('editDoneBtn');
const newFileBtn = document.getElementById('newFileBtn');

function cleanContentHTML() {
  if (!contentEditor.querySelector('mark.search-hit')) return bodyHtml();
  const clone = contentEditor.cloneNode(true);
  unwrapSearchMarks(clone);
  return clone.innerHTML;
}

// The one body write; a body too large to store is reported (`tooLarge`
// names the remedy where the caller knows one) and kept in the editor so
// that the next write can try again. A body as it is stored already is not
// written again: `updated` keeps the time of the last real change, and a
// large collection is not rewritten for nothing. The note's row follows:
// the body names an untitled note, and a body search may list it or not.
function writeBody(id, tooLarge) {
  const f = findFile(id);
  const content = cleanContentHTML();
  if (content === f.content) return;
  try {
    updateFile(id, { content: content });
  } catch (e) {
    failureToast(tooLarge || '内容过大，可能无法保存');
  }
  refreshListedNote(id);
}

function writeCurrentBody(tooLarge) {
  if (getCurrentFile()) writeBody(currentFileId, tooLarge);
}

function scheduleSaveContent() {
  if (!getCurrentFile()) return;
  if (saveContentFileId === null) saveContentSince = Date.now();
  saveContentFileId = currentFileId;
  clearTimeout(saveContentTimer);
  saveContentTimer = setTimeout(saveContentUnlessComposing,
    debounceWait(saveContentSince, SAVE_CONTENT_DELAY_MS, SAVE_CONTENT_MAX_WAIT_MS));
}

// A timed save waits for an open composition; its end schedules it again.
function saveContentUnlessComposing() {
  saveContentTimer = null;
  if (!bodyComposing) flushSaveContent();
}

function flushSaveContent() {
  if (saveContentFileId === null) return;
  clearTimeout(saveContentTimer);
  saveContentTimer = null;
  const id = saveContentFileId;
  saveContentFileId = null;
  if (findFile(id)) writeBody(id);
}

function saveCurrentIfEditing() {
  flushSaveContent();
  if (editMode) writeCurrentBody();
}

function updateEmptyState() {
  const open = !!getCurrentFile();
  appRoot.classList.toggle('no-note', !open);
  emptyState.hidden = open;
  if (open) return;
  // The editor is about to be emptied: a pending edit must not go with it.
  flushSaveContent();
  titleInput.value = '';
  titleInput.placeholder = '标题';
  contentEditor.innerHTML = '';
}

// Storing the body of the note left may redraw the list (its name changed):
// the list is drawn once, with the new note open.
function loadFile(id) {
  const f = findFile(id);
  if (f) inOneRender(function () { openFile(f); });
}

function openFile(f) {
  closePanels();
  flushSaveContent();
  setCurrentFileId(f.id);
  titleInput.value = f.title || '';
  titleInput.placeholder = firstLineOfContent(f.content) || '未命名';
  contentEditor.innerHTML = f.content || '';
  deselectMedia();
  updateWordCount();
  clearHistory();
  pushHistorySnapshot(f.content || '');
  clearSearchMarks();
  setEditMode(false);
  closeCategoryPopup();
  updateCategoryToggleLabel();
  updateTrashCountdown();
  renderFileList();
  updateEmptyState();
}

function setEditMode(editing) {
  if (editing && inTrashView()) return;
  closePanels();
  flushSaveContent();
  const wasEditing = editMode;
  editMode = !!editing;
  appRoot.classList.toggle('editing', editMode);
  contentEditor.setAttribute('contenteditable', editMode ? 'true' : 'false');
  titleInput.readOnly = !editMode;
  if (editMode) {
    if (!wasEditing) beginEditSession();
    contentEditor.focus();
    saveSelection();
  } else {
    // Only an edit session can leave something to store; a body shown in
    // view mode (a note just opened) is stored already.
    if (wasEditing) {
      writeCurrentBody();
      endEditSession();
    }
    deselectMedia();
    contentEditor.blur();
    if (document.activeElement === titleInput) titleInput.blur();
  }
  updateEditEnterBtn();
}

// Whether a gesture of the current setting may switch to edit mode now.
function canEnterEdit(gesture) {
  return settings.editEnter === gesture && !editMode && !!getCurrentFile() &&
    !inTrashView() && !selectionMode;
}

function enterEditFromTitle(gesture) {
  if (!canEnterEdit(gesture)) return;
  setEditMode(true);
  titleInput.focus();
  // Keeps the caret where the press put it, without a double click's word selection.
  const end = titleInput.selectionEnd;
  titleInput.setSelectionRange(end, end);
}

// Puts the caret where the double click was, when the browser can tell.
function placeCaretAtPoint(x, y) {
  try {
    if (!document.caretRangeFromPoint) return;
    const r = document.caretRangeFromPoint(x, y);
    if (!r || !contentEditor.contains(r.startContainer)) return;
    r.collapse(true);
    const sel = window.getSelection();
    sel.removeAllRanges();
    sel.addRange(r);
    savedRange = r.cloneRange();
  } catch (e) {
    // The caret stays where focusing put it.
  }
}

titleInput.addEventListener('input', function () {
  if (!getCurrentFile()) return;
  updateFile(currentFileId, { title: titleInput.value });
  refreshListedNote(currentFileId);
});

titleInput.addEventListener('click', function () { enterEditFromTitle('click'); });
titleInput.addEventListener('dblclick', function (e) {
  if (!canEnterEdit('dblclick')) return;
  e.preventDefault();
  enterEditFromTitle('dblclick');
});

contentEditor.addEventListener('click', function () {
  saveSelection();
  if (canEnterEdit('click')) setEditMode(true);
});
contentEditor.addEventListener('dblclick', function (e) {
  if (!canEnterEdit('dblclick')) return;
  e.preventDefault();
  setEditMode(true);
  placeCaretAtPoint(e.clientX, e.clientY);
});

attachLongPress(titleInput, function () { enterEditFromTitle('longpress'); });
attachLongPress(contentEditor, function () {
  if (canEnterEdit('longpress')) setEditMode(true);
});

editEnterBtn.addEventListener('click', function (e) {
  e.stopPropagation();
  if (canEnterEdit('editbtn')) setEditMode(true);
});
editDoneBtn.addEventListener('click', function (e) {
  e.stopPropagation();
  setEditMode(false);
});
newFileBtn.addEventListener('click', createFile);
