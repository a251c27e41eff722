// The note list from the keyboard: one Tab stop (a list box with a roving
// focus, keyboard-nav.js). Up and Down move, Home and End jump, Page Up and
// Page Down move by a screenful, each over the whole list, drawn or not:
// the row walked to is scrolled into view. Enter and Space act as a tap
// (open the note, or toggle it while selecting), the context-menu key or
// Shift+F10 starts selecting with the row, Delete deletes after a
// question, Alt+Up and Alt+Down move the note a place, as a drag does.
// Renders replace rows; the focus stays on the same note's row, or, when
// that note has gone, on the row now in its place.

const ROW_SELECTOR = '.file-item';

function listItems() {
  return fileList.querySelectorAll(ROW_SELECTOR);
}

// Where the focus is in the list before a render: { id, pos } (its place
// among the rows, from 1), or null.
function listFocusBeforeRender() {
  const at = focusedItemIndex();
  return at < 0 ? null : { id: shownItems[at].id, pos: rowPosition(at) };
}

// The item index of the row that takes the focus after a render: the same
// note's, else the row now in its place; -1 for none.
function listFocusIndexAfter(before) {
  const at = shownIndex(before.id);
  if (at >= 0 || !shownRowCount) return at;
  return rowItemIndex(Math.min(before.pos, shownRowCount));
}

// A focus the render took away comes back to the row at `at`.
function restoreListFocus(at) {
  const row = drawnRow.get(at);
  if (row && document.activeElement !== row) row.focus({ preventScroll: true });
}

// After every drawing: the Tab stop is the focused row, else the open
// note's row, else the first row drawn.
function placeListStop() {
  const focused = drawnRow.get(focusedItemIndex());
  const row = focused || drawnRow.get(shownIndex(currentFileId)) || fileList.querySelector(ROW_SELECTOR);
  moveRovingStop(fileList, row || null);
  const multi = selectionMode ? 'true' : 'false';
  if (fileList.getAttribute('aria-multiselectable') !== multi) fileList.setAttribute('aria-multiselectable', multi);
}

// Rows moved over by Page Up and Page Down: a screenful less one.
function listPageRows() {
  return Math.max(1, Math.floor(listView().height / listGeometry().row) - 1);
}

const WALK_STEPS = {
  ArrowUp: function (pos) { return pos - 1; },
  ArrowDown: function (pos) { return pos + 1; },
  Home: function () { return 1; },
  End: function () { return shownRowCount; },
  PageUp: function (pos) { return pos - listPageRows(); },
  PageDown: function (pos) { return pos + listPageRows(); },
};

// The row a walking key goes to from `row`, scrolled into view and drawn.
function walkList(row, e) {
  const step = WALK_STEPS[e.key];
  const at = drawnAt.get(row);
  if (!step || at === undefined) return null;
  const pos = Math.min(shownRowCount, Math.max(1, step(rowPosition(at))));
  const to = rowItemIndex(pos);
  revealListItem(to);
  return drawnRow.get(to) || null;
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

// Notes in one group of the list: pinned notes stay above the rest (the
// trash has no groups), so a move across the border would change nothing.
function inOneListGroup(a, b) {
  if (inTrashView()) return true;
  return !!a.pinned === !!b.pinned;
}

// The note of `row` one place up (-1) or down (1) among the listed ones,
// stored as the drop of a drag there would store it, and kept in view; not
// while a search narrows the list.
function moveListedNote(row, step) {
  const at = drawnAt.get(row);
  if (searchKeyword.trim() || at === undefined) return;
  const pos = rowPosition(at) + step;
  if (pos < 1 || pos > shownRowCount) return;
  const note = shownItems[at];
  const other = shownItems[rowItemIndex(pos)];
  if (!inOneListGroup(note, other)) return;
  const ids = shownItems.filter(function (item) { return !isGroupTitle(item); }).map(function (f) { return f.id; });
  ids[pos - 1 - step] = other.id;
  ids[pos - 1] = note.id;
  replaceFiles(reorderedFiles(ids));
  stampMoved(note.id);
  notesChanged();
  const moved = shownIndex(note.id);
  if (moved >= 0) revealListItem(moved);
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
  walk: walkList,
  activate: function (row) { tapRow(row.dataset.id); },
});
fileList.addEventListener('keydown', onListKey);
fileList.setAttribute('aria-keyshortcuts', 'Alt+ArrowUp Alt+ArrowDown');
