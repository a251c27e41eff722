/* What this profile remembers about the backup between merges: the notes
   deleted for good here or learnt from the backup (with when), the
   categories removed or made (with when), and for
   each note the change time of its version last exchanged through the
   backup (read in a merge or written), which a local change records as
   the version's `base` (backup-merge.js tells a conflict by it). Both live
   in local storage; the deletions and the categories' events also travel
   in their own backup file. */

const DELETED_KEY = 'notepad_deleted_v1';
const EXCHANGED_KEY = 'notepad_exchanged_v1';
const CATEGORY_LOG_KEY = 'notepad_category_log_v1';

let deletionLog = null;
let categoryLog = null;
let exchanged = null;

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

function readCategoryLog() {
  if (!categoryLog) categoryLog = categoryEventsFromOutside(readStoredJson(CATEGORY_LOG_KEY));
  return categoryLog;
}

function storeCategoryLog(map) {
  categoryLog = map;
  writeStorage(CATEGORY_LOG_KEY, deletionsText(new Map(), map));
}

// A category removed or made here now: the latest event of a name decides,
// on every machine, whether the name stays (backup-merge.js).
function recordCategoryEvent(name, removed) {
  const map = new Map(readCategoryLog());
  map.set(name, { t: Date.now(), removed: removed });
  storeCategoryLog(map);
  npDeletionsChanged();
}

// Map of note id to the change time of its version last exchanged.
function readExchanged() {
  if (exchanged) return exchanged;
  exchanged = new Map();
  const stored = readStoredJson(EXCHANGED_KEY);
  if (stored && typeof stored === 'object' && !Array.isArray(stored)) {
    Object.keys(stored).forEach((id) => {
      const t = Number(stored[id]);
      if (isFinite(t) && t > 0) exchanged.set(id, t);
    });
  }
  return exchanged;
}

function storeExchanged(map) {
  exchanged = map;
  writeStorage(EXCHANGED_KEY, JSON.stringify(Object.fromEntries(map)));
}

// A local change of a note records what it was made from: the version last
// exchanged, if any (backup-merge.js tells a conflict by it).
function noteBaseBeforeChange(f) {
  const t = readExchanged().get(f.id);
  if (t) f.base = t;
}

// Each note's change time as it goes into the backup now: recorded once
// the host has written the file.
function noteTimesNow() {
  const now = Date.now();
  return files.map((f) => [f.id, noteChangeTime(f, now)]);
}

// Records of notes not written stay: a merge may have brought them in
// since the write was made, and a merge forgets notes that are gone.
function recordWrittenTimes(times) {
  const map = new Map(readExchanged());
  times.forEach(([id, t]) => map.set(id, t));
  storeExchanged(map);
}
