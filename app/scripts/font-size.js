// The font panel's size controls and the sized spans they make.

const FONT_SIZE_MIN = 8;
const FONT_SIZE_MAX = 48;
const FONT_SIZE_STEP = 2;
const SIMPLE_SIZE_FALLBACK_PX = 17;

const fontSizeSlider = document.getElementById('fontSizeSlider');

// Nothing but empty text (or a caret anchor) between the two boundaries.
function holdsNothing(range) {
  if (range.collapsed) return true;
  return range.toString().replace(/\u200B/g, '') === '' && !range.cloneContents().querySelector('img, br, table');
}

// Whether `range` takes in all of `el`'s contents and nothing outside it.
function coversContentsOf(range, el) {
  if (!el.contains(range.startContainer) || !el.contains(range.endContainer)) return false;
  const before = document.createRange();
  before.setStart(el, 0);
  before.setEnd(range.startContainer, range.startOffset);
  const after = document.createRange();
  after.setStart(range.endContainer, range.endOffset);
  after.setEnd(el, el.childNodes.length);
  return holdsNothing(before) && holdsNothing(after);
}

// The sized span whose whole contents `range` is, if any: a slider drag,
// A+ or A− repeated, or the same text sized again. It gets the new size
// instead of a new span inside it.
function sizedSpanFilledBy(range) {
  let node = range.commonAncestorContainer;
  if (node.nodeType !== Node.ELEMENT_NODE) node = node.parentNode;
  for (; node && node !== contentEditor && !isBlockElement(node); node = node.parentNode) {
    if (node.nodeName === 'SPAN' && node.style.fontSize) return coversContentsOf(range, node) ? node : null;
  }
  return null;
}

// Sizes inside a newly sized run give way to the new size: a span left
// with no styling of its own is dissolved into its contents.
function clearFontSizes(root) {
  root.querySelectorAll('[style]').forEach(function (el) {
    if (!el.style.fontSize) return;
    el.style.removeProperty('font-size');
    if (el.getAttribute('style') !== '') return;
    el.removeAttribute('style');
    if (el.nodeName === 'SPAN' && !el.attributes.length) unwrapElement(el);
  });
}

// Sizes one inline run (a range inside one block) and returns its span.
function sizeRun(range, px) {
  const size = px + 'px';
  const reused = sizedSpanFilledBy(range);
  if (reused) {
    reused.style.fontSize = size;
    return reused;
  }
  const span = document.createElement('span');
  span.style.fontSize = size;
  const contents = range.extractContents();
  clearFontSizes(contents);
  // Engines move a caret out of an empty inline element, so the span made
  // at a caret holds an anchor that keeps the next typing inside it.
  span.appendChild(contents.firstChild ? contents : document.createTextNode(CARET_ANCHOR));
  range.insertNode(span);
  return span;
}

// A caret at the end of the span's contents, after its anchor.
function caretAtEndOf(span) {
  const r = document.createRange();
  const last = span.lastChild;
  if (last && last.nodeType === Node.TEXT_NODE) r.setStart(last, last.length);
  else r.setStart(span, span.childNodes.length);
  r.collapse(true);
  return r;
}

// The selected text split into runs that each stay inside one block, last
// run first, so that sizing one run leaves the boundaries of the others
// where they were. A span wrapped around several blocks would break the
// lines apart.
function inlineRunsOf(range) {
  const runs = [];
  let root = range.commonAncestorContainer;
  if (root.nodeType === Node.TEXT_NODE) root = root.parentNode;
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  let current = null;
  for (let t = walker.nextNode(); t; t = walker.nextNode()) {
    if (!range.intersectsNode(t)) continue;
    const start = t === range.startContainer ? range.startOffset : 0;
    const end = t === range.endContainer ? range.endOffset : t.length;
    if (start >= end) continue;
    // Text nodes come in document order, so a nested block's text always
    // ends the run of the block around it.
    const block = t.parentNode.closest(BLOCK_SELECTOR);
    if (current && current.block === block) {
      current.range.setEnd(t, end);
    } else {
      current = { block: block, range: document.createRange() };
      current.range.setStart(t, start);
      current.range.setEnd(t, end);
      runs.push(current);
    }
  }
  return runs.map(function (run) { return run.range; }).reverse();
}

// Sizes the selection (or, at a caret, makes an empty sized span for the
// text typed next) and returns the range to select afterwards.
function sizeSelection(range, px) {
  // Read first: inserting the span widens a collapsed range over it.
  const atCaret = range.collapsed;
  const runs = atCaret ? [] : inlineRunsOf(range);
  if (!runs.length) {
    const span = sizeRun(range, px);
    if (atCaret) return caretAtEndOf(span);
    const after = document.createRange();
    after.selectNodeContents(span);
    return after;
  }
  const spans = runs.map(function (run) { return sizeRun(run, px); });
  const after = document.createRange();
  after.setStart(spans[spans.length - 1], 0);
  after.setEnd(spans[0], spans[0].childNodes.length);
  return after;
}

// Sizes the recorded selection and stores the body; false when the window
// has no selection at all.
function resizeSelection(px) {
  recordTypingBeforeFormat();
  const applied = withEditableEditor(function () {
    restoreSelection();
    const sel = window.getSelection();
    if (!sel.rangeCount) return false;
    const after = sizeSelection(sel.getRangeAt(0), px);
    selectOnly(after);
    savedRange = after.cloneRange();
    contentEditor.focus();
    saveSelection();
    captureFormatRange();
    return true;
  });
  if (applied) writeCurrentBody();
  return applied;
}

function applyFontSize(px) {
  if (resizeSelection(px)) pushHistoryNow();
}

function stepFontSize(action) {
  const value = parseInt(fontSizeSlider.value, 10);
  const px = action === 'increase' ? Math.min(FONT_SIZE_MAX, value + FONT_SIZE_STEP)
    : Math.max(FONT_SIZE_MIN, value - FONT_SIZE_STEP);
  fontSizeSlider.value = String(px);
  applyFontSize(px);
}

// A drag is one undo step, taken at the release: a step per pixel would
// fill the history with one drag and push out every earlier change.
fontSizeSlider.addEventListener('input', function () {
  resizeSelection(parseInt(fontSizeSlider.value, 10));
});
fontSizeSlider.addEventListener('change', pushHistoryNow);
document.querySelectorAll('#fontSizeRowStandard .size-btn').forEach(function (btn) {
  btn.addEventListener('click', function () { stepFontSize(btn.getAttribute('data-size-action')); });
});
document.querySelectorAll('#fontSizeRowSimple .size-opt').forEach(function (btn) {
  btn.addEventListener('click', function () {
    markOnly('#fontSizeRowSimple .size-opt', btn);
    applyFontSize(SIZES[btn.getAttribute('data-size')] || SIMPLE_SIZE_FALLBACK_PX);
  });
});
