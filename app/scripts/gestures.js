// What a press on a note row means: a tap opens the note (or toggles it while
// selecting), a long press readies the row for dragging (drag.js), and the
// context menu starts selecting. Mouse, pen and touch are treated alike.
//
// One pointer is followed at a time, for all rows: a render may reuse the
// pressed row or replace it while the pointer is down, so the press is kept
// here rather than on the row, moves and releases are heard on the document,
// and whatever the press set on its row is taken off that row when it ends.
//
// Touch users have no right button, and the platforms' own long-press menus
// cannot be relied on: headless Chromium sends none, and WebKitGTK's and
// desktop Chromium's come at about 500 ms or only at the release, after the
// row's own long press has claimed the press and the menu guard drops them.
// So a touch or pen long press released without dragging selects the note.

const LONG_PRESS_MS = 450;
const MOVE_TOLERANCE = 12;
const SCROLL_CANCEL = 24;
const ROW_CLICK_DEDUP_MS = 600;
const ROW_MENU_GUARD_MS = 700;
const ROW_VIBRATE_MS = 28;
// Pointer ids of presses followed through touch and mouse events, apart
// from the numbers Pointer Events give.
const ROW_TOUCH_POINTER = 'touch';
const ROW_MOUSE_POINTER = 'mouse';
const ROWS_USE_POINTER_EVENTS = typeof window.PointerEvent === 'function';

// When a pointer release on a row or a long press was last handled. It must
// outlive the rows: the click that follows a release often lands on a row
// built since.
let LAST_POINTER_HANDLED_AT = 0;
// The followed press: { row, id, pointerId, kind, startX, startY, moved, longPressed, timer };
// `kind` is the pointer type: 'mouse', 'pen' or 'touch'.
let rowPress = null;
// A touch press acted on its release: its touchend must not let the browser
// add mouse events and a click (WebKitGTK turns an unhandled tap into a click).
let rowTouchActed = false;

function tapRow(id) {
  if (selectionMode) toggleSelect(id);
  else loadFile(id);
}

function vibrateLongPress() {
  try {
    if (navigator.vibrate) navigator.vibrate(ROW_VIBRATE_MS);
  } catch (e) {
    // Not every device can.
  }
}

function holdingRow() {
  return !!rowPress && (dragState.active || dragState.pendingId === rowPress.id);
}

function pressRow(row, f, p) {
  if (p.button > 0) return;
  if (rowPress) {
    if (rowPress.pointerId !== p.id) return;
    // The same pointer pressing again: its release never reached the page.
    cancelRowPress();
  }
  rowPress = {
    row: row, id: f.id, pointerId: p.id, kind: p.kind,
    startX: p.x, startY: p.y, moved: false, longPressed: false, timer: null,
  };
  // Without capture a pointer leaving the row would feed its moves elsewhere.
  if (typeof p.id === 'number') {
    try {
      row.setPointerCapture(p.id);
    } catch (e) {
      // Moves are heard on the document anyway.
    }
  }
  // touch-action counts only if set before the gesture starts; otherwise the
  // list takes a selecting finger's drag for a scroll.
  if (selectionMode) row.style.touchAction = 'none';
  rowPress.timer = setTimeout(rowLongPressFired, LONG_PRESS_MS);
}

function rowLongPressFired() {
  const press = rowPress;
  press.timer = null;
  press.longPressed = true;
  // Set now: what the press does may rebuild the list before its release.
  LAST_POINTER_HANDLED_AT = Date.now();
  vibrateLongPress();
  if (!searchKeyword.trim()) makeDragReady(press.row, press.id);
}

function stopRowLongPressTimer(press) {
  if (press.timer === null) return;
  clearTimeout(press.timer);
  press.timer = null;
}

function moveRowPress(p, e) {
  const press = rowPress;
  if (!press || press.pointerId !== p.id) return;
  const dx = Math.abs(p.x - press.startX);
  const dy = Math.abs(p.y - press.startY);
  if (dx > MOVE_TOLERANCE || dy > MOVE_TOLERANCE) press.moved = true;
  // Only a clear slide cancels a long press; fingers always jitter a little.
  if (dx > SCROLL_CANCEL || dy > SCROLL_CANCEL) stopRowLongPressTimer(press);
  if (!dragState.active && press.moved && dragState.pendingId === press.id && !searchKeyword.trim()) {
    stopRowLongPressTimer(press);
    beginRowDrag(press.row, p);
  }
  if (dragState.active) updateRowDrag(p);
  if (holdingRow() && e.cancelable) e.preventDefault();
}

// Leaves no empty style attribute behind: a reused row must look as if new.
// (Chromium keeps the attribute unless it is read before it is removed.)
function clearRowTouchAction(row) {
  row.style.removeProperty('touch-action');
  if (!row.getAttribute('style')) row.removeAttribute('style');
}

// Stops following the press and takes off its row what it put there.
function endRowPress(press) {
  stopRowLongPressTimer(press);
  clearRowTouchAction(press.row);
  if (typeof press.pointerId === 'number') {
    try {
      press.row.releasePointerCapture(press.pointerId);
    } catch (e) {
      // Already released.
    }
  }
  rowPress = null;
}

// Returns whether the release did something.
function releaseRowPress(p) {
  const press = rowPress;
  if (!press || press.pointerId !== p.id) return false;
  const wasTiming = press.timer !== null;
  endRowPress(press);
  // Also when nothing happens: the click that follows a long press or a drag
  // must not count as a tap.
  LAST_POINTER_HANDLED_AT = Date.now();
  const acted = rowReleaseAction(press, wasTiming);
  if (press.kind === 'touch' && acted) rowTouchActed = true;
  return acted;
}

function rowReleaseAction(press, wasTiming) {
  if (dragState.active) {
    dropRowDrag();
    return true;
  }
  clearDragReady(press.row);
  if (press.longPressed) {
    if (press.kind !== 'mouse' && !selectionMode) enterSelectionMode(press.id);
    return true;
  }
  if (press.moved || !wasTiming) return false;
  tapRow(press.id);
  return true;
}

// The browser took the gesture, or the user called it off: nothing happens
// and the order of the notes stays as it was.
function cancelRowPress() {
  const press = rowPress;
  if (!press) return;
  endRowPress(press);
  if (dragState.active) cancelRowDrag();
  else clearDragReady(press.row);
}

// For platforms whose pointer events give no usable tap.
function clickRow(id) {
  if (Date.now() - LAST_POINTER_HANDLED_AT < ROW_CLICK_DEDUP_MS || rowPress) return;
  tapRow(id);
}

function contextMenuRow(e, id) {
  e.preventDefault();
  // A long press or release just handled this gesture; acting again would
  // undo what it did.
  if (Date.now() - LAST_POINTER_HANDLED_AT < ROW_MENU_GUARD_MS || selectionMode) return;
  // The menu answers a press still timing: its long press must not follow.
  if (rowPress) {
    stopRowLongPressTimer(rowPress);
    rowPress.longPressed = true;
  }
  enterSelectionMode(id);
}

function pointerPressPoint(e) {
  const kind = e.pointerType === 'mouse' || e.pointerType === 'pen' ? e.pointerType : 'touch';
  return { id: e.pointerId, kind: kind, x: e.clientX, y: e.clientY, button: e.button };
}

function mousePressPoint(e) {
  return { id: ROW_MOUSE_POINTER, kind: 'mouse', x: e.clientX, y: e.clientY, button: e.button };
}

function touchPressPoint(t) {
  return { id: ROW_TOUCH_POINTER, kind: 'touch', x: t.clientX, y: t.clientY, button: 0 };
}

function rowFollowsTouchEvents() {
  return !!rowPress && rowPress.pointerId === ROW_TOUCH_POINTER;
}

// Touch events serve where touches give no pointer events (WebKitGTK up to
// 2.50, browsers without Pointer Events); where they do, the pointer press
// came first and is followed instead.
function attachRowTouchEvents(item, f) {
  item.addEventListener('touchstart', function (e) {
    if (!rowPress && e.touches.length === 1) pressRow(item, f, touchPressPoint(e.changedTouches[0]));
  }, { passive: true });
  // Not passive: a held or dragged row must keep the list from scrolling.
  item.addEventListener('touchmove', function (e) {
    if (rowFollowsTouchEvents() && e.touches.length) moveRowPress(touchPressPoint(e.touches[0]), e);
    else if (holdingRow() && e.cancelable) e.preventDefault();
  }, { passive: false });
  item.addEventListener('touchend', function (e) {
    if (rowFollowsTouchEvents()) releaseRowPress(touchPressPoint(e.changedTouches[0]));
    if (rowTouchActed && e.cancelable) e.preventDefault();
    rowTouchActed = false;
  });
  item.addEventListener('touchcancel', function () {
    if (rowFollowsTouchEvents()) cancelRowPress();
  });
}

function attachItemEvents(item, f) {
  if (ROWS_USE_POINTER_EVENTS) {
    item.addEventListener('pointerdown', function (e) { pressRow(item, f, pointerPressPoint(e)); });
  } else {
    item.addEventListener('mousedown', function (e) { pressRow(item, f, mousePressPoint(e)); });
  }
  attachRowTouchEvents(item, f);
  item.addEventListener('click', function () { clickRow(f.id); });
  item.addEventListener('contextmenu', function (e) { contextMenuRow(e, f.id); });
}

if (ROWS_USE_POINTER_EVENTS) {
  document.addEventListener('pointermove', function (e) { moveRowPress(pointerPressPoint(e), e); });
  document.addEventListener('pointerup', function (e) { releaseRowPress(pointerPressPoint(e)); });
  document.addEventListener('pointercancel', function (e) {
    if (rowPress && rowPress.pointerId === e.pointerId) cancelRowPress();
  });
} else {
  document.addEventListener('mousemove', function (e) { moveRowPress(mousePressPoint(e), e); });
  document.addEventListener('mouseup', function (e) { releaseRowPress(mousePressPoint(e)); });
}
// Escape drops a held or dragged row before it can end selection mode.
window.addEventListener('keydown', function (e) {
  if (e.key !== 'Escape' || !holdingRow()) return;
  e.preventDefault();
  e.stopPropagation();
  cancelRowPress();
}, true);
window.addEventListener('blur', cancelRowPress);
