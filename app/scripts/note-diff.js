/* Lines of a body as its reader sees them, and what differs between two
   bodies line by line: the note history lists each version by its first
   changed line and marks, in a version shown, the text that differs from
   the note as it is now. */

// Elements that stand on lines of their own.
const LINE_BLOCK_TAGS = new Set(['DIV', 'P', 'LI', 'UL', 'OL', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'BLOCKQUOTE',
  'PRE', 'TABLE', 'TR', 'TD', 'TH']);
// Past this many cells of the comparison table (lines times lines of the
// changed middle), the middle counts as changed whole.
const DIFF_CELLS_MAX = 4000000;

// The lines of the body under `root`, and each text node's place in them:
// { lines, pieces: [{ node, line, start }] }. A break ends a line; a block
// starts and ends one, unless the line is empty still.
function bodyLines(root) {
  const out = { lines: [''], pieces: [] };
  collectLines(root, out);
  return out;
}

function collectLines(node, out) {
  for (let child = node.firstChild; child; child = child.nextSibling) {
    if (child.nodeType === Node.TEXT_NODE) {
      const at = out.lines.length - 1;
      out.pieces.push({ node: child, line: at, start: out.lines[at].length });
      out.lines[at] += child.nodeValue;
    } else if (child.nodeName === 'BR') {
      out.lines.push('');
    } else if (child.nodeType === Node.ELEMENT_NODE) {
      const block = LINE_BLOCK_TAGS.has(child.nodeName);
      if (block) endLine(out);
      collectLines(child, out);
      if (block) endLine(out);
    }
  }
}

function endLine(out) {
  if (out.lines[out.lines.length - 1] !== '') out.lines.push('');
}

// The lines of a body's HTML, parsed in the inert document.
function htmlLines(html) {
  const box = inertDocument().createElement('div');
  box.innerHTML = html;
  return bodyLines(box).lines;
}

// Index pairs [i, j] of lines `a` and `b` hold in common, in order: a
// longest such sequence, or where the changed middle is too large to
// compare, their common start and end.
function commonLines(a, b) {
  let start = 0;
  while (start < a.length && start < b.length && a[start] === b[start]) start++;
  let endA = a.length;
  let endB = b.length;
  while (endA > start && endB > start && a[endA - 1] === b[endB - 1]) {
    endA--;
    endB--;
  }
  const pairs = [];
  for (let i = 0; i < start; i++) pairs.push([i, i]);
  middlePairs(a.slice(start, endA), b.slice(start, endB)).forEach(([i, j]) => pairs.push([start + i, start + j]));
  for (let k = 0; endA + k < a.length; k++) pairs.push([endA + k, endB + k]);
  return pairs;
}

// A longest common subsequence through the table of its suffixes' lengths.
function middlePairs(a, b) {
  const n = a.length;
  const m = b.length;
  if (!n || !m || n * m > DIFF_CELLS_MAX) return [];
  const width = m + 1;
  // Lengths fit: with n * m cells at most, the shorter side has 2000 lines.
  const table = new Uint16Array((n + 1) * width);
  for (let i = n - 1; i >= 0; i--) {
    for (let j = m - 1; j >= 0; j--) {
      table[i * width + j] = a[i] === b[j] ? table[(i + 1) * width + j + 1] + 1
        : Math.max(table[(i + 1) * width + j], table[i * width + j + 1]);
    }
  }
  const pairs = [];
  for (let i = 0, j = 0; i < n && j < m;) {
    if (a[i] === b[j]) pairs.push([i++, j++]);
    else if (table[(i + 1) * width + j] >= table[i * width + j + 1]) i++;
    else j++;
  }
  return pairs;
}

// Lines `a` and `b` compared: `marks`, per line of `a`, null where `b`
// holds it in the same place, else the [from, to) of its text that
// differs (where a run of changed lines stands against as many lines of
// `b`, what lies between each pair's common start and end, or the whole
// line where that is nothing: `b` only added to it; otherwise the whole
// line); `missing`, the indexes of the lines only `b` holds.
function compareLines(a, b) {
  const marks = new Array(a.length).fill(null);
  const missing = [];
  let i = 0;
  let j = 0;
  commonLines(a, b).concat([[a.length, b.length]]).forEach(([pi, pj]) => {
    const paired = pi - i === pj - j;
    for (let k = 0; i + k < pi; k++) marks[i + k] = paired ? differingPart(a[i + k], b[j + k]) : [0, a[i + k].length];
    for (let k = paired ? pi - i : 0; j + k < pj; k++) missing.push(j + k);
    i = pi + 1;
    j = pj + 1;
  });
  return { marks: marks, missing: missing };
}

function differingPart(x, y) {
  let from = 0;
  while (from < x.length && from < y.length && x[from] === y[from]) from++;
  let back = 0;
  while (back < x.length - from && back < y.length - from && x[x.length - 1 - back] === y[y.length - 1 - back]) back++;
  return from < x.length - back ? [from, x.length - back] : [0, x.length];
}

// A line as a reader tells it apart: without the editor's caret anchors
// and the spaces around it.
function meaningfulLine(line) {
  return line.replace(/\u200B/g, '').trim();
}

// The first line `a` changed against `b`: { line } for a line of `a`
// that `b` lacks or holds otherwise, { removed } for one only `b` holds,
// null when their lines are alike.
function firstChangedLine(a, b) {
  const compared = compareLines(a, b);
  const at = compared.marks.findIndex((m, i) => m && meaningfulLine(a[i]));
  if (at >= 0) return { line: meaningfulLine(a[at]) };
  const gone = compared.missing.find((j) => meaningfulLine(b[j]));
  return gone === undefined ? null : { removed: meaningfulLine(b[gone]) };
}

// Wraps the text of `found` (from bodyLines) that `marks` (from
// compareLines) mark in <mark class="history-diff">; returns how many
// marks it made.
function markChangedText(found, marks) {
  let made = 0;
  for (let p = found.pieces.length - 1; p >= 0; p--) {
    const piece = found.pieces[p];
    const range = marks[piece.line];
    if (!range) continue;
    const length = piece.node.nodeValue.length;
    const from = Math.max(0, range[0] - piece.start);
    const to = Math.min(length, range[1] - piece.start);
    if (from >= to) continue;
    wrapTextPart(piece.node, from, to);
    made++;
  }
  return made;
}

function wrapTextPart(text, from, to) {
  if (to < text.nodeValue.length) text.splitText(to);
  const part = from > 0 ? text.splitText(from) : text;
  const mark = part.ownerDocument.createElement('mark');
  mark.className = 'history-diff';
  part.parentNode.insertBefore(mark, part);
  mark.appendChild(part);
}
