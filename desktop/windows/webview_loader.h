// The WebView2 loader (WebView2Loader.dll beside the executable) and the
// installed runtime it finds. The runtime is the system's; the app carries
// none of its own.
#pragma once

#include <string>
#include <variant>

#include "webview2_interfaces.h"

namespace notepad::windows_shell {

struct WebViewLoader {
  CreateEnvironmentFunction create_environment;
};

// The loader, or why the web view cannot run here (for the user to read).
std::variant<WebViewLoader, std::wstring> load_webview();

}  // namespace notepad::windows_shell
