// Pictures from the keyboard, in edit mode: the picture beside the caret
// (or the one the selection holds) grows or shrinks a step with Alt+Shift+
// Right or Left, its aspect kept, within the sizes the pointer's frame
// allows, and shows its frame as a picture chosen with the pointer does.
// Each step is its own undo step. Deleting, cutting and pasting a picture
// are the editor's own keys.

const MEDIA_KEY_SCALE = 1.1;
const MEDIA_KEY_STEPS = { ArrowRight: MEDIA_KEY_SCALE, ArrowLeft: 1 / MEDIA_KEY_SCALE };

function isPictureBlock(node) {
  return !!node && node.nodeType === 1 && node.classList.contains('media-block') && !isTable(node);
}

// A text node that holds nothing a reader sees: the caret's anchor beside a
// block, or white space between blocks.
function isBlankText(node) {
  return !!node && node.nodeType === 3 && !node.data.replace(/[\u200B\s]/g, '');
}

// The sibling of `node` in direction `step` (-1 before, 1 after), passing
// over blank text.
function visibleSibling(node, step) {
  let n = node;
  do {
    n = step < 0 ? n.previousSibling : n.nextSibling;
  } while (isBlankText(n));
  return n;
}

function unlessBlank(node, step) {
  return isBlankText(node) ? visibleSibling(node, step) : node;
}

// The nodes just before and just after a collapsed caret, blank text passed.
function nodesBesideCaret(r) {
  const c = r.startContainer;
  const o = r.startOffset;
  if (c.nodeType !== 3) return [unlessBlank(c.childNodes[o - 1], -1), unlessBlank(c.childNodes[o], 1)];
  const before = c.data.slice(0, o).replace(/\u200B/g, '');
  const after = c.data.slice(o).replace(/\u200B/g, '');
  return [before ? null : visibleSibling(c, -1), after ? null : visibleSibling(c, 1)];
}

// The one picture a selection holds, or the one beside the caret.
function pictureAtCaret() {
  const r = selectionRangeInEditor();
  if (!r) return null;
  if (!r.collapsed) {
    const held = Array.from(contentEditor.querySelectorAll('.media-block')).filter(function (m) {
      return isPictureBlock(m) && r.intersectsNode(m);
    });
    return held.length === 1 ? held[0] : null;
  }
  const inside = r.startContainer.nodeType === 1 ? r.startContainer.closest('.media-block') : null;
  if (isPictureBlock(inside)) return inside;
  return nodesBesideCaret(r).find(isPictureBlock) || null;
}

// As the pointer's frame: the picture stops at the body's right edge.
function widthToBodyEdge(el) {
  return contentEditor.getBoundingClientRect().right - el.getBoundingClientRect().left;
}

// Hundredths of a pixel, so that steps back and forth keep the aspect.
function roundedPx(value) {
  return Math.round(value * 100) / 100;
}

// The size as written, which layout would round: a picture never resized
// has none, and is as large as it is shown.
function pictureSize(el) {
  const width = parseFloat(el.style.width);
  const height = parseFloat(el.style.height);
  if (width > 0 && height > 0) return { width: width, height: height };
  return el.getBoundingClientRect();
}

function scalePicture(el, factor) {
  const shown = pictureSize(el);
  if (!shown.width || !shown.height) return;
  const width = Math.max(MEDIA_MIN_W, Math.min(widthToBodyEdge(el), shown.width * factor));
  el.style.width = roundedPx(width) + 'px';
  el.style.height = roundedPx(Math.max(MEDIA_MIN_H, width * shown.height / shown.width)) + 'px';
  commitMediaChange();
}

function onPictureKey(e) {
  if (!e.altKey || !e.shiftKey || e.ctrlKey || e.metaKey || !(e.key in MEDIA_KEY_STEPS)) return;
  if (!mediaGesturesOn()) return;
  const picture = pictureAtCaret();
  if (!picture) return;
  e.preventDefault();
  recordPendingTyping();
  scalePicture(picture, MEDIA_KEY_STEPS[e.key]);
  selectMedia(picture);
}

contentEditor.addEventListener('keydown', onPictureKey);
