/* The backup's transport: writing and reading the notes, categories and
   deletions files through the host (the desktop commands or the Android
   bridge), the debounce of writes, the page's own writes in flight, the
   Android storage-permission flow, and the object the page offers to
   hosts. What a read merges is in backup-restore.js. */

const EXT_DATA_FILE = 'notepad_data.json';
const EXT_CAT_FILE = 'notepad_categories.json';
const EXT_DELETED_FILE = 'notepad_deleted.json';
const EXT_WRITE_DELAY_MS = 600;
// Steady saves still reach the backup at least this often.
const EXT_WRITE_MAX_WAIT_MS = 5000;
const EXT_WARN_MS = 4000;
const PERMISSION_POLL_MS = 400;
const PERMISSION_POLL_LIMIT = 50;
const NO_PERMISSION_MSG = '未授予存储权限：数据仅存于本机，卸载将丢失';

// One warning about the backup per page load, whichever comes first.
let __extWarned = false;
let __extTimer = null;
// When the oldest save not yet in the backup was made.
let npPendingSince = 0;
let __extPermAskedOnce = false;
// A desktop backup that cannot be written is told once, and told again only
// after a later write has succeeded in between.
let npDesktopWarnArmed = true;
// Nothing is written out before the start-up read of the backup has been
// answered: until then `files` may be an empty or older list that would
// overwrite the only copy of newer notes (a close during the first start).
let npStartupReadDone = false;
// The desktop's notes and categories files are each rewritten only when
// they have changed since their last successful write: a close or a flush
// with nothing new does not write a large collection again. Each save
// counts one change.
let npNotesChanges = 0;
let npNotesChangesWritten = -1;
let npCategoriesChanges = 0;
let npCategoriesChangesWritten = -1;
// The deletions file is written only once there is something to tell.
let npDeletionsChanges = 0;
let npDeletionsChangesWritten = 0;
// The page's own backup writes not yet answered, and what waits for them.
let npWritesInFlight = 0;
let npAfterOwnWrites = [];
// The desktop's notes-file writes, one after another: the last one asked
// for, and whether it has been answered.
let npNotesWrites = Promise.resolve();
let npNotesWriteAnswered = true;
// The desktop host keeps the notes file's list between writes and takes
// only what changed: the records written and the ids deleted since the
// last write, onto the list it holds ("held"), or the whole list in its
// place ("whole"). Whole when the host's list may not be the page's as
// last written: the first write, after a failed one, after a move of the
// backup, after a read of the file (the host then holds what it read)
// until the merge finds the file holding the page's notes.
const NOTES_UPDATE_COMMAND = 'update_backup_notes';
const NOTES_CHANGES_CONSUMER = 'backup';
// What the host answers a held update when it holds no list for the folder.
const NO_NOTES_HELD = 'no notes held for this backup folder';
let npHostHoldsNotes = false;
// The first update onto a list the host holds carries the list's order:
// a file read may hold the notes in another.
let npOrderToSend = true;
// Reads of the notes file sent: a write answered after a later read was
// sent does not leave the host holding the page's list.
let npNotesReads = 0;

function npAndroidDocs() {
  const docs = window.AndroidDocs;
  if (docs && typeof docs.saveDataFile === 'function' && typeof docs.readDataFile === 'function') return docs;
  return null;
}

function npDesktop() {
  const host = window.__notepadHost;
  return host && typeof host.invoke === 'function' ? host : null;
}

// Always a promise, even when the bridge throws instead of rejecting.
function npInvoke(host, name, args) {
  try {
    return Promise.resolve(host.invoke(name, args));
  } catch (e) {
    return Promise.reject(e);
  }
}

function npWarnOnce(msg) {
  if (__extWarned) return;
  __extWarned = true;
  failureToast(msg, EXT_WARN_MS);
}

function npToB64(str) {
  try {
    const bytes = new TextEncoder().encode(str);
    let binary = '';
    const chunk = 0x8000;
    for (let i = 0; i < bytes.length; i += chunk) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + chunk));
    }
    return btoa(binary);
  } catch (e) {
    return '';
  }
}

// Returns whether the Android bridge wrote the file.
function npWriteExt(name, text) {
  const docs = npAndroidDocs();
  if (!docs) return false;
  let reply;
  try {
    reply = docs.saveDataFile(name, npToB64(text));
  } catch (e) {
    npWarnOnce('外部备份异常：' + npErrorText(e));
    return false;
  }
  let result;
  try {
    result = JSON.parse(reply);
  } catch (e) {
    return false;
  }
  if (!result || typeof result !== 'object') return false;
  if (result.ok) return true;
  if (result.needPermission) {
    npRequestPermissionIfNeeded();
  } else {
    npWarnOnce('外部备份失败：' + (result.error || '未知') + '（数据仅存本地）');
  }
  return false;
}

function npErrorText(e) {
  return e && e.message ? e.message : String(e);
}

// Settles with whether the host wrote the file; a failure is told, never thrown.
function npHostWrote(written) {
  return written.then(() => {
    npDesktopWarnArmed = true;
    return true;
  }, (e) => {
    if (npDesktopWarnArmed) {
      npDesktopWarnArmed = false;
      failureToast('备份位置中的备份无法写入：' + npErrorText(e) + '（数据仅存本地）', EXT_WARN_MS);
    }
    return false;
  });
}

function npSaveToDownloads(host, data, name) {
  return npHostWrote(npInvoke(host, 'save_to_downloads', { data: data, name: name }));
}

// The notes file on the desktop, unless it already holds the list as it is.
// `listText` gives the list's whole text, made once per flush for both
// hosts and only if one needs it. The writes go in the order they were
// asked for, each sending what changed up to its turn.
function npWriteNotesToDownloads(host, listText) {
  if (npNotesChanges === npNotesChangesWritten) return null;
  const asked = npNotesChanges;
  const send = () => npSendNotes(host, npNotesChanges === asked ? listText : notesText);
  // With none unanswered it goes at once, before the categories file's.
  const written = npNotesWriteAnswered ? Promise.resolve(send()) : npNotesWrites.then(send);
  npNotesWrites = written;
  npNotesWriteAnswered = false;
  written.then(() => {
    if (npNotesWrites === written) npNotesWriteAnswered = true;
  });
  return written;
}

// One write of the notes file: the changes since the last one when the
// host holds the list, else the whole list. Changes of a failed write are
// sent again by the next, whole.
function npSendNotes(host, listText) {
  const changes = npNotesChanges;
  if (changes === npNotesChangesWritten) return null;
  const times = noteTimesNow();
  const taken = takeNoteChanges(NOTES_CHANGES_CONSUMER);
  const reads = npNotesReads;
  const sent = npHostHoldsNotes ? npUpdateHeldNotes(host, taken) : npUpdateWholeNotes(host, listText());
  return npHostWrote(sent).then((ok) => {
    npHostHoldsNotes = ok && reads === npNotesReads;
    if (!ok) {
      putBackNoteChanges(NOTES_CHANGES_CONSUMER, taken);
      return;
    }
    npNotesChangesWritten = changes;
    recordWrittenTimes(times);
  });
}

// A host that holds no list for its folder (it was restarted, or the
// folder changed under it) is sent the whole list at once.
function npUpdateHeldNotes(host, taken) {
  const args = {
    written: '[' + taken.written.map(noteJson).join(',') + ']',
    deleted: JSON.stringify(taken.deleted),
    order: taken.orderChanged || npOrderToSend ? JSON.stringify(files.map((f) => f.id)) : '',
    base: 'held',
  };
  return npInvoke(host, NOTES_UPDATE_COMMAND, args).then(() => {
    npOrderToSend = false;
  }, (e) => {
    if (npErrorText(e) !== NO_NOTES_HELD) throw e;
    return npUpdateWholeNotes(host, notesText());
  });
}

function npUpdateWholeNotes(host, text) {
  return npInvoke(host, NOTES_UPDATE_COMMAND, { written: text, deleted: '[]', order: '', base: 'whole' }).then(() => {
    npOrderToSend = true;
  });
}

// Resolves once the desktop host has answered the writes (at once elsewhere).
function npFlushExternal() {
  if (__extTimer) {
    clearTimeout(__extTimer);
    __extTimer = null;
  }
  if (!npStartupReadDone) return Promise.resolve();
  // The list's text is made once for both hosts, and only if one needs it.
  let text = null;
  const listText = () => text || (text = notesText());
  npWriteAndroidNotes(listText);
  const host = npDesktop();
  return npTrackOwnWrite(Promise.all([
    host ? npWriteNotesToDownloads(host, listText) : null,
    npWriteCategoriesExternal(),
    npWriteDeletionsExternal(host),
  ])).then(() => {});
}

function npWriteAndroidNotes(listText) {
  if (!npAndroidDocs()) return;
  const times = noteTimesNow();
  if (npWriteExt(EXT_DATA_FILE, listText())) recordWrittenTimes(times);
}

// The deletions file, when the log changed since its last write.
function npWriteDeletionsExternal(host) {
  const changes = npDeletionsChanges;
  if (changes === npDeletionsChangesWritten) return null;
  const text = deletionsText(readDeletionLog(), readCategoryLog());
  const written = (ok) => {
    if (ok) npDeletionsChangesWritten = changes;
  };
  written(npWriteExt(EXT_DELETED_FILE, text));
  return host ? npSaveToDownloads(host, text, EXT_DELETED_FILE).then(written) : null;
}

function npDeletionsChanged() {
  npDeletionsChanges += 1;
}

function npTrackOwnWrite(promise) {
  npWritesInFlight += 1;
  return promise.finally(() => {
    npWritesInFlight -= 1;
    if (npWritesInFlight) return;
    const waiting = npAfterOwnWrites;
    npAfterOwnWrites = [];
    waiting.forEach((fn) => fn());
  });
}

// Runs fn now, or once the page's own backup writes have been answered.
function npWhenOwnWritesDone(fn) {
  if (npWritesInFlight) npAfterOwnWrites.push(fn);
  else fn();
}

// The categories file alone; settles once the desktop host has answered.
function npWriteCategoriesExternal() {
  const catText = readStorage(CAT_KEY);
  const cats = catText == null ? [] : parseJson(catText);
  if (cats !== undefined) npWriteExt(EXT_CAT_FILE, JSON.stringify(cats));
  const host = npDesktop();
  const changes = npCategoriesChanges;
  if (!host || changes === npCategoriesChangesWritten) return Promise.resolve();
  return npSaveToDownloads(host, catText == null ? '[]' : catText, EXT_CAT_FILE).then((ok) => {
    if (ok) npCategoriesChangesWritten = changes;
  });
}

// A save of the categories: at once on Android, with the next flush on the
// desktop.
function npSaveCategoriesExternal(text) {
  npCategoriesChanges += 1;
  npWriteExt(EXT_CAT_FILE, text);
}

// The start-up read of the backup has been answered: writes may go out.
function npStartupReadAnswered() {
  npStartupReadDone = true;
}

// The desktop's notes file holds the list as it is: not written again
// until the list changes, and then only with what changed since now (the
// host holds the file as it read it; notes a merge took from it are in it).
function npBackupHoldsNotes() {
  npNotesChangesWritten = npNotesChanges;
  npHostHoldsNotes = true;
  npOrderToSend = true;
  takeNoteChanges(NOTES_CHANGES_CONSUMER);
}

// The host holds the notes file as it reads it now, not the page's list.
function npHostReadsNotes() {
  npNotesReads += 1;
  npHostHoldsNotes = false;
}

// The categories or deletions file lacks what the page holds.
function npBackupLacksCategories() {
  npCategoriesChanges += 1;
  npScheduleFlush();
}

function npBackupLacksDeletions() {
  npDeletionsChanged();
  npScheduleFlush();
}

// The backup has moved to another folder: the next flush writes both files
// there, changed or not.
function npBackupMoved() {
  npNotesChangesWritten = -1;
  npCategoriesChangesWritten = -1;
  npHostHoldsNotes = false;
}

function npSaveExternal() {
  npNotesChanges += 1;
  npScheduleFlush();
}

function npScheduleFlush() {
  if (__extTimer) clearTimeout(__extTimer);
  else npPendingSince = Date.now();
  __extTimer = setTimeout(npFlushExternal, debounceWait(npPendingSince, EXT_WRITE_DELAY_MS, EXT_WRITE_MAX_WAIT_MS));
}

function npReadAndroidFile(docs, name) {
  try {
    const reply = JSON.parse(docs.readDataFile(name));
    if (reply && reply.ok && typeof reply.content === 'string' && reply.content !== '') {
      return { value: JSON.parse(reply.content) };
    }
  } catch (e) {
    // A bad reply counts as no file here; the desktop host may still have one.
  }
  return null;
}

// What a read of the backup answers when the file holds exactly the local
// list's text: nothing to restore and nothing to write back.
const BACKUP_SAME_AS_LOCAL = {};

// Calls cb exactly once: with the parsed file, or null when there is none,
// or BACKUP_SAME_AS_LOCAL when the desktop's file is the text `localText()`
// gives (which spares parsing and rewriting a large collection at every
// start); the local text is made only once the file has come.
function npLoadExternalFile(name, cb, localText) {
  const docs = npAndroidDocs();
  const found = docs ? npReadAndroidFile(docs, name) : null;
  if (found) {
    cb(found.value);
    return;
  }
  const host = npDesktop();
  if (!host) {
    cb(null);
    return;
  }
  if (name === EXT_DATA_FILE) npHostReadsNotes();
  npInvoke(host, 'load_from_downloads', { name: name }).then((text) => {
    if (localText && typeof text === 'string' && text === localText()) {
      cb(BACKUP_SAME_AS_LOCAL);
      return;
    }
    const value = parseJson(text);
    cb(value === undefined ? null : value);
  }, () => cb(null));
}

function npLoadExternal(cb, localText) {
  npLoadExternalFile(EXT_DATA_FILE, cb, localText);
}

function npLoadExternalCat(cb) {
  npLoadExternalFile(EXT_CAT_FILE, cb);
}

function npLoadExternalDeleted(cb) {
  npLoadExternalFile(EXT_DELETED_FILE, cb);
}

// Reads the notes, categories and deletions files and calls cb once with
// { notes, categories, deleted }, each the parsed file or null (the notes
// possibly BACKUP_SAME_AS_LOCAL, see npLoadExternalFile).
function npLoadBackup(cb, localText) {
  npLoadExternal((notes) => {
    npLoadExternalCat((categories) => {
      npLoadExternalDeleted((deleted) => cb({ notes: notes, categories: categories, deleted: deleted }));
    });
  }, localText);
}

function npPermissionGranted(docs) {
  try {
    return !!docs.isStoragePermissionGranted();
  } catch (e) {
    return false;
  }
}

function npPollPermission(docs) {
  let polls = 0;
  const timer = setInterval(() => {
    polls += 1;
    if (npPermissionGranted(docs)) {
      clearInterval(timer);
      npFlushExternal();
    } else if (polls > PERMISSION_POLL_LIMIT) {
      clearInterval(timer);
      npWarnOnce(NO_PERMISSION_MSG);
    }
  }, PERMISSION_POLL_MS);
}

function npRequestPermissionIfNeeded() {
  try {
    const docs = window.AndroidDocs;
    if (!docs || typeof docs.isStoragePermissionGranted !== 'function' ||
        typeof docs.requestStoragePermission !== 'function') return;
    if (docs.isStoragePermissionGranted()) {
      __extPermAskedOnce = true;
      return;
    }
    if (__extPermAskedOnce) return;
    __extPermAskedOnce = true;
    docs.requestStoragePermission();
    npPollPermission(docs);
  } catch (e) {
    // The permission flow is best effort; the notes stay in local storage.
  }
}

// The page's object for hosts. Export is looked up when called. A host about
// to quit awaits flush: it stores a pending edit too and settles once the
// backup writes have been answered.
function npHostApi() {
  return {
    exportFiles: function () { return exportFiles.apply(null, arguments); },
    buildPayload: function () { return buildPayload.apply(null, arguments); },
    flush: () => saveBeforeLeaving(),
    onPermissionGranted: () => npFlushExternal(),
    onPermissionDenied: () => npWarnOnce(NO_PERMISSION_MSG),
    onBackupChanged: () => backupChanged(),
    printName: () => printName(),
  };
}
