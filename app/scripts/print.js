// Printing the open note. The print style sheet keeps its title and body
// alone; the desktop host shows the system's print dialog (whose "print to
// file" makes a PDF), a browser its own. The page's title names the job,
// and so a PDF, after the note while the print is under way.

const printTitle = document.getElementById('printTitle');

function fillPrintTitle() {
  const f = getCurrentFile();
  printTitle.textContent = f ? f.title || '' : '';
}

function printOpenNote() {
  const f = getCurrentFile();
  if (!f || selectionMode) return false;
  fillPrintTitle();
  const pageTitle = document.title;
  const restoreTitle = function () { document.title = pageTitle; };
  document.title = safeName(displayName(f));
  const host = npDesktop();
  if (!host) {
    try {
      window.print();
    } finally {
      restoreTitle();
    }
    return true;
  }
  npInvoke(host, 'print_note', {}).then(restoreTitle, function (err) {
    restoreTitle();
    toast('打印失败：' + err);
  });
  return true;
}

window.addEventListener('beforeprint', fillPrintTitle);
