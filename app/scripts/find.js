// In-note find and replace. Every hit is one mark.search-hit per piece of
// text it spans, and exists on screen only: the body write, the undo
// snapshots and so the backup all take the body without marks.

let hitEls = [];
let currentHit = -1;

const searchCount = document.getElementById('searchCount');
const findInput = document.getElementById('findInput');
const replaceInput = document.getElementById('replaceInput');
const prevBtn = document.getElementById('prevBtn');
const nextBtn = document.getElementById('nextBtn');
const searchCloseBtn = document.getElementById('searchCloseBtn');
const replaceAllBtn = document.getElementById('replaceAllBtn');

// Merges adjacent text nodes and drops empty ones, only where something
// changed: normalising the whole note costs a walk over all of it.
function normalizeEach(parents) {
  parents.forEach(function (p) { p.normalize(); });
}

// Replaces each search mark under root by its text and merges the pieces.
function unwrapSearchMarks(root) {
  const parents = new Set();
  root.querySelectorAll('mark.search-hit').forEach(function (m) {
    parents.add(m.parentNode);
    m.parentNode.replaceChild(document.createTextNode(m.textContent), m);
  });
  normalizeEach(parents);
}

function clearSearchMarks() {
  unwrapSearchMarks(contentEditor);
  hitEls = [];
  currentHit = -1;
  searchCount.textContent = '0/0';
}

function searchTerm() {
  return findInput.value.trim();
}

function searchPanelOpen() {
  return searchPanel.classList.contains('visible');
}

// The lower-cased text and, when lower-casing changed its length (a few
// letters such as U+0130 become two code units), the index in `text` of
// each code unit of the lower-cased one.
function lowerCaseWithMap(text) {
  const lower = text.toLowerCase();
  if (lower.length === text.length) return { lower: lower, map: null };
  const map = [];
  let out = '';
  for (let i = 0; i < text.length;) {
    const ch = String.fromCodePoint(text.codePointAt(i));
    const low = ch.toLowerCase();
    for (let k = 0; k < low.length; k++) map.push(i);
    out += low;
    i += ch.length;
  }
  map.push(text.length);
  return { lower: out, map: map };
}

// The occurrences of the lower-cased term in `text`, ignoring letter case,
// left to right without overlapping, as [start, end) pairs of `text`.
function findOccurrences(text, termLower) {
  const folded = lowerCaseWithMap(text);
  const found = [];
  let from = folded.lower.indexOf(termLower);
  while (from >= 0) {
    const to = from + termLower.length;
    if (!folded.map) {
      found.push([from, to]);
    } else if (folded.map[to] !== folded.map[to - 1] && (from === 0 || folded.map[from] !== folded.map[from - 1])) {
      // Only whole letters count: half of a letter that lower-cased into two is no match.
      found.push([folded.map[from], folded.map[to]]);
    }
    from = folded.lower.indexOf(termLower, to);
  }
  return found;
}

// Elements that end one piece of running text: blocks, table parts, line
// breaks and pictures. Between them a block's text may lie in any number of
// adjacent text nodes (an input method's commit, a paste, a recoloured
// line, a picture deleted mid-word), and a term is found across them.
const TEXT_RUN_BREAKS = new Set(BLOCK_TAGS.concat(['H4', 'H5', 'H6', 'BLOCKQUOTE', 'PRE', 'TABLE', 'CAPTION',
  'THEAD', 'TBODY', 'TFOOT', 'TR', 'TD', 'TH', 'BR', 'IMG', 'HR']));

function runBreakAround(node) {
  let el = node.parentNode;
  while (el !== contentEditor && !TEXT_RUN_BREAKS.has(el.nodeName)) el = el.parentNode;
  return el;
}

// The body's running text, gathered before any node is replaced so that new
// marks do not disturb the walk: each run is its text nodes, where each
// starts in the run's text, and the text itself.
function editorTextRuns() {
  const walker = document.createTreeWalker(contentEditor, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
  const runs = [];
  let run = null;
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    if (n.nodeType === Node.ELEMENT_NODE) {
      if (TEXT_RUN_BREAKS.has(n.nodeName)) run = null;
      continue;
    }
    if (!n.data) continue;
    const around = runBreakAround(n);
    if (!run || run.around !== around) {
      run = { around: around, nodes: [], starts: [], text: '' };
      runs.push(run);
    }
    run.nodes.push(n);
    run.starts.push(run.text.length);
    run.text += n.data;
  }
  return runs;
}

// The run's occurrences cut at its text nodes: per node, the pieces
// [start, end, occurrence index] in that node's own text.
function piecesByNode(run, occurrences) {
  const byNode = new Map();
  let k = 0;
  occurrences.forEach(function (o, index) {
    while (run.starts[k] + run.nodes[k].data.length <= o[0]) k++;
    for (let i = k; i < run.nodes.length && run.starts[i] < o[1]; i++) {
      const from = Math.max(o[0], run.starts[i]) - run.starts[i];
      const to = Math.min(o[1], run.starts[i] + run.nodes[i].data.length) - run.starts[i];
      if (!byNode.has(run.nodes[i])) byNode.set(run.nodes[i], []);
      byNode.get(run.nodes[i]).push([from, to, index]);
    }
  });
  return byNode;
}

// Replaces the text node by its text with each piece in a mark; a piece's
// mark joins the hit of its occurrence (`hits`, by occurrence index).
function markPieces(node, pieces, hits) {
  const text = node.data;
  const frag = document.createDocumentFragment();
  let at = 0;
  pieces.forEach(function (p) {
    if (p[0] > at) frag.appendChild(document.createTextNode(text.slice(at, p[0])));
    const mark = document.createElement('mark');
    mark.className = 'search-hit';
    mark.textContent = text.slice(p[0], p[1]);
    frag.appendChild(mark);
    hits[p[2]].push(mark);
    at = p[1];
  });
  if (at < text.length) frag.appendChild(document.createTextNode(text.slice(at)));
  node.parentNode.replaceChild(frag, node);
}

// Every hit is the list of its marks: one, or one per piece of text it spans.
function doSearch() {
  clearSearchMarks();
  const term = searchTerm();
  if (!searchPanelOpen() || !term) return;
  const termLower = term.toLowerCase();
  editorTextRuns().forEach(function (run) {
    const occurrences = findOccurrences(run.text, termLower);
    if (!occurrences.length) return;
    const hits = occurrences.map(function () { return []; });
    piecesByNode(run, occurrences).forEach(function (pieces, node) { markPieces(node, pieces, hits); });
    hits.forEach(function (marks) { hitEls.push(marks); });
  });
  if (hitEls.length) {
    currentHit = 0;
    updateHitView();
  } else {
    updateHitView();
    toast('未找到「' + term + '」');
  }
}

function updateHitView() {
  hitEls.forEach(function (marks, i) {
    marks.forEach(function (m) { m.classList.toggle('search-hit-current', i === currentHit); });
  });
  const current = hitEls[currentHit];
  if (current) {
    try {
      current[0].scrollIntoView({ block: 'center', behavior: 'smooth' });
    } catch (e) {
      // The hit stays where it is on screen.
    }
  }
  searchCount.textContent = current ? (currentHit + 1) + '/' + hitEls.length : '0/0';
}

function goToHit(delta) {
  if (!hitEls.length) return;
  currentHit = (currentHit + delta + hitEls.length) % hitEls.length;
  updateHitView();
}

// The node's text with each piece replaced literally (no character of the
// replacement has a special meaning): an occurrence's first piece takes the
// replacement, the rest of it goes.
function replacedText(text, pieces, replacement, replaced) {
  let out = '';
  let at = 0;
  pieces.forEach(function (p) {
    out += text.slice(at, p[0]) + (replaced.has(p[2]) ? '' : replacement);
    replaced.add(p[2]);
    at = p[1];
  });
  return out + text.slice(at);
}

// One undo step of its own: typing before it is recorded first, so undo
// gives back the text just before the replacement.
function replaceAll() {
  const term = searchTerm();
  if (!term) {
    toast('请输入要查找的内容');
    return;
  }
  clearSearchMarks();
  const termLower = term.toLowerCase();
  const replacement = replaceInput.value;
  let total = 0;
  const parents = new Set();
  editorTextRuns().forEach(function (run) {
    const occurrences = findOccurrences(run.text, termLower);
    if (!occurrences.length) return;
    if (!total) recordPendingTyping();
    const replaced = new Set();
    piecesByNode(run, occurrences).forEach(function (pieces, node) {
      node.data = replacedText(node.data, pieces, replacement, replaced);
      parents.add(node.parentNode);
    });
    total += occurrences.length;
  });
  normalizeEach(parents);
  if (!total) {
    toast('未找到可替换的内容');
    return;
  }
  commitFormatting();
  updateWordCount();
  doSearch();
  toast('已替换 ' + total + ' 处');
}

// Opens the panel without focusing the find field, so a touch screen shows
// no keyboard until the field is tapped; closing it takes the marks away.
function toggleSearchPanel() {
  const wasOpen = searchPanelOpen();
  closePanels();
  if (wasOpen) {
    clearSearchMarks();
    return;
  }
  searchPanel.classList.add('visible');
  searchToolBtn.classList.add('active');
  doSearch();
}

function closeSearchPanel() {
  closePanels();
  clearSearchMarks();
}

// Enter steps forward and Shift+Enter back, as do the arrow keys; a key
// that ends an input method's composition is the composition's own.
function onFindKey(e) {
  if (e.isComposing) return;
  let delta = 0;
  if (e.key === 'Enter') delta = e.shiftKey ? -1 : 1;
  else if (e.key === 'ArrowDown') delta = 1;
  else if (e.key === 'ArrowUp') delta = -1;
  if (!delta) return;
  e.preventDefault();
  goToHit(delta);
}

searchToolBtn.addEventListener('click', toggleSearchPanel);
searchCloseBtn.addEventListener('click', closeSearchPanel);
findInput.addEventListener('input', doSearch);
findInput.addEventListener('keydown', onFindKey);
replaceInput.addEventListener('keydown', function (e) {
  if (e.key !== 'Enter' || e.isComposing) return;
  e.preventDefault();
  replaceAll();
});
prevBtn.addEventListener('click', function () { goToHit(-1); });
nextBtn.addEventListener('click', function () { goToHit(1); });
replaceAllBtn.addEventListener('click', replaceAll);
