// The window and the web view in the page's theme colour (core/theme_colours.h)
// until the page draws its first frame, and behind it while it resizes.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string_view>

namespace notepad::linux_shell {

void paint_theme_background(GtkWidget* window, WebKitWebView* view, std::string_view theme);

}  // namespace notepad::linux_shell
