// Resizing the selected picture by the eight handles of its frame. Corner
// handles keep the aspect ratio with the opposite corner fixed; edge
// handles move one edge. While the handle is dragged the picture is only
// transformed (scaled from its laid-out box), so the note text is not laid
// out again on every frame; the release writes the size into the flow.

const MEDIA_MIN_W = 24;
const MEDIA_MIN_H = 20;

let resizeState = null;

function startResize(e) {
  if (!editMode || !selectedMedia) return;
  e.preventDefault();
  e.stopPropagation();
  recordPendingTyping();
  const el = selectedMedia;
  const dir = e.currentTarget.getAttribute('data-dir');
  // The place is expressed by the translate alone, so an old margin is not counted twice.
  el.style.marginLeft = '0px';
  el.style.marginTop = '0px';
  const nat = naturalRect(el);
  const shown = el.getBoundingClientRect();
  resizeState = {
    el: el,
    dir: dir,
    startX: e.clientX,
    startY: e.clientY,
    natLeft: nat.left,
    natTop: nat.top,
    natWidth: nat.width,
    natHeight: nat.height,
    startRect: shown,
    aspect: shown.height ? shown.width / shown.height : 1,
    isCorner: dir.length === 2,
    limits: contentEditor.getBoundingClientRect(),
    rect: null,
  };
  el.classList.add('dragging');
  el.style.transformOrigin = '0 0';
  setBodySelectable(false);
  window.addEventListener('pointermove', onResizeStep);
  window.addEventListener('pointerup', onResizeEnd);
  window.addEventListener('pointercancel', onResizeEnd);
  try {
    e.currentTarget.setPointerCapture(e.pointerId);
  } catch (err) {
    // Window listeners still follow the pointer.
  }
}

// Aspect kept; only the horizontal movement counts; the frame stops at the
// edge of the content and never gets narrower than the minimum.
function cornerRect(s, dx) {
  const sr = s.startRect;
  const west = s.dir.indexOf('w') >= 0;
  const north = s.dir.indexOf('n') >= 0;
  const fixedX = west ? sr.right : sr.left;
  const fixedY = north ? sr.bottom : sr.top;
  let scale = (sr.width + (west ? -dx : dx)) / sr.width;
  const availW = west ? fixedX - s.limits.left : s.limits.right - fixedX;
  const availH = north ? fixedY - s.limits.top : s.limits.bottom - fixedY;
  const maxScale = Math.min(availW / sr.width, availH / sr.height);
  if (maxScale > 0 && maxScale < scale) scale = maxScale;
  let w = sr.width * scale;
  let h = sr.height * scale;
  if (w < MEDIA_MIN_W) {
    w = MEDIA_MIN_W;
    h = MEDIA_MIN_W / s.aspect;
  }
  const left = west ? fixedX - w : fixedX;
  const top = north ? fixedY - h : fixedY;
  return { left: left, top: top, right: left + w, bottom: top + h };
}

// One edge moves; the other three stay; the aspect ratio may change.
function edgeRect(s, dx, dy) {
  const sr = s.startRect;
  const lim = s.limits;
  const r = { left: sr.left, top: sr.top, right: sr.right, bottom: sr.bottom };
  if (s.dir === 'e') r.right = Math.min(lim.right, Math.max(r.left + MEDIA_MIN_W, r.right + dx));
  if (s.dir === 'w') r.left = Math.max(lim.left, Math.min(r.right - MEDIA_MIN_W, r.left + dx));
  if (s.dir === 's') r.bottom = Math.min(lim.bottom, Math.max(r.top + MEDIA_MIN_H, r.bottom + dy));
  if (s.dir === 'n') r.top = Math.max(lim.top, Math.min(r.bottom - MEDIA_MIN_H, r.top + dy));
  return r;
}

function resizedRect(s, dx, dy) {
  const r = s.isCorner ? cornerRect(s, dx) : edgeRect(s, dx, dy);
  return {
    left: r.left,
    top: r.top,
    width: Math.max(MEDIA_MIN_W, r.right - r.left),
    height: Math.max(MEDIA_MIN_H, r.bottom - r.top),
  };
}

function translateTo(s, r) {
  return 'translate(' + (r.left - s.natLeft) + 'px,' + (r.top - s.natTop) + 'px)';
}

function onResizeStep(e) {
  const s = resizeState;
  const r = resizedRect(s, e.clientX - s.startX, e.clientY - s.startY);
  s.rect = r;
  s.el.style.transform = translateTo(s, r) +
    ' scale(' + r.width / s.natWidth + ',' + r.height / s.natHeight + ')';
  mediaResizer.style.display = '';
  placeFrame(r.left, r.top, r.width, r.height);
}

function onResizeEnd() {
  const s = resizeState;
  if (!s) return;
  resizeState = null;
  setBodySelectable(true);
  window.removeEventListener('pointermove', onResizeStep);
  window.removeEventListener('pointerup', onResizeEnd);
  window.removeEventListener('pointercancel', onResizeEnd);
  const el = s.el;
  el.classList.remove('dragging');
  el.style.removeProperty('transform-origin');
  if (s.rect) {
    el.style.width = s.rect.width + 'px';
    el.style.height = s.rect.height + 'px';
    el.style.transform = translateTo(s, s.rect);
  }
  positionResizer();
  if (getCurrentFile() && s.rect) commitMediaChange();
}

mediaResizer.querySelectorAll('.rz-handle').forEach(function (h) {
  h.addEventListener('pointerdown', startResize);
});
