#include "webview_loader.h"

#include "wide_text.h"

namespace notepad::windows_shell {
namespace {

constexpr const wchar_t* kRuntimeMissing =
    L"此电脑上没有 WebView2 运行时，青禾记事无法显示。\n"
    L"请安装微软的 “Microsoft Edge WebView2 Runtime” 后再打开。\n\n"
    L"The WebView2 Runtime is not installed on this computer.";

template <class Function>
Function entry(HMODULE module, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

std::variant<WebViewLoader, std::wstring> load_webview() {
  // From the executable's folder only: a DLL of that name in the working
  // folder or on PATH must never be loaded in its place.
  HMODULE module = LoadLibraryExW(L"WebView2Loader.dll", nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
  if (!module) return std::wstring(L"WebView2Loader.dll 缺失或无法载入：请重新安装青禾记事。");
  const auto version = entry<BrowserVersionFunction>(module, "GetAvailableCoreWebView2BrowserVersionString");
  const auto create = entry<CreateEnvironmentFunction>(module, "CreateCoreWebView2EnvironmentWithOptions");
  if (!version || !create) return std::wstring(L"WebView2Loader.dll 不完整：请重新安装青禾记事。");
  LPWSTR found = nullptr;
  const HRESULT result = version(nullptr, &found);
  if (FAILED(result) || !found) return std::wstring(kRuntimeMissing);
  CoTaskMemFree(found);
  return WebViewLoader{create};
}

}  // namespace notepad::windows_shell
