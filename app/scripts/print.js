// Printing the open note with the web view's own print, which each desktop
// host answers with the system's print dialog (on Linux its "print to
// file" makes a PDF; WebView2's dialog saves as PDF too). The print style
// sheet keeps the note's title and body alone. While the print call lasts
// the page's title is the note's name, under which Chromium and WebView2
// name the job and its PDF.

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
  document.title = safeName(displayName(f));
  try {
    window.print();
  } finally {
    document.title = pageTitle;
  }
  return true;
}

window.addEventListener('beforeprint', fillPrintTitle);
