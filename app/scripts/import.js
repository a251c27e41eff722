// Import: notes from chosen files — the export payload and looser JSON lists,
// HTML and XHTML documents and fragments, and plain text. Every file becomes
// new notes at the top of the list; nothing is merged or replaced.

const IMPORT_DEFAULT_NAME = '导入记事';
// Past this a file is refused unread: it could not be stored in local
// storage, and reading, cleaning and showing it would hold the page for long.
const IMPORT_MAX_BYTES = 30 * 1024 * 1024;
// A fragment saved from a clipboard begins with its charset.
const HTML_DOCUMENT_START = /^(<!doctype\s+html|<html|<head|<body|<!--|<meta\b)/i;
const HTML_FILE_NAME = /\.html?$/i;
const HTML_FILE_EXTENSION = /\.(html?|xhtml)$/i;
const XML_PROLOG = /^<\?xml\b[^>]*\?>\s*/i;
const XML_ENTITY_DECLARATION = /<!ENTITY/i;
const HTML_TAG = /<[a-z][\s\S]*>/i;
const ASCII_WHITESPACE = /[ \t\n\f\r]+/g;
const SETEXT_UNDERLINE = /^={3,}$/;

const importBtn = document.getElementById('importBtn');
const filePicker = document.getElementById('filePicker');

// The notes one file makes, in the order made; put in front of `files` in
// one step, since a list of many thousand notes made one unshift at a time
// takes quadratic time.
let importBatch = null;
let importTakenIds = null;

// genId's five random characters collide within a list of many thousand
// notes made in the same millisecond.
function uniqueImportId() {
  let id = genId();
  while (importTakenIds.has(id)) id = genId();
  importTakenIds.add(id);
  return id;
}

// Every body is cleaned here, once.
function pushImported(name, title, contentHtml) {
  const record = {
    id: uniqueImportId(),
    name: name || IMPORT_DEFAULT_NAME,
    title: title || name || IMPORT_DEFAULT_NAME,
    content: contentHtml ? cleanExternalHtml(contentHtml) : '',
    updated: Date.now(),
  };
  importBatch.push(record);
}

// The app's own export holds bodies as stored, which are HTML even without
// a tag ("Tom &amp; Jerry"); a list from elsewhere may hold plain text.
function itemBody(item, contentIsHtml) {
  const content = outsideText(item.content);
  if (content) {
    return contentIsHtml || HTML_TAG.test(content) ? content : escapeHtml(content).replace(/\n/g, '<br>');
  }
  return outsideText(item.html) || outsideText(item.text);
}

function importItem(item, contentIsHtml) {
  if (typeof item === 'string') {
    pushImported(item || IMPORT_DEFAULT_NAME, item || IMPORT_DEFAULT_NAME, '');
    return 1;
  }
  if (!item || typeof item !== 'object') return 0;
  const title = outsideText(item.title) || outsideText(item.name) || IMPORT_DEFAULT_NAME;
  pushImported(title, title, itemBody(item, contentIsHtml));
  return 1;
}

// The list of items a JSON text holds and whether it is this app's own
// export, or null when it holds none.
function importJsonList(text) {
  let value;
  try {
    value = JSON.parse(text);
  } catch (e) {
    return null;
  }
  let list = null;
  if (Array.isArray(value)) list = value;
  else if (value && typeof value === 'object') list = value.files ? value.files : value.notes;
  if (!Array.isArray(list) || !list.length) return null;
  return { items: list, ownExport: value.format === EXPORT_FORMAT };
}

function isHtmlDocument(filename, trimmed) {
  return HTML_FILE_NAME.test(String(filename || '')) || HTML_DOCUMENT_START.test(trimmed.replace(XML_PROLOG, ''));
}

// An XHTML document is read as XML when it is well formed, so that its
// self-closed elements (an empty script, title or div written as one tag)
// do not swallow what follows them as an HTML reading would; anything else
// is read as HTML. So is a document that declares entities: WebKitGTK's XML
// reader expands nested ones without limit and would hold the page.
function parseImportedDocument(raw) {
  const trimmed = raw.trim();
  if (XML_PROLOG.test(trimmed) && !XML_ENTITY_DECLARATION.test(trimmed)) {
    const xml = new DOMParser().parseFromString(trimmed, 'application/xhtml+xml');
    if (!xml.getElementsByTagNameNS('*', 'parsererror').length && xml.body) return xml;
  }
  return new DOMParser().parseFromString(raw, 'text/html');
}

// The body of a document read as XML, as HTML markup.
function xmlBodyAsHtml(xml) {
  return document.implementation.createHTMLDocument('').importNode(xml.body, true).innerHTML;
}

// The title as a reader sees it: the title element's text, references
// decoded, runs of ASCII white space collapsed and trimmed as a browser
// shows it (an ideographic space is text).
function documentTitle(doc) {
  const el = doc.querySelector('title');
  return el ? el.textContent.replace(ASCII_WHITESPACE, ' ').replace(/^ | $/g, '') : '';
}

function importHtmlDocument(filename, raw) {
  const doc = parseImportedDocument(raw);
  const title = documentTitle(doc) ||
    String(filename || '').replace(HTML_FILE_EXTENSION, '') || IMPORT_DEFAULT_NAME;
  pushImported(title, title, doc instanceof XMLDocument ? xmlBodyAsHtml(doc) : raw);
  return 1;
}

function importPlainText(filename, raw) {
  const name = String(filename || '').replace(/\.[^.]*$/, '') || IMPORT_DEFAULT_NAME;
  let lines = raw.replace(/\r\n/g, '\n').split('\n');
  if (lines.length >= 3 && SETEXT_UNDERLINE.test(lines[1].trim()) && !lines[2].trim()) lines = lines.slice(3);
  pushImported(name, name, escapeHtml(lines.join('\n')).replace(/\n/g, '<br>'));
  return 1;
}

function importContentKind(filename, raw) {
  const trimmed = raw.trim();
  if (trimmed[0] === '{' || trimmed[0] === '[') {
    const list = importJsonList(trimmed);
    if (list) return list.items.reduce((made, item) => made + importItem(item, list.ownExport), 0);
  }
  if (isHtmlDocument(filename, trimmed)) return importHtmlDocument(filename, raw);
  return importPlainText(filename, raw);
}

function handleImportContent(filename, raw) {
  if (!raw) return 0;
  importBatch = [];
  importTakenIds = new Set(files.map((f) => f.id));
  try {
    const made = importContentKind(filename, raw);
    putFilesInFront(importBatch.reverse());
    return made;
  } finally {
    importBatch = null;
    importTakenIds = null;
  }
}

// Resolves with the file's text, or with null and the reason it was refused.
function readImportFile(file) {
  if (file.size > IMPORT_MAX_BYTES) return Promise.resolve({ text: null, refused: '文件过大' });
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(decodeImportBytes(reader.result));
    reader.onerror = () => resolve({ text: null });
    reader.readAsArrayBuffer(file);
  });
}

function importReport(total, refused) {
  const head = total > 0 ? '成功导入 ' + total + ' 条记事' : '未导入任何记事';
  return refused.length ? head + '\n' + refused.join('\n') : head;
}

async function importChosenFiles(chosen) {
  let total = 0;
  const refused = [];
  for (const file of chosen) {
    const read = await readImportFile(file);
    if (read.refused) refused.push(read.refused + '：' + file.name);
    if (read.text === null) continue;
    try {
      total += handleImportContent(file.name, read.text);
    } catch (e) {
      console.warn('导入失败', file.name, e);
    }
  }
  if (total > 0) {
    // The open note keeps its own edits, whatever opens next; opening the
    // first imported note draws the list once for all of it.
    inOneRender(function () {
      saveCurrentIfEditing();
      saveFiles();
      loadFile(files[0].id);
    });
  }
  // A file refused, or nothing imported, is a failure to hear at once.
  if (total > 0 && !refused.length) toast(importReport(total, refused));
  else failureToast(importReport(total, refused));
}

importBtn.addEventListener('click', () => {
  filePicker.value = '';
  filePicker.click();
});

filePicker.addEventListener('change', () => {
  const chosen = Array.from(filePicker.files || []);
  if (chosen.length) importChosenFiles(chosen);
});
