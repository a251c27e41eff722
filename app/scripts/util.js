/* Shared helpers: escaping, file names, local-storage access and the
   cleaning of HTML that comes from outside the page. */

const HTML_ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
const UNSAFE_FILE_CHARS = /[\\/:*?"<>|\r\n\t]/g;
const SAFE_NAME_MAX = 60;
const UNSAFE_ELEMENTS = 'script, iframe, object, embed, link, meta, base';
// Browsers ignore control characters and white space inside a URL scheme,
// so "java\tscript:" still runs: strip them before looking at the scheme.
const URL_IGNORED_CHARS = /[\u0000-\u0020\u007f-\u009f]/g;
const SCRIPT_URL = /^(javascript|vbscript):/i;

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
  return String(s || '未命名').replace(UNSAFE_FILE_CHARS, '_').slice(0, SAFE_NAME_MAX);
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

// Removes event-handler attributes and script URLs from `root` and every
// element below it.
function stripUnsafeAttributes(root) {
  const elements = [root].concat(Array.from(root.querySelectorAll('*')));
  elements.forEach((el) => {
    Array.from(el.attributes).forEach((attr) => {
      if (/^on/i.test(attr.name) || isScriptUrl(attr.value)) el.removeAttribute(attr.name);
    });
  });
}

// Cleans HTML from files and backups: parsed as an inert document, so nothing
// in it runs or loads while it is inspected.
function cleanExternalHtml(html) {
  const doc = new DOMParser().parseFromString(String(html == null ? '' : html), 'text/html');
  doc.querySelectorAll(UNSAFE_ELEMENTS).forEach((el) => el.remove());
  stripUnsafeAttributes(doc.body);
  return doc.body.innerHTML;
}
