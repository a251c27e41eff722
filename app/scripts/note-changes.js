/* Which notes changed since each of their readers last took them, told by
   comparing the list with what the reader saw when it last took them. */

// Reader -> { notes: id -> the record's fields as seen (null: to be told
// again), order: the ids as seen (null: to be told again) }.
const noteChangeViews = new Map();

function sameFields(a, b) {
  return a.length === b.length && a.every(([k, v], i) => b[i][0] === k && b[i][1] === v);
}

// What changed for `reader` since it last took its changes:
// { written: the records now in `files`, deleted: ids, orderChanged }.
function takeNoteChanges(reader) {
  const seen = noteChangeViews.get(reader) || { notes: new Map(), order: null };
  const notes = new Map();
  const written = [];
  files.forEach((f) => {
    const fields = Object.entries(f);
    const before = seen.notes.get(f.id);
    notes.set(f.id, fields);
    if (!before || !sameFields(before, fields)) written.push(f);
  });
  const deleted = [];
  seen.notes.forEach((fields, id) => {
    if (!notes.has(id)) deleted.push(id);
  });
  const order = files.map((f) => f.id);
  const orderChanged = !seen.order || seen.order.length !== order.length || order.some((id, i) => id !== seen.order[i]);
  noteChangeViews.set(reader, { notes: notes, order: order });
  return { written: written, deleted: deleted, orderChanged: orderChanged };
}

// Changes taken for a write that failed, given back for the next one.
function putBackNoteChanges(reader, taken) {
  const seen = noteChangeViews.get(reader);
  if (!seen) return;
  taken.written.forEach((f) => seen.notes.set(f.id, null));
  taken.deleted.forEach((id) => seen.notes.set(id, null));
  if (taken.orderChanged) seen.order = null;
}
