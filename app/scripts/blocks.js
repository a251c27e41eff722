// The paragraphs of the body: which element is the caret's block, the
// splitting of bare lines into blocks, and lists built or undone by hand.

const BLOCK_TAGS = ['P', 'H1', 'H2', 'H3', 'DIV', 'LI', 'UL', 'OL'];
const BLOCK_SELECTOR = 'p, h1, h2, h3, div, li, ul, ol';

function isBlockElement(node) {
  return node.nodeType === Node.ELEMENT_NODE && BLOCK_TAGS.indexOf(node.nodeName) >= 0;
}

// The nearest block at or above `node`, below the editor, or null.
function blockAround(node) {
  let el = node && node.nodeType === Node.TEXT_NODE ? node.parentNode : node;
  for (; el && el !== contentEditor && contentEditor.contains(el); el = el.parentNode) {
    if (isBlockElement(el)) return el;
  }
  return null;
}

function getBlockElement() {
  const sel = window.getSelection();
  if (!sel || !sel.rangeCount) return null;
  return blockAround(sel.getRangeAt(0).startContainer);
}

// A selection boundary kept as nodes rather than as a Range: moving nodes
// makes the browser rewrite a range's boundaries. A boundary between the
// editor's own children is kept as the child after it (null: the end).
function recordBoundary(container, offset) {
  if (container === contentEditor) return { before: contentEditor.childNodes[offset] || null };
  return { node: container, offset: offset };
}

function boundaryPoint(b, range, setter) {
  if (b.node) {
    range[setter](b.node, b.offset);
  } else if (b.before) {
    range[setter](b.before.parentNode, Array.prototype.indexOf.call(b.before.parentNode.childNodes, b.before));
  } else {
    const last = contentEditor.lastChild;
    range[setter](last, last.childNodes.length);
  }
}

function recordSelection() {
  const r = selectionRangeInEditor();
  if (!r) return null;
  return {
    start: recordBoundary(r.startContainer, r.startOffset),
    end: recordBoundary(r.endContainer, r.endOffset),
    collapsed: r.collapsed,
  };
}

function restoreRecordedSelection(rec) {
  if (!rec || (rec.start.node && !contentEditor.contains(rec.start.node))) return;
  try {
    const r = document.createRange();
    boundaryPoint(rec.start, r, 'setStart');
    if (rec.collapsed) r.collapse(true);
    else boundaryPoint(rec.end, r, 'setEnd');
    selectOnly(r);
    savedRange = r.cloneRange();
  } catch (e) {
    // The selection stays as the browser left it.
  }
}

// Bare text with line breaks has no blocks; one block per line lets a
// heading or a list take in the caret's line alone.
function ensureBlockWrapper() {
  const nodes = Array.prototype.slice.call(contentEditor.childNodes);
  if (nodes.some(isBlockElement)) return;
  if (!contentEditor.textContent.replace(/\u200B/g, '').trim()) return;
  const rec = recordSelection();
  const lines = [];
  let line = document.createElement('div');
  nodes.forEach(function (node) {
    line.appendChild(node);
    if (node.nodeName !== 'BR') return;
    lines.push(line);
    line = document.createElement('div');
  });
  if (line.firstChild) lines.push(line);
  lines.forEach(function (div) { contentEditor.appendChild(div); });
  restoreRecordedSelection(rec);
}

// Every list of the note becomes plain lines: each item a div, in place.
// Inner lists come later in document order and so are undone first.
function unwrapAllLists() {
  const lists = Array.prototype.slice.call(contentEditor.querySelectorAll('ul, ol'));
  for (let i = lists.length - 1; i >= 0; i--) {
    const list = lists[i];
    const items = list.querySelectorAll('li');
    for (let j = items.length - 1; j >= 0; j--) {
      const div = document.createElement('div');
      while (items[j].firstChild) div.appendChild(items[j].firstChild);
      items[j].replaceWith(div);
    }
    while (list.firstChild) list.parentNode.insertBefore(list.firstChild, list);
    list.remove();
  }
}

// A list of one item made of the caret's top-level block, for an engine
// that refuses the list command.
function buildListByHand(ordered) {
  const sel = window.getSelection();
  if (!sel.rangeCount) return;
  let top = sel.getRangeAt(0).startContainer;
  if (top.nodeType === Node.TEXT_NODE) top = top.parentNode;
  while (top && top.parentNode !== contentEditor) top = top.parentNode;
  if (!top || top.nodeName === 'UL' || top.nodeName === 'OL') return;
  const list = document.createElement(ordered ? 'ol' : 'ul');
  const item = document.createElement('li');
  while (top.firstChild) item.appendChild(top.firstChild);
  list.appendChild(item);
  top.replaceWith(list);
}
