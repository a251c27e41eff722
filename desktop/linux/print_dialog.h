#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace notepad::linux_shell {

// The page's window.print(): what the view shows (its print style sheet
// decides what that is) is printed after the system's print dialog, modal to
// `window` but answered from its signal, never in a loop of its own; its
// "Print to File" makes a PDF, suggested under the page's title. The
// printer, paper and a file's folder chosen are kept for the next print
// (print-settings.ini beside the host's configuration). A print that fails
// is told in a message box.
void install_print_dialog(GtkWindow* window, WebKitWebView* view);

// Closes an open print dialog as cancelled (the window is closing).
void cancel_print_dialog();

}  // namespace notepad::linux_shell
