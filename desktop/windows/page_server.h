// The page from the embedded assets, answered to the web view's requests on
// the page's origin: each gets the asset, a 404, or a 500 when its answer
// could not be made; none of them reaches a network or the disk.
#pragma once

#include <string>
#include <string_view>

#include "webview2_interfaces.h"

namespace notepad::windows_shell {

// The asset path a request for `url` asks for ("/index.html"), without query
// or fragment; empty if `url` is not on `origin`.
std::string asset_path_of(std::string_view url, std::string_view origin);

HRESULT serve_page(ICoreWebView2* view, ICoreWebView2Environment* environment);

}  // namespace notepad::windows_shell
