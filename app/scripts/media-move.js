// Moving a picture by dragging its body. The position is a translate on
// the wrapper, so the note text is never laid out again while it moves;
// the frame follows once per animation frame from the computed place,
// without reading the layout back.

const MEDIA_MOVE_THRESHOLD_SQ = 25;

let moveState = null;
let moveRAF = 0;

function startMoveCandidate(m, e) {
  const offset = currentTranslate(m);
  moveState = {
    el: m,
    startX: e.clientX,
    startY: e.clientY,
    moved: false,
    offsetX: offset.x,
    offsetY: offset.y,
    baseRect: naturalRect(m),
    area: null,
    left: 0,
    top: 0,
  };
  window.addEventListener('pointermove', onMoveStep);
  window.addEventListener('pointerup', onMoveEnd);
  window.addEventListener('pointercancel', onMoveEnd);
}

function beginMove() {
  const s = moveState;
  s.moved = true;
  recordPendingTyping();
  s.area = editorArea.getBoundingClientRect();
  setBodySelectable(false);
  cancelLongPress();
  longPressFired = false;
  if (!selectedMedia) {
    selectedMedia = s.el;
    mediaResizer.classList.add('active');
  }
  s.el.classList.add('dragging');
}

// The wanted place, kept inside the visible part of the note.
function clampedMove(s, dx, dy) {
  const b = s.baseRect;
  const left = Math.max(s.area.left, Math.min(b.left + s.offsetX + dx, s.area.right - b.width));
  const top = Math.max(s.area.top, Math.min(b.top + s.offsetY + dy, s.area.bottom - b.height));
  return { left: left, top: top };
}

function onMoveStep(e) {
  const s = moveState;
  const dx = e.clientX - s.startX;
  const dy = e.clientY - s.startY;
  if (!s.moved) {
    if (dx * dx + dy * dy <= MEDIA_MOVE_THRESHOLD_SQ) return;
    beginMove();
  }
  e.preventDefault();
  const at = clampedMove(s, dx, dy);
  s.left = at.left;
  s.top = at.top;
  s.el.style.transform = 'translate(' + (at.left - s.baseRect.left) + 'px,' + (at.top - s.baseRect.top) + 'px)';
  cancelAnimationFrame(moveRAF);
  moveRAF = requestAnimationFrame(function () {
    mediaResizer.style.display = '';
    placeFrame(s.left, s.top, s.baseRect.width, s.baseRect.height);
  });
}

function onMoveEnd() {
  const s = moveState;
  if (!s) return;
  cancelAnimationFrame(moveRAF);
  window.removeEventListener('pointermove', onMoveStep);
  window.removeEventListener('pointerup', onMoveEnd);
  window.removeEventListener('pointercancel', onMoveEnd);
  setBodySelectable(true);
  if (s.moved) {
    s.el.classList.remove('dragging');
    commitMediaChange();
    selectMedia(s.el);
  }
  moveState = null;
  // Only the click that belongs to this press is swallowed.
  suppressClick = true;
  setTimeout(function () { suppressClick = false; }, 0);
}
