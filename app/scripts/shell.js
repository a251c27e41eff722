/* Page-wide keys, the Back gesture, saving when the page goes away, and the
   automatic opening of the first note. */

const BACK_STATE = { page: 'notepad' };

function maybeAutoSelectFirst() {
  const first = settings.autoSelectFirst ? files.find((f) => !f.trashed) : null;
  if (first) {
    loadFile(first.id);
    return;
  }
  setCurrentFileId(null);
  updateEmptyState();
}

function onEscapeKey(e) {
  if (e.key !== 'Escape') return;
  if (selectionMode) {
    exitSelectionMode();
    return;
  }
  deselectMedia();
}

function pushBackEntry() {
  try {
    history.pushState(BACK_STATE, '');
  } catch (e) {
    // Without a history entry the next Back simply leaves the page.
  }
}

// Back closes what is open first; with nothing open it leaves the page.
function onBackNavigation() {
  if (selectionMode) {
    exitSelectionMode();
    pushBackEntry();
  } else if (anyPanelOpen()) {
    closePanels();
    clearSearchMarks();
    pushBackEntry();
  }
}

// Resolves once the backup writes have been answered and the note
// history holds the edit session so far.
function saveBeforeLeaving() {
  let written;
  try {
    saveCurrentIfEditing();
    keepEditSession();
  } finally {
    written = Promise.all([npFlushExternal(), notesDbWritten, historySettled()]).then(() => {});
  }
  return written;
}

document.addEventListener('keydown', onEscapeKey);
try {
  history.pushState(BACK_STATE, '');
  window.addEventListener('popstate', onBackNavigation);
} catch (e) {
  // No history interface: no Back handling.
}
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'hidden') saveBeforeLeaving();
});
window.addEventListener('beforeunload', saveBeforeLeaving);
