#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace notepad::linux_shell {

// The window's "export" action (Ctrl+Shift+E, and an entry in the view's menu): the page's own export of the
// selected notes, or of every note outside the trash; the page's download
// lands in Downloads.
void install_export_action(GtkApplication* app, GtkWindow* window, WebKitWebView* view);

}  // namespace notepad::linux_shell
