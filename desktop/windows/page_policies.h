// What users expect of the web view in a desktop app: the page cannot be
// navigated away, no second window opens, outside links the user follows
// open in the default browser, and the page's downloads land in Downloads
// under a name that is free.
#pragma once

#include "webview2_interfaces.h"

namespace notepad::windows_shell {

HRESULT apply_page_policies(ICoreWebView2* view);

}  // namespace notepad::windows_shell
