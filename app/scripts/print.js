// Printing the open note with the web view's own print, which each desktop
// host answers with the system's print dialog (on Linux its "print to
// file" makes a PDF; WebView2's dialog saves as PDF too). The print style
// sheet keeps the note's title and body alone. While the print call lasts
// the page's title is the note's name, under which Chromium and WebView2
// name the job and its PDF; the Linux host asks for the name
// (window.__notepad.printName).

const printTitle = document.getElementById('printTitle');

function fillPrintTitle() {
  const f = getCurrentFile();
  printTitle.textContent = f ? f.title || '' : '';
}

// The name a printed file is given: the open note's, as its export's.
function printName() {
  const f = getCurrentFile();
  return f ? safeName(displayName(f)) : '';
}

// Nothing to print without a note, or while notes are being selected.
function printOpenNote() {
  if (!getCurrentFile() || selectionMode) return;
  fillPrintTitle();
  const pageTitle = document.title;
  document.title = printName();
  try {
    window.print();
  } finally {
    document.title = pageTitle;
  }
}

window.addEventListener('beforeprint', fillPrintTitle);
