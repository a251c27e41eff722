/* Start-up, in this order: settings, notes (with the backup read), categories,
   mode, theme and the sidebar's width, the first render, then the listeners and the host object.
   A list that lives in the database is read from it first. */

const PERMISSION_PROMPT_DELAY_MS = 1200;

function startPage() {
  loadSettings();
  loadFiles();
  loadCategories();
  renderCategoryBar();
  applyMode();
  applyTheme();
  restoreSidebarWidth();
  renderFileList();
  updateEmptyState();
  updateTrashViewUI();
  maybeAutoSelectFirst();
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
