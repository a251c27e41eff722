/* Which notes changed since each of their readers last took them: the
   page's own storage writes only those notes, and so does the desktop's
   backup, so that a keystroke costs its note and not the collection.
   store.js marks every change here as it makes it. */

const NOTE_CHANGE_READERS = ['storage', 'backup'];

function noNoteChanges() {
  return { written: new Set(), deleted: new Set(), orderChanged: false };
}

const noteChanges = new Map(NOTE_CHANGE_READERS.map((reader) => [reader, noNoteChanges()]));

function markNotesWritten(ids) {
  noteChanges.forEach((c) => ids.forEach((id) => {
    c.written.add(id);
    c.deleted.delete(id);
  }));
}

function markNotesDeleted(ids) {
  noteChanges.forEach((c) => ids.forEach((id) => {
    c.deleted.add(id);
    c.written.delete(id);
  }));
  markOrderChanged();
}

function markOrderChanged() {
  noteChanges.forEach((c) => { c.orderChanged = true; });
}

// What changed for `reader` since it last took its changes:
// { written: the records now in `files`, deleted: ids, orderChanged }.
function takeNoteChanges(reader) {
  const c = noteChanges.get(reader);
  noteChanges.set(reader, noNoteChanges());
  const byId = c.written.size > 16 ? filesById() : null;
  const written = [];
  c.written.forEach((id) => {
    const f = byId ? byId.get(id) : findFile(id);
    if (f) written.push(f);
  });
  return { written: written, deleted: Array.from(c.deleted), orderChanged: c.orderChanged };
}

// Changes taken for a write that failed, given back for the next one; a
// change made since then stands over them.
function putBackNoteChanges(reader, taken) {
  const c = noteChanges.get(reader);
  taken.written.forEach((f) => { if (!c.deleted.has(f.id)) c.written.add(f.id); });
  taken.deleted.forEach((id) => { if (!c.written.has(id)) c.deleted.add(id); });
  if (taken.orderChanged) c.orderChanged = true;
}
