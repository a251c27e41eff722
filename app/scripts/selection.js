// Multi-selection of notes in the sidebar and the batch bar that acts on them.

let selectionMode = false;
let selectedIds = [];

const batchBar = document.getElementById('batchBar');
const batchTip = document.getElementById('batchTip');
const batchCount = document.getElementById('batchCount');
const batchCancelBtn = document.getElementById('batchCancelBtn');
const batchPinBtn = document.getElementById('batchPinBtn');
const selectAllBtn = document.getElementById('selectAllBtn');

function enterSelectionMode(id) {
  if (selectionMode) {
    if (id != null) toggleSelect(id);
    return;
  }
  selectionMode = true;
  selectedIds = id != null ? [id] : [];
  appRoot.classList.add('selecting');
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

// Complete when it holds as many notes as are listed.
function selectionIsComplete() {
  return currentVisibleIds.length > 0 && selectedIds.length === currentVisibleIds.length;
}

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
  selectAllBtn.classList.toggle('active', selectionIsComplete());
  const pinned = allSelectedPinned();
  batchPinBtn.classList.toggle('active', pinned);
  batchPinBtn.title = pinned ? '取消置顶' : '置顶';
}

batchCancelBtn.addEventListener('click', function () {
  exitSelectionMode();
});
