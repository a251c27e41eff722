/* The notes' home: IndexedDB, one record per note (the note's JSON text,
   keyed by its id) and the list's order beside them, so that a save writes
   the notes that changed and nothing else. Profiles from before kept the
   whole list as one value, in local storage or as one record of the
   database; the first start moves it over: the notes and the order in one
   transaction, then the marker that says so, then the old copy goes. An
   interrupted move leaves the old copy in place, to be moved again. */

const NOTES_DB_NAME = 'notepad';
const NOTES_DB_VERSION = 3;
// Whole texts: the list as profiles from before kept it, lists kept
// aside, the order of the notes.
const NOTES_DB_STORE = 'texts';
const NOTE_RECORDS_STORE = 'notes';
// Earlier versions of the notes (note-history-db.js).
const NOTE_HISTORY_STORE = 'note_history';
const NOTES_ORDER_KEY = 'notepad_notes_order';
const NOTES_HOME_KEY = 'notepad_files_home';
// The list as one record of the texts store (profiles from before).
const NOTES_HOME_DB = 'indexeddb';
const NOTES_HOME_RECORDS = 'records';

let notesDbOpening = null;

function openNotesDb() {
  if (!notesDbOpening) {
    notesDbOpening = new Promise((resolve, reject) => {
      const request = window.indexedDB.open(NOTES_DB_NAME, NOTES_DB_VERSION);
      request.onupgradeneeded = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains(NOTES_DB_STORE)) db.createObjectStore(NOTES_DB_STORE);
        if (!db.objectStoreNames.contains(NOTE_RECORDS_STORE)) db.createObjectStore(NOTE_RECORDS_STORE);
        if (!db.objectStoreNames.contains(NOTE_HISTORY_STORE)) db.createObjectStore(NOTE_HISTORY_STORE);
      };
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    // A failed opening is tried again by the next call.
    notesDbOpening.catch(() => { notesDbOpening = null; });
  }
  return notesDbOpening;
}

// Runs `work` in one transaction over `stores`; resolves with what it
// returned once the transaction has completed. Transactions over the same
// stores run in the order they were made, so the last write made stays.
function notesDbTransaction(stores, mode, work) {
  return openNotesDb().then((db) => new Promise((resolve, reject) => {
    const tx = db.transaction(stores, mode);
    const result = work(tx);
    tx.oncomplete = () => resolve(typeof result === 'function' ? result() : result);
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error);
  }));
}

function readNotesDb(key) {
  return notesDbTransaction(NOTES_DB_STORE, 'readonly', (tx) => {
    const request = tx.objectStore(NOTES_DB_STORE).get(key);
    return () => request.result;
  });
}

function writeNotesDb(key, value) {
  return notesDbTransaction(NOTES_DB_STORE, 'readwrite', (tx) => { tx.objectStore(NOTES_DB_STORE).put(value, key); });
}

function removeNotesDb(key) {
  return notesDbTransaction(NOTES_DB_STORE, 'readwrite', (tx) => { tx.objectStore(NOTES_DB_STORE).delete(key); });
}

function notesDbValueText(value) {
  return value instanceof Blob ? value.text() : value;
}

function notesHome() {
  return readStorage(NOTES_HOME_KEY);
}

// Resolves with the stored notes in their order, each record's text parsed;
// records the order lacks go first (new notes go to the front). Null when
// no order was ever written: no move or save has made records yet.
function readNoteRecords() {
  return notesDbTransaction([NOTE_RECORDS_STORE, NOTES_DB_STORE], 'readonly', (tx) => {
    const records = tx.objectStore(NOTE_RECORDS_STORE).getAll();
    const keys = tx.objectStore(NOTE_RECORDS_STORE).getAllKeys();
    const order = tx.objectStore(NOTES_DB_STORE).get(NOTES_ORDER_KEY);
    return () => (order.result === undefined ? null : notesInOrder(keys.result, records.result, parseJson(order.result)));
  });
}

function notesInOrder(ids, texts, order) {
  const byId = new Map();
  ids.forEach((id, i) => {
    const f = parseJson(texts[i]);
    if (f && typeof f === 'object') byId.set(id, f);
  });
  const ordered = [];
  (Array.isArray(order) ? order : []).forEach((id) => {
    if (!byId.has(id)) return;
    ordered.push(byId.get(id));
    byId.delete(id);
  });
  return Array.from(byId.values()).concat(ordered);
}

// One save: the records of `changes` (see takeNoteChanges) written or
// removed, and the order when it changed, all or nothing.
function writeNoteRecords(changes) {
  return notesDbTransaction([NOTE_RECORDS_STORE, NOTES_DB_STORE], 'readwrite', (tx) => {
    const records = tx.objectStore(NOTE_RECORDS_STORE);
    changes.deleted.forEach((id) => records.delete(id));
    changes.written.forEach((f) => records.put(noteJson(f), f.id));
    if (changes.orderChanged) tx.objectStore(NOTES_DB_STORE).put(notesOrderText(), NOTES_ORDER_KEY);
  });
}

function notesOrderText() {
  return JSON.stringify(files.map((f) => f.id));
}

// The move from a profile from before: `list` becomes the records (any
// left from an interrupted move replaced), then the marker says so, then
// the old copy goes.
function moveNotesToRecords(list, home) {
  return notesDbTransaction([NOTE_RECORDS_STORE, NOTES_DB_STORE], 'readwrite', (tx) => {
    const records = tx.objectStore(NOTE_RECORDS_STORE);
    records.clear();
    list.forEach((f) => records.put(JSON.stringify(f), f.id));
    tx.objectStore(NOTES_DB_STORE).put(JSON.stringify(list.map((f) => f.id)), NOTES_ORDER_KEY);
  }).then(() => forgetNotesFromBefore(home));
}

// The marker says the notes are records; the copy they were moved from goes.
function forgetNotesFromBefore(home) {
  // A full local storage may need the old copy's room for the marker.
  if (!writeStorage(NOTES_HOME_KEY, NOTES_HOME_RECORDS)) {
    removeStorage(STORAGE_KEY);
    writeStorage(NOTES_HOME_KEY, NOTES_HOME_RECORDS);
  }
  removeStorage(STORAGE_KEY);
  if (home === NOTES_HOME_DB) return removeNotesDb(STORAGE_KEY).catch(() => {});
}
