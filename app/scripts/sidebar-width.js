/* The sidebar's width in vw: dragged on the handle by mouse or pen at once,
   or by a touch held still for a moment on the handle or on the arrow of a
   shown sidebar; stored at the end of each drag and read at start-up. */

const SIDEBAR_WIDTH_KEY = 'notepad_sidebar_width';
const SIDEBAR_MIN_VW = 25;
const SIDEBAR_MAX_VW = 50;
const SIDEBAR_FALLBACK_VW = 33;
const WIDTH_LONG_PRESS_MS = 350;
const MOVE_CANCEL_PX = 10;
const WIDTH_KEY_STEP_VW = 2;

const resizeHandle = document.getElementById('resizeHandle');

function clampVw(vw) {
  if (typeof vw !== 'number' || isNaN(vw)) return SIDEBAR_FALLBACK_VW;
  return Math.min(SIDEBAR_MAX_VW, Math.max(SIDEBAR_MIN_VW, vw));
}

// The handle, a focusable separator, tells the width it sets.
function applyVw(vw) {
  appRoot.style.setProperty('--sidebar-w', clampVw(vw) + 'vw');
  resizeHandle.setAttribute('aria-valuenow', String(Math.round(clampVw(vw))));
}

function currentVw() {
  return clampVw(parseFloat(getComputedStyle(appRoot).getPropertyValue('--sidebar-w')));
}

// A stored width that is no number leaves the style sheet's default.
function restoreSidebarWidth() {
  const stored = readStorage(SIDEBAR_WIDTH_KEY);
  const vw = stored === null || stored.trim() === '' ? NaN : Number(stored);
  if (!isNaN(vw)) applyVw(vw);
}

function storeSidebarWidth() {
  const vw = currentVw();
  writeStorage(SIDEBAR_WIDTH_KEY, vw.toFixed(2));
}

function updateSidebarWidth(clientX) {
  applyVw((clientX - appRoot.getBoundingClientRect().left) / window.innerWidth * 100);
  positionResizer();
}

function newWidthDrag(el, onArrow) {
  return { el: el, onArrow: onArrow, dragging: false, pointerId: null, timer: null, startX: 0, startY: 0 };
}

function capturePointer(drag) {
  try {
    drag.el.setPointerCapture(drag.pointerId);
  } catch (e) {
    // Without capture the drag follows the pointer only while it is over the element.
  }
}

// Forgetting the pointer first makes the lostpointercapture that follows a no-op.
function releasePointer(drag) {
  const id = drag.pointerId;
  drag.pointerId = null;
  try {
    if (drag.el.hasPointerCapture(id)) drag.el.releasePointerCapture(id);
  } catch (e) {
    // Capture already gone.
  }
}

function cancelWidthTimer(drag) {
  clearTimeout(drag.timer);
  drag.timer = null;
}

function startWidthDrag(drag, clientX) {
  drag.dragging = true;
  appRoot.classList.add('resizing');
  updateSidebarWidth(clientX);
}

// The arrow resizes only under a touch, and only while the sidebar it sits
// on is shown; for mouse and pen it is just a button. A mouse drags with its
// main button only.
function acceptsWidthPress(drag, e) {
  if (!e.isPrimary || (e.pointerType === 'mouse' && e.button !== 0)) return false;
  if (!drag.onArrow) return true;
  return e.pointerType === 'touch' && isSidebarShown();
}

function pressWidthDrag(drag, e) {
  if (drag.onArrow) collapseClickSuppressed = false;
  if (!acceptsWidthPress(drag, e)) return;
  drag.pointerId = e.pointerId;
  drag.startX = e.clientX;
  drag.startY = e.clientY;
  capturePointer(drag);
  if (e.pointerType === 'touch') {
    drag.timer = setTimeout(function () {
      drag.timer = null;
      startWidthDrag(drag, drag.startX);
    }, WIDTH_LONG_PRESS_MS);
    return;
  }
  e.preventDefault();
  startWidthDrag(drag, e.clientX);
}

function isOwnPointer(drag, e) {
  return e.isPrimary && e.pointerId === drag.pointerId;
}

function moveWidthDrag(drag, e) {
  if (!isOwnPointer(drag, e)) return;
  if (drag.dragging) {
    e.preventDefault();
    updateSidebarWidth(e.clientX);
    return;
  }
  if (!drag.timer) return;
  if (Math.abs(e.clientX - drag.startX) > MOVE_CANCEL_PX || Math.abs(e.clientY - drag.startY) > MOVE_CANCEL_PX) {
    cancelWidthTimer(drag);
    releasePointer(drag);
    return;
  }
  // Still waiting: the page must not start scrolling, which would cancel the pointer.
  e.preventDefault();
}

function endWidthDrag(drag, e) {
  if (!isOwnPointer(drag, e)) return;
  cancelWidthTimer(drag);
  releasePointer(drag);
  if (!drag.dragging) return;
  drag.dragging = false;
  appRoot.classList.remove('resizing');
  storeSidebarWidth();
  if (drag.onArrow) collapseClickSuppressed = true;
}

function wireWidthDrag(drag) {
  drag.el.addEventListener('pointerdown', function (e) { pressWidthDrag(drag, e); });
  drag.el.addEventListener('pointermove', function (e) { moveWidthDrag(drag, e); });
  ['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function (type) {
    drag.el.addEventListener(type, function (e) { endWidthDrag(drag, e); });
  });
}

// From the keyboard: Left and Right narrow and widen the sidebar, Home and
// End take it to its limits; each change is stored, as a drag is.
function onWidthKey(e) {
  const steps = { ArrowLeft: currentVw() - WIDTH_KEY_STEP_VW, ArrowRight: currentVw() + WIDTH_KEY_STEP_VW,
    Home: SIDEBAR_MIN_VW, End: SIDEBAR_MAX_VW };
  if (!(e.key in steps) || e.altKey || e.ctrlKey || e.metaKey) return;
  e.preventDefault();
  applyVw(steps[e.key]);
  positionResizer();
  storeSidebarWidth();
}

resizeHandle.setAttribute('aria-valuemin', String(SIDEBAR_MIN_VW));
resizeHandle.setAttribute('aria-valuemax', String(SIDEBAR_MAX_VW));
resizeHandle.setAttribute('aria-valuenow', String(SIDEBAR_FALLBACK_VW));
resizeHandle.addEventListener('keydown', onWidthKey);
wireWidthDrag(newWidthDrag(resizeHandle, false));
wireWidthDrag(newWidthDrag(collapseBtn, true));
