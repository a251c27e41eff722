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

// The notes as stored, read before start-up: from their records, or moved
// there from where a profile from before kept them (the legacy key only
// when nothing else holds notes; a damaged value gives an empty list
// rather than older notes, and is kept aside). The records are the notes
// once a move has written the order beside them, whatever local storage
// says: its marker and the old copy's removal may not have reached the disk.
let storedAtStart = [];

function loadStoredNotes() {
  const home = notesHome();
  return readNoteRecords().catch((e) => {
    if (home === NOTES_HOME_RECORDS) throw e;
    return null;
  }).then((list) => {
    if (!list) return notesFromBefore(home);
    if (home !== NOTES_HOME_RECORDS) forgetNotesFromBefore(home);
    return list;
  }).then((list) => { storedAtStart = normalizeFileList(list); }, tellNotesUnreadable);
}

function notesFromBefore(home) {
  const oldText = home === NOTES_HOME_DB ? readNotesDb(STORAGE_KEY).then(notesDbValueText) : Promise.resolve(readStorage(STORAGE_KEY));
  return oldText.then((text) => {
    if (!text) return legacyNotes();
    const value = parseJson(text);
    if (!Array.isArray(value)) keepDamagedNotesAside(text, home);
    return moveToRecords(normalizeFileList(value), home);
  });
}

// A new profile's notes are records from the start.
function legacyNotes() {
  const legacy = readStorage(LEGACY_KEY);
  if (legacy !== null) return moveToRecords(normalizeFileList(parseJson(legacy)), null);
  writeStorage(NOTES_HOME_KEY, NOTES_HOME_RECORDS);
  return [];
}

// A list that cannot be moved is still shown; its saves fail and say so,
// and the old copy stays to be moved at the next start.
function moveToRecords(list, home) {
  return moveNotesToRecords(list, home).then(() => list, () => {
    tellSaveFailed();
    return list;
  });
}

function tellNotesUnreadable() {
  storedAtStart = [];
  failureToast('本地记事无法读取');
}

// The notes as read at start-up become the list; they are stored as they are.
function useStoredNotes() {
  files = storedAtStart;
  storedAtStart = [];
}

function keepDamagedNotesAside(text, home) {
  const key = DAMAGED_KEY_PREFIX + Date.now();
  if (home === NOTES_HOME_DB) {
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
  if (writeStorage(REPLACED_NOTES_KEY, text)) return Promise.resolve(true);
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

// Each note body's JSON, kept while the body is the same string: a save or
// a backup of a note that did not change its body (a pin, a move to the
// trash) serialises none of its pictures again.
const contentJsonCache = new WeakMap();

function contentJson(f) {
  const cached = contentJsonCache.get(f);
  if (cached && cached.content === f.content) return cached.json;
  const json = JSON.stringify(f.content);
  contentJsonCache.set(f, { content: f.content, json: json });
  return json;
}

// Exactly JSON.stringify(f), the body's JSON taken from the cache.
function noteJson(f) {
  if (typeof f.content !== 'string') return JSON.stringify(f);
  const pieces = [];
  Object.keys(f).forEach(function (key) {
    const json = key === 'content' ? contentJson(f) : JSON.stringify(f[key]);
    if (json !== undefined) pieces.push(JSON.stringify(key) + ':' + json);
  });
  return '{' + pieces.join(',') + '}';
}

// The whole list's text: exactly JSON.stringify(files).
function notesText() {
  return '[' + files.map(noteJson).join(',') + ']';
}

function saveFiles() {
  storeNotes();
  npSaveExternal();
}

// The last save's write; a close waits for it (writes complete in the
// order they were made, so the last one settles after all of them).
let notesDbWritten = Promise.resolve();

// Writes the notes changed since the last save; a write that fails is
// told, and its notes go again with the next save.
function storeNotes() {
  const changes = takeNoteChanges('storage');
  if (!changes.written.length && !changes.deleted.length && !changes.orderChanged) return;
  notesDbWritten = writeNoteRecords(changes).catch(() => {
    putBackNoteChanges('storage', changes);
    tellSaveFailed();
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

// The first record of each id.
function filesById() {
  const byId = new Map();
  files.forEach((f) => { if (!byId.has(f.id)) byId.set(f.id, f); });
  return byId;
}

// A new list (a merge, a new order, notes brought back): the records that
// are not the very ones held before, and those gone, are changes to store.
// `replacing` (see note-history.js) names, for the note history, what
// replaces versions here, and whether the notes the list drops were
// deleted for good; a new order replaces none.
function replaceFiles(list, replacing) {
  const before = filesById();
  const written = [];
  const replaced = [];
  list.forEach((f) => {
    const old = before.get(f.id);
    if (old !== f) written.push(f.id);
    if (old && old !== f) replaced.push([old, f]);
    before.delete(f.id);
  });
  markNotesWritten(written);
  if (before.size) markNotesDeleted(Array.from(before.keys()));
  if (written.length || list.length !== files.length || list.some((f, i) => f.id !== files[i].id)) markOrderChanged();
  files = list;
  if (!replacing) return;
  keepReplacedVersions(replaced, replacing.source);
  if (replacing.deletedForGood) forgetNoteHistory(Array.from(before.keys()));
}

// New and imported notes go to the top of the list, `list` in its order.
function putFilesInFront(list) {
  markNotesWritten(list.map((f) => f.id));
  markOrderChanged();
  files = list.concat(files);
}

// Removes the notes of `ids` for good, recording the deletion for the
// backup; the open note closes if it is one.
function removeFiles(ids) {
  const gone = new Set(ids);
  const now = Date.now();
  recordDeletions(files.filter((f) => gone.has(f.id)).map((f) => [f.id, now]));
  markNotesDeleted(Array.from(gone));
  forgetNoteHistory(Array.from(gone));
  files = files.filter(function (f) { return !gone.has(f.id); });
  if (gone.has(currentFileId)) currentFileId = null;
}

// Sets `fields` on each note of `ids` without stamping `updated`: pinning
// and clearing a removed category are no edits.
function setFileFields(ids, fields) {
  const wanted = new Set(ids);
  markNotesWritten(ids);
  files.forEach(function (f) { if (wanted.has(f.id)) Object.assign(f, fields); });
}

// A change that travels through the backup to other machines: moving to
// and from the trash. It records what the note was made from.
function changeFileFields(ids, fields) {
  const wanted = new Set(ids);
  markNotesWritten(ids);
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
  markNotesWritten([id]);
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
  const expired = files.filter((f) => isTrashExpired(f, now));
  recordDeletions(expired.map((f) => [f.id, noteChangeTime(f, now)]));
  markNotesDeleted(expired.map((f) => f.id));
  forgetNoteHistory(expired.map((f) => f.id));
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
