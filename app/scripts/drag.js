// Drag reordering of the note list: the row made ready by a long press, the
// floating copy and the drop gap drawn at most once per animation frame,
// scrolling at the list's edges, and the new stored order written on the drop.

const DRAG_EDGE_BAND = 36;
const DRAG_EDGE_STEP = 10;

// The one drag of the page: `pendingId` is the note whose row a long press
// made ready; `source` is that row, `frame` the requested animation frame and
// `point` the newest pointer position it will draw. The drop gap stands
// before the row of note `before` (null: after the last row), `gapHeight`
// high with its margins.
function freshDragState() {
  return {
    active: false, pendingId: null, clone: null, placeholder: null, offsetX: 0, offsetY: 0,
    source: null, frame: 0, point: null, before: null, gapHeight: 0,
  };
}

let dragState = freshDragState();

// The body takes the gesture too, so the browser does not scroll once it moves.
function makeDragReady(row, id) {
  dragState.pendingId = id;
  dragState.source = row;
  row.classList.add('drag-ready');
  row.style.touchAction = 'none';
  document.body.classList.add('is-dragging');
}

function clearDragReady(row) {
  dragState.pendingId = null;
  dragState.source = null;
  row.classList.remove('drag-ready', 'drag-active');
  document.body.classList.remove('is-dragging');
}

function beginRowDrag(row, point) {
  const rect = row.getBoundingClientRect();
  dragState.active = true;
  dragState.offsetX = point.x - rect.left;
  dragState.offsetY = point.y - rect.top;
  row.classList.remove('drag-ready');
  row.classList.add('drag-active');

  const gap = document.createElement('div');
  gap.className = 'drag-placeholder';
  gap.style.height = rect.height + 'px';
  fileList.insertBefore(gap, row.parentNode === fileList ? row : null);
  const gapStyle = getComputedStyle(gap);
  dragState.gapHeight = rect.height + parseFloat(gapStyle.marginTop) + parseFloat(gapStyle.marginBottom);
  dragState.placeholder = gap;
  dragState.before = dragState.pendingId;
  drawListWindow();

  // The copy looks like the row it lifts: check box and selection included.
  const clone = row.cloneNode(true);
  clone.className = 'file-item drag-floating' +
    (row.classList.contains('selectable') ? ' selectable' : '') +
    (row.classList.contains('selected') ? ' selected' : '');
  // A picture of the row: no option, no Tab stop.
  clone.removeAttribute('tabindex');
  clone.setAttribute('aria-hidden', 'true');
  clone.style.width = rect.width + 'px';
  clone.style.left = rect.left + 'px';
  clone.style.top = rect.top + 'px';
  document.body.appendChild(clone);
  dragState.clone = clone;

  document.body.classList.add('is-dragging');
  updateRowDrag(point);
}

// Draws at most once per frame, always with the newest position.
function updateRowDrag(point) {
  if (!dragState.clone) return;
  dragState.point = point;
  if (dragState.frame) return;
  dragState.frame = requestAnimationFrame(drawRowDragFrame);
}

// While the pointer rests in an edge band the list keeps scrolling, a step a
// frame, until it can go no further.
function drawRowDragFrame() {
  dragState.frame = 0;
  if (drawRowDrag(dragState.point)) updateRowDrag(dragState.point);
}

// Returns whether the list scrolled. Everything is measured before anything
// is moved, so a frame forces no layout of its own; the window is drawn
// anew only when the gap moves.
function drawRowDrag(point) {
  const clone = dragState.clone;
  if (!clone) return false;
  const before = listDropBefore(point.y);
  const scrollTo = edgeScrollTarget(point.y);
  if (before !== dragState.before) {
    dragState.before = before;
    drawListWindow();
  }
  clone.style.left = (point.x - dragState.offsetX) + 'px';
  clone.style.top = (point.y - dragState.offsetY) + 'px';
  if (scrollTo === null) return false;
  fileList.scrollTop = scrollTo;
  return true;
}

// Where the list scrolls to with the pointer at y: a step up or down inside
// an edge band, while there is room; null elsewhere.
function edgeScrollTarget(y) {
  const box = fileList.getBoundingClientRect();
  const top = fileList.scrollTop;
  if (y < box.top + DRAG_EDGE_BAND) return top > 0 ? Math.max(0, top - DRAG_EDGE_STEP) : null;
  if (y <= box.bottom - DRAG_EDGE_BAND) return null;
  const room = fileList.scrollHeight - fileList.clientHeight - top;
  return room > 0 ? top + Math.min(room, DRAG_EDGE_STEP) : null;
}

// The listed ids in the order the drop leaves them: the gap stands for the
// dragged note, wherever its row is (a render may have replaced it).
function droppedOrder() {
  const dragged = dragState.pendingId;
  const ids = [];
  const seen = new Set();
  const take = function (id) {
    if (seen.has(id)) return;
    seen.add(id);
    ids.push(id);
  };
  shownItems.forEach(function (item) {
    if (isGroupTitle(item)) return;
    if (item.id === dragState.before) take(dragged);
    if (item.id !== dragged) take(item.id);
  });
  take(dragged);
  return ids;
}

// The notes of `ids` in that order, then every note the view did not list in
// its previous order: after a drag in a category, "所有" shows that
// category's notes first.
function reorderedFiles(ids) {
  const byId = new Map();
  files.forEach(function (f) { if (!byId.has(f.id)) byId.set(f.id, f); });
  const moved = [];
  ids.forEach(function (id) { if (byId.has(id)) moved.push(byId.get(id)); });
  const taken = new Set(moved);
  return moved.concat(files.filter(function (f) { return !taken.has(f); }));
}

function dropRowDrag() {
  const moved = dragState.pendingId;
  replaceFiles(reorderedFiles(droppedOrder()));
  cleanupRowDrag();
  stampMoved(moved);
  notesChanged();
}

// Stamped apart from `updated`: a move travels to other machines without
// counting as an edit of the note (backup-merge.js).
function stampMoved(id) {
  setFileFields([id], { movedAt: Date.now() });
}

// Abandons a drag; the order of the notes is left as it was.
function cancelRowDrag() {
  cleanupRowDrag();
  renderFileList();
}

function cleanupRowDrag() {
  if (dragState.frame) cancelAnimationFrame(dragState.frame);
  if (dragState.clone) dragState.clone.remove();
  if (dragState.placeholder) dragState.placeholder.remove();
  if (dragState.source) dragState.source.classList.remove('drag-active', 'drag-ready');
  document.body.classList.remove('is-dragging');
  dragState = freshDragState();
}

// Scrolling the list under a resting pointer moves the drop gap with it.
fileList.addEventListener('scroll', function () {
  if (dragState.active) updateRowDrag(dragState.point);
});
