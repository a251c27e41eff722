/* The arrow on the sidebar's edge and the phone drawer. The arrow collapses
   the sidebar from 601px and opens or closes the drawer up to 600px (the
   same root class, sidebar-collapsed, means both). A tap on the part of the
   note left beside an open drawer closes it; for a moment after, clicks are
   swallowed, because the note slides back under the finger and a toolbar
   button arriving there must not take a stray click. These listeners are
   the page's first on the document, so they see every click first. */

const SIDEBAR_COLLAPSED_KEY = 'notepad_sidebar_collapsed';
const PHONE_QUERY = '(max-width: 600px)';
const DRAWER_CLICK_LOCK_MS = 350;
// The slide takes 0.25 s; the picture frame is placed again once it is over.
const SIDEBAR_SETTLE_MS = 320;

const collapseBtn = document.getElementById('collapseBtn');

let drawerClickLock = 0;
// Set when a width drag on the arrow ends, so the click of that release
// does not also toggle; a new press on the arrow clears it.
let collapseClickSuppressed = false;

function isPhoneScreen() {
  return typeof window.matchMedia === 'function' && window.matchMedia(PHONE_QUERY).matches;
}

function isSidebarShown() {
  return appRoot.classList.contains('sidebar-collapsed') === isPhoneScreen();
}

function followSidebarChange() {
  positionResizer();
  setTimeout(positionResizer, SIDEBAR_SETTLE_MS);
}

function onCollapseClick(e) {
  if (collapseClickSuppressed) {
    collapseClickSuppressed = false;
    return;
  }
  e.stopPropagation();
  const collapsed = appRoot.classList.toggle('sidebar-collapsed');
  writeStorage(SIDEBAR_COLLAPSED_KEY, collapsed ? '1' : '0');
  followSidebarChange();
}

function swallowEvent(e) {
  e.preventDefault();
  e.stopPropagation();
}

function isClickLocked() {
  return Date.now() < drawerClickLock && isPhoneScreen();
}

function isTapBesideDrawer(e) {
  const t = e.target;
  return appRoot.classList.contains('sidebar-collapsed') && isPhoneScreen() &&
    !!t && typeof t.closest === 'function' && !!t.closest('.editor-wrapper');
}

function closeDrawer() {
  appRoot.classList.remove('sidebar-collapsed');
  drawerClickLock = Date.now() + DRAWER_CLICK_LOCK_MS;
  writeStorage(SIDEBAR_COLLAPSED_KEY, '0');
  closePanels();
  followSidebarChange();
}

function onDocumentClick(e) {
  if (isClickLocked()) {
    swallowEvent(e);
    return;
  }
  if (!isTapBesideDrawer(e)) return;
  swallowEvent(e);
  closeDrawer();
}

// A press beside the open drawer only closes it: no focus and no caret in the note.
function onDocumentMouseDown(e) {
  if (isClickLocked() || isTapBesideDrawer(e)) e.preventDefault();
}

// The arrow tells whether the sidebar shows; a sidebar folded away or a
// closed drawer also leaves the keyboard's reach.
function markSidebarShown() {
  const shown = isSidebarShown();
  collapseBtn.setAttribute('aria-expanded', String(shown));
  document.getElementById('sidebar').inert = !shown;
}

document.addEventListener('click', onDocumentClick, true);
document.addEventListener('dblclick', (e) => {
  if (isClickLocked()) swallowEvent(e);
}, true);
document.addEventListener('mousedown', onDocumentMouseDown, true);
collapseBtn.addEventListener('click', onCollapseClick);
