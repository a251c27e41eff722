// A note row of the sidebar list: its markup, and row elements kept while
// they are drawn, so that a render or a scroll only touches the rows whose
// place, look or name changed.

// Row elements by note id: { note, el, cls, name }. A row is reused only for
// the very note object its handlers were attached with, so handlers never
// act on a note record that has since been replaced.
const listRows = new Map();

function rowClass(f, selected) {
  let cls = 'file-item';
  if (f.id === currentFileId) cls += ' active';
  if (selectionMode) cls += ' selectable';
  if (selected.has(f.id)) cls += ' selected';
  return cls;
}

// The name child: the display name as its tooltip, with the keyword marked.
function nameHtml(f, keyword) {
  const name = displayNameOf(f);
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

// Forgets the rows that are no longer drawn: scrolled back into view, a
// note gets a row built afresh.
function forgetUndrawnRows() {
  listRows.forEach(function (row, id) {
    if (row.el.parentNode !== fileList) listRows.delete(id);
  });
}

// Its place in the whole list, for screen readers: the list box holds only
// the rows drawn.
function setRowPlace(el, pos, size) {
  const p = String(pos);
  const s = String(size);
  if (el.getAttribute('aria-posinset') !== p) el.setAttribute('aria-posinset', p);
  if (el.getAttribute('aria-setsize') !== s) el.setAttribute('aria-setsize', s);
}
