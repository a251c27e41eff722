/* What the note history keeps, and when (its records: note-history-db.js).
   Kept: each version of a note that a merge with another machine's backup,
   a restore from the backup, bringing back the notes it replaced, or the
   resolution of a conflict replaces (store.js hands them over as it
   replaces them); the version a restore of an earlier one replaces; and
   the note as each edit session left it, with the version it started from:
   from entering edit mode to leaving it (switching notes leaves it too),
   hiding or closing the page, or every 10 minutes of editing. A version is
   taken at once (the strings of the moment) and written when the page is
   idle, so that keeping it never holds up typing or a save; a close writes
   what is waiting with the rest. Where the database is unavailable the
   page goes on without history and says so once. */

const HISTORY_SOURCE_EDIT = '本机编辑';
const HISTORY_SOURCE_MERGE = '另一台设备';
const HISTORY_SOURCE_RESTORE = '备份恢复前';
const HISTORY_SOURCE_CONFLICT = '冲突处理前';
const HISTORY_SOURCE_EARLIER = '恢复版本前';
const EDIT_SESSION_KEEP_MS = 10 * 60 * 1000;
// How long a version may wait for an idle moment; engines without idle
// callbacks write it after this short delay instead.
const HISTORY_IDLE_TIMEOUT_MS = 2000;
const HISTORY_WRITE_DELAY_MS = 300;

// A restore from the backup, or bringing back what it replaced: the notes
// the list drops are kept aside with it, and keep their history.
const RESTORE_REPLACING = { source: () => HISTORY_SOURCE_RESTORE, deletedForGood: false };

// Versions taken and not yet handed to the database, oldest first.
let historyPending = [];
let cancelHistoryWrite = null;
// The last queued step of the database's work; it never rejects.
let historyWork = Promise.resolve();
let historyUnavailable = false;
// The edit session: { id, version it started from, since, timer }.
let editSession = null;

function textField(value) {
  return typeof value === 'string' ? value : '';
}

// What a version holds of a note: the fields its reader sees.
function noteVersionOf(f) {
  return { title: textField(f.title), name: textField(f.name), content: textField(f.content) };
}

function sameNoteVersion(a, b) {
  return a.title === b.title && a.name === b.name && a.content === b.content;
}

function keepNoteVersion(id, version, source, at) {
  if (historyUnavailable) return;
  historyPending.push(Object.assign({ id: id, source: source, at: at || Date.now() }, version));
  scheduleHistoryWrite();
}

function scheduleHistoryWrite() {
  if (cancelHistoryWrite) return;
  if (typeof window.requestIdleCallback === 'function') {
    const handle = window.requestIdleCallback(writeKeptVersions, { timeout: HISTORY_IDLE_TIMEOUT_MS });
    cancelHistoryWrite = () => window.cancelIdleCallback(handle);
  } else {
    const timer = setTimeout(writeKeptVersions, HISTORY_WRITE_DELAY_MS);
    cancelHistoryWrite = () => clearTimeout(timer);
  }
}

// Prepares the waiting versions (their pictures hashed) while the idle
// moment lasts, or all of them without a `deadline`, and queues their write.
function writeKeptVersions(deadline) {
  cancelHistoryWrite = null;
  if (!historyPending.length) return;
  const prepared = [];
  do prepared.push(storedVersion(historyPending.shift()));
  while (historyPending.length && !(deadline && deadline.timeRemaining && deadline.timeRemaining() < 1));
  queueHistoryWork(() => writeNoteVersions(prepared));
  if (historyPending.length) scheduleHistoryWrite();
}

// Runs `step` after every step queued before it; resolves with its result.
// A failure turns the history off.
function queueHistoryWork(step) {
  const done = historyWork.then(() => {
    if (historyUnavailable) throw new Error('the note history is unavailable');
    return step();
  });
  historyWork = done.catch(historyFailed);
  return done;
}

function historyFailed() {
  if (historyUnavailable) return;
  historyUnavailable = true;
  historyPending = [];
  failureToast('本机数据库不可用，不再保留历史版本');
}

// Resolves once every version taken so far is written (or the history has
// failed); never rejects.
function historySettled() {
  if (cancelHistoryWrite) {
    cancelHistoryWrite();
    cancelHistoryWrite = null;
  }
  writeKeptVersions();
  return historyWork;
}

// Reads from the history after the writes waiting before it.
function readHistory(read) {
  historySettled();
  return queueHistoryWork(read);
}

// Versions that a new list of notes replaces, `pairs` of the record before
// and the record now, kept under the source `sourceOf(id)` names.
function keepReplacedVersions(pairs, sourceOf) {
  pairs.forEach(([before, now]) => {
    const version = noteVersionOf(before);
    if (!sameNoteVersion(version, noteVersionOf(now))) keepNoteVersion(before.id, version, sourceOf(before.id));
  });
}

// What replaces versions in a merge: the other machine's, or where this
// side takes the other's way out of a conflict, that resolution. The notes
// a merge drops were deleted for good.
function mergeReplacing(resolved) {
  return {
    source: (id) => (resolved.has(id) ? HISTORY_SOURCE_CONFLICT : HISTORY_SOURCE_MERGE),
    deletedForGood: true,
  };
}

function forgetNoteHistory(ids) {
  if (!ids.length) return;
  const gone = new Set(ids);
  historyPending = historyPending.filter((v) => !gone.has(v.id));
  queueHistoryWork(() => forgetNoteVersions(ids));
}

function beginEditSession() {
  const f = getCurrentFile();
  if (!f) return;
  editSession = {
    id: f.id, version: noteVersionOf(f), since: Date.now(),
    timer: setInterval(keepEditSession, EDIT_SESSION_KEEP_MS),
  };
}

// The note as the session has left it so far, and the version it started
// from, unless it changed nothing; what follows starts from here.
function keepEditSession() {
  const session = editSession;
  const f = session && findFile(session.id);
  if (!f) return;
  const version = noteVersionOf(f);
  if (sameNoteVersion(version, session.version)) return;
  keepNoteVersion(session.id, session.version, HISTORY_SOURCE_EDIT, session.since);
  keepNoteVersion(session.id, version, HISTORY_SOURCE_EDIT);
  session.version = version;
  session.since = Date.now();
}

function endEditSession() {
  keepEditSession();
  if (editSession) clearInterval(editSession.timer);
  editSession = null;
}

// Makes `version` (its body with the pictures back) the note's current
// one: an edit like any other, which travels to other machines; the
// version it replaces is kept.
function restoreNoteVersion(id, version, body) {
  const f = findFile(id);
  if (!f) return;
  keepNoteVersion(id, noteVersionOf(f), HISTORY_SOURCE_EARLIER);
  const fields = { title: version.title, content: body };
  if (version.name !== textField(f.name)) fields.name = version.name;
  updateFile(id, fields);
}

// Everything kept goes, what waits to be written with it.
function clearNoteHistory() {
  historyPending = [];
  return queueHistoryWork(clearNoteVersions);
}
