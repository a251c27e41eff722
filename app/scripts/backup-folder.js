/* The desktop's backup folder: the settings row "备份位置", which shows
   where the host keeps the backup files, changes the folder through the
   host's folder chooser and goes back to Downloads. The host keeps the
   choice, so a fresh profile finds the same folder. */

// What the host answers when its chooser was closed without a choice.
const BACKUP_FOLDER_CANCELLED = '未选择文件夹';
const DOWNLOADS_FOLDER_LABEL = '下载文件夹';

const backupFolderRow = document.getElementById('backupFolderRow');
const backupFolderPath = document.getElementById('backupFolderPath');
const backupFolderChangeBtn = document.getElementById('backupFolderChangeBtn');
const backupFolderResetBtn = document.getElementById('backupFolderResetBtn');

// `text` is the host's answer: {"folder": "…", "isDefault": true|false}.
function showBackupFolder(text) {
  const place = parseJson(text);
  if (!place || typeof place.folder !== 'string') return;
  backupFolderPath.textContent = place.folder || DOWNLOADS_FOLDER_LABEL;
  backupFolderPath.title = place.folder;
  backupFolderResetBtn.hidden = place.isDefault === true;
  backupFolderRow.hidden = false;
}

// Shown only where the host answers for its folder (not in a browser, nor a
// host without the commands).
function renderBackupFolderRow() {
  const host = npDesktop();
  if (!host) return;
  npInvoke(host, 'backup_folder').then(showBackupFolder, () => {});
}

// The backup now lives in the new folder, and the next write puts both
// files there. Where the page merges backups, what the folder holds already
// (another machine's copy) is merged first, which writes back what it
// lacks; writing at once would land over that copy before it was read.
function onBackupFolderChanged(text) {
  showBackupFolder(text);
  npBackupMoved();
  const api = window.__notepad;
  if (api && typeof api.onBackupChanged === 'function') api.onBackupChanged();
  else npFlushExternal();
}

function changeBackupFolder(command) {
  const host = npDesktop();
  if (!host) return;
  npInvoke(host, command).then(onBackupFolderChanged, (e) => {
    const reason = npErrorText(e);
    if (reason !== BACKUP_FOLDER_CANCELLED) toast('无法更改备份位置：' + reason, EXT_WARN_MS);
  });
}

backupFolderChangeBtn.addEventListener('click', () => changeBackupFolder('choose_backup_folder'));
backupFolderResetBtn.addEventListener('click', () => changeBackupFolder('reset_backup_folder'));
