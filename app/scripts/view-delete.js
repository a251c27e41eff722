// Deleting the open note from view mode, after a page dialog: into the trash,
// or for good when the trash is switched off.

const confirmMask = document.getElementById('confirmMask');
const confirmMsg = document.getElementById('confirmMsg');
const deleteBtnView = document.getElementById('deleteBtnView');

function openConfirm() {
  const f = getCurrentFile();
  if (!f) return;
  const name = displayName(f);
  confirmMsg.textContent = settings.trashEnabled
    ? '确定要删除「' + name + '」吗？将移入废纸篓（10 天后自动清除）。'
    : '确定要删除「' + name + '」吗？此操作不可恢复。';
  confirmMask.hidden = false;
}

function closeConfirm() {
  confirmMask.hidden = true;
}

function doViewDelete() {
  const id = currentFileId;
  if (!getCurrentFile()) return;
  const toTrash = settings.trashEnabled;
  inOneRender(function () {
    if (toTrash) moveToTrash([id]);
    else doDelete([id]);
    setCurrentFileId(null);
    closeConfirm();
    renderFileList();
    updateEmptyState();
  });
  toast(toTrash ? '已移到废纸篓' : '已删除');
}

deleteBtnView.addEventListener('click', openConfirm);
confirmMask.addEventListener('click', (e) => {
  if (e.target === confirmMask || e.target.closest('[data-close]')) closeConfirm();
  else if (e.target.closest('[data-confirm]')) doViewDelete();
});
