// The sidebar search's index: per note record, its display name and the
// plain text of its body, both lower-cased. An entry is made when a drawn
// row or a search first needs it, or ahead in idle slices once the search
// box has the focus, and stays valid while the record holds the very
// strings it was made from. Each entry also remembers a keyword its text
// lacks: a keyword containing that one cannot be in it either, so every
// keystroke that extends the search skips the notes the last one left out.

// Per note record: { title, content, name, display, lower, miss }.
const listNames = new WeakMap();
// Per note record: { content, lower, miss }.
const listBodies = new WeakMap();

// Idle slices give way to input when the engine can tell; elsewhere a
// slice of this length runs between the page's other tasks.
const INDEX_SLICE_MS = 6;
let indexWarming = false;

function nameEntry(f) {
  const hit = listNames.get(f);
  if (hit && hit.title === f.title && hit.content === f.content && hit.name === f.name) return hit;
  const display = displayName(f);
  const entry = { title: f.title, content: f.content, name: f.name, display: display, lower: display.toLowerCase(), miss: null };
  listNames.set(f, entry);
  return entry;
}

function bodyEntry(f) {
  const hit = listBodies.get(f);
  if (hit && hit.content === f.content) return hit;
  const entry = { content: f.content, lower: htmlToText(f.content).toLowerCase(), miss: null };
  listBodies.set(f, entry);
  return entry;
}

function entryHas(entry, keyword) {
  if (entry.miss !== null && keyword.indexOf(entry.miss) !== -1) return false;
  if (entry.lower.indexOf(keyword) !== -1) return true;
  entry.miss = keyword;
  return false;
}

// The name holds `keyword`, or in simple mode (`searchBody`) the body does.
function passesSearch(f, keyword, searchBody) {
  if (!keyword) return true;
  if (entryHas(nameEntry(f), keyword)) return true;
  return searchBody && entryHas(bodyEntry(f), keyword);
}

function displayNameOf(f) {
  return nameEntry(f).display;
}

// Calls `slice(deadline)` when the page is idle; `deadline()` tells the
// milliseconds left of the slice.
function whenIdle(slice) {
  if (typeof window.requestIdleCallback === 'function') {
    window.requestIdleCallback(function (idle) { slice(function () { return idle.timeRemaining(); }); });
    return;
  }
  setTimeout(function () {
    const end = performance.now() + INDEX_SLICE_MS;
    slice(function () { return end - performance.now(); });
  }, 0);
}

// Fills the index ahead of a search, a few notes at a time: the names, and
// in simple mode the bodies too.
function warmListIndex() {
  if (indexWarming) return;
  indexWarming = true;
  let next = 0;
  const slice = function (timeLeft) {
    const list = files;
    const bodies = settings.mode === 'simple';
    while (next < list.length && timeLeft() > 0) {
      nameEntry(list[next]);
      if (bodies) bodyEntry(list[next]);
      next++;
    }
    if (next < list.length) whenIdle(slice);
    else indexWarming = false;
  };
  whenIdle(slice);
}
