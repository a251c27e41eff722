/* The backup changed under the running page (another machine's copy
   landed; the host says so through window.__notepad.onBackupChanged): it
   is read and merged at once, once for a burst of changes, never while the
   page's own backup write is in flight (then right after it), never twice
   at the same time. The page's own writes never start a merge. */

const BACKUP_CHANGED_DELAY_MS = 300;

let backupChangedTimer = null;
let backupMergeRunning = false;
// A change told while a merge was reading: read again after it.
let backupChangedAgain = false;

function backupChanged() {
  clearTimeout(backupChangedTimer);
  backupChangedTimer = setTimeout(() => {
    backupChangedTimer = null;
    npWhenOwnWritesDone(mergeChangedBackup);
  }, BACKUP_CHANGED_DELAY_MS);
}

function mergeChangedBackup() {
  if (backupMergeRunning) {
    backupChangedAgain = true;
    return;
  }
  // Until the start-up read is answered, its merge is still to come.
  if (!npStartupReadDone) {
    backupChanged();
    return;
  }
  backupMergeRunning = true;
  npLoadBackup((read) => {
    backupMergeRunning = false;
    mergeBackup(read, false);
    if (backupChangedAgain) {
      backupChangedAgain = false;
      backupChanged();
    }
  }, notesText);
}
