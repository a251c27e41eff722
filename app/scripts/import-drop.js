// Files dropped onto the window anywhere but a body being edited become
// notes, as if chosen with the import button: the chooser offers JSON, a
// drop takes text and HTML files as well. Pictures belong in a body, and
// nothing dropped ever replaces the page. WebKitGTK hands a page neither
// the contents nor the addresses of files dropped from another program,
// only an address list it may not read: the desktop host reads such files
// for the page; elsewhere the drop says how to import them instead.

const DROP_PICTURES_HINT = '图片请在编辑正文时拖入正文';
const DROP_UNREADABLE = '无法读取拖入的文件，请用“导入记事”按钮（Ctrl+O）选择';

function isPictureFile(file) {
  return /^image\//i.test(file.type || '');
}

function carriesAddresses(dataTransfer) {
  return !!dataTransfer && Array.prototype.indexOf.call(dataTransfer.types || [], 'text/uri-list') >= 0;
}

// A field, or the body being edited, takes dropped text and links itself.
function takesDroppedText(target) {
  return !!(target && target.closest && target.closest('input, textarea, [contenteditable="true"]'));
}

// Whether the addresses dropped name local files: file: addresses, or
// none the page may read (WebKitGTK withholds those of files).
function namesLocalFiles(dataTransfer) {
  const lines = readClipboard(dataTransfer, 'text/uri-list').split(/\r?\n/)
    .filter((line) => line && line[0] !== '#');
  return lines.every((line) => /^file:/i.test(line));
}

function takesDrop(e) {
  return carriesFiles(e.dataTransfer) || (carriesAddresses(e.dataTransfer) && !takesDroppedText(e.target));
}

// Imports the files but pictures; answers whether there were any.
function importDropped(files) {
  const notes = files.filter((file) => !isPictureFile(file));
  if (notes.length) importChosenFiles(notes);
  else if (files.length) toast(DROP_PICTURES_HINT);
  return files.length > 0;
}

// A file as the desktop host read it: { name, type, data (base64) }.
function hostReadFile(f) {
  const type = f.type || 'application/octet-stream';
  const blob = dataUrlToBlob('data:' + type + ';base64,' + f.data);
  return blob ? new File([blob], f.name, { type: type }) : null;
}

// The files of the drop the engine gave the page nothing of, as the
// desktop host read them.
function importHostReadFiles() {
  const host = npDesktop();
  const asked = host ? npInvoke(host, 'dropped_files', {}).then(parseJson, () => null) : Promise.resolve(null);
  return asked.then((listed) => {
    const files = (Array.isArray(listed) ? listed : [])
      .filter((f) => f && typeof f.name === 'string' && typeof f.data === 'string').map(hostReadFile).filter(Boolean);
    if (!importDropped(files)) failureToast(DROP_UNREADABLE);
  });
}

// As the import button, which multi-selection makes inert.
function importDroppedFiles(e) {
  if (!takesDrop(e)) return;
  e.preventDefault();
  if (selectionMode || dialogOpen()) return;
  if (importDropped(Array.from(e.dataTransfer.files || []))) return;
  if (namesLocalFiles(e.dataTransfer)) importHostReadFiles();
}

document.addEventListener('dragover', function (e) {
  if (!takesDrop(e)) return;
  e.preventDefault();
  e.dataTransfer.dropEffect = 'copy';
});
document.addEventListener('drop', importDroppedFiles);
