// The note list from the keyboard: one Tab stop (a list box with a roving
// focus, keyboard-nav.js). Up and Down move, Home and End jump, Enter and
// Space act as a tap (open the note, or toggle it while selecting), the
// context-menu key or Shift+F10 starts selecting with the row, Delete
// deletes after a question, Alt+Up and Alt+Down move the note a place, as a
// drag does. Renders replace rows; the focus stays on the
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

// Rows in one group of the list: pinned notes stay above the rest (the
// trash has no groups), so a move across the border would change nothing.
function inOneListGroup(a, b) {
  if (inTrashView()) return true;
  return !!findFile(a.dataset.id).pinned === !!findFile(b.dataset.id).pinned;
}

// The note of `row` one place up (-1) or down (1) among the listed ones,
// stored as the drop of a drag there would store it; not while a search
// narrows the list.
function moveListedNote(row, step) {
  if (searchKeyword.trim()) return;
  const rows = Array.from(listItems());
  const at = rows.indexOf(row);
  const other = rows[at + step];
  if (!other || !inOneListGroup(row, other)) return;
  const ids = rows.map(function (r) { return r.dataset.id; });
  ids[at] = other.dataset.id;
  ids[at + step] = row.dataset.id;
  replaceFiles(reorderedFiles(ids));
  stampMoved(row.dataset.id);
  notesChanged();
}

const MOVE_KEYS = { ArrowUp: -1, ArrowDown: 1 };

function onListKey(e) {
  const row = e.target.closest ? e.target.closest(ROW_SELECTOR) : null;
  if (!row || e.ctrlKey || e.metaKey) return;
  if (e.altKey) {
    if (!(e.key in MOVE_KEYS) || e.shiftKey) return;
    e.preventDefault();
    moveListedNote(row, MOVE_KEYS[e.key]);
    return;
  }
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
fileList.setAttribute('aria-keyshortcuts', 'Alt+ArrowUp Alt+ArrowDown');
