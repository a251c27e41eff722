'use strict';
// What a case starts from when it reuses a page of its file's browser: the
// origin's storage emptied, as a fresh browser profile has it. Run in the
// page, on a document of the page's origin (the servers' /blank), by any
// driver's evaluate.

// Clears local storage, session storage and every IndexedDB database (the
// page keeps its notes there once local storage is full), then writes the
// `local` and `session` entries (key -> string).
async function resetStorage({ local = {}, session = {} }) {
  localStorage.clear();
  sessionStorage.clear();
  const databases = await indexedDB.databases();
  await Promise.all(databases.map(({ name }) => new Promise((resolve, reject) => {
    const request = indexedDB.deleteDatabase(name);
    request.onsuccess = () => resolve();
    request.onerror = () => reject(new Error('could not delete the database ' + name + ': ' + request.error));
  })));
  for (const [k, v] of Object.entries(local)) localStorage.setItem(k, v);
  for (const [k, v] of Object.entries(session)) sessionStorage.setItem(k, v);
  return null;
}

module.exports = { resetStorage };
