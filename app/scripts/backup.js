/* External backup of all notes and categories through the host (Android
   bridge or desktop commands), and the start-up load that restores it. */

const EXT_DATA_FILE = 'notepad_data.json';
const EXT_CAT_FILE = 'notepad_categories.json';
const EXT_WRITE_DELAY_MS = 600;
// Steady saves still reach the backup at least this often.
const EXT_WRITE_MAX_WAIT_MS = 2000;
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
// The desktop's notes file is rewritten only when the list has changed since
// its last successful write: a close or a flush with nothing new does not
// write a large collection again. Each request to save counts one change.
let npNotesChanges = 0;
let npNotesChangesWritten = -1;
// The desktop's notes-file writes of a list kept in the database, one after
// another.
let npNotesWrites = Promise.resolve();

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
  toast(msg, EXT_WARN_MS);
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

function npWriteExt(name, text) {
  const docs = npAndroidDocs();
  if (!docs) return;
  let reply;
  try {
    reply = docs.saveDataFile(name, npToB64(text));
  } catch (e) {
    npWarnOnce('外部备份异常：' + npErrorText(e));
    return;
  }
  let result;
  try {
    result = JSON.parse(reply);
  } catch (e) {
    return;
  }
  if (!result || typeof result !== 'object' || result.ok) return;
  if (result.needPermission) {
    npRequestPermissionIfNeeded();
  } else {
    npWarnOnce('外部备份失败：' + (result.error || '未知') + '（数据仅存本地）');
  }
}

function npErrorText(e) {
  return e && e.message ? e.message : String(e);
}

// Settles with whether the host wrote the file; a failure is told, never thrown.
function npSaveToDownloads(host, data, name) {
  return npInvoke(host, 'save_to_downloads', { data: data, name: name }).then(() => {
    npDesktopWarnArmed = true;
    return true;
  }, (e) => {
    if (npDesktopWarnArmed) {
      npDesktopWarnArmed = false;
      toast('下载文件夹中的备份无法写入：' + npErrorText(e) + '（数据仅存本地）', EXT_WARN_MS);
    }
    return false;
  });
}

// The notes file on the desktop, unless it already holds the list as it is.
// A list kept in the database is large (pictures): its text is read back
// from a Blob of it, which the engine assembles away from the page's thread,
// rather than joined on it. Those reads may finish out of order; the writes
// go in the order they were asked for.
function npWriteNotesToDownloads(host) {
  const changes = npNotesChanges;
  if (changes === npNotesChangesWritten) return null;
  const written = (ok) => {
    if (ok) npNotesChangesWritten = changes;
  };
  if (!notesInDb) return npSaveToDownloads(host, notesText(), EXT_DATA_FILE).then(written);
  const text = notesBlob().text().catch(notesText);
  npNotesWrites = npNotesWrites.then(() => text).then((t) => npSaveToDownloads(host, t, EXT_DATA_FILE)).then(written);
  return npNotesWrites;
}

// Resolves once the desktop host has answered both writes (at once elsewhere).
function npFlushExternal() {
  if (__extTimer) {
    clearTimeout(__extTimer);
    __extTimer = null;
  }
  if (!npStartupReadDone) return Promise.resolve();
  if (npAndroidDocs()) npWriteExt(EXT_DATA_FILE, notesText());
  const host = npDesktop();
  return Promise.all([
    host ? npWriteNotesToDownloads(host) : null,
    npWriteCategoriesExternal(),
  ]).then(() => {});
}

// The categories file alone; settles once the desktop host has answered.
function npWriteCategoriesExternal() {
  const catText = readStorage(CAT_KEY);
  const cats = catText == null ? [] : parseJson(catText);
  if (cats !== undefined) npWriteExt(EXT_CAT_FILE, JSON.stringify(cats));
  const host = npDesktop();
  return host ? npSaveToDownloads(host, catText == null ? '[]' : catText, EXT_CAT_FILE) : Promise.resolve();
}

function npSaveExternal() {
  npNotesChanges += 1;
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
// or BACKUP_SAME_AS_LOCAL when the desktop's file is the text `localText`
// (which spares parsing and rewriting a large collection at every start).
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
  npInvoke(host, 'load_from_downloads', { name: name }).then((text) => {
    if (localText && text === localText) {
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

// The list shown after any load: expired trash removed, everything redrawn.
function runLoadRefresh() {
  purgeExpiredTrash();
  renderFileList();
  renderCategoryBar();
  updateEmptyState();
  updateTrashViewUI();
  maybeAutoSelectFirst();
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
    renderCategoryList();
  });
}

function replaceNotesWith(list) {
  files = list;
  runLoadRefresh();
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
      toast('本机记事无法另存，未从备份恢复', EXT_WARN_MS);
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
        toast('当前记事无法另存，未找回');
        return;
      }
      replaceNotesWith(kept);
      toast('已找回恢复前的记事；替换下的记事已另存');
    });
  });
}

function createFirstNote() {
  files.push({ id: genId(), name: '新记事', title: '', content: '', updated: Date.now() });
  runLoadRefresh();
  saveFiles();
}

function loadFiles() {
  files = readLocalFiles();
  if (files.length) {
    runLoadRefresh();
    const localText = startupNotesText;
    startupNotesText = null;
    npLoadExternal((value) => {
      npStartupReadDone = true;
      if (value === BACKUP_SAME_AS_LOCAL) {
        npNotesChangesWritten = npNotesChanges;
        npWriteCategoriesExternal();
      }
      else if (!applyBackup(value)) npSaveExternal();
    }, localText);
    return;
  }
  startupNotesText = null;
  npLoadExternal((value) => {
    npStartupReadDone = true;
    if (!applyBackup(value)) createFirstNote();
  });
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
  };
}
