// What users expect of the web view in a desktop app: the page cannot be
// navigated away, and outside links open in the system browser.
#pragma once

#include <webkit2/webkit2.h>

namespace notepad::linux_shell {

void apply_page_policies(WebKitWebView* view);

}  // namespace notepad::linux_shell
