// Sidebar note list: which notes are listed, in which order and under which
// group titles, how a row looks, and the search box that narrows the list.
// Every render works out the whole list afresh; the caches below only spare
// the work of deriving names and body text, and of rebuilding row elements,
// that have not changed since the last render.

let searchKeyword = '';
let currentVisibleIds = [];

const searchInput = document.getElementById('searchInput');
const fileList = document.getElementById('fileList');

// Marks and the empty-list line take their colours from the style sheet,
// so both follow the theme.
const HIT_OPEN = '<span class="name-hit">';

// Per note id: the lower-cased display name, valid while title, body and
// fallback name are the very strings it was derived from.
const listNameCache = new Map();
// Per note id: the lower-cased plain text of the body, valid for one body string.
const listBodyCache = new Map();
// Row elements by note id, kept between renders so that a keystroke only
// touches the rows whose place or name changed. A row is reused only
// for the very note object its handlers were attached with, so handlers never
// act on a note record that has since been replaced.
const listRows = new Map();
// Bodies converted per slice while the cache is filled ahead of a simple-mode search.
const BODY_WARM_SLICE = 50;
let bodyWarmTimer = null;

function cachedNameEntry(f) {
  const hit = listNameCache.get(f.id);
  if (hit && hit.title === f.title && hit.content === f.content && hit.name === f.name) return hit;
  const display = displayName(f);
  const entry = { title: f.title, content: f.content, name: f.name, display: display, lower: display.toLowerCase() };
  listNameCache.set(f.id, entry);
  return entry;
}

function cachedBodyLower(f) {
  const hit = listBodyCache.get(f.id);
  if (hit && hit.content === f.content) return hit.lower;
  const lower = htmlToText(f.content).toLowerCase();
  listBodyCache.set(f.id, { content: f.content, lower: lower });
  return lower;
}

// In simple mode the first keystroke would convert every body at once; once
// the search box has the focus, convert them ahead in short slices instead.
function warmBodyCache() {
  if (settings.mode !== 'simple' || bodyWarmTimer !== null) return;
  let next = 0;
  const slice = function () {
    const list = files;
    for (const end = Math.min(list.length, next + BODY_WARM_SLICE); next < end; next++) cachedBodyLower(list[next]);
    bodyWarmTimer = next < list.length ? setTimeout(slice, 0) : null;
  };
  bodyWarmTimer = setTimeout(slice, 0);
}

// Drop entries of notes that are gone, once the caches clearly outgrow the list.
function trimListCaches() {
  const limit = files.length * 2 + 64;
  if (listNameCache.size <= limit && listBodyCache.size <= limit && listRows.size <= limit) return;
  const live = new Set(files.map(function (f) { return f.id; }));
  [listNameCache, listBodyCache, listRows].forEach(function (cache) {
    cache.forEach(function (_v, id) { if (!live.has(id)) cache.delete(id); });
  });
}

function passesView(f, filter) {
  if (filter === '__trash__') return !!f.trashed;
  if (f.trashed) return false;
  return filter === '__all__' || (f.category || '') === filter;
}

function passesSearch(f, keyword, searchBody) {
  if (!keyword) return true;
  if (cachedNameEntry(f).lower.indexOf(keyword) !== -1) return true;
  return searchBody && cachedBodyLower(f).indexOf(keyword) !== -1;
}

// The notes of the current view that match the keyword, in display order.
function listedNotes(keyword) {
  const filter = currentCategoryFilter;
  const searchBody = settings.mode === 'simple';
  const kept = files.filter(function (f) {
    return passesView(f, filter) && passesSearch(f, keyword, searchBody);
  });
  if (filter === '__trash__') return kept;
  const pinned = kept.filter(function (f) { return f.pinned; });
  return pinned.length ? pinned.concat(kept.filter(function (f) { return !f.pinned; })) : kept;
}

// Selected notes that the view or search hides, in selection order.
function hiddenSelectedNotes(kept) {
  const keptIds = new Set(kept.map(function (f) { return f.id; }));
  const hidden = selectedIds.filter(function (id) { return !keptIds.has(id); });
  if (!hidden.length) return [];
  const byId = new Map();
  files.forEach(function (f) { if (!byId.has(f.id)) byId.set(f.id, f); });
  const extra = [];
  hidden.forEach(function (id) {
    if (byId.has(id)) extra.push(byId.get(id));
  });
  return extra;
}

function groupTitle(label) {
  const el = document.createElement('div');
  el.className = 'file-group-title';
  el.setAttribute('role', 'presentation');
  el.textContent = label;
  return el;
}

function emptyLine(text) {
  const el = document.createElement('div');
  el.className = 'file-list-empty';
  el.setAttribute('role', 'presentation');
  el.textContent = text;
  return el;
}

function rowClass(f, selected) {
  let cls = 'file-item';
  if (f.id === currentFileId) cls += ' active';
  if (selectionMode) cls += ' selectable';
  if (selected.has(f.id)) cls += ' selected';
  return cls;
}

// The name child: the display name as its tooltip, with the keyword marked.
function nameHtml(f, keyword) {
  const name = cachedNameEntry(f).display;
  return '<div class="file-name" title="' + escapeHtml(name) + '">' +
    (keyword ? highlightKeyword(name, keyword) : escapeHtml(name)) + '</div>';
}

// One row: check box, icon, name. An option of the list box, named by its
// name alone; chosen (aria-selected) while open, or while selected in
// selection mode; the open note also current. Out of the tab order until
// list-keys.js makes it the stop.
function buildItemHtml(f, cls, name, selected) {
  const ariaSelected = selectionMode ? selected.has(f.id) : f.id === currentFileId;
  return '<div class="' + cls + '" data-id="' + escapeHtml(f.id) + '" role="option" tabindex="-1"' +
    ' aria-selected="' + ariaSelected + '"' + (f.id === currentFileId ? ' aria-current="true"' : '') + '>' +
    '<div class="check-box" aria-hidden="true"></div><div class="file-icon" aria-hidden="true">\u{1F4C4}</div>' +
    name + '</div>';
}

// Brings the rows of `notes` up to date, reusing what it can; new rows and
// changed names are parsed from one piece of markup, each piece recorded with
// what it is for, in the order it was written. Returns the row elements.
function listRowsFor(notes, keyword, selected) {
  const used = new Set();
  const els = new Array(notes.length);
  const pieces = [];
  let html = '';
  notes.forEach(function (f, i) {
    const cls = rowClass(f, selected);
    const name = nameHtml(f, keyword);
    const row = listRows.get(f.id);
    // Built anew: a row for a new or replaced note record; a row whose classes
    // change, so its background shows at once rather than through the hover
    // transition; and the second row of a note listed twice (left uncached).
    if (!row || row.note !== f || row.cls !== cls || used.has(row.el)) {
      const entry = { note: f, el: null, cls: cls, name: name };
      pieces.push({ at: i, entry: entry, cache: !(row && used.has(row.el)) });
      html += buildItemHtml(f, cls, name, selected);
      return;
    }
    used.add(row.el);
    els[i] = row.el;
    if (row.name === name) return;
    row.name = name;
    pieces.push({ renamed: row });
    html += name;
  });
  if (!html) return els;
  const parsed = document.createElement('div');
  parsed.innerHTML = html;
  const made = Array.from(parsed.children);
  pieces.forEach(function (piece, k) {
    if (piece.renamed) {
      piece.renamed.el.replaceChild(made[k], piece.renamed.el.lastChild);
      return;
    }
    const f = piece.entry.note;
    piece.entry.el = els[piece.at] = made[k];
    attachItemEvents(made[k], f);
    if (piece.cache) listRows.set(f.id, piece.entry);
  });
  return els;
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
  const kept = listedNotes(keyword);
  currentVisibleIds = kept.map(function (f) { return f.id; });
  const selected = new Set(selectedIds);
  const extra = selectionMode ? hiddenSelectedNotes(kept) : [];
  const rows = listRowsFor(kept.concat(extra), keyword, selected);
  const keptRows = rows.slice(0, kept.length);
  const extraRows = rows.slice(kept.length);
  let nodes = keptRows;

  if (!selectionMode) {
    if (keyword && !kept.length) nodes = [emptyLine('未找到匹配的记事')];
  } else {
    const label = keyword ? '搜索结果' : (currentCategoryFilter !== '__all__' ? '筛选结果' : '');
    if (kept.length && label) nodes = [groupTitle(label)].concat(keptRows);
    if (extra.length) nodes = nodes.concat([groupTitle('已选择记事')], extraRows);
    if (!kept.length && !extra.length) nodes = [emptyLine(keyword ? '未找到匹配的记事' : '没有记事')];
  }

  const focusBefore = listFocusBeforeRender();
  placeChildren(nodes);
  placeListFocus(focusBefore);
  trimListCaches();

  renderCategoryBar();
  updateBatchBar();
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

searchInput.addEventListener('focus', warmBodyCache);
searchInput.addEventListener('input', function () {
  searchKeyword = searchInput.value;
  renderFileList();
});
