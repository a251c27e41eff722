/* The note history's records, in the notes' database (NOTE_HISTORY_STORE,
   keyed by arrays):
     ['v', note id, time]  a version: { at, source, title, name, content,
                           pictures, size }, each picture of its body
                           replaced by the key of its data
     ['p', key]            a picture's data URL, stored once for all versions
     ['r', key]            how many versions hold that picture
     ['size']              the whole history's { bytes, versions }
   A note keeps its newest HISTORY_KEEP_COUNT versions, and any version
   younger than HISTORY_KEEP_MS besides. Each change is one transaction
   whose steps wait for one another: a transaction stays active through
   the promise callbacks of its requests. Sizes count UTF-16 units. */

const HISTORY_KEEP_COUNT = 50;
const HISTORY_KEEP_MS = 30 * 24 * 60 * 60 * 1000;
// No body holds U+0000 (the HTML parser replaces it), so a key between two
// of them stands for a picture and nothing else.
const PICTURE_MARK = '\u0000';
const PICTURE_KEY_IN_BODY = /\u0000([^\u0000]*)\u0000/g;
const HISTORY_SIZE_KEY = ['size'];

function versionKey(id, at) {
  return ['v', id, at];
}

// Every version key of a note: an array sorts after every number.
function noteVersionRange(id) {
  return IDBKeyRange.bound(['v', id], ['v', id, []]);
}

// A picture's key: a 64-bit hash of its data URL and the URL's length,
// which tells the picture's size where only its key is at hand.
function pictureKey(data) {
  let h1 = 0xdeadbeef;
  let h2 = 0x41c6ce57;
  for (let i = 0; i < data.length; i++) {
    const c = data.charCodeAt(i);
    h1 = Math.imul(h1 ^ c, 2654435761);
    h2 = Math.imul(h2 ^ c, 1597334677);
  }
  h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507) ^ Math.imul(h2 ^ (h2 >>> 13), 3266489909);
  h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507) ^ Math.imul(h1 ^ (h1 >>> 13), 3266489909);
  return (h2 >>> 0).toString(36) + '-' + (h1 >>> 0).toString(36) + '.' + data.length.toString(36);
}

function keptPictureSize(key) {
  return parseInt(key.slice(key.lastIndexOf('.') + 1), 36);
}

// A version ({ id, at, source, title, name, content }) as it is stored:
// { id, record, pictures: Map of key to data URL }. A body that holds the
// mark already (a stray record from outside) is kept as it is.
function storedVersion(entry) {
  const pictures = new Map();
  const content = entry.content.indexOf(PICTURE_MARK) >= 0 ? entry.content
    : entry.content.replace(PICTURE_DATA_URL, (url) => {
      const key = pictureKey(url);
      pictures.set(key, url);
      return PICTURE_MARK + key + PICTURE_MARK;
    });
  const record = {
    at: entry.at, source: entry.source, title: entry.title, name: entry.name, content: content,
    pictures: Array.from(pictures.keys()), size: entry.title.length + entry.name.length + content.length,
  };
  return { id: entry.id, record: record, pictures: pictures };
}

function requestResult(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// Runs the async `steps(store)` in one transaction; resolves with their
// result once it has completed. A step that throws undoes the whole.
function historyTransaction(mode, steps) {
  return notesDbTransaction(NOTE_HISTORY_STORE, mode, (tx) => {
    const done = steps(tx.objectStore(NOTE_HISTORY_STORE));
    done.catch(() => {
      try {
        tx.abort();
      } catch (e) {
        // Finished already: its own error has rejected it.
      }
    });
    return () => done;
  });
}

function readTally(store) {
  return requestResult(store.get(HISTORY_SIZE_KEY)).then((tally) => tally || { bytes: 0, versions: 0 });
}

// Runs `change(store, tally)`, then stores the tally it changed.
function changeHistory(change) {
  return historyTransaction('readwrite', async (store) => {
    const tally = await readTally(store);
    await change(store, tally);
    store.put(tally, HISTORY_SIZE_KEY);
  });
}

function sameStoredVersion(a, b) {
  return a.title === b.title && a.name === b.name && a.content === b.content;
}

// Keeps the versions (from storedVersion), each note's in the order given,
// then lets its oldest go past the limits. A version equal to the note's
// newest is not kept again; a version's time is after the newest's.
function writeNoteVersions(versions) {
  const byNote = new Map();
  versions.forEach((v) => {
    if (!byNote.has(v.id)) byNote.set(v.id, []);
    byNote.get(v.id).push(v);
  });
  return changeHistory(async (store, tally) => {
    const now = Date.now();
    for (const [id, list] of byNote) await keepNoteVersions(store, tally, id, list, now);
  });
}

async function keepNoteVersions(store, tally, id, list, now) {
  const keys = await requestResult(store.getAllKeys(noteVersionRange(id)));
  let newest = keys.length ? await requestResult(store.get(keys[keys.length - 1])) : null;
  for (const v of list) {
    if (newest && sameStoredVersion(newest, v.record)) continue;
    const record = Object.assign({}, v.record, { at: newest ? Math.max(v.record.at, newest.at + 1) : v.record.at });
    await holdPictures(store, tally, v.pictures);
    store.put(record, versionKey(id, record.at));
    keys.push(versionKey(id, record.at));
    tally.bytes += record.size;
    tally.versions += 1;
    newest = record;
  }
  const beyondCount = keys.slice(0, Math.max(0, keys.length - HISTORY_KEEP_COUNT));
  for (const key of beyondCount) {
    if (key[2] < now - HISTORY_KEEP_MS) await dropVersion(store, tally, key);
  }
}

async function dropVersion(store, tally, key) {
  const record = await requestResult(store.get(key));
  store.delete(key);
  await releaseVersion(store, tally, record);
}

async function releaseVersion(store, tally, record) {
  tally.bytes -= record.size;
  tally.versions -= 1;
  for (const key of record.pictures) await releasePicture(store, tally, key);
}

async function holdPictures(store, tally, pictures) {
  for (const [key, data] of pictures) {
    const held = (await requestResult(store.get(['r', key]))) || 0;
    if (!held) {
      store.put(data, ['p', key]);
      tally.bytes += data.length;
    }
    store.put(held + 1, ['r', key]);
  }
}

async function releasePicture(store, tally, key) {
  const held = (await requestResult(store.get(['r', key]))) || 0;
  if (held > 1) {
    store.put(held - 1, ['r', key]);
    return;
  }
  store.delete(['r', key]);
  store.delete(['p', key]);
  tally.bytes -= keptPictureSize(key);
}

// The notes of `ids` lose their history (deleted for good).
function forgetNoteVersions(ids) {
  return changeHistory(async (store, tally) => {
    for (const id of ids) {
      const records = await requestResult(store.getAll(noteVersionRange(id)));
      if (!records.length) continue;
      store.delete(noteVersionRange(id));
      for (const record of records) await releaseVersion(store, tally, record);
    }
  });
}

// A note's versions, newest first, their bodies with the pictures' keys.
function readNoteVersions(id) {
  return historyTransaction('readonly', async (store) => (await requestResult(store.getAll(noteVersionRange(id)))).reverse());
}

// The body of a version read by readNoteVersions, its pictures put back.
function readVersionBody(version) {
  return historyTransaction('readonly', async (store) => {
    const data = await Promise.all(version.pictures.map((key) => requestResult(store.get(['p', key]))));
    const byKey = new Map(version.pictures.map((key, i) => [key, data[i]]));
    if (data.some((d) => typeof d !== 'string')) throw new Error('a picture of the version is missing');
    return version.pictures.length ? version.content.replace(PICTURE_KEY_IN_BODY, (m, key) => byKey.get(key)) : version.content;
  });
}

function readHistorySize() {
  return historyTransaction('readonly', readTally);
}

function clearNoteVersions() {
  return historyTransaction('readwrite', async (store) => { store.clear(); });
}
