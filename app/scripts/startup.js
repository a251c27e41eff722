/* Start-up, in this order: settings, notes (with the backup read), categories,
   mode and theme, the first render, then the listeners and the host object. */

const PERMISSION_PROMPT_DELAY_MS = 1200;

loadSettings();
loadFiles();
loadCategories();
renderCategoryBar();
applyMode();
applyTheme();
renderFileList();
updateEmptyState();
updateTrashViewUI();
maybeAutoSelectFirst();
watchSystemColorScheme();
setTimeout(npRequestPermissionIfNeeded, PERMISSION_PROMPT_DELAY_MS);
window.__notepad = npHostApi();
