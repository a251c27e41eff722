// Sidebar note list: which notes are listed, in which order and under which
// group titles, and the search box that narrows the list. Every render works
// out the whole list afresh, as a list of items (note records, and group
// titles as strings); list-window.js draws the part of it in view. A search
// over a large collection runs in slices between the page's other tasks, and
// each render calls off the one still running.

let searchKeyword = '';
let currentVisibleIds = [];

const searchInput = document.getElementById('searchInput');
const fileList = document.getElementById('fileList');

// Marks and the empty-list line take their colours from the style sheet,
// so both follow the theme.
const HIT_OPEN = '<span class="name-hit">';

// One slice of a search; between slices the page answers input and paints.
const LISTING_SLICE_MS = 8;
// Notes tested between two looks at the clock.
const LISTING_CLOCK_EVERY = 16;

// The listing in progress ({ cancelled }), or null.
let listingJob = null;
// The next slice of the listing in progress, run as a task of its own.
let listingSlice = null;
const listingChannel = new MessageChannel();
listingChannel.port1.onmessage = function () {
  const slice = listingSlice;
  listingSlice = null;
  if (slice) slice();
};

function passesView(f, filter) {
  if (filter === '__trash__') return !!f.trashed;
  if (f.trashed) return false;
  return filter === '__all__' || (f.category || '') === filter;
}

function pinnedFirst(kept, filter) {
  if (filter === '__trash__') return kept;
  const pinned = kept.filter(function (f) { return f.pinned; });
  return pinned.length ? pinned.concat(kept.filter(function (f) { return !f.pinned; })) : kept;
}

// Calls `done(kept)` with the notes of the current view that match the
// keyword, in display order: at once when the first slice gets through
// them, else from a later task, unless another listing has started since.
function listNotes(keyword, done) {
  if (listingJob) listingJob.cancelled = true;
  const job = { cancelled: false };
  listingJob = job;
  const filter = currentCategoryFilter;
  const searchBody = settings.mode === 'simple';
  const list = files;
  const kept = [];
  let next = 0;
  const slice = function () {
    if (job.cancelled) return;
    const end = performance.now() + LISTING_SLICE_MS;
    for (; next < list.length; next++) {
      if (keyword && next % LISTING_CLOCK_EVERY === 0 && performance.now() > end) break;
      const f = list[next];
      if (passesView(f, filter) && passesSearch(f, keyword, searchBody)) kept.push(f);
    }
    if (next < list.length) {
      listingSlice = slice;
      listingChannel.port2.postMessage(0);
      return;
    }
    listingJob = null;
    done(pinnedFirst(kept, filter));
  };
  slice();
}

// Selected notes that the view or search hides, in selection order.
function hiddenSelectedNotes(kept) {
  const hidden = new Set(selectedIds);
  kept.forEach(function (f) { hidden.delete(f.id); });
  if (!hidden.size) return [];
  const byId = new Map();
  files.forEach(function (f) { if (hidden.has(f.id) && !byId.has(f.id)) byId.set(f.id, f); });
  const extra = [];
  selectedIds.forEach(function (id) {
    if (hidden.has(id) && byId.has(id)) extra.push(byId.get(id));
  });
  return extra;
}

// What the list shows for the listed notes: { items, keptEnd, empty }, the
// items top to bottom, where the listed notes end among them, and the text
// of the empty-list line (null: none).
function listLayout(keyword, kept) {
  if (!selectionMode) {
    return { items: kept, keptEnd: kept.length, empty: keyword && !kept.length ? '未找到匹配的记事' : null };
  }
  const extra = hiddenSelectedNotes(kept);
  const label = keyword ? '搜索结果' : (currentCategoryFilter !== '__all__' ? '筛选结果' : '');
  let items = kept.length && label ? [label].concat(kept) : kept;
  const keptEnd = items.length;
  if (extra.length) items = items.concat(['已选择记事'], extra);
  const empty = items.length ? null : (keyword ? '未找到匹配的记事' : '没有记事');
  return { items: items, keptEnd: keptEnd, empty: empty };
}

// Within an action run by inOneRender the list is drawn once, at its end:
// each step that changes what the list shows asks for a render, and an
// action of several steps (open a note, close multi-selection, delete)
// would otherwise draw it once per step.
let listRenderHeld = 0;
let listRenderOwed = false;

function renderFileList() {
  if (listRenderHeld) listRenderOwed = true;
  else drawFileList();
}

function inOneRender(action) {
  listRenderHeld += 1;
  try {
    return action();
  } finally {
    listRenderHeld -= 1;
    if (!listRenderHeld && listRenderOwed) {
      listRenderOwed = false;
      drawFileList();
    }
  }
}

function drawFileList() {
  const keyword = searchKeyword.trim().toLowerCase();
  listNotes(keyword, function (kept) {
    currentVisibleIds = kept.map(function (f) { return f.id; });
    showListItems(keyword, listLayout(keyword, kept));
    renderCategoryBar();
    updateBatchBar();
  });
}

// After an edit of note `id`'s title or body: only its row is touched,
// unless the edit decides whether the search lists it.
function refreshListedNote(id) {
  const f = findFile(id);
  if (!f) return;
  if (listingJob) {
    renderFileList();
    return;
  }
  const keyword = searchKeyword.trim().toLowerCase();
  if (keyword && passesSearch(f, keyword, settings.mode === 'simple') !== isListedNote(f)) renderFileList();
  else redrawNoteRow(f);
}

// Lower-cases text while recording, for each unit of the result, the index in
// `text` it came from, for the rare letters whose lower case has another length.
function lowerWithIndex(text) {
  let lower = '';
  const from = [];
  for (let i = 0; i < text.length;) {
    const cp = text.codePointAt(i);
    const len = cp > 0xffff ? 2 : 1;
    const piece = String.fromCodePoint(cp).toLowerCase();
    for (let k = 0; k < piece.length; k++) from.push(i);
    lower += piece;
    i += len;
  }
  from.push(text.length);
  return { lower: lower, from: from };
}

function highlightKeyword(text, kw) {
  text = String(text);
  kw = String(kw || '').toLowerCase();
  if (!kw) return escapeHtml(text);
  let lower = text.toLowerCase();
  let from = null;
  if (lower.length !== text.length) {
    const mapped = lowerWithIndex(text);
    lower = mapped.lower;
    from = mapped.from;
  }
  const at = function (i) { return from ? from[i] : i; };
  let out = '';
  let last = 0;
  for (let hit = lower.indexOf(kw); hit !== -1; hit = lower.indexOf(kw, hit + kw.length)) {
    const start = at(hit);
    const end = at(hit + kw.length);
    if (start < last) continue;
    out += escapeHtml(text.slice(last, start)) + HIT_OPEN + escapeHtml(text.slice(start, end)) + '</span>';
    last = end;
  }
  return out + escapeHtml(text.slice(last));
}

searchInput.addEventListener('focus', warmListIndex);
searchInput.addEventListener('input', function () {
  searchKeyword = searchInput.value;
  renderFileList();
});
