/* Note records, their local persistence, display names and trash expiry.
   Every write of `files` and `currentFileId` is made here; other scripts
   read them and change them through the functions below. */

const STORAGE_KEY = 'notepad_files_v4';
const LEGACY_KEY = 'notepad_files_v3';
const CAT_KEY = 'notepad_categories_v1';
// A damaged notes value is moved here (with the time) before anything can
// overwrite it: it is what the user typed, even if it no longer parses.
const DAMAGED_KEY_PREFIX = STORAGE_KEY + '_damaged_';
const TRASH_EXPIRE_MS = 10 * 24 * 60 * 60 * 1000;
const APP_VERSION = '1.0';
const FIRST_LINE_MAX = 40;
const TEXT_BLOCK_TAGS = new Set(['DIV', 'P', 'LI', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6']);
// A picture's data inside a body's HTML.
const PICTURE_DATA_URL = /data:image\/[\w.+-]+;base64,[A-Za-z0-9+/=]*/g;

let files = [];
// The open note's id, or null.
let currentFileId = null;
const NEW_NOTE_TITLE = '新记事';

// Filter keys of the category bar, never names of categories.
const CATEGORY_FILTER_KEYS = ['__all__', '__trash__'];
const CATEGORY_NAME_MAX = 50;
const CATEGORIES_MAX = 200;

// The rule applied to every list of notes read from local storage.
function normalizeFileList(value) {
  if (!Array.isArray(value)) return [];
  const list = value.filter((f) => f && f.id);
  list.forEach((f) => {
    if (typeof f.category !== 'string') f.category = '';
    f.trashed = !!f.trashed;
  });
  return list;
}

// Only text stands for a name, title, category or body: a number is
// written out, anything else (an object, a list, null) counts as missing.
function outsideText(value) {
  if (typeof value === 'string') return value;
  return typeof value === 'number' && isFinite(value) ? String(value) : '';
}

// A time is a finite number of milliseconds; anything else counts as never.
function outsideTime(value) {
  return typeof value === 'number' && isFinite(value) && value > 0 ? value : 0;
}

// A note record from outside the page (a backup, an imported file): only
// the record's own fields, each of its type, the body cleaned by
// `cleanBody`. Null when it has no id.
function noteFromOutside(value, cleanBody) {
  if (!value || typeof value !== 'object') return null;
  const id = outsideText(value.id);
  if (!id) return null;
  const f = {
    id: id,
    name: outsideText(value.name),
    title: outsideText(value.title),
    content: cleanBody(outsideText(value.content)),
    updated: outsideTime(value.updated),
    category: outsideText(value.category),
    trashed: value.trashed === true,
  };
  const trashedAt = outsideTime(value.trashedAt);
  if (trashedAt) f.trashedAt = trashedAt;
  const base = outsideTime(value.base);
  if (base) f.base = base;
  if (value.pinned === true) f.pinned = true;
  const pinnedAt = outsideTime(value.pinnedAt);
  if (pinnedAt) f.pinnedAt = pinnedAt;
  const movedAt = outsideTime(value.movedAt);
  if (movedAt) f.movedAt = movedAt;
  return f;
}

// A merge passes a `cleanBody` that keeps bodies as they came and cleans
// only those it takes (cleanTakenBodies): most of a backup that lands is
// what the page holds already, and cleaning is the costly part of a read.
function notesFromOutside(value, cleanBody = cleanExternalHtml) {
  if (!Array.isArray(value)) return [];
  return value.map((v) => noteFromOutside(v, cleanBody)).filter(Boolean);
}

function bodyAsItCame(html) {
  return html;
}

// Cleans the bodies of the notes in `merged` that are neither records of
// `local` nor hold the body a local record of their id holds; returns
// whether cleaning changed any.
function cleanTakenBodies(merged, local) {
  const own = new Set(local);
  const ownBodies = new Map(local.map((f) => [f.id, f.content]));
  let changed = false;
  merged.forEach((f) => {
    if (own.has(f) || ownBodies.get(f.id) === f.content) return;
    const clean = cleanExternalHtml(f.content);
    changed = changed || clean !== f.content;
    f.content = clean;
  });
  return changed;
}

// Category names from outside: text of a sane length, no filter key, each
// once, at most CATEGORIES_MAX of them.
function categoriesFromOutside(value) {
  if (!Array.isArray(value)) return null;
  const names = [];
  value.forEach((c) => {
    if (typeof c !== 'string' || !c.trim() || c.length > CATEGORY_NAME_MAX) return;
    if (CATEGORY_FILTER_KEYS.indexOf(c) >= 0 || names.indexOf(c) >= 0) return;
    if (names.length < CATEGORIES_MAX) names.push(c);
  });
  return names;
}

// The legacy key is read only when the current one holds nothing; a damaged
// current value gives an empty list rather than older notes.
// The stored list's text as read at start-up, until the backup has been
// compared with it.
let startupNotesText = null;

function readLocalFiles() {
  const text = notesInDb ? notesDbText : readStorage(STORAGE_KEY);
  notesDbText = null;
  startupNotesText = text;
  if (!text) return notesInDb ? [] : normalizeFileList(parseJson(readStorage(LEGACY_KEY)));
  const value = parseJson(text);
  if (!Array.isArray(value)) keepDamagedNotesAside(text);
  return normalizeFileList(value);
}

function keepDamagedNotesAside(text) {
  const key = DAMAGED_KEY_PREFIX + Date.now();
  if (notesInDb) {
    // Written before any later save of the list, which may then replace it.
    writeNotesDb(key, text).then(tellDamagedNotesKept, () => {});
    return;
  }
  // Removing first frees the room the copy needs under a full quota.
  try {
    window.localStorage.removeItem(STORAGE_KEY);
    window.localStorage.setItem(key, text);
    tellDamagedNotesKept();
  } catch (e) {
    writeStorage(STORAGE_KEY, text);
  }
}

function tellDamagedNotesKept() {
  failureToast('本地记事数据已损坏，原内容已另行保留');
}

// The notes a restore from the backup replaced: in local storage, or in
// the database where storage has no room for a second list (then local
// storage holds only the word that says so). Resolves with whether the
// copy was kept; a database write made here settles before any later one.
const REPLACED_NOTES_KEY = STORAGE_KEY + '_before_restore';

function keepReplacedNotes(text) {
  if (!notesInDb && writeStorage(REPLACED_NOTES_KEY, text)) return Promise.resolve(true);
  return writeNotesDb(REPLACED_NOTES_KEY, text).then(() => writeStorage(REPLACED_NOTES_KEY, NOTES_HOME_DB), () => false);
}

function hasReplacedNotes() {
  return readStorage(REPLACED_NOTES_KEY) !== null;
}

// Resolves with the kept list's text, or null.
function readReplacedNotes() {
  const text = readStorage(REPLACED_NOTES_KEY);
  if (text !== NOTES_HOME_DB) return Promise.resolve(text);
  return readNotesDb(REPLACED_NOTES_KEY).then(notesDbValueText).catch(() => null);
}

function tellSaveFailed() {
  failureToast('存储空间不足，保存失败');
}

// Each note body's JSON, kept while the body is the same string: a save in
// a collection of large notes serialises the one body that changed, not
// every picture of every note again. The text is made when local storage
// or a backup needs it, the Blob when a save to the database does.
const contentJsonCache = new WeakMap();

function contentJsonEntry(f) {
  const cached = contentJsonCache.get(f);
  if (cached && cached.content === f.content) return cached;
  const entry = { content: f.content, json: null, blob: null, pictures: cached ? cached.pictures : null };
  contentJsonCache.set(f, entry);
  return entry;
}

function contentJson(f) {
  const entry = contentJsonEntry(f);
  if (entry.json === null) entry.json = JSON.stringify(entry.content);
  return entry.json;
}

function contentBlob(f) {
  const entry = contentJsonEntry(f);
  if (!entry.blob) entry.blob = bodyJsonBlob(entry);
  return entry.blob;
}

// JSON.stringify of the body as a Blob in which each picture is a Blob of
// its own, kept from the note's previous save: typing in a note with photos
// copies its text, not its photos. A data URL holds no character that JSON
// escapes, so it goes in as it stands.
function bodyJsonBlob(entry) {
  const previous = entry.pictures || new Map();
  const pictures = new Map();
  const text = entry.content;
  const parts = ['"'];
  let at = 0;
  for (const match of text.matchAll(PICTURE_DATA_URL)) {
    const data = match[0];
    const blob = pictures.get(data) || previous.get(data) || new Blob([data]);
    pictures.set(data, blob);
    parts.push(JSON.stringify(text.slice(at, match.index)).slice(1, -1), blob);
    at = match.index + data.length;
  }
  parts.push(JSON.stringify(text.slice(at)).slice(1, -1), '"');
  entry.pictures = pictures;
  return new Blob(parts);
}

// The pieces of exactly JSON.stringify(f), the body's given by body(f).
function notePieces(f, body) {
  if (typeof f.content !== 'string') return [JSON.stringify(f)];
  const pieces = [];
  Object.keys(f).forEach(function (key) {
    const json = key === 'content' ? body(f) : JSON.stringify(f[key]);
    if (json !== undefined) pieces.push(pieces.length ? ',' : '{', JSON.stringify(key) + ':', json);
  });
  pieces.push(pieces.length ? '}' : '{}');
  return pieces;
}

function noteJson(f) {
  return notePieces(f, contentJson).join('');
}

// The stored text of the list: exactly JSON.stringify(files).
function notesText() {
  return '[' + files.map(noteJson).join(',') + ']';
}

// The same text as a Blob made of the bodies' cached Blobs: the engine
// copies the one body that changed, where a string of the whole list is
// copied whole by every database write (about a second for 40 MB).
function notesBlob() {
  const parts = ['['];
  files.forEach(function (f, i) {
    if (i) parts.push(',');
    parts.push.apply(parts, notePieces(f, contentBlob));
  });
  parts.push(']');
  return new Blob(parts, { type: 'application/json' });
}

// After a start with the list in the database, each body's Blob is made
// ahead, one note per task: else the first save makes every picture's Blob
// at once (0.4 s with 100 photos), while the user types.
const BODY_BLOB_PAUSE_MS = 50;

function prepareBodyBlobs() {
  if (!notesInDb) return;
  const pending = files.slice();
  const next = function () {
    const f = pending.shift();
    if (!f || !notesDbTakesBlobs) return;
    if (typeof f.content === 'string') contentBlob(f);
    setTimeout(next, BODY_BLOB_PAUSE_MS);
  };
  setTimeout(next, BODY_BLOB_PAUSE_MS);
}

function saveFiles() {
  // The list now differs from the text read at start-up.
  startupNotesText = null;
  storeNotes();
  npSaveExternal();
}

// What the last save built of the whole list (its text, or the Blob the
// database took), until the backup flush after it takes it: the list is
// built once per save and backup, not once for each. Every change of the
// notes is saved at once, so it is the list as it is when the flush comes.
let builtNotes = null;

function takeBuiltNotes() {
  const built = builtNotes;
  builtNotes = null;
  return built;
}

// Local storage while the list fits; past its quota, the database.
// The last database write made; a close waits for it (writes complete in
// the order they were made, so the last one settles after all of them).
let notesDbWritten = Promise.resolve();

function storeNotes() {
  if (notesInDb) {
    builtNotes = notesDbTakesBlobs ? notesBlob() : notesText();
    notesDbWritten = writeNotesList(writeNotesDb, builtNotes).catch(tellSaveFailed);
    return;
  }
  const text = notesText();
  builtNotes = text;
  try {
    window.localStorage.setItem(STORAGE_KEY, text);
  } catch (e) {
    notesDbWritten = writeNotesList(moveNotesToDb, notesDbTakesBlobs ? notesBlob() : text).catch(tellSaveFailed);
  }
}

// Some engines refuse Blobs in the database in a private session (WebKit:
// "Error preparing Blob/File data"). A list refused as a Blob goes as its
// text, then and from then on; the text is the list as it is at that
// moment, so it is never older than a write made in between.
let notesDbTakesBlobs = true;

function writeNotesList(write, built) {
  if (typeof built === 'string') return write(STORAGE_KEY, built);
  return write(STORAGE_KEY, built).catch(function (blobRefused) {
    return write(STORAGE_KEY, notesText()).then(function () {
      notesDbTakesBlobs = false;
    }, function () {
      throw blobRefused;
    });
  });
}

function genId() {
  return 'f_' + Date.now() + '_' + Math.random().toString(36).slice(2, 7);
}

function findFile(id) {
  if (id === null || id === undefined) return undefined;
  return files.find(function (f) { return f.id === id; });
}

function getCurrentFile() {
  return findFile(currentFileId);
}

function setCurrentFileId(id) {
  currentFileId = id;
}

function replaceFiles(list) {
  files = list;
}

// New and imported notes go to the top of the list, `list` in its order.
function putFilesInFront(list) {
  files = list.concat(files);
}

// Removes the notes of `ids` for good, recording the deletion for the
// backup; the open note closes if it is one.
function removeFiles(ids) {
  const gone = new Set(ids);
  const now = Date.now();
  recordDeletions(files.filter((f) => gone.has(f.id)).map((f) => [f.id, now]));
  files = files.filter(function (f) { return !gone.has(f.id); });
  if (gone.has(currentFileId)) currentFileId = null;
}

// Sets `fields` on each note of `ids` without stamping `updated`: pinning
// and clearing a removed category are no edits.
function setFileFields(ids, fields) {
  const wanted = new Set(ids);
  files.forEach(function (f) { if (wanted.has(f.id)) Object.assign(f, fields); });
}

// A change that travels through the backup to other machines: moving to
// and from the trash. It records what the note was made from.
function changeFileFields(ids, fields) {
  const wanted = new Set(ids);
  files.forEach(function (f) {
    if (!wanted.has(f.id)) return;
    noteBaseBeforeChange(f);
    Object.assign(f, fields);
  });
}

function updateFile(id, updates) {
  const f = findFile(id);
  if (!f) return;
  noteBaseBeforeChange(f);
  Object.assign(f, updates);
  f.updated = Date.now();
  saveFiles();
}

// The one road after a change of the notes the list shows: stored, then
// the list drawn again (once per action, see inOneRender).
function notesChanged() {
  saveFiles();
  renderFileList();
}

// The new-note action: a note at the top, filed under the category in view,
// opened at once.
function createFile() {
  if (inTrashView()) return;
  inOneRender(function () {
    saveCurrentIfEditing();
    // Leave multi-selection while the editor and currentFileId still agree,
    // so that its mode change writes the old body into the old note.
    exitSelectionMode();
    const filter = currentCategoryFilter;
    const f = {
      id: genId(),
      name: '',
      title: NEW_NOTE_TITLE,
      content: '',
      updated: Date.now(),
      category: filter === '__all__' || filter === '__trash__' ? '' : filter,
      trashed: false,
    };
    putFilesInFront([f]);
    saveFiles();
    loadFile(f.id);
  });
}

function collectTextPieces(node, pieces) {
  for (let child = node.firstChild; child; child = child.nextSibling) {
    if (child.nodeType === Node.TEXT_NODE) {
      pieces.push(child.nodeValue.replace(/\u200B/g, ''));
    } else if (child.nodeType === Node.ELEMENT_NODE) {
      if (child.nodeName === 'BR') {
        pieces.push('\n');
        continue;
      }
      const before = pieces.length;
      collectTextPieces(child, pieces);
      if (TEXT_BLOCK_TAGS.has(child.nodeName) && pieces.length > before) pieces.push('\n');
    }
  }
}

// Bodies are parsed inside the inert document, so pictures do not load and
// handlers in the markup never run.
function htmlToText(html) {
  if (!html) return '';
  const box = inertDocument().createElement('div');
  box.innerHTML = html;
  const pieces = [];
  collectTextPieces(box, pieces);
  return pieces.join('').replace(/\n{3,}/g, '\n\n').replace(/^\n+|\n+$/g, '');
}

// The first line needs only the start of a body: a growing prefix is read
// until a line shows whole, with text after it, so a long note or one that
// opens with a picture costs about its first line, not its whole size.
const FIRST_LINE_PREFIX = 4096;

function firstLineOfContent(html) {
  if (!html) return '';
  for (let length = FIRST_LINE_PREFIX; ; length *= 8) {
    const whole = length >= html.length;
    const lines = htmlToText(whole ? html : html.slice(0, length)).split('\n');
    const at = lines.findIndex((l) => l.trim() !== '');
    // The last line read from a cut prefix may go on past the cut.
    if (whole || (at >= 0 && at < lines.length - 1)) return at >= 0 ? lines[at].trim().slice(0, FIRST_LINE_MAX) : '';
  }
}

function displayName(f) {
  const title = String(f.title || '').trim();
  if (title) return title;
  const firstLine = firstLineOfContent(f.content);
  if (firstLine) return firstLine;
  const name = String(f.name || '').trim();
  return name || '未命名';
}

function isTrashExpired(f, now) {
  return f.trashed && f.trashedAt && now - f.trashedAt > TRASH_EXPIRE_MS;
}

// An expired note's deletion is dated at its last change, not now: a
// change made elsewhere after it (a restore from the trash) still wins,
// though this profile purges only when it next starts or opens the trash.
function purgeExpiredTrash() {
  const now = Date.now();
  const kept = files.filter((f) => !isTrashExpired(f, now));
  if (kept.length === files.length) return;
  recordDeletions(files.filter((f) => isTrashExpired(f, now)).map((f) => [f.id, noteChangeTime(f, now)]));
  files = kept;
  saveFiles();
  if (!findFile(currentFileId)) currentFileId = files.length ? files[0].id : null;
}

function loadCategories() {
  const parsed = readStoredJson(CAT_KEY);
  if (Array.isArray(parsed)) categories = parsed.filter((c) => typeof c === 'string' && c !== '');
}

function saveCategories() {
  const text = JSON.stringify(categories);
  writeStorage(CAT_KEY, text);
  npSaveCategoriesExternal(text);
}
