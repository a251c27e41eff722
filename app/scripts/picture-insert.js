// The insert menu and the insertion of a chosen picture at the caret.

const PICTURE_FALLBACK_ALT = '图片';

// The caret recorded before the file chooser opens, and the note it is in;
// used by the next insertion.
let insertAtRange = null;
let insertNoteId = null;

// The live selection where the engine keeps one; WebKitGTK drops it once a
// panel has blurred the read-only editor, so then the ranges recorded when
// the panel opened and at the last caret; the end of the note last of all.
function captureInsertCaret() {
  insertNoteId = currentFileId;
  const r = selectionRangeInEditor() ||
    (rangeInEditor(formatRange) ? formatRange : null) ||
    (rangeInEditor(savedRange) ? savedRange : null);
  if (r) {
    insertAtRange = r.cloneRange();
    return;
  }
  insertAtRange = document.createRange();
  insertAtRange.selectNodeContents(contentEditor);
  insertAtRange.collapse(false);
}

// Opens the system chooser; cancelling it calls nothing.
function pickFile(accept, cb, capture) {
  const input = document.createElement('input');
  input.type = 'file';
  input.accept = accept;
  if (capture) input.setAttribute('capture', capture);
  input.hidden = true;
  input.addEventListener('change', function () {
    if (input.files && input.files[0]) cb(input.files[0]);
    input.remove();
  });
  document.body.appendChild(input);
  input.click();
}

function buildMediaWrap(tag) {
  const wrap = document.createElement('span');
  wrap.className = 'media-block';
  wrap.setAttribute('contenteditable', 'false');
  wrap.setAttribute('draggable', 'false');
  const el = document.createElement(tag);
  el.className = 'media-resizable';
  el.setAttribute('draggable', 'false');
  wrap.appendChild(el);
  return { wrap: wrap, el: el };
}

// A picture that comes back after its note was closed or left edit mode
// (the chooser does not stop the page) has nowhere to go. `done`, if given,
// is called once the file is in or refused.
function insertImage(file, done) {
  compressImage(file, function (url) {
    if (url && editMode && currentFileId === insertNoteId) {
      const built = buildMediaWrap('img');
      built.el.setAttribute('src', url);
      built.el.setAttribute('alt', file.name || PICTURE_FALLBACK_ALT);
      insertNode(built.wrap);
    }
    if (done) done();
  });
}

// Where the picture goes: the recorded caret, else the live selection,
// else the end of the note. A selection is replaced by the picture.
function pictureInsertionRange() {
  if (rangeInEditor(insertAtRange)) {
    return emptiedCopy(insertAtRange);
  }
  return blockInsertionRange();
}

function insertNode(node) {
  contentEditor.focus();
  recordPendingTyping();
  pictureInsertionRange().insertNode(node);
  caretAfterInserted(node);
  saveSelection();
  updateWordCount();
  writeCurrentBody('内容过大，可能无法保存（建议用更小的图片）');
  pushHistoryNow();
  insertAtRange = null;
  selectMedia(node);
}

function onInsertItem(e) {
  const item = e.target.closest('.insert-item');
  if (!item) return;
  // Recorded before the panel closes: closing forgets the panel's range.
  captureInsertCaret();
  closePanels();
  if (item.getAttribute('data-type') === 'camera') pickFile('image/*', insertImage, 'environment');
  else pickFile('image/*', insertImage);
}

insertMenu.addEventListener('click', onInsertItem);
