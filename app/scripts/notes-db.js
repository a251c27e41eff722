/* The notes' second home. Local storage holds the list while it fits; a list
   its quota refuses (pictures) moves to IndexedDB for good, and a marker in
   local storage says so. The same JSON text is stored either way: in the
   database as a Blob of it, or as the string itself (as written before,
   and where the engine refuses Blobs there). */

const NOTES_DB_NAME = 'notepad';
const NOTES_DB_STORE = 'texts';
const NOTES_HOME_KEY = 'notepad_files_home';
const NOTES_HOME_DB = 'indexeddb';

// Whether the list lives in the database; read once at start-up.
let notesInDb = readStorage(NOTES_HOME_KEY) === NOTES_HOME_DB;
// The stored list's text, read from the database before start-up.
let notesDbText = null;
let notesDbOpening = null;

function openNotesDb() {
  if (!notesDbOpening) {
    notesDbOpening = new Promise((resolve, reject) => {
      const request = window.indexedDB.open(NOTES_DB_NAME, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(NOTES_DB_STORE);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    // A failed opening is tried again by the next call.
    notesDbOpening.catch(() => { notesDbOpening = null; });
  }
  return notesDbOpening;
}

// Runs one request in a transaction of its own; resolves with its result
// once the transaction has completed. Transactions run in the order they
// were made, so the last write made is the one that stays.
function notesDbRequest(mode, makeRequest) {
  return openNotesDb().then((db) => new Promise((resolve, reject) => {
    const tx = db.transaction(NOTES_DB_STORE, mode);
    const request = makeRequest(tx.objectStore(NOTES_DB_STORE));
    tx.oncomplete = () => resolve(request.result);
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error);
  }));
}

function readNotesDb(key) {
  return notesDbRequest('readonly', (store) => store.get(key));
}

function writeNotesDb(key, value) {
  return notesDbRequest('readwrite', (store) => store.put(value, key));
}

function notesDbValueText(value) {
  return value instanceof Blob ? value.text() : value;
}

// Before start-up: the list's text when it lives in the database. A missing
// database or record reads as nothing stored, so the backup can restore it.
function loadNotesDbText(key) {
  if (!notesInDb) return Promise.resolve();
  return readNotesDb(key).then(notesDbValueText).then((text) => {
    notesDbText = typeof text === 'string' ? text : null;
  }, () => {});
}

// The database holds the list first, then the marker says so, then the old
// text goes: a crash at any point leaves a home holding the list or, at
// worst, its previous copy.
function moveNotesToDb(key, value) {
  notesInDb = true;
  return writeNotesDb(key, value).then(() => {
    if (!writeStorage(NOTES_HOME_KEY, NOTES_HOME_DB)) {
      removeStorage(key);
      writeStorage(NOTES_HOME_KEY, NOTES_HOME_DB);
    }
    removeStorage(key);
  });
}
