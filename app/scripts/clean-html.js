/* The cleaner of HTML from outside the page (imported files, restored
   backups, pastes): it keeps only the markup the editor itself makes. Every
   other element is unwrapped, keeping its text, or dropped whole where its
   content is code or hidden; every attribute not listed for its element is
   dropped. */

// Elements whose content is code, a document of its own or never shown:
// they go with everything inside them.
const CLEAN_DROPPED = new Set([
  'script', 'style', 'template', 'noscript', 'noembed', 'noframes', 'iframe', 'frame', 'frameset',
  'object', 'embed', 'applet', 'portal', 'svg', 'math', 'input', 'button', 'select', 'textarea',
  'option', 'optgroup', 'datalist', 'title', 'meta', 'base', 'link', 'head', 'audio', 'video', 'canvas',
]);

// Each kept element with the attributes it may carry besides `style` and
// `class`, and the value each may take.
const NUMBER_VALUE = /^\d{1,5}$/;
const SIZE_VALUE = /^\d{1,5}(\.\d+)?%?$/;
const ALIGN_VALUE = /^(left|center|right|justify)$/i;
const FALSE_VALUE = /^false$/;
const BLOCK_ATTRIBUTES = { align: ALIGN_VALUE };
const CELL_ATTRIBUTES = {
  colspan: NUMBER_VALUE, rowspan: NUMBER_VALUE, width: SIZE_VALUE, height: SIZE_VALUE,
  align: ALIGN_VALUE, valign: /^(top|middle|bottom|baseline)$/i,
};
const COLUMN_ATTRIBUTES = { span: NUMBER_VALUE, width: SIZE_VALUE };
const CLEAN_KEPT = {
  p: BLOCK_ATTRIBUTES, div: BLOCK_ATTRIBUTES, blockquote: {}, pre: {},
  h1: BLOCK_ATTRIBUTES, h2: BLOCK_ATTRIBUTES, h3: BLOCK_ATTRIBUTES,
  h4: BLOCK_ATTRIBUTES, h5: BLOCK_ATTRIBUTES, h6: BLOCK_ATTRIBUTES,
  ul: {}, ol: { start: NUMBER_VALUE, type: /^[1aAiI]$/ }, li: {},
  table: {}, caption: {}, colgroup: COLUMN_ATTRIBUTES, col: COLUMN_ATTRIBUTES,
  thead: {}, tbody: {}, tfoot: {}, tr: { align: ALIGN_VALUE }, td: CELL_ATTRIBUTES, th: CELL_ATTRIBUTES,
  br: {}, b: {}, strong: {}, i: {}, em: {}, u: {}, s: {}, strike: {}, sub: {}, sup: {},
  font: { face: /^[^<>]*$/, color: /^#?[\w(), .%]*$/, size: /^[+-]?\d$/ },
  span: { contenteditable: FALSE_VALUE, draggable: FALSE_VALUE },
  img: { alt: /[\s\S]*/, width: SIZE_VALUE, height: SIZE_VALUE, draggable: FALSE_VALUE },
  a: { target: /^_blank$/ },
};
// The editor's own classes: the picture frame, its picture, pasted tables.
const CLEAN_CLASSES = { span: ['media-block'], table: ['media-block'], img: ['media-resizable'] };

// Style properties (longhands, as the engine lists them) the panels and
// paragraph formats set on any element, and those kept on some elements
// only: the size and place of a picture's frame, a table's and its cells'.
const STYLE_KEPT_EVERYWHERE =
  /^(font-[a-z-]+|color|background-color|text-decoration(-[a-z]+)?|text-align|line-height|margin-[a-z-]+|padding-[a-z-]+)$/;
const STYLE_KEPT_BY_ELEMENT = {
  span: /^(width|height|transform)$/, img: /^(width|height)$/,
  table: /^(width|height)$/, td: /^(width|height|vertical-align)$/, th: /^(width|height|vertical-align)$/,
  col: /^width$/, colgroup: /^width$/,
};
// A kept property may still name something to load or run in its value.
const STYLE_ACTIVE_VALUE = /(url|expression|image|image-set|cross-fade|element|paint|var|env|attr)\s*\(/i;
// Style text kept as written must not hide a construct from a look at its
// properties: escapes, comments, or a function that loads.
const STYLE_TEXT_REWRITTEN = /[\\/@<&]|url|expression|image/i;

// Browsers ignore control characters and white space inside a URL scheme,
// so "java\tscript:" still runs: strip them before looking at the scheme.
const URL_IGNORED_CHARS = /[\u0000-\u0020\u007f-\u009f]/g;
const SCRIPT_URL = /^(javascript|vbscript):/i;
const LINK_PROTOCOLS = new Set(['http:', 'https:', 'mailto:']);
// Pictures in notes are data URLs of the kinds the picture insertion writes
// or browsers draw as plain pixels.
const SAFE_PICTURE_URL = /^data:image\/(png|jpe?g|gif|webp|bmp);base64,[A-Za-z0-9+/=\s]*$/i;
// Serialising and parsing again can rebuild a different tree (mis-nested
// tables, links and paragraphs); cleaning repeats until the markup stands
// still.
const CLEAN_PASSES_MAX = 4;

function isScriptUrl(value) {
  return SCRIPT_URL.test(String(value).replace(URL_IGNORED_CHARS, ''));
}

// A document without a window: nothing parsed into it runs or loads. Its
// parser runs with scripting off, which only `noscript` notices, and that
// element is never kept, so what comes out parses the same way in the
// editor, where scripting is on.
let inertDoc = null;

function inertDocument() {
  if (!inertDoc) inertDoc = document.implementation.createHTMLDocument('');
  return inertDoc;
}

// The absolute http(s) or mailto URL `value` names, as the URL parser
// writes it, or null.
function safeLinkUrl(value) {
  let url;
  try {
    url = new URL(value);
  } catch (e) {
    return null;
  }
  return LINK_PROTOCOLS.has(url.protocol) ? url.href : null;
}

function keepLink(a) {
  const href = safeLinkUrl(a.getAttribute('href') || '');
  if (!href) return false;
  if (a.getAttribute('href') !== href) a.setAttribute('href', href);
  return true;
}

function keepPicture(img) {
  return SAFE_PICTURE_URL.test(img.getAttribute('src') || '');
}

function styleAllowed(tag, name) {
  const own = STYLE_KEPT_BY_ELEMENT[tag];
  return STYLE_KEPT_EVERYWHERE.test(name) || (own !== undefined && own.test(name));
}

// Drops the properties not kept for the element, and any that would load
// something; the text is written anew only when it had to change.
function cleanStyle(el, tag) {
  const style = el.style;
  const dropped = [];
  for (let i = 0; i < style.length; i++) {
    const name = style[i];
    if (!styleAllowed(tag, name) || STYLE_ACTIVE_VALUE.test(style.getPropertyValue(name))) dropped.push(name);
  }
  dropped.forEach((name) => style.removeProperty(name));
  if (!dropped.length && !STYLE_TEXT_REWRITTEN.test(el.getAttribute('style'))) return;
  const text = style.cssText;
  if (text) el.setAttribute('style', text);
  else el.removeAttribute('style');
}

function cleanClass(el, tag) {
  const own = CLEAN_CLASSES[tag] || [];
  const tokens = (el.getAttribute('class') || '').split(/\s+/).filter(Boolean);
  const kept = tokens.filter((t) => own.indexOf(t) >= 0);
  if (kept.length === tokens.length && kept.length) return;
  if (kept.length) el.setAttribute('class', kept.join(' '));
  else el.removeAttribute('class');
}

function cleanAttributes(el, tag) {
  const allowed = CLEAN_KEPT[tag];
  Array.from(el.attributes).forEach((attr) => {
    const name = attr.name;
    if (name === 'style' || name === 'class') return;
    if (tag === 'a' && name === 'href') return;
    if (tag === 'img' && name === 'src') return;
    const rule = Object.prototype.hasOwnProperty.call(allowed, name) ? allowed[name] : null;
    if (!rule || !rule.test(attr.value)) el.removeAttribute(name);
  });
  if (el.hasAttribute('style')) cleanStyle(el, tag);
  if (el.hasAttribute('class')) cleanClass(el, tag);
}

// What becomes of an element: 'keep', 'unwrap' (its children stay) or 'drop'.
function elementVerdict(el, tag) {
  if (el.namespaceURI !== 'http://www.w3.org/1999/xhtml' || CLEAN_DROPPED.has(tag)) return 'drop';
  if (!Object.prototype.hasOwnProperty.call(CLEAN_KEPT, tag)) return 'unwrap';
  if (tag === 'img') return keepPicture(el) ? 'keep' : 'drop';
  if (tag === 'a') return keepLink(el) ? 'keep' : 'unwrap';
  return 'keep';
}

// Cleans the children of `parent` in place; an unwrapped element's
// children are cleaned where they land.
function cleanChildren(parent) {
  let node = parent.firstChild;
  while (node) {
    let next = node.nextSibling;
    if (node.nodeType === Node.ELEMENT_NODE) {
      const tag = node.localName;
      const verdict = elementVerdict(node, tag);
      if (verdict === 'keep') {
        cleanAttributes(node, tag);
        cleanChildren(node);
      } else if (verdict === 'unwrap') {
        next = node.firstChild || next;
        unwrapElement(node);
      } else {
        node.remove();
      }
    } else if (node.nodeType !== Node.TEXT_NODE) {
      node.remove();
    }
    node = next;
  }
}

// `html` parsed as the editor parses a body (inside a div), cleaned.
function cleanedTree(html) {
  const box = inertDocument().createElement('div');
  box.innerHTML = html;
  cleanChildren(box);
  return box;
}

// Cleans HTML from outside the page. Text without markup has nothing to
// clean (a list of many thousand small notes stays quick); markup that
// keeps changing when parsed again is built to slip past cleaning, and only
// its text is kept.
function cleanExternalHtml(html) {
  let text = typeof html === 'string' ? html : '';
  if (text.indexOf('<') === -1) return text;
  for (let pass = 0; pass < CLEAN_PASSES_MAX; pass++) {
    const cleaned = cleanedTree(text).innerHTML;
    if (cleaned === text) return cleaned;
    text = cleaned;
  }
  return escapeHtml(cleanedTree(text).textContent);
}
