/* The start-up load: the local notes shown at once, then the backup read
   and, when it holds later changes, restored in their place (the replaced
   notes kept aside, and brought back on request). */

// The notes shown after any load: expired trash removed, the page redrawn,
// the first note opened if the settings say so; the list (and the category
// bar with it) drawn once, the first note loaded once.
function showLoadedNotes() {
  inOneRender(function () {
    purgeExpiredTrash();
    renderFileList();
    updateEmptyState();
    updateTrashViewUI();
    maybeAutoSelectFirst();
  });
}

// A change stamped further ahead than this (a clock set wrong, a forged
// file) is no change at all when lists are compared: a backup dated in the
// far future would otherwise replace every note made until then.
const FUTURE_TOLERANCE_MS = 24 * 60 * 60 * 1000;

// The latest moment anything in a list changed: an edit or a move to the
// trash. Purges, restores, pins and reorders leave no trace of their own, so
// whole lists are judged by this alone.
function newestChange(list) {
  const limit = Date.now() + FUTURE_TOLERANCE_MS;
  const counted = (t) => (Number(t) <= limit ? Number(t) || 0 : 0);
  return list.reduce((latest, f) => Math.max(latest, counted(f.updated), counted(f.trashedAt)), 0);
}

// The backup replaces the local list after a reinstall (nothing local), or
// when it holds a later change than the local list: saves that local storage
// refused. A backup no newer than the local list is an older copy of it
// (written before a crash, or never rewritten because Downloads refused).
function backupWins(backup) {
  return backup.length > 0 && (files.length === 0 || newestChange(backup) > newestChange(files));
}

function restoreCategoriesFromBackup() {
  npLoadExternalCat((value) => {
    const cats = categoriesFromOutside(value);
    if (!cats) return;
    writeStorage(CAT_KEY, JSON.stringify(cats));
    categories = cats;
    renderCategoryBar();
    renderCategoryList();
  });
}

function replaceNotesWith(list) {
  replaceFiles(list);
  showLoadedNotes();
  // Stored here at once: until then the list's only copy would be a file in
  // Downloads, a folder users tidy away.
  saveFiles();
}

// Replaces the notes with the backup when it wins; returns whether it does.
// Local notes it replaces are kept aside first, and the user is told how to
// bring them back; if they cannot be kept, nothing is replaced.
function applyBackup(value) {
  const backup = notesFromOutside(value);
  if (!backupWins(backup)) return false;
  if (!files.length) {
    replaceNotesWith(backup);
    restoreCategoriesFromBackup();
    return true;
  }
  keepReplacedNotes(notesText()).then((kept) => {
    if (!kept) {
      failureToast('本机记事无法另存，未从备份恢复', EXT_WARN_MS);
      return;
    }
    replaceNotesWith(backup);
    restoreCategoriesFromBackup();
    toast('已从备份恢复记事；原有记事已另存，可在“设置”中找回', EXT_WARN_MS);
  });
  return true;
}

// Swaps the notes for those the last restore (or bringing back) replaced;
// the notes shown until now are kept aside in their turn.
function bringBackReplacedNotes() {
  return readReplacedNotes().then((text) => {
    const kept = notesFromOutside(parseJson(text));
    if (!kept.length) {
      toast('没有可找回的记事');
      return;
    }
    saveCurrentIfEditing();
    return keepReplacedNotes(notesText()).then((ok) => {
      if (!ok) {
        failureToast('当前记事无法另存，未找回');
        return;
      }
      replaceNotesWith(kept);
      toast('已找回恢复前的记事；替换下的记事已另存');
    });
  });
}

function createFirstNote() {
  putFilesInFront([{ id: genId(), name: '新记事', title: '', content: '', updated: Date.now() }]);
  showLoadedNotes();
  saveFiles();
}

// Local notes are shown at once; the backup's answer may replace them later.
function onBackupBesideLocal(value) {
  npStartupReadAnswered();
  if (value === BACKUP_SAME_AS_LOCAL) npBackupHoldsNotes();
  else if (!applyBackup(value)) npSaveExternal();
}

// Without local notes the page waits for the backup's answer, which comes
// at once from the Android bridge or a plain browser: the page is drawn
// once, with the notes restored or the first note made. Only a host that
// answers later sees the empty page first.
function loadWithoutLocalNotes() {
  let answered = false;
  npLoadExternal((value) => {
    answered = true;
    npStartupReadAnswered();
    if (!applyBackup(value)) createFirstNote();
  });
  if (!answered) showLoadedNotes();
}

// Start-up: called once, after the settings and categories are loaded.
function loadFiles() {
  replaceFiles(readLocalFiles());
  if (!files.length) {
    startupNotesText = null;
    loadWithoutLocalNotes();
    return;
  }
  showLoadedNotes();
  // Still the stored text unless showing the notes purged some of them.
  const localText = startupNotesText;
  startupNotesText = null;
  npLoadExternal(onBackupBesideLocal, localText);
}

