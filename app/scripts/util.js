/* Shared helpers: escaping, file names, local-storage access and the
   cleaning of HTML that comes from outside the page. */

const HTML_ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
const UNSAFE_FILE_CHARS = /[\\/:*?"<>|\r\n\t]/g;
const SAFE_NAME_MAX = 60;
const UNSAFE_ELEMENTS = 'script, iframe, object, embed, link, meta, base';
// Beyond those: a style element restyles the whole page, not just its note;
// frames and applets load other documents; SVG animations can set a link's
// target to a script URL after cleaning has looked at it.
const HOSTILE_ELEMENTS = 'style, frame, frameset, applet, portal, animate, set, handler, listener';
// A form's submit button would navigate the page away: its content stays.
const UNWRAPPED_ELEMENTS = 'form';
// Serialising and parsing again can rebuild a different tree (mis-nested
// foreign content); cleaning repeats until the markup stands still.
const CLEAN_PASSES_MAX = 4;
// Browsers ignore control characters and white space inside a URL scheme,
// so "java\tscript:" still runs: strip them before looking at the scheme.
const URL_IGNORED_CHARS = /[\u0000-\u0020\u007f-\u009f]/g;
const SCRIPT_URL = /^(javascript|vbscript):/i;
// Data URLs are pictures in notes; any other kind can hold a document.
const DATA_URL = /^data:/i;
const SAFE_PICTURE_URL = /^data:image\/(png|jpe?g|gif|webp|bmp);/i;
// A style value may name a picture by data URL only: no other scheme runs
// script or loads from elsewhere.
const STYLE_FOREIGN_URL = /url\(\s*(?!['"]?\s*data:image\/)|expression\(|javascript:/i;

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

function isScriptUrl(value) {
  return SCRIPT_URL.test(String(value).replace(URL_IGNORED_CHARS, ''));
}

// A script URL, or a data URL that is not a picture (it can hold a document).
function isUnsafeUrl(value) {
  const url = String(value).replace(URL_IGNORED_CHARS, '');
  return SCRIPT_URL.test(url) || (DATA_URL.test(url) && !SAFE_PICTURE_URL.test(url));
}

// A srcset holds several URLs, each followed by its size.
function hasUnsafeUrl(attr) {
  if (!/srcset$/i.test(attr.name)) return isUnsafeUrl(attr.value);
  return attr.value.split(',').some((candidate) => isUnsafeUrl(candidate.trim()));
}

function isUnsafeAttribute(attr) {
  if (/^on/i.test(attr.name)) return true;
  if (attr.name.toLowerCase() === 'style') return STYLE_FOREIGN_URL.test(attr.value);
  return hasUnsafeUrl(attr);
}

// Removes event-handler attributes, unsafe URLs and styles that load from
// elsewhere from `root` and every element below it.
function stripUnsafeAttributes(root) {
  const elements = [root].concat(Array.from(root.querySelectorAll('*')));
  elements.forEach((el) => {
    Array.from(el.attributes).forEach((attr) => {
      if (isUnsafeAttribute(attr)) el.removeAttribute(attr.name);
    });
  });
}

function unwrapElement(el) {
  while (el.firstChild) el.parentNode.insertBefore(el.firstChild, el);
  el.remove();
}

function cleanOnce(html) {
  const doc = new DOMParser().parseFromString(html, 'text/html');
  doc.querySelectorAll(UNSAFE_ELEMENTS + ', ' + HOSTILE_ELEMENTS).forEach((el) => el.remove());
  doc.querySelectorAll(UNWRAPPED_ELEMENTS).forEach(unwrapElement);
  stripUnsafeAttributes(doc.body);
  return doc.body.innerHTML;
}

// Cleans HTML from files and backups: parsed as an inert document, so nothing
// in it runs or loads while it is inspected. Text without markup has nothing
// to clean (a list of many thousand small notes stays quick).
function cleanExternalHtml(html) {
  let text = String(html == null ? '' : html);
  if (text.indexOf('<') === -1) return text;
  for (let pass = 0; pass < CLEAN_PASSES_MAX; pass++) {
    const cleaned = cleanOnce(text);
    if (cleaned === text) return cleaned;
    text = cleaned;
  }
  // Markup that keeps changing is built to slip past cleaning: only its
  // text is kept.
  return escapeHtml(new DOMParser().parseFromString(text, 'text/html').body.textContent);
}
