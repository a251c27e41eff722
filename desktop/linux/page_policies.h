// What users expect of the web view in a desktop app: the page cannot be
// navigated away, outside links open in the system browser, and the page's
// alert/confirm/prompt show as the app's own dialogs.
#pragma once

#include <webkit2/webkit2.h>

namespace notepad::linux_shell {

void apply_page_policies(WebKitWebView* view);

}  // namespace notepad::linux_shell
