/* Shared helpers: escaping, file names, local-storage access, JSON and
   unwrapping an element. */

const HTML_ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
const UNSAFE_FILE_CHARS = /[\\/:*?"<>|\r\n\t]/g;
const SAFE_NAME_MAX = 60;

// The wait of a debounced save: `delay` after the latest change, but never
// past `maxWait` after the oldest unsaved one (`since`), so that steady work
// is stored while it goes on.
function debounceWait(since, delay, maxWait) {
  return Math.max(0, Math.min(delay, since + maxWait - Date.now()));
}

function escapeHtml(s) {
  return String(s == null ? '' : s).replace(/[&<>"']/g, (c) => HTML_ESCAPES[c]);
}

function escapeRegExp(s) {
  return String(s == null ? '' : s).replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

function safeName(s) {
  return cutAtGrapheme(String(s || '未命名').replace(UNSAFE_FILE_CHARS, '_'), SAFE_NAME_MAX);
}

// The longest head of `text` of at most `max` UTF-16 units that ends between
// two graphemes, so an emoji sequence or a letter with its marks is kept
// whole or left out. Web views without Intl.Segmenter (older Android) cut
// between code points; so does a single grapheme longer than `max`.
function cutAtGrapheme(text, max) {
  if (text.length <= max) return text;
  const end = typeof Intl !== 'undefined' && Intl.Segmenter ? lastGraphemeEnd(text, max) : 0;
  return text.slice(0, end || codePointEnd(text, max));
}

function lastGraphemeEnd(text, max) {
  let end = 0;
  for (const part of new Intl.Segmenter(undefined, { granularity: 'grapheme' }).segment(text)) {
    const next = part.index + part.segment.length;
    if (next > max) break;
    end = next;
  }
  return end;
}

// `max`, or one less where that would split a surrogate pair.
function codePointEnd(text, max) {
  const last = text.charCodeAt(max - 1);
  return last >= 0xD800 && last <= 0xDBFF ? max - 1 : max;
}

// Local storage may be missing or refuse access; reads then find nothing.
function readStorage(key) {
  try {
    return window.localStorage.getItem(key);
  } catch (e) {
    return null;
  }
}

function removeStorage(key) {
  try {
    window.localStorage.removeItem(key);
  } catch (e) {
    // Nothing to remove where storage cannot be reached.
  }
}

// Returns false when the value could not be stored.
function writeStorage(key, value) {
  try {
    window.localStorage.setItem(key, value);
    return true;
  } catch (e) {
    return false;
  }
}

// The parsed value, or undefined when the text is missing, empty or damaged.
function parseJson(text) {
  if (!text) return undefined;
  try {
    return JSON.parse(text);
  } catch (e) {
    return undefined;
  }
}

function readStoredJson(key) {
  return parseJson(readStorage(key));
}

// Puts the element's children in its place.
function unwrapElement(el) {
  while (el.firstChild) el.parentNode.insertBefore(el.firstChild, el);
  el.remove();
}
