// Files dropped onto the window anywhere but a body being edited become
// notes, as if chosen with the import button: the chooser offers JSON, a
// drop takes text and HTML files as well. Pictures belong in a body, and
// nothing dropped ever replaces the page.

const DROP_PICTURES_HINT = '图片请在编辑正文时拖入正文';

function isPictureFile(file) {
  return /^image\//i.test(file.type || '');
}

// As the import button, which multi-selection makes inert.
function importDroppedFiles(e) {
  if (!carriesFiles(e.dataTransfer)) return;
  e.preventDefault();
  if (selectionMode || dialogOpen()) return;
  const dropped = Array.from(e.dataTransfer.files || []);
  const notes = dropped.filter((file) => !isPictureFile(file));
  if (notes.length) importChosenFiles(notes);
  else if (dropped.length) toast(DROP_PICTURES_HINT);
}

document.addEventListener('dragover', function (e) {
  if (!carriesFiles(e.dataTransfer)) return;
  e.preventDefault();
  e.dataTransfer.dropEffect = 'copy';
});
document.addEventListener('drop', importDroppedFiles);
