// The selected picture in the body, its resize frame, the press that
// selects it, and the long-press and right-click menu. Pasted tables share
// the class media-block: they get the menu but never the frame or moving.
// None of this reacts in view mode or in multi-selection.

const MEDIA_LONG_PRESS_MS = 350;
const MEDIA_LONG_PRESS_SLOP_SQ = 36;
const MEDIA_MENU_MARGIN = 8;
const TRANSLATE_PATTERN = /translate\(\s*([-\d.]+)px\s*,\s*([-\d.]+)px\s*\)/;

let selectedMedia = null;
let menuTarget = null;
let suppressClick = false;
let longPressTimer = null;
let longPressFired = false;
let lpX = 0;
let lpY = 0;

const mediaResizer = document.getElementById('mediaResizer');
const mediaMenu = document.getElementById('mediaMenu');
const mediaDeleteBtn = document.getElementById('mediaDeleteBtn');
const editorArea = document.querySelector('.editor-area');

function mediaGesturesOn() {
  return editMode && !appRoot.classList.contains('selecting');
}

function isTable(m) {
  return m.nodeName === 'TABLE';
}

function selectMedia(el) {
  if (!el || !contentEditor.contains(el) || isTable(el)) return;
  selectedMedia = el;
  mediaResizer.classList.add('active');
  positionResizer();
  const img = el.querySelector('img');
  if (img && !img.complete) img.addEventListener('load', positionResizer, { once: true });
}

function deselectMedia() {
  selectedMedia = null;
  mediaResizer.classList.remove('active');
  mediaResizer.style.display = 'none';
}

function placeFrame(left, top, width, height) {
  const s = mediaResizer.style;
  s.left = left + 'px';
  s.top = top + 'px';
  s.width = width + 'px';
  s.height = height + 'px';
}

// A partly visible picture gets its whole frame; one out of sight none.
function positionResizer() {
  if (!selectedMedia) return;
  const r = selectedMedia.getBoundingClientRect();
  const area = editorArea.getBoundingClientRect();
  if (r.bottom < area.top || r.top > area.bottom || r.right < area.left || r.left > area.right) {
    mediaResizer.style.display = 'none';
    return;
  }
  mediaResizer.style.display = '';
  placeFrame(r.left, r.top, r.width, r.height);
}

function mediaBlockFromEvent(e) {
  const t = e.target;
  const fromTarget = t && typeof t.closest === 'function' ? t.closest('.media-block') : null;
  if (fromTarget && contentEditor.contains(fromTarget)) return fromTarget;
  const under = document.elementFromPoint(e.clientX, e.clientY);
  const fromPoint = under ? under.closest('.media-block') : null;
  return fromPoint && contentEditor.contains(fromPoint) ? fromPoint : null;
}

// The translate already written on a wrapper, 0, 0 when none.
function currentTranslate(el) {
  const m = TRANSLATE_PATTERN.exec(el.style.transform || '');
  return m ? { x: parseFloat(m[1]), y: parseFloat(m[2]) } : { x: 0, y: 0 };
}

// The wrapper's viewport rectangle as the flow places it, without its translate.
function naturalRect(el) {
  const transform = el.style.transform;
  el.style.transform = 'none';
  const r = el.getBoundingClientRect();
  el.style.transform = transform;
  return r;
}

function setBodySelectable(on) {
  document.body.style.userSelect = on ? '' : 'none';
  document.body.style.webkitUserSelect = on ? '' : 'none';
}

// The body write after a picture changed, as its own undo step.
function commitMediaChange() {
  writeCurrentBody();
  pushHistoryNow();
}

function cancelLongPress() {
  clearTimeout(longPressTimer);
  longPressTimer = null;
}

function openMediaMenu(m, x, y) {
  closePanels();
  deselectMedia();
  menuTarget = m;
  mediaMenu.classList.add('visible');
  const w = mediaMenu.offsetWidth;
  const h = mediaMenu.offsetHeight;
  const left = Math.max(MEDIA_MENU_MARGIN, Math.min(x, window.innerWidth - w - MEDIA_MENU_MARGIN));
  const top = Math.max(MEDIA_MENU_MARGIN, Math.min(y, window.innerHeight - h - MEDIA_MENU_MARGIN));
  mediaMenu.style.left = left + 'px';
  mediaMenu.style.top = top + 'px';
}

function closeMediaMenu() {
  mediaMenu.classList.remove('visible');
  menuTarget = null;
}

// The anchor is its own text node only until the note is stored and
// opened again, when it merges with the text after it.
function removeCaretAnchorAfter(m) {
  const next = m.nextSibling;
  if (!next || next.nodeType !== Node.TEXT_NODE || next.data.charAt(0) !== CARET_ANCHOR) return;
  if (next.data.length === 1) next.remove();
  else next.deleteData(0, 1);
}

function deleteMenuTarget(e) {
  e.preventDefault();
  e.stopPropagation();
  if (!editMode) {
    failureToast('当前为只读状态，无法删除图片');
    closeMediaMenu();
    return;
  }
  const m = menuTarget;
  if (!m) return;
  recordPendingTyping();
  removeCaretAnchorAfter(m);
  m.remove();
  closeMediaMenu();
  updateWordCount();
  commitMediaChange();
}

function onEditorClick(e) {
  if (suppressClick) {
    suppressClick = false;
    return;
  }
  if (longPressFired) {
    longPressFired = false;
    return;
  }
  if (!editMode) {
    deselectMedia();
    return;
  }
  const m = mediaBlockFromEvent(e);
  if (!m) deselectMedia();
  else if (!isTable(m)) selectMedia(m);
}

// A press on a picture selects it at once and may become a long press
// (the menu) or a move; a press on a table only a long press.
function onMediaPress(e) {
  if (!mediaGesturesOn()) return;
  if (e.pointerType === 'mouse' && e.button !== 0) return;
  longPressFired = false;
  const m = mediaBlockFromEvent(e);
  if (!m || (e.target.closest && e.target.closest('.rz-handle'))) return;
  e.preventDefault();
  selectMedia(m);
  lpX = e.clientX;
  lpY = e.clientY;
  cancelLongPress();
  longPressTimer = setTimeout(function () {
    longPressTimer = null;
    longPressFired = true;
    openMediaMenu(m, lpX, lpY);
  }, MEDIA_LONG_PRESS_MS);
  if (!isTable(m)) startMoveCandidate(m, e);
}

// Runs before the window's move listeners: a pending long press is
// dropped before a move step can start.
function onEditorPointerMove(e) {
  if (moveState && moveState.moved) {
    e.preventDefault();
    cancelLongPress();
    return;
  }
  if (longPressTimer === null) return;
  const dx = e.clientX - lpX;
  const dy = e.clientY - lpY;
  if (dx * dx + dy * dy > MEDIA_LONG_PRESS_SLOP_SQ) cancelLongPress();
}

function onEditorContextMenu(e) {
  if (!editMode) return;
  const m = mediaBlockFromEvent(e);
  if (!m || !mediaGesturesOn()) return;
  e.preventDefault();
  cancelLongPress();
  longPressFired = true;
  openMediaMenu(m, e.clientX, e.clientY);
}

function closeMenuOnOutsidePress(e) {
  if (mediaMenu.classList.contains('visible') && !mediaMenu.contains(e.target)) closeMediaMenu();
}

function onViewportChange() {
  positionResizer();
  closeMediaMenu();
}

contentEditor.addEventListener('click', onEditorClick);
contentEditor.addEventListener('pointerdown', onMediaPress);
// Text selection and focus start on the mouse press, which a cancelled
// pointer press does not stop in every engine.
contentEditor.addEventListener('mousedown', function (e) {
  if (mediaGesturesOn() && mediaBlockFromEvent(e)) e.preventDefault();
});
contentEditor.addEventListener('pointermove', onEditorPointerMove);
contentEditor.addEventListener('pointerup', cancelLongPress);
contentEditor.addEventListener('pointercancel', cancelLongPress);
contentEditor.addEventListener('contextmenu', onEditorContextMenu);
contentEditor.addEventListener('dragstart', function (e) {
  if (e.target.closest && e.target.closest('.media-block')) e.preventDefault();
});
mediaMenu.addEventListener('pointerdown', function (e) { e.stopPropagation(); });
mediaDeleteBtn.addEventListener('click', deleteMenuTarget);
document.addEventListener('pointerdown', closeMenuOnOutsidePress);
editorArea.addEventListener('scroll', onViewportChange);
window.addEventListener('resize', onViewportChange);
