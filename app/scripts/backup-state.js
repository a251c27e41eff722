/* What this profile remembers about the backup between merges: the notes
   deleted for good here or learnt from the backup (with when), and for
   each note the change times last read from the backup and last written
   to it (backup-merge.js tells a conflict by them). Both live in local
   storage; the deletions also travel in their own backup file. */

const DELETED_KEY = 'notepad_deleted_v1';
const BACKUP_SEEN_KEY = 'notepad_backup_seen_v1';

let deletionLog = null;
let backupSeen = null;

function readDeletionLog() {
  if (!deletionLog) deletionLog = deletionsFromOutside(readStoredJson(DELETED_KEY));
  return deletionLog;
}

function storeDeletionLog(map) {
  deletionLog = map;
  writeStorage(DELETED_KEY, deletionsText(map));
}

// Notes deleted for good: `entries` are [id, time] pairs. A deletion kills
// the versions of a note changed at or before its time, wherever they are.
function recordDeletions(entries) {
  if (!entries.length) return;
  const map = new Map(readDeletionLog());
  entries.forEach(([id, t]) => {
    if (!(map.get(id) >= t)) map.set(id, t);
  });
  storeDeletionLog(map);
  npDeletionsChanged();
}

// Map of note id to { read, written }.
function readBackupSeen() {
  if (backupSeen) return backupSeen;
  backupSeen = new Map();
  const stored = readStoredJson(BACKUP_SEEN_KEY);
  if (stored && typeof stored === 'object' && !Array.isArray(stored)) {
    Object.keys(stored).forEach((id) => {
      const pair = stored[id];
      if (Array.isArray(pair)) backupSeen.set(id, { read: Number(pair[0]) || 0, written: Number(pair[1]) || 0 });
    });
  }
  return backupSeen;
}

function storeBackupSeen(map) {
  backupSeen = map;
  const stored = {};
  map.forEach((s, id) => { stored[id] = [s.read, s.written]; });
  writeStorage(BACKUP_SEEN_KEY, JSON.stringify(stored));
}

// Each note's change time as it goes into the backup now: recorded as
// written once the host has written the file.
function noteTimesNow() {
  const now = Date.now();
  return files.map((f) => [f.id, noteChangeTime(f, now)]);
}

// Records of notes not written stay: a merge may have brought them in
// since the write was made, and a merge forgets notes that are gone.
function recordWrittenTimes(times) {
  const seen = new Map(readBackupSeen());
  times.forEach(([id, t]) => {
    seen.set(id, { read: seen.has(id) ? seen.get(id).read : 0, written: t });
  });
  storeBackupSeen(seen);
}
