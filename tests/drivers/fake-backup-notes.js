'use strict';
// The fake host's notes file kept as the desktop host keeps it: the list of
// its last write or read of notepad_data.json, held for one backup folder,
// and update_backup_notes, which applies the page's changes to that list
// and writes the whole file.

const NOTES_FILE = 'notepad_data.json';
const UPDATE_COMMAND = 'update_backup_notes';
const NO_NOTES_HELD = 'no notes held for this backup folder';

// [id, record text] of each record of the list `text`, or null when it is
// not a list of records with an id.
function readRecords(text) {
  let list;
  try {
    list = JSON.parse(text);
  } catch (e) {
    return null;
  }
  const isRecord = (r) => r && typeof r === 'object' && !Array.isArray(r) && typeof r.id === 'string' && r.id !== '';
  if (!Array.isArray(list) || !list.every(isRecord)) return null;
  return list.map((r) => [r.id, JSON.stringify(r)]);
}

function readIds(text) {
  try {
    const ids = JSON.parse(text);
    return Array.isArray(ids) && ids.every((id) => typeof id === 'string') ? ids : null;
  } catch (e) {
    return null;
  }
}

// Deletes, writes (new ids first), then orders the list, as the host does.
function applyUpdate(held, written, deleted, order) {
  deleted.forEach((id) => held.texts.delete(id));
  const added = [];
  written.forEach(([id, text]) => {
    if (!held.texts.has(id)) added.push(id);
    held.texts.set(id, text);
  });
  const ordered = new Set(order || []);
  const placed = new Set();
  const next = [];
  const place = (id) => {
    if (!held.texts.has(id) || placed.has(id)) return;
    placed.add(id);
    next.push(id);
  };
  added.filter((id) => !ordered.has(id)).forEach(place);
  (order || []).forEach(place);
  held.order.forEach(place);
  held.order = next;
}

function startHeld(host) {
  host.heldNotes = { folder: host.backupFolder.folder, texts: new Map(), order: [] };
  return host.heldNotes;
}

function invalid(key, what) {
  return { ok: false, value: `invalid args \`${key}\` for command \`${UPDATE_COMMAND}\`: ${what}` };
}

function updateBackupNotes(host, args) {
  if (args.base !== 'whole' && args.base !== 'held') return invalid('base', 'neither whole nor held');
  const written = readRecords(args.written);
  if (!written) return invalid('written', 'not a list of note records');
  const deleted = readIds(args.deleted);
  if (!deleted) return invalid('deleted', 'not a list of ids');
  const order = args.order === '' ? null : readIds(args.order);
  if (args.order !== '' && !order) return invalid('order', 'not a list of ids');
  const held = host.heldNotes;
  if (args.base === 'held' && (!held || held.folder !== host.backupFolder.folder)) {
    host.heldNotes = null;
    return { ok: false, value: NO_NOTES_HELD };
  }
  const list = args.base === 'whole' ? startHeld(host) : held;
  applyUpdate(list, written, deleted, order);
  host.downloads.set(NOTES_FILE, '[' + list.order.map((id) => list.texts.get(id)).join(',') + ']');
  return { ok: true, value: host.backupFolder.folder + '/' + NOTES_FILE };
}

// After a command has been answered: what the host holds follows its reads
// and whole saves of the notes file; a refused update leaves nothing held.
function keepNotesInStep(host, name, args, answer) {
  if (name === UPDATE_COMMAND && !answer.ok) host.heldNotes = null;
  if (args.name !== NOTES_FILE) return;
  if (name === 'save_to_downloads') host.heldNotes = null;
  if (name !== 'load_from_downloads') return;
  const records = answer.ok ? readRecords(answer.value) : null;
  if (!records) {
    host.heldNotes = null;
    return;
  }
  applyUpdate(startHeld(host), records, [], null);
}

// The name of the file a call wrote, or null.
function writtenFile(call) {
  if (call.name === UPDATE_COMMAND) return NOTES_FILE;
  return call.name === 'save_to_downloads' ? call.args.name : null;
}

// The host's calls that wrote the file `name` (any file when none is given).
function fileWrites(host, name) {
  return host.calls.filter((c) => writtenFile(c) !== null && (!name || writtenFile(c) === name));
}

// The list text a write of the notes file sent: all of it, or what changed.
function sentNotes(call) {
  return call.name === UPDATE_COMMAND ? call.args.written : call.args.data;
}

module.exports = { updateBackupNotes, keepNotesInStep, fileWrites, writtenFile, sentNotes, UPDATE_COMMAND, NO_NOTES_HELD };
