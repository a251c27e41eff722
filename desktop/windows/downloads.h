// Files the page downloads (an <a download> of a blob) go to the Downloads
// folder under a name that does not exist yet, as browsers do.
#pragma once

#include "webview2_interfaces.h"

namespace notepad::windows_shell {

HRESULT watch_downloads(ICoreWebView2* view);

}  // namespace notepad::windows_shell
