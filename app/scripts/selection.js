// Multi-selection of notes in the sidebar and the batch bar that acts on them.

let selectionMode = false;
let selectedIds = [];

const batchBar = document.getElementById('batchBar');
const batchTip = document.getElementById('batchTip');
const batchCount = document.getElementById('batchCount');
const batchCancelBtn = document.getElementById('batchCancelBtn');
const batchDeleteBtn = document.getElementById('batchDeleteBtn');
const batchPinBtn = document.getElementById('batchPinBtn');
const selectAllBtn = document.getElementById('selectAllBtn');

// What stops answering while notes are selected. The style sheet dims these
// and keeps the pointer off them; `inert` also keeps the keyboard off them.
const SELECTING_INERT = '.editor-area, .bottom-bar, .collapse-btn, .new-file-btn, .resize-handle, .sidebar-footer';

function setSelectingInert(on) {
  document.querySelectorAll(SELECTING_INERT).forEach(function (el) { el.inert = on; });
}

function enterSelectionMode(id) {
  if (selectionMode) {
    if (id != null) toggleSelect(id);
    return;
  }
  selectionMode = true;
  selectedIds = id != null ? [id] : [];
  appRoot.classList.add('selecting');
  setSelectingInert(true);
  saveCurrentIfEditing();
  setEditMode(false);
  deselectMedia();
  updateCategoryToggleLabel();
  renderFileList();
}

function exitSelectionMode() {
  if (!selectionMode && !selectedIds.length) return;
  selectionMode = false;
  selectedIds = [];
  appRoot.classList.remove('selecting');
  setSelectingInert(false);
  setEditMode(false);
  updateCategoryToggleLabel();
  renderFileList();
}

function toggleSelect(id) {
  const at = selectedIds.indexOf(id);
  if (at === -1) selectedIds.push(id);
  else selectedIds.splice(at, 1);
  if (!selectedIds.length) {
    exitSelectionMode();
    return;
  }
  renderFileList();
}

// Complete when every listed note is selected. Selected notes of other views
// (listed under "已选择记事") do not count: comparing counts would take a
// selection with an unselected listed note for complete whenever such notes
// make up the difference.
function selectionIsComplete() {
  if (!currentVisibleIds.length) return false;
  const chosen = new Set(selectedIds);
  return currentVisibleIds.every(function (id) { return chosen.has(id); });
}

// Every selected id names an existing, pinned note.
function allSelectedPinned() {
  if (!selectedIds.length) return false;
  const pinned = new Set();
  files.forEach(function (f) { if (f.pinned) pinned.add(f.id); });
  return selectedIds.every(function (id) { return pinned.has(id); });
}

function updateBatchBar() {
  if (!selectionMode) {
    batchBar.classList.remove('visible', 'multi');
    return;
  }
  batchBar.classList.add('visible');
  const n = selectedIds.length;
  batchCount.innerHTML = '已选 <b>' + n + '</b> 项';
  batchTip.innerHTML = '已选 <b>' + n + '</b> 条';
  batchBar.classList.toggle('multi', n > 1);
  const complete = n > 0 && selectionIsComplete();
  selectAllBtn.classList.toggle('active', complete);
  selectAllBtn.setAttribute('aria-pressed', String(complete));
  const pinned = allSelectedPinned();
  batchPinBtn.classList.toggle('active', pinned);
  batchPinBtn.setAttribute('aria-pressed', String(pinned));
  batchPinBtn.title = pinned ? '取消置顶' : '置顶';
  makeRoomAboveBatchBar();
}

// The bar covers the bottom of the list: as much room after the last row
// lets every row scroll above it. Measured from the bar's place in the flow,
// not its box, which is still sliding in.
function makeRoomAboveBatchBar() {
  const barTop = appRoot.getBoundingClientRect().top + batchBar.offsetTop;
  const covered = Math.max(0, Math.ceil(fileList.getBoundingClientRect().bottom - barTop));
  appRoot.style.setProperty('--batch-bar-cover', covered + 'px');
}

window.addEventListener('resize', function () {
  if (selectionMode) makeRoomAboveBatchBar();
});

// A complete selection is cleared; otherwise the listed notes become the selection.
function selectAllListed() {
  selectedIds = selectionIsComplete() ? [] : currentVisibleIds.slice();
  if (!selectedIds.length) exitSelectionMode();
  else renderFileList();
}

function bulkDeleteQuestion(n) {
  return '确定要删除选中的 ' + n + ' 条记事吗？此操作' +
    (settings.trashEnabled ? '会移入废纸篓' : '不可恢复') + '。';
}

// The question before a bulk delete; true when the delete may go ahead.
function confirmBulkDelete(n) {
  if (!settings.bulkDeleteWarn || n < BULK_DELETE_THRESHOLD) return true;
  return confirm(bulkDeleteQuestion(n));
}

function deleteSelected() {
  if (!selectedIds.length) {
    toast('请先选择记事');
    return;
  }
  const ids = selectedIds.slice();
  if (confirmBulkDelete(ids.length)) deleteNotes(ids);
}

// Into the trash when it is on, else for good. After a delete from
// selection mode no note stays open; otherwise the open note closes only
// when it is among `ids`.
function deleteNotes(ids) {
  const toTrash = settings.trashEnabled;
  const closeOpen = selectionMode || ids.indexOf(currentFileId) >= 0;
  inOneRender(function () {
    if (toTrash) moveToTrash(ids);
    if (closeOpen) setCurrentFileId(null);
    exitSelectionMode();
    if (toTrash) {
      renderFileList();
      updateEmptyState();
    } else {
      doDelete(ids);
    }
  });
  toast(toTrash ? '已移到废纸篓 ' + ids.length + ' 条（10 天后自动删除）' : '已删除 ' + ids.length + ' 条');
}

// Pins every selected note, or unpins them all when all are pinned already.
function pinSelected() {
  if (!selectedIds.length) {
    toast('请先选择记事');
    return;
  }
  const unpin = allSelectedPinned();
  // Stamped apart from `updated`: a pin travels to other machines without
  // counting as an edit of the note (backup-merge.js).
  setFileFields(selectedIds, { pinned: !unpin, pinnedAt: Date.now() });
  notesChanged();
  toast(unpin ? '已取消置顶' : '已置顶');
}

batchCancelBtn.addEventListener('click', function () {
  exitSelectionMode();
});
selectAllBtn.addEventListener('click', selectAllListed);
batchDeleteBtn.addEventListener('click', deleteSelected);
batchPinBtn.addEventListener('click', pinSelected);
