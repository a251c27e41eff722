/* Start-up, in this order: settings and theme, then categories, mode and
   the sidebar's width, then the notes (drawn once, with the backup read
   started), then the listeners and the host object. The notes are read
   from the database first, after the theme: the page painted while it
   waits is already in its theme. */

const PERMISSION_PROMPT_DELAY_MS = 1200;

function startPage() {
  loadCategories();
  applyMode();
  restoreSidebarWidth();
  loadFiles();
  watchSystemColorScheme();
  setTimeout(npRequestPermissionIfNeeded, PERMISSION_PROMPT_DELAY_MS);
  window.__notepad = npHostApi();
}

loadSettings();
applyTheme();
loadStoredNotes().then(startPage);
