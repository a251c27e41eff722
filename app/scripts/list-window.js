// The windowed note list: of the items a render listed (list.js), only those
// in view and a margin around them are in the page, between spacers as high
// as the items they stand for, so a collection of any size costs the page
// about a screenful of rows; every item's place is known without drawing
// it (list-places.js). Besides the window, the rows that must stay are
// drawn where they lie: the focused one, the open note's (the list's Tab
// stop), a pressed or dragged one, and the row below the drop gap of a drag.

// The current listing: items top to bottom (note records, and group titles
// as strings), where the listed notes end, the keyword marked in the names,
// the empty-list line's text, the group titles' indexes and the row count.
let shownItems = [];
let shownKeptEnd = 0;
let shownKeyword = '';
let shownEmpty = null;
let shownTitles = [];
let shownRowCount = 0;
// Item index per note id, found on demand for the current listing.
let shownIndexMemo = new Map();
// The open note whose row was last scrolled into view.
let shownOpenId = null;

// What is drawn: item index per element and element per item index, and
// the window's items [drawnFrom, drawnTo).
let drawnAt = new Map();
let drawnRow = new Map();
let drawnFrom = 0;
let drawnTo = 0;

// Spacers, reused in order; group titles and empty-list lines by their text.
const listSpaces = [];
const listLines = new Map();

// Drawn beyond the view on each side: a screenful, at least this much.
const LIST_MARGIN_MIN_PX = 400;

function shownIndex(id) {
  if (id === null || id === undefined) return -1;
  if (shownIndexMemo.has(id)) return shownIndexMemo.get(id);
  let at = -1;
  for (let i = 0; i < shownItems.length; i++) {
    const item = shownItems[i];
    if (!isGroupTitle(item) && item.id === id) {
      at = i;
      break;
    }
  }
  shownIndexMemo.set(id, at);
  return at;
}

// Whether the listing's notes (not the selected ones it adds) hold `f`.
function isListedNote(f) {
  const at = shownIndex(f.id);
  return at >= 0 && at < shownKeptEnd;
}

function listMargin(view) {
  return Math.max(view.height, LIST_MARGIN_MIN_PX);
}

// The window to draw around the view: [from, to).
function windowRange(view, margin, gap) {
  return {
    from: slotAt(view.top - margin, gap),
    to: slotAt(view.top + view.height + margin, gap) + 1,
  };
}

// The item index of the focused row, or -1.
function focusedItemIndex() {
  const active = document.activeElement;
  if (!active || !fileList.contains(active)) return -1;
  const row = active.closest(ROW_SELECTOR);
  return row && drawnAt.has(row) ? drawnAt.get(row) : -1;
}

// The items outside the window that stay drawn, sorted.
function keptOutside(range, gap, focusAt) {
  const n = shownItems.length;
  const out = new Set();
  const keep = function (i) {
    if (i >= 0 && i < n && (i < range.from || i >= range.to)) out.add(i);
  };
  keep(focusAt);
  keep(shownIndex(currentFileId));
  if (rowPress) keep(shownIndex(rowPress.id));
  keep(shownIndex(dragState.pendingId));
  if (gap) keep(Math.min(gap.at, n - 1));
  return Array.from(out).sort(function (a, b) { return a - b; });
}

function drawnIndexes(range, outside) {
  const all = [];
  let k = 0;
  for (; k < outside.length && outside[k] < range.from; k++) all.push(outside[k]);
  for (let i = range.from; i < range.to; i++) all.push(i);
  for (; k < outside.length; k++) all.push(outside[k]);
  return all;
}

function listSpace(k, height) {
  let el = listSpaces[k];
  if (!el) {
    el = document.createElement('div');
    el.className = 'file-list-space';
    el.setAttribute('aria-hidden', 'true');
    listSpaces[k] = el;
  }
  const h = height + 'px';
  if (el.style.height !== h) el.style.height = h;
  return el;
}

function listLine(cls, text) {
  const key = cls + '\n' + text;
  let el = listLines.get(key);
  if (!el) {
    el = document.createElement('div');
    el.className = cls;
    el.setAttribute('role', 'presentation');
    el.textContent = text;
    listLines.set(key, el);
  }
  return el;
}

// Draws the items around the view; `focusAt` is the item index of a row
// that is about to take the focus (a render keeps it drawn).
function drawListWindow(focusAt) {
  const n = shownItems.length;
  const focused = focusAt === undefined ? focusedItemIndex() : focusAt;
  drawnAt = new Map();
  drawnRow = new Map();
  if (!n) {
    drawListNodes(shownEmpty ? [listLine('file-list-empty', shownEmpty)] : []);
    return;
  }
  const gap = dragGapSlot();
  const view = listView();
  const range = windowRange(view, listMargin(view), gap);
  drawnFrom = range.from;
  drawnTo = range.to;
  const indexes = drawnIndexes(range, keptOutside(range, gap, focused));
  const notes = indexes.filter(function (i) { return !isGroupTitle(shownItems[i]); })
    .map(function (i) { return shownItems[i]; });
  const rows = listRowsFor(notes, shownKeyword, new Set(selectedIds));
  const nodes = [];
  let r = 0;
  let next = 0;
  let spaces = 0;
  indexes.forEach(function (i) {
    if (i > next) nodes.push(listSpace(spaces++, slotTop(i, gap) - slotTop(next, gap)));
    if (gap && gap.at === i) nodes.push(dragState.placeholder);
    const item = shownItems[i];
    const el = isGroupTitle(item) ? listLine('file-group-title', item) : rows[r++];
    if (!isGroupTitle(item)) setRowPlace(el, rowPosition(i), shownRowCount);
    nodes.push(el);
    drawnAt.set(el, i);
    drawnRow.set(i, el);
    next = i + 1;
  });
  if (gap && gap.at === n) nodes.push(dragState.placeholder);
  const rest = listContentHeight(gap) - slotTop(next, gap) - (gap && gap.at === n ? gap.height : 0);
  if (rest > 0) nodes.push(listSpace(spaces, rest));
  drawListNodes(nodes);
}

function drawListNodes(nodes) {
  placeChildren(nodes);
  forgetUndrawnRows();
  placeListStop();
}

// Whether the view has come near an edge of the drawn window.
function windowNeedsMove() {
  const view = listView();
  const near = windowRange(view, listMargin(view) / 2, dragGapSlot());
  return near.from < drawnFrom || near.to > drawnTo;
}

// Scrolls the list as little as it takes to show item i whole (with the
// group title right above it), then draws the window there.
function revealListItem(i) {
  const gap = dragGapSlot();
  const g = listGeometry();
  const top = slotTop(i, gap) + (gap && gap.at === i ? gap.height : 0);
  const start = i === 0 ? -g.padTop : (isGroupTitle(shownItems[i - 1]) ? slotTop(i - 1, gap) : top);
  const end = top + itemHeight(i);
  const view = listView();
  if (start < view.top) fileList.scrollTop = start + g.padTop;
  else if (end > view.top + view.height) fileList.scrollTop = end - view.height + g.padTop;
  drawListWindow();
}

// The open note's row is scrolled into view when the note was opened
// elsewhere than in the list (a new note, start-up), and when a search
// that found it is cleared (`cleared`), so it shows among all the notes.
function revealOpenNote(cleared) {
  if (currentFileId === shownOpenId && !cleared) return;
  shownOpenId = currentFileId;
  const at = shownIndex(currentFileId);
  if (at >= 0) revealListItem(at);
}

// Shows a new listing ({ items, keptEnd, empty }, list.js), keeping the
// focus on its note's row.
function showListItems(keyword, layout) {
  const focusBefore = listFocusBeforeRender();
  const cleared = shownKeyword !== '' && keyword === '';
  shownItems = layout.items;
  shownKeptEnd = layout.keptEnd;
  shownKeyword = keyword;
  shownEmpty = layout.empty;
  shownTitles = [];
  shownItems.forEach(function (item, i) { if (isGroupTitle(item)) shownTitles.push(i); });
  shownRowCount = shownItems.length - shownTitles.length;
  shownIndexMemo = new Map();
  const focusAt = focusBefore ? listFocusIndexAfter(focusBefore) : -1;
  drawListWindow(focusAt);
  restoreListFocus(focusAt);
  revealOpenNote(cleared);
}

// Brings the drawn rows of note `f` up to date (its name, after an edit).
function redrawNoteRow(f) {
  const at = shownIndex(f.id);
  const el = drawnRow.get(at);
  if (!el) return;
  const made = listRowsFor([f], shownKeyword, new Set(selectedIds))[0];
  if (made !== el) drawListWindow();
}

// Indexes (into `order`) of a longest increasing run of `order`'s values, -1 ignored.
function longestIncreasing(order) {
  const tails = [];
  const prev = new Array(order.length);
  order.forEach(function (v, i) {
    if (v < 0) return;
    let lo = 0;
    let hi = tails.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (order[tails[mid]] < v) lo = mid + 1;
      else hi = mid;
    }
    prev[i] = lo ? tails[lo - 1] : -1;
    tails[lo] = i;
  });
  const keep = new Set();
  for (let i = tails.length ? tails[tails.length - 1] : -1; i !== -1; i = prev[i]) keep.add(i);
  return keep;
}

// Makes the list's children exactly `nodes`, removing, inserting and moving as
// few elements as it can; when none of the old children stays, it starts over.
function placeChildren(nodes) {
  const wanted = new Set(nodes);
  const children = Array.from(fileList.childNodes);
  if (!children.some(function (el) { return wanted.has(el); })) {
    fileList.textContent = '';
    fileList.append.apply(fileList, nodes);
    return;
  }
  const position = new Map();
  children.forEach(function (el) {
    if (wanted.has(el)) position.set(el, position.size);
    else fileList.removeChild(el);
  });
  const stay = longestIncreasing(nodes.map(function (el) {
    return position.has(el) ? position.get(el) : -1;
  }));
  let next = null;
  for (let i = nodes.length - 1; i >= 0; i--) {
    if (!stay.has(i)) fileList.insertBefore(nodes[i], next);
    next = nodes[i];
  }
}

fileList.addEventListener('scroll', function () {
  if (shownItems.length && windowNeedsMove()) drawListWindow();
});
// The drawer showing the list, or the window growing, brings more into view.
new ResizeObserver(function () {
  if (shownItems.length) drawListWindow();
}).observe(fileList);
