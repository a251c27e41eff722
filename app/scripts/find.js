// In-note find and replace. Every hit is a mark.search-hit that exists on
// screen only: the body write, the undo snapshots and so the backup all
// take the body without marks.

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

// Gathered before any node is replaced, so new marks do not disturb the walk.
function editorTextNodes() {
  const walker = document.createTreeWalker(contentEditor, NodeFilter.SHOW_TEXT);
  const nodes = [];
  for (let n = walker.nextNode(); n; n = walker.nextNode()) nodes.push(n);
  return nodes;
}

function markOccurrences(node, occurrences) {
  const text = node.data;
  const frag = document.createDocumentFragment();
  let at = 0;
  occurrences.forEach(function (o) {
    if (o[0] > at) frag.appendChild(document.createTextNode(text.slice(at, o[0])));
    const mark = document.createElement('mark');
    mark.className = 'search-hit';
    mark.textContent = text.slice(o[0], o[1]);
    frag.appendChild(mark);
    hitEls.push(mark);
    at = o[1];
  });
  if (at < text.length) frag.appendChild(document.createTextNode(text.slice(at)));
  node.parentNode.replaceChild(frag, node);
}

function doSearch() {
  clearSearchMarks();
  const term = searchTerm();
  if (!searchPanelOpen() || !term) return;
  const termLower = term.toLowerCase();
  editorTextNodes().forEach(function (node) {
    if (!node.data) return;
    const occurrences = findOccurrences(node.data, termLower);
    if (occurrences.length) markOccurrences(node, occurrences);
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
  hitEls.forEach(function (m, i) { m.classList.toggle('search-hit-current', i === currentHit); });
  const current = hitEls[currentHit];
  if (current) {
    try {
      current.scrollIntoView({ block: 'center', behavior: 'smooth' });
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

// The node's text with every occurrence replaced literally: no character
// of the replacement has a special meaning.
function replacedText(text, occurrences, replacement) {
  let out = '';
  let at = 0;
  occurrences.forEach(function (o) {
    out += text.slice(at, o[0]) + replacement;
    at = o[1];
  });
  return out + text.slice(at);
}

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
  editorTextNodes().forEach(function (node) {
    const occurrences = findOccurrences(node.data, termLower);
    if (!occurrences.length) return;
    node.data = replacedText(node.data, occurrences, replacement);
    parents.add(node.parentNode);
    total += occurrences.length;
  });
  normalizeEach(parents);
  if (!total) {
    toast('未找到可替换的内容');
    return;
  }
  writeCurrentBody();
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
