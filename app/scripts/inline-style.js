// Typeface, size and colour as inline-styled spans of the page's own
// making. The browser's editing commands are not used for these: they
// take seconds on a long selection, write different markup in WebKit and
// Chromium, and at a caret keep the style only until the panel takes the
// focus away.
//
// A selection is styled as runs, one per block it touches, each kept as
// plain nodes and offsets. Range objects are avoided on this road: the
// engine updates every live range on every change of the document, which
// made styling a long note quadratic.

const EMBEDDED_CONTENT = 'img, br, table';
// A table cell holds its own runs, like a block: a span never reaches from
// one cell into the next, which would tear the row apart.
const RUN_CELLS = ['TD', 'TH', 'CAPTION'];
// Text between a table's rows or cells (white space of pasted markup) has
// no place for a span.
const TABLE_PARTS = ['TABLE', 'THEAD', 'TBODY', 'TFOOT', 'TR', 'COLGROUP'];

function visibleLength(text) {
  return text.replace(/\u200B/g, '').length;
}

// The first text node at or after the boundary point (container, offset),
// or null; `walker` walks the editor's text nodes.
function textAtOrAfter(walker, container, offset) {
  if (container.nodeType === Node.TEXT_NODE) return container;
  let node = container.childNodes[offset];
  if (!node) {
    // Past the container's last child: skip its whole subtree.
    node = container;
    while (node.lastChild) node = node.lastChild;
    walker.currentNode = node;
    return walker.nextNode();
  }
  if (node.nodeType === Node.TEXT_NODE) return node;
  walker.currentNode = node;
  return walker.nextNode();
}

// The selected text as runs that each stay inside one block or table
// cell, in document order. A run: { sc, so, ec, eo } (start and end text node and offset)
// and `chars`, the number of visible characters it holds.
function inlineRunsOf(range) {
  const walker = document.createTreeWalker(contentEditor, NodeFilter.SHOW_TEXT);
  const first = textAtOrAfter(walker, range.startContainer, range.startOffset);
  const endText = range.endContainer.nodeType === Node.TEXT_NODE;
  const stop = endText ? null : textAtOrAfter(walker, range.endContainer, range.endOffset);
  const runs = [];
  let current = null;
  walker.currentNode = first || contentEditor;
  for (let t = first; t && t !== stop; t = walker.nextNode()) {
    const start = t === range.startContainer ? range.startOffset : 0;
    const end = t === range.endContainer ? range.endOffset : t.length;
    if (start < end && TABLE_PARTS.indexOf(t.parentNode.nodeName) < 0) {
      // Text nodes come in document order, so a nested block's text always
      // ends the run of the block around it.
      const block = runContainer(t);
      if (!current || current.block !== block) {
        current = { block: block, sc: t, so: start, chars: 0 };
        runs.push(current);
      }
      current.ec = t;
      current.eo = end;
      current.chars += visibleLength(t.data.slice(start, end));
    }
    if (endText && t === range.endContainer) break;
  }
  return runs;
}

// The block or table cell a text node's run belongs to.
function runContainer(text) {
  for (let el = text.parentNode; el && el !== contentEditor; el = el.parentNode) {
    if (isBlockElement(el) || RUN_CELLS.indexOf(el.nodeName) >= 0) return el;
  }
  return contentEditor;
}

function commonAncestor(a, b) {
  const seen = new Set();
  for (let n = a; n; n = n.parentNode) seen.add(n);
  for (let n = b; n; n = n.parentNode) if (seen.has(n)) return n;
  return null;
}

function rangeOfRun(run) {
  const r = document.createRange();
  r.setStart(run.sc, run.so);
  r.setEnd(run.ec, run.eo);
  return r;
}

// Whether the run is the whole of `el`'s visible contents.
function runFills(run, el) {
  if (visibleLength(el.textContent) !== run.chars) return false;
  const embedded = el.querySelectorAll(EMBEDDED_CONTENT);
  if (!embedded.length) return true;
  const r = rangeOfRun(run);
  return Array.prototype.every.call(embedded, function (node) { return r.intersectsNode(node); });
}

// The styled span whose whole contents the run is, if any: a slider drag,
// A+ or A− repeated, a second colour, or the same text styled again. It
// takes the new value instead of a new span inside it.
function styledSpanFilledBy(run) {
  let node = commonAncestor(run.sc, run.ec);
  if (node.nodeType !== Node.ELEMENT_NODE) node = node.parentNode;
  for (; node && node !== contentEditor && !isBlockElement(node) && RUN_CELLS.indexOf(node.nodeName) < 0;
    node = node.parentNode) {
    if (node.nodeName === 'SPAN' && node.hasAttribute('style')) return runFills(run, node) ? node : null;
  }
  return null;
}

// Values of the property inside a newly styled span give way to the new
// one: a span left with no styling of its own is dissolved.
function clearStyleProperty(root, prop) {
  root.querySelectorAll('[style]').forEach(function (el) {
    if (!el.style.getPropertyValue(prop)) return;
    el.style.removeProperty(prop);
    if (el.getAttribute('style') !== '') return;
    el.removeAttribute('style');
    if (el.nodeName === 'SPAN' && !el.attributes.length) unwrapElement(el);
  });
}

function styledSpan(prop, value) {
  const span = document.createElement('span');
  span.style.setProperty(prop, value);
  return span;
}

// Moves the run into the span. The common run, between text nodes of one
// parent, moves its nodes as they are; any other is extracted.
function wrapRun(run, span) {
  if (run.sc.parentNode !== run.ec.parentNode) {
    const r = rangeOfRun(run);
    span.appendChild(r.extractContents());
    r.insertNode(span);
    return;
  }
  let last = run.ec;
  let endOffset = run.eo;
  const first = run.so > 0 ? run.sc.splitText(run.so) : run.sc;
  if (last === run.sc && first !== run.sc) {
    last = first;
    endOffset -= run.so;
  }
  if (endOffset < last.length) last.splitText(endOffset);
  first.parentNode.insertBefore(span, first);
  for (let node = first, next; ; node = next) {
    next = node.nextSibling;
    span.appendChild(node);
    if (node === last) break;
  }
}

// Styles one run and returns its span: `template`, an empty span styled
// with the property, is copied (cheaper than styling thousands anew).
function styleRun(run, prop, value, template) {
  const reused = styledSpanFilledBy(run);
  if (reused) {
    clearStyleProperty(reused, prop);
    reused.style.setProperty(prop, value);
    return reused;
  }
  const span = template.cloneNode(false);
  wrapRun(run, span);
  clearStyleProperty(span, prop);
  return span;
}

// At a caret (or over a selection without text): a span at the range.
// Engines move a caret out of an empty inline element, so a span made at a
// caret holds an anchor that keeps the next typing inside it.
function styleWithoutText(range, prop, value) {
  const atCaret = range.collapsed;
  let span = null;
  if (atCaret) {
    const el = range.startContainer.nodeType === Node.TEXT_NODE ? range.startContainer.parentNode : range.startContainer;
    const onlyAnchor = el.nodeName === 'SPAN' && el.hasAttribute('style') && !visibleLength(el.textContent) &&
      !el.querySelector(EMBEDDED_CONTENT);
    if (onlyAnchor) span = el;
  }
  if (span) {
    span.style.setProperty(prop, value);
  } else {
    span = styledSpan(prop, value);
    const contents = range.extractContents();
    span.appendChild(contents.firstChild ? contents : document.createTextNode(CARET_ANCHOR));
    range.insertNode(span);
    clearStyleProperty(span, prop);
  }
  if (atCaret) return caretAtEndOf(span);
  const after = document.createRange();
  after.selectNodeContents(span);
  return after;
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

// Styles the range and returns the range to select afterwards. Runs are
// styled last first, so each leaves the nodes of the runs before it alone.
function styleRange(range, prop, value) {
  const runs = range.collapsed ? [] : inlineRunsOf(range);
  if (!runs.length) return styleWithoutText(range, prop, value);
  const template = styledSpan(prop, value);
  const spans = [];
  for (let i = runs.length - 1; i >= 0; i--) spans.push(styleRun(runs[i], prop, value, template));
  const after = document.createRange();
  after.setStart(spans[spans.length - 1], 0);
  after.setEnd(spans[0], spans[0].childNodes.length);
  return after;
}

// Styles the recorded selection and stores the body; false when there is
// no selection at all. No editing command is involved, so the editor
// keeps its editability (read-only under the panel, where setting a long
// selection costs the engine far less). The window's selection is set
// once, at the end: each setting lays the note out again.
function styleRecordedSelection(prop, value) {
  recordPendingTyping();
  const target = formatTargetRange();
  if (!target) return false;
  window.getSelection().removeAllRanges();
  const after = styleRange(target, prop, value);
  selectOnly(after);
  savedRange = after.cloneRange();
  formatRange = after.cloneRange();
  writeCurrentBody();
  return true;
}

function applyInlineStyle(prop, value) {
  if (styleRecordedSelection(prop, value)) pushHistoryNow();
}
