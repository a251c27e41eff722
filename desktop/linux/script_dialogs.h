// The page's alert/confirm/prompt as the app's own dialogs, modal to the
// window but answered from their "response" signal: a nested main loop inside
// WebKit's script-dialog signal cannot survive the window closing under it.
#pragma once

#include <webkit2/webkit2.h>

namespace notepad::linux_shell {

void install_script_dialogs(WebKitWebView* view);

// Answers an open dialog as cancelled, and every later one at once without
// showing it: the window is closing.
void end_script_dialogs(WebKitWebView* view);

}  // namespace notepad::linux_shell
