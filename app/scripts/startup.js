/* Start-up, in this order: settings, categories, mode, theme and the
   sidebar's width, then the notes (drawn once, with the backup read
   started), then the listeners and the host object. A list that lives in
   the database is read from it first. */

const PERMISSION_PROMPT_DELAY_MS = 1200;

function startPage() {
  loadSettings();
  loadCategories();
  applyMode();
  applyTheme();
  restoreSidebarWidth();
  loadFiles();
  watchSystemColorScheme();
  setTimeout(npRequestPermissionIfNeeded, PERMISSION_PROMPT_DELAY_MS);
  prepareBodyBlobs();
  window.__notepad = npHostApi();
}

if (notesInDb) {
  loadNotesDbText(STORAGE_KEY).then(startPage);
} else {
  startPage();
}
