// In-note find marks: every hit is a mark.search-hit that exists on screen
// only and is never stored.

let hitEls = [];
let currentHit = -1;

const searchCount = document.getElementById('searchCount');

// Replaces each search mark under root by its text and merges the pieces.
function unwrapSearchMarks(root) {
  root.querySelectorAll('mark.search-hit').forEach(function (m) {
    m.parentNode.replaceChild(document.createTextNode(m.textContent), m);
  });
  root.normalize();
}

function clearSearchMarks() {
  unwrapSearchMarks(contentEditor);
  hitEls = [];
  currentHit = -1;
  searchCount.textContent = '0/0';
}
