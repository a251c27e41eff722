/* Reading the backup into the notes: the start-up load (the local notes
   shown at once, then the backup read and merged in note by note, see
   backup-merge.js), the same merge when the backup changes under the
   running page (backup-live.js), and bringing back notes a merge replaced
   wholesale (kept aside before it). */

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

// Merges a read of the backup ({ notes, categories, deleted }, see
// npLoadBackup) into the notes, the categories and the deletion log, and
// has written back whatever the backup lacks. A pending edit is stored
// first: it is a local change like any other. A merge that would replace
// local notes wholesale keeps the list aside first and says how to bring
// it back; if it cannot be kept, nothing is merged.
function mergeBackup(read, atStart) {
  saveCurrentIfEditing();
  const merge = mergeOfBackup(read);
  if (!keepsLocalAside(merge.result)) {
    applyMerge(merge, read, atStart, mergeReplacing(merge.result.resolved));
    return;
  }
  keepReplacedNotes(notesText()).then((kept) => {
    if (!kept) {
      failureToast('本机记事无法另存，未从备份恢复', EXT_WARN_MS);
      return;
    }
    applyMerge(mergeOfBackup(read), read, atStart, RESTORE_REPLACING);
    toast('已从备份恢复记事；原有记事已另存，可在“设置”中找回', EXT_WARN_MS);
  });
}

function mergeOfBackup(read) {
  const now = Date.now();
  const fileDeletions = deletionsFromOutside(read.deleted);
  const deleted = mergeDeletions(readDeletionLog(), fileDeletions, now);
  const fileCategoryEvents = categoryEventsFromOutside(read.deleted);
  const categoryEvents = mergeCategoryEvents(readCategoryLog(), fileCategoryEvents, now);
  const theirs = read.notes === BACKUP_SAME_AS_LOCAL ? files : notesFromOutside(read.notes, bodyAsItCame);
  // A copy long expired in the other side's trash would only be purged again.
  const other = theirs.filter((f) => !isTrashExpired(f, now));
  const result = mergeNotes(files, other, {
    deleted: deleted,
    editingId: editMode ? currentFileId : null,
    nameOf: displayName,
    now: now,
  });
  // The backup also lacks what it holds unclean or should have purged.
  if (cleanTakenBodies(result.files, files) || other.length < theirs.length) result.differsFromOther = true;
  return {
    result: result, deleted: deleted, fileDeletions: fileDeletions,
    categoryEvents: categoryEvents, fileCategoryEvents: fileCategoryEvents,
  };
}

// The list is kept aside when notes are replaced or removed at the first
// meeting of this profile and a backup (nothing recorded of it yet: a
// profile from before per-note merging, say), or when more than half of
// the local notes would go (a list emptied elsewhere, a forged deletions
// file). Newer versions of single notes are the daily path.
function keepsLocalAside(result) {
  if (!files.length || !(result.removed + result.replaced)) return false;
  return readExchanged().size === 0 || result.removed * 2 > files.length;
}

// `replacing` tells the note history what replaced the versions the
// merge replaces (see replaceFiles).
function applyMerge(merge, read, atStart, replacing) {
  const result = merge.result;
  storeExchanged(result.exchanged);
  if (!sameDeletions(merge.deleted, readDeletionLog())) storeDeletionLog(merge.deleted);
  if (!sameCategoryEvents(merge.categoryEvents, readCategoryLog())) storeCategoryLog(merge.categoryEvents);
  if (!sameDeletions(merge.deleted, merge.fileDeletions) ||
      !sameCategoryEvents(merge.categoryEvents, merge.fileCategoryEvents)) {
    npBackupLacksDeletions();
  }
  mergeCategoriesFromBackup(read.categories, merge.categoryEvents);
  if (result.conflicts) toast('另一处也改过 ' + result.conflicts + ' 条记事：那边的版本已另存为“冲突副本”', EXT_WARN_MS);
  let purged = false;
  if (result.changed) {
    const openBefore = getCurrentFile();
    replaceFiles(result.files, replacing);
    showMergedNotes(openBefore, atStart);
    saveFiles();
    purged = files !== result.files;
  } else if (atStart && !files.length) {
    createFirstNote();
    return;
  }
  // Written back only when the backup lacks something: rewriting it for a
  // pin or the order (which carry no time) would have machines rewrite each
  // other's file in turn.
  if (result.differsFromOther || purged) npSaveExternal();
  else npBackupHoldsNotes();
}

// The notes redrawn once after a merge changed them. The open note stays
// open; shown in view mode, it is shown anew when its version changed (a
// note being edited is never replaced by the merge). A note removed by the
// merge closes; at start-up, with none open, the first may open.
function showMergedNotes(openBefore, atStart) {
  inOneRender(function () {
    purgeExpiredTrash();
    const open = getCurrentFile();
    if (!open && atStart) maybeAutoSelectFirst();
    else if (!open) setCurrentFileId(null);
    else if (open !== openBefore && !editMode) loadFile(open.id);
    renderFileList();
    updateEmptyState();
    updateTrashViewUI();
  });
}

// The backup's categories joined to the local ones (local order first),
// less those removed on either side since; the backup is written again
// when it lacks one of them or holds a removed one. The result is stored
// here at once, and the notes of a removed category here become
// uncategorised, as where it was removed.
function mergeCategoriesFromBackup(value, events) {
  const theirs = categoriesFromOutside(value);
  const merged = mergeCategories(categories, theirs || [], CATEGORIES_MAX, events);
  if (merged.join('\n') !== categories.join('\n')) {
    const gone = categories.filter((c) => merged.indexOf(c) < 0);
    categories = merged;
    writeStorage(CAT_KEY, JSON.stringify(categories));
    uncategorise(gone);
    renderCategoryBar();
    renderCategoryList();
  }
  // The order is each side's own: a file in another order is not rewritten.
  const differ = (a, b) => a.some((c) => b.indexOf(c) < 0);
  if (!theirs || differ(merged, theirs) || differ(theirs, merged)) npBackupLacksCategories();
}

function uncategorise(names) {
  const ids = files.filter((f) => names.indexOf(f.category) >= 0).map((f) => f.id);
  const filtered = names.indexOf(currentCategoryFilter) >= 0;
  if (ids.length) {
    setFileFields(ids, { category: '' });
    saveFiles();
  }
  if (filtered) currentCategoryFilter = '__all__';
  if (ids.length || filtered) {
    renderFileList();
    updateCategoryToggleLabel();
  }
}

// Swaps the notes for those the last merge (or bringing back) replaced;
// the notes shown until now are kept aside in their turn. A note brought
// back in another version than the one shown is dated now, so that the
// next merge keeps it rather than the backup's version (which is kept
// aside with the rest).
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
      const now = Date.now();
      kept.forEach((f) => {
        const shown = findFile(f.id);
        if (shown && sameVersion(shown, f)) return;
        noteBaseBeforeChange(f);
        f.updated = now;
      });
      replaceFiles(kept, RESTORE_REPLACING);
      showLoadedNotes();
      saveFiles();
      toast('已找回恢复前的记事；替换下的记事已另存');
    });
  });
}

function createFirstNote() {
  putFilesInFront([{ id: genId(), name: '新记事', title: '', content: '', updated: Date.now() }]);
  showLoadedNotes();
  saveFiles();
}

// Without local notes the page waits for the backup's answer, which comes
// at once from the Android bridge or a plain browser: the page is drawn
// once, with the notes restored or the first note made. Only a host that
// answers later sees the empty page first.
function loadWithoutLocalNotes() {
  let answered = false;
  npLoadBackup((read) => {
    answered = true;
    npStartupReadAnswered();
    mergeBackup(read, true);
  });
  if (!answered) showLoadedNotes();
}

// Start-up: called once, after the settings and categories are loaded.
// Local notes are shown at once; the backup's answer is merged in later.
function loadFiles() {
  useStoredNotes();
  if (!files.length) {
    loadWithoutLocalNotes();
    return;
  }
  showLoadedNotes();
  npLoadBackup((read) => {
    npStartupReadAnswered();
    mergeBackup(read, true);
  }, notesText);
}
