'use strict';
// The fake bridges a page test can open the page with: the desktop host's
// (its Downloads folder lives on the Node side, so it survives reloads) and
// the Android wrapper's (synchronous, so it lives in the page). A browser
// context gets their binding and script once (installFakeBridges); which
// bridges a page has is up to its case, written into the tab's session
// storage before the page loads (bridgeEntries), so a reload keeps them.

const { updateBackupNotes, keepNotesInStep } = require('./fake-backup-notes');

// The fake desktop host: records every invoke and keeps the Downloads folder.
// `reject` maps a command name to the error string it should fail with;
// `hold` maps a command name to a promise its answer waits for (a slow host).
// `backupFolder` is where the backup commands work, `downloads` the files
// there (`folders` keeps each folder's); `chooseFolder` is what its folder
// chooser picks (null: closed without a choice). `heldNotes` is the notes
// file's list the host keeps between writes (fake-backup-notes.js).
const FAKE_DOWNLOADS = '/fake/Downloads';
function createFakeHost() {
  const downloads = new Map();
  return { downloads, calls: [], reject: {}, hold: {}, folders: new Map([[FAKE_DOWNLOADS, downloads]]),
    backupFolder: { folder: FAKE_DOWNLOADS, isDefault: true }, chooseFolder: null, heldNotes: null };
}

function moveBackupFolder(host, folder) {
  host.backupFolder = { folder: folder, isDefault: folder === FAKE_DOWNLOADS };
  if (!host.folders.has(folder)) host.folders.set(folder, new Map());
  host.downloads = host.folders.get(folder);
}

function runFolderCommand(host, name) {
  if (name === 'choose_backup_folder') {
    if (host.chooseFolder === null) return { ok: false, value: '未选择文件夹' };
    moveBackupFolder(host, host.chooseFolder);
  } else if (name === 'reset_backup_folder') {
    moveBackupFolder(host, FAKE_DOWNLOADS);
  }
  return { ok: true, value: JSON.stringify(host.backupFolder) };
}

function runHostCommand(host, name, args) {
  if (Object.prototype.hasOwnProperty.call(host.reject, name)) {
    return { ok: false, value: host.reject[name] };
  }
  if (name === 'save_to_downloads') {
    host.downloads.set(args.name, args.data);
    return { ok: true, value: '/fake/Downloads/' + args.name };
  }
  if (name === 'load_from_downloads') {
    if (!host.downloads.has(args.name)) return { ok: false, value: 'No such file or directory (os error 2)' };
    return { ok: true, value: host.downloads.get(args.name) };
  }
  if (name === 'update_backup_notes') return updateBackupNotes(host, args);
  if (['backup_folder', 'choose_backup_folder', 'reset_backup_folder'].includes(name)) return runFolderCommand(host, name);
  return { ok: false, value: `command ${name} not found` };
}

// Like the real host, commands run in order of arrival; a hold delays only
// the delivery of the answer.
async function answerHost(host, name, args) {
  host.calls.push({ name, args, at: Date.now() });
  const answer = runHostCommand(host, name, args);
  keepNotesInStep(host, name, args, answer);
  if (host.hold && host.hold[name]) await host.hold[name];
  return answer;
}

// The fake Android bridge. Its state (documents, permission, call log) is
// kept in session storage, so it survives reloads of the same page. Read it
// with readAndroid(page).
// options.documents: file name -> text already in the Documents folder.
// options.permission: whether storage permission is granted (default true).
// options.saveError: every save fails with this error text.
// options.saveThrows: every save throws this message.
function createFakeAndroid(options = {}) {
  return {
    documents: options.documents || {},
    permission: options.permission !== false,
    saveError: options.saveError || null,
    saveThrows: options.saveThrows || null,
  };
}

// Session-storage keys: the case whose fake host the page talks to, and the
// fake Android bridge's state.
const HOST_KEY = '__fakeHostCase';
const ANDROID_KEY = '__fakeAndroidDocs';

// Runs in every document of a context before its own scripts.
function fakeBridgesScript([hostKey, androidKey]) {
  let hostCase;
  let androidState;
  try {
    hostCase = sessionStorage.getItem(hostKey);
    androidState = sessionStorage.getItem(androidKey);
  } catch (e) {
    return; // a document without storage (about:blank) gets no bridge
  }
  if (hostCase !== null) {
    const invoke = (name, args) => window.__fakeHostInvoke(hostCase, name, args || {})
      .then((r) => (r.ok ? r.value : Promise.reject(r.value)));
    Object.defineProperty(window, '__notepadHost', { value: Object.freeze({ invoke }), writable: false });
  }
  if (androidState === null) return;
  const load = () => JSON.parse(sessionStorage.getItem(androidKey));
  const store = (state) => sessionStorage.setItem(androidKey, JSON.stringify(state));
  const record = (name, args) => {
    const state = load();
    state.calls.push({ name, args, at: Date.now() });
    store(state);
    return state;
  };
  const fromB64 = (b64) => new TextDecoder().decode(Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
  window.AndroidDocs = {
    saveDataFile(name, b64) {
      const state = record('saveDataFile', [name]);
      if (state.saveThrows) throw new Error(state.saveThrows);
      if (!state.permission) return JSON.stringify({ ok: false, needPermission: true });
      if (state.saveError) return JSON.stringify({ ok: false, error: state.saveError });
      state.documents[name] = fromB64(b64);
      store(state);
      return JSON.stringify({ ok: true });
    },
    readDataFile(name) {
      const state = record('readDataFile', [name]);
      if (!Object.prototype.hasOwnProperty.call(state.documents, name)) return JSON.stringify({ ok: false });
      return JSON.stringify({ ok: true, content: state.documents[name] });
    },
    isStoragePermissionGranted() {
      return load().permission;
    },
    requestStoragePermission() {
      record('requestStoragePermission', []);
    },
    saveToDocuments() {
      record('saveToDocuments', Array.from(arguments));
      return JSON.stringify({ ok: true });
    },
  };
  // Test controls, not part of the bridge.
  window.__fakeAndroid = {
    grant() {
      const state = load();
      state.permission = true;
      store(state);
    },
    state: load,
  };
}

function readAndroid(page) {
  return page.evaluate(() => window.__fakeAndroid.state());
}

// Gives `context` the fake bridges; `hostOfCase(id)` is the fake host of
// the case with that id, whose pages' invokes it answers.
async function installFakeBridges(context, hostOfCase) {
  await context.exposeBinding('__fakeHostInvoke', (_source, id, name, args) => answerHost(hostOfCase(id), name, args));
  await context.addInitScript(fakeBridgesScript, [HOST_KEY, ANDROID_KEY]);
}

// The session-storage entries that give the page of case `id` the bridges
// its options ask for (options.host, options.android).
function bridgeEntries(id, { host, android }) {
  const entries = {};
  if (host) entries[HOST_KEY] = String(id);
  if (android) entries[ANDROID_KEY] = JSON.stringify({ calls: [], ...android });
  return entries;
}

module.exports = { createFakeHost, createFakeAndroid, readAndroid, installFakeBridges, bridgeEntries };
