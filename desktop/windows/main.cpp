// The Windows host: a graphical program (no console) with one window.
#include <objbase.h>
#include <windows.h>

#include <string>
#include <variant>

#include "core/app_identity.h"
#include "core/asset_table.h"
#include "main_window.h"
#include "single_instance.h"
#include "wide_text.h"

namespace {

using namespace notepad;
using namespace notepad::windows_shell;

int report(const std::wstring& text) {
  MessageBoxW(nullptr, text.c_str(), to_wide(kProductName).c_str(), MB_OK | MB_ICONERROR);
  return kExitFailure;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // Checked before COM and the window, so a program without its page ends with a message.
  if (!find_asset("/index.html")) return report(to_wide(kContextFailedText));
  // WebView2 calls back on this thread, which must be a single-threaded apartment.
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    return report(to_wide(kRunFailedText) + L": COM is not available");
  }
  int status = 0;
  {
    // This block ends the lifetime of the instance guard and the loader before CoUninitialize()
    // runs.
    SingleInstance single;
    // A start that does not own the instance opens no window and exits with status 0.
    if (single.owned()) {
      const auto loader = load_webview();
      if (const auto* missing = std::get_if<std::wstring>(&loader)) {
        status = report(to_wide(kRunFailedText) + L"\n\n" + *missing);
      } else {
        std::wstring failure;
        status = run_main_window(instance, std::get<WebViewLoader>(loader), failure);
        // The status from run_main_window() stands, so what report() returns is not used here.
        if (!failure.empty()) report(failure);
      }
    }
  }
  CoUninitialize();
  return status;
}
