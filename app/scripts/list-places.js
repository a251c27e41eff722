// Where each item of the listing (list-window.js) lies, worked out from
// the fixed heights of rows and group titles that the style sheet sets:
// the items need not be drawn to be placed, scrolled to or dropped among.
// While a drag runs, its drop gap takes a slot of its own before one item.

let listGeometryRead = null;

// { row, title, padTop }: the heights of a row and of a group title, and the
// list's padding above the first item.
function listGeometry() {
  if (!listGeometryRead) {
    const style = getComputedStyle(fileList);
    listGeometryRead = {
      row: parseFloat(style.getPropertyValue('--list-row-height')),
      title: parseFloat(style.getPropertyValue('--list-title-height')),
      padTop: parseFloat(style.paddingTop) || 0,
    };
  }
  return listGeometryRead;
}

function isGroupTitle(item) {
  return typeof item === 'string';
}

function itemHeight(i) {
  const g = listGeometry();
  return isGroupTitle(shownItems[i]) ? g.title : g.row;
}

// The top of item i, the drop gap left out.
function itemTop(i) {
  const g = listGeometry();
  let top = i * g.row;
  shownTitles.forEach(function (t) { if (t < i) top += g.title - g.row; });
  return top;
}

// The item at height y, the drop gap left out; clamped to the items.
function itemAt(y) {
  const g = listGeometry();
  let start = 0;
  let base = 0;
  for (let k = 0; k < shownTitles.length; k++) {
    const t = shownTitles[k];
    const titleTop = base + (t - start) * g.row;
    if (y < titleTop) break;
    if (y < titleTop + g.title) return t;
    start = t + 1;
    base = titleTop + g.title;
  }
  return Math.min(shownItems.length - 1, Math.max(0, start + Math.floor((y - base) / g.row)));
}

// The drop gap of a drag as a slot of the list: { at, height }, standing
// before item `at` (after the last item when `at` is the item count).
function dragGapSlot() {
  if (!dragState.placeholder) return null;
  const at = dragState.before === null ? shownItems.length : shownIndex(dragState.before);
  return at < 0 ? null : { at: at, height: dragState.gapHeight };
}

// Where the slot of item i begins: the item, and the drop gap when it
// stands before that item.
function slotTop(i, gap) {
  return itemTop(i) + (gap && i > gap.at ? gap.height : 0);
}

function slotAt(y, gap) {
  const at = itemAt(y);
  if (!gap || at <= gap.at) return at;
  return Math.max(gap.at, itemAt(y - gap.height));
}

// The drop gap's height is only known while a drag runs.
function listContentHeight(gap) {
  return itemTop(shownItems.length) + (gap ? gap.height : 0);
}

// The place of item i among the rows, from 1.
function rowPosition(i) {
  return i + 1 - shownTitles.filter(function (t) { return t < i; }).length;
}

// The item index of the row at `pos` among the rows, from 1.
function rowItemIndex(pos) {
  let i = pos - 1;
  shownTitles.forEach(function (t) { if (t <= i) i++; });
  return i;
}

// The view of the list in item heights: { top, height }. The bar of
// selection mode covers the bottom of the list.
function listView() {
  const cover = selectionMode ? parseFloat(appRoot.style.getPropertyValue('--batch-bar-cover')) || 0 : 0;
  return {
    top: fileList.scrollTop - listGeometry().padTop,
    height: Math.max(0, fileList.clientHeight - cover),
  };
}

// The note id of the row a drop at viewport height `clientY` lands before
// (null: after the last row): the first row but the dragged one whose
// middle lies below it, the rows where they lie now, drop gap included.
function listDropBefore(clientY) {
  const g = listGeometry();
  const gap = dragGapSlot();
  const shift = gap ? gap.height : 0;
  const y = clientY - fileList.getBoundingClientRect().top - fileList.clientTop + fileList.scrollTop - g.padTop;
  for (let i = Math.max(0, itemAt(y - shift - g.row)); i < shownItems.length; i++) {
    const item = shownItems[i];
    if (isGroupTitle(item) || item.id === dragState.pendingId) continue;
    const top = itemTop(i) + (gap && i >= gap.at ? shift : 0);
    if (y < top + g.row / 2) return item.id;
  }
  return null;
}
