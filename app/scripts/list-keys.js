// The note list from the keyboard: one Tab stop (a list box with a roving
// focus, keyboard-nav.js). Up and Down move, Home and End jump, Enter and
// Space act as a tap (open the note, or toggle it while selecting), the
// context-menu key or Shift+F10 starts selecting with the row, Delete
// deletes after a question. Renders replace rows; the focus stays on the
// same note's row, or, when that note has gone, on the row now in its place.

const ROW_SELECTOR = '.file-item';

function listItems() {
  return fileList.querySelectorAll(ROW_SELECTOR);
}

// The row showing note `id`, when the list shows it.
function listRowOf(id) {
  if (id == null) return null;
  const row = listRows.get(id);
  return row && row.el.parentNode === fileList ? row.el : null;
}

// Where the focus is in the list before a render: { id, index }, or null.
function listFocusBeforeRender() {
  const active = document.activeElement;
  if (!active || !fileList.contains(active)) return null;
  const row = active.closest(ROW_SELECTOR);
  if (!row) return null;
  return { id: row.dataset.id, index: Array.prototype.indexOf.call(listItems(), row) };
}

// After a render: the Tab stop goes to the row that had the focus, else to
// the open note's row, else to the first row; a focus the render took away
// comes back to that row.
function placeListFocus(before) {
  let row = before ? listRowOf(before.id) : null;
  if (before && !row) {
    const items = listItems();
    row = items[Math.min(before.index, items.length - 1)] || null;
  }
  row = row || listRowOf(currentFileId) || fileList.querySelector(ROW_SELECTOR);
  moveRovingStop(fileList, row);
  fileList.setAttribute('aria-multiselectable', selectionMode ? 'true' : 'false');
  if (before && row && document.activeElement !== row) row.focus();
}

// Delete: the selection while selecting, else the focused note. The batch
// actions' questions are always asked here: a key is pressed by mistake
// far more easily than a button.
function deleteFromList(id) {
  const ids = selectionMode ? selectedIds.slice() : [id];
  if (inTrashView()) {
    purgeNotes(ids);
    return;
  }
  if (confirm(bulkDeleteQuestion(ids.length))) deleteNotes(ids);
}

function isMenuKey(e) {
  return e.key === 'ContextMenu' || (e.key === 'F10' && e.shiftKey);
}

function onListKey(e) {
  const row = e.target.closest ? e.target.closest(ROW_SELECTOR) : null;
  if (!row || e.altKey || e.ctrlKey || e.metaKey) return;
  if (isMenuKey(e)) {
    e.preventDefault();
    if (!selectionMode) enterSelectionMode(row.dataset.id);
  } else if (e.key === 'Delete' && !e.shiftKey) {
    e.preventDefault();
    deleteFromList(row.dataset.id);
  }
}

makeRoving(fileList, {
  items: listItems,
  keys: 'vertical',
  activate: function (row) { tapRow(row.dataset.id); },
});
fileList.addEventListener('keydown', onListKey);
