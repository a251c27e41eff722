/* Merging the local notes with a list read from the backup (written there
   by this machine or another) note by note, and the records of notes
   deleted for good that travel beside it. Pure functions over note records
   and maps: nothing here stores, draws or reads the clock.

   A note's versions are matched by id. The later change wins (an edit,
   `updated`, or a move to the trash, `trashedAt`); equal times keep the
   local version; a note on one side only stays, unless it was deleted for
   good after its last change. When both sides changed a note since they
   last met, both are kept: the other's version becomes a conflict copy
   beside the local one. A version tells where it came from by its `base`:
   the change time of the version of the note last exchanged through the
   backup (read or written) on the machine that made it.

   A pin and a place in the list carry times of their own, `pinnedAt` and
   `movedAt` (a drag or a keyboard move stamps the note moved): the later
   pin or unpin, and the later move, of either side holds, whichever version
   of the note is kept, and neither is an edit (neither makes a conflict).
   A note the other side moved later goes after the note before it there.

   Categories are names without times: the two lists are joined, except a
   name whose latest logged event, wherever it was made, is its removal,
   and with a name whose latest event is its making though neither list
   has it.
   The events travel in the deletions file beside the notes' deletions, as
   {category, deletedAt} and {category, addedAt}. */

// Times further ahead of the clock than this count as no change: a clock
// set wrong or a forged file would otherwise win every note.
const FUTURE_TOLERANCE_MS = 24 * 60 * 60 * 1000;
const DELETIONS_KEEP_MS = 90 * 24 * 60 * 60 * 1000;
const CONFLICT_SUFFIX = ' (冲突副本)';
const CONFLICT_ID_INFIX = '_conflict_';

function countedTime(t, now) {
  const n = Number(t);
  return isFinite(n) && n > 0 && n <= now + FUTURE_TOLERANCE_MS ? n : 0;
}

// The moment a note last changed: an edit or a move to the trash.
function noteChangeTime(f, now) {
  return Math.max(countedTime(f.updated, now), countedTime(f.trashedAt, now));
}

// Versions that differ in nothing the user sees are no conflict.
function sameVersion(a, b) {
  return a.title === b.title && a.content === b.content && a.name === b.name &&
    (a.category || '') === (b.category || '') && !!a.trashed === !!b.trashed;
}

// Notes deleted for good, as read from outside: a Map of id to the time of
// the deletion; a malformed entry is left out.
function deletionsFromOutside(value) {
  const map = new Map();
  if (!Array.isArray(value)) return map;
  value.forEach((e) => {
    if (!e || typeof e.id !== 'string' || !e.id) return;
    keepLater(map, e.id, Number(e.deletedAt), (t) => t);
  });
  return map;
}

// Categories removed or made, as read from outside (the same file): a Map
// of name to { t, removed }.
function categoryEventsFromOutside(value) {
  const map = new Map();
  if (!Array.isArray(value)) return map;
  value.forEach((e) => {
    if (!e || typeof e.category !== 'string' || !e.category) return;
    const removed = e.deletedAt !== undefined;
    const t = Number(removed ? e.deletedAt : e.addedAt);
    keepLater(map, e.category, { t: t, removed: removed }, categoryEventTime);
  });
  return map;
}

function categoryEventTime(e) {
  return e.t;
}

// Puts `value` under `key` unless the map holds a later or equal one; a
// value without a positive time is left out.
function keepLater(map, key, value, timeOf) {
  const t = timeOf(value);
  if (!(isFinite(t) && t > 0)) return;
  if (!(map.has(key) && timeOf(map.get(key)) >= t)) map.set(key, value);
}

function deletionsText(map, categoryEvents) {
  const list = [];
  map.forEach((t, id) => list.push({ id: id, deletedAt: t }));
  (categoryEvents || new Map()).forEach((e, name) => {
    list.push(e.removed ? { category: name, deletedAt: e.t } : { category: name, addedAt: e.t });
  });
  return JSON.stringify(list);
}

// Both sides' logs joined, the later time of a key winning; entries past
// the keeping time or ahead of the clock (which would outlive every later
// change) are dropped.
function mergeLogs(a, b, now, timeOf) {
  const map = new Map();
  const take = (value, key) => {
    const t = timeOf(value);
    if (t < now - DELETIONS_KEEP_MS || t > now + FUTURE_TOLERANCE_MS) return;
    keepLater(map, key, value, timeOf);
  };
  a.forEach(take);
  b.forEach(take);
  return map;
}

function mergeDeletions(a, b, now) {
  return mergeLogs(a, b, now, (t) => t);
}

function mergeCategoryEvents(a, b, now) {
  return mergeLogs(a, b, now, categoryEventTime);
}

function sameLog(a, b, same) {
  if (a.size !== b.size) return false;
  for (const [key, value] of a) if (!b.has(key) || !same(b.get(key), value)) return false;
  return true;
}

function sameDeletions(a, b) {
  return sameLog(a, b, (x, y) => x === y);
}

function sameCategoryEvents(a, b) {
  return sameLog(a, b, (x, y) => x.t === y.t && x.removed === y.removed);
}

// The local categories in their order, then the other side's new ones;
// a name whose latest event is its removal goes from both.
function mergeCategories(local, other, max, events) {
  const removed = (name) => {
    const e = events && events.get(name);
    return !!e && e.removed;
  };
  const names = local.filter((c) => !removed(c));
  const add = (c) => {
    if (names.indexOf(c) < 0 && !removed(c) && names.length < max) names.push(c);
  };
  other.forEach(add);
  // A name made on a machine whose categories file another's stale copy
  // has since replaced still stands in the log.
  if (events) events.forEach((e, name) => add(name));
  return names;
}

function baseOf(f) {
  return typeof f.base === 'number' && f.base > 0 ? f.base : 0;
}

// Whether both versions were changed apart: neither was made from the
// other or a later one. A version made from one at least as new as the
// other's is a plain newer one (the daily case: one machine edits what the
// other wrote). Without a base on either side (a note never exchanged) the
// later version is taken as a plain newer one, and equal times as the same
// change. The version in the editor
// counts as changed: it may be typed in at any moment and is never
// replaced under the caret, so any other version newer than its base
// conflicts with it.
function changedOnBothSides(L, O, editing, now) {
  const lt = noteChangeTime(L, now);
  const ot = noteChangeTime(O, now);
  if (ot === lt) return false;
  if (editing) return ot > (baseOf(L) || lt);
  if (!baseOf(L) || !baseOf(O)) return false;
  return baseOf(O) < lt && baseOf(L) < ot;
}

// A copy's id names the note and the version it holds, so that a copy is
// made once however often the same two versions meet.
function conflictId(f, now) {
  return f.id + CONFLICT_ID_INFIX + noteChangeTime(f, now);
}

function conflictCopy(O, nameOf, now) {
  const copy = Object.assign({}, O, { id: conflictId(O, now), title: nameOf(O) + CONFLICT_SUFFIX });
  delete copy.base;
  return copy;
}

function pinTime(f, now) {
  return countedTime(f.pinnedAt, now);
}

function moveTime(f, now) {
  return countedTime(f.movedAt, now);
}

// `kept` with the pin and the move time of whichever of L and O changed
// them last.
function withLaterMarks(kept, L, O, now) {
  const pinFrom = pinTime(O, now) > pinTime(L, now) ? O : L;
  const moveFrom = moveTime(O, now) > moveTime(L, now) ? O : L;
  if (pinTime(kept, now) === pinTime(pinFrom, now) && moveTime(kept, now) === moveTime(moveFrom, now)) return kept;
  const f = Object.assign({}, kept);
  delete f.pinned;
  delete f.pinnedAt;
  delete f.movedAt;
  if (pinFrom.pinned) f.pinned = true;
  if (pinFrom.pinnedAt) f.pinnedAt = pinFrom.pinnedAt;
  if (moveFrom.movedAt) f.movedAt = moveFrom.movedAt;
  return f;
}

// The merged list with each note the other side moved later than this one
// placed after the nearest note before it there that the list holds (or
// first).
function withLaterMoves(files, other, localById, now) {
  const moved = other.filter((O) => localById.has(O.id) && moveTime(O, now) > moveTime(localById.get(O.id), now));
  if (!moved.length) return files;
  const list = files.slice();
  const otherAt = new Map(other.map((O, i) => [O.id, i]));
  moved.forEach((O) => {
    const at = list.findIndex((f) => f.id === O.id);
    if (at < 0) return;
    const [note] = list.splice(at, 1);
    const ids = new Map(list.map((f, i) => [f.id, i]));
    let place = 0;
    for (let i = otherAt.get(O.id) - 1; i >= 0; i--) {
      if (ids.has(other[i].id)) {
        place = ids.get(other[i].id) + 1;
        break;
      }
    }
    list.splice(place, 0, note);
  });
  return list;
}

// The outcome for one id: the note kept (or null) and a conflict copy;
// `resolved` where the local version gave way to the other side's
// resolution of a conflict.
// `otherById` is the other side's list by id: when it holds a conflict copy
// of the local version, the other side has kept both already, its own
// version as the note; that is taken, so both sides end up alike.
function resolveNote(id, L, O, o, otherById) {
  const now = o.now;
  const deletedAt = o.deleted.get(id);
  const editing = !!L && id === o.editingId;
  const outlives = (f) => deletedAt === undefined || noteChangeTime(f, now) > deletedAt;
  const localAlive = !!L && (editing || outlives(L));
  const otherAlive = !!O && outlives(O);
  if (!localAlive) return { note: otherAlive ? O : null };
  // Kept against a deletion because it is being edited: stamped, so that it
  // outlives the deletion everywhere.
  const mine = outlives(L) ? L : Object.assign({}, L, { updated: Math.max(now, deletedAt + 1) });
  if (!otherAlive) return { note: mine };
  if (!editing && otherById.has(conflictId(mine, now))) return { note: withLaterMarks(O, mine, O, now), resolved: true };
  if (changedOnBothSides(mine, O, editing, now) && !sameVersion(mine, O)) {
    return { note: withLaterMarks(mine, mine, O, now), copy: conflictCopy(O, o.nameOf, now) };
  }
  const later = noteChangeTime(O, now) > noteChangeTime(mine, now) ? O : mine;
  return { note: withLaterMarks(later, mine, O, now) };
}

// Merges `other` (read from the backup) into `local`. Options: `deleted`,
// both sides' deletions joined (mergeDeletions); `editingId`, the note
// being edited, or null; `nameOf(f)`, a note's shown name; `now`.
// Returns { files, changed (the local list differs), differsFromOther (the
// backup lacks something of the result), conflicts (copies made), removed
// (local notes gone), replaced (local notes taken from the other side),
// resolved (a Set of the ids of local versions that gave way to the other
// side's resolution of a conflict), exchanged (a Map of each note's id to the change time of the version
// both sides hold once the result is written back) }. The local order is kept; a conflict copy goes
// right after its note, a note new from the other side after the note
// before it there.
function mergeNotes(local, other, o) {
  const now = o.now;
  const otherById = new Map();
  other.forEach((f) => { if (!otherById.has(f.id)) otherById.set(f.id, f); });
  const localIds = new Set(local.map((f) => f.id));
  const kept = [];
  const copies = new Map();
  const stats = { conflicts: 0, removed: 0, replaced: 0, resolved: new Set() };
  local.forEach((L) => {
    const r = resolveNote(L.id, L, otherById.get(L.id), o, otherById);
    if (!r.note) stats.removed += 1;
    else if (r.note !== L) stats.replaced += 1;
    if (r.resolved) stats.resolved.add(L.id);
    if (r.note) kept.push(r.note);
    if (r.copy && !localIds.has(r.copy.id) && !otherById.has(r.copy.id)) {
      copies.set(L.id, r.copy);
      stats.conflicts += 1;
    }
  });
  const arrivals = otherOnlyNotes(other, otherById, localIds, o);
  const files = [];
  (arrivals.get(null) || []).forEach((f) => files.push(f));
  kept.forEach((f) => {
    files.push(f);
    if (copies.has(f.id)) files.push(copies.get(f.id));
    (arrivals.get(f.id) || []).forEach((a) => files.push(a));
  });
  const placed = withLaterMoves(files, other, new Map(local.map((L) => [L.id, L])), now);
  const changed = stats.removed + stats.replaced + stats.conflicts > 0 || files.length !== kept.length ||
    placed !== files;
  return Object.assign(stats, {
    files: placed,
    changed: changed,
    differsFromOther: differsFrom(placed, otherById, now),
    exchanged: new Map(placed.map((f) => [f.id, noteChangeTime(f, now)])),
  });
}

// The notes only the other side has and that are still alive, grouped by
// the id of the nearest note before them there that the local list holds
// (null: none, they go first).
function otherOnlyNotes(other, otherById, localIds, o) {
  const groups = new Map();
  let anchor = null;
  const placed = new Set();
  other.forEach((O) => {
    if (localIds.has(O.id)) {
      anchor = O.id;
      return;
    }
    if (placed.has(O.id)) return;
    placed.add(O.id);
    const r = resolveNote(O.id, undefined, O, o, otherById);
    if (!r.note) return;
    if (!groups.has(anchor)) groups.set(anchor, []);
    groups.get(anchor).push(r.note);
  });
  return groups;
}

// Whether the backup lacks a note of the result or holds one the result
// does not, or another version, pin or move of one. Versions of equal time
// count as the same: an order no move made (each side's own) carries no
// time, and rewriting for it would only make the machines rewrite each
// other's files in turn.
function differsFrom(files, otherById, now) {
  if (files.length !== otherById.size) return true;
  return files.some((f) => {
    const O = otherById.get(f.id);
    return !O || noteChangeTime(O, now) !== noteChangeTime(f, now) || pinTime(O, now) !== pinTime(f, now) ||
      moveTime(O, now) !== moveTime(f, now);
  });
}
