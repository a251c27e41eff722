// Pictures pasted into the body or dropped onto it go in through the insert
// road (checked, scaled, framed, one undo step each), at the caret or the
// drop point, several in the order given. Markup dropped from elsewhere is
// cleaned like pasted markup. Files dropped anywhere else are imported
// (import-drop.js).

// Set while a drag starts inside the body: moving its own text is the
// engine's business.
let dragFromBody = false;

function carriesFiles(dataTransfer) {
  return !!dataTransfer && Array.prototype.indexOf.call(dataTransfer.types || [], 'Files') >= 0;
}

// One after another, each after the last: a refused file is skipped.
function insertPictureFiles(files) {
  let next = 0;
  const insertNext = function () {
    if (next < files.length) insertImage(files[next++], insertNext);
  };
  insertNext();
}

// The caret the pictures go to: `range`, else the caret as the insert menu
// finds it.
function insertPicturesAt(files, range) {
  captureInsertCaret();
  if (range) insertAtRange = range;
  insertPictureFiles(files);
}

// The collapsed range at a point of the body, or null.
function bodyRangeAtPoint(x, y) {
  let r = null;
  if (document.caretRangeFromPoint) {
    r = document.caretRangeFromPoint(x, y);
  } else if (document.caretPositionFromPoint) {
    const p = document.caretPositionFromPoint(x, y);
    if (p) {
      r = document.createRange();
      r.setStart(p.offsetNode, p.offset);
    }
  }
  return r && rangeInEditor(r) ? r : null;
}

// Whether pasted markup holds text or a table: an office program copies
// cells or a page as markup with a picture of them beside it, and the
// markup is what the user means.
function markupHasContent(html) {
  if (!html) return false;
  const box = inertDocument().createElement('div');
  box.innerHTML = cleanExternalHtml(html);
  return !!(box.textContent.trim() || box.querySelector('table'));
}

// Pasted files (a screenshot, a picture copied in a browser or a file
// manager) rather than markup that holds no more than a picture. True when
// it took them.
function pastePictures(e) {
  const files = e.clipboardData.files;
  if (!files || !files.length || markupHasContent(readClipboard(e.clipboardData, 'text/html'))) return false;
  e.preventDefault();
  insertPicturesAt(Array.from(files), null);
  return true;
}

function dropOntoBody(e) {
  const data = e.dataTransfer;
  if (!data || (dragFromBody && !carriesFiles(data))) return;
  // Outside edit mode, files go on to be imported as notes.
  if (!editMode && carriesFiles(data)) return;
  e.preventDefault();
  if (!editMode) return;
  e.stopPropagation();
  const at = bodyRangeAtPoint(e.clientX, e.clientY);
  if (data.files && data.files.length) {
    insertPicturesAt(Array.from(data.files), at);
    return;
  }
  const html = readClipboard(data, 'text/html');
  const text = readClipboard(data, 'text/plain');
  if (!html && !text) return;
  contentEditor.focus();
  if (at) selectOnly(at);
  if (html) insertPastedHtml(html, text);
  else runEditingCommand('insertText', text);
}

contentEditor.addEventListener('dragstart', function () { dragFromBody = true; });
contentEditor.addEventListener('dragend', function () { dragFromBody = false; });
contentEditor.addEventListener('drop', dropOntoBody);
