#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace notepad::linux_shell {

// The window's "export" action, an entry in the view's menu: the page's own
// export of the selected notes, or of every note outside the trash (the page
// takes Ctrl+Shift+E for the same); the page's download lands in Downloads.
void install_export_action(GtkWindow* window, WebKitWebView* view);

}  // namespace notepad::linux_shell
