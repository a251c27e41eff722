#include "page_policies.h"

#include <shellapi.h>

#include <cstdio>
#include <string>

#include "com_callback.h"
#include "core/app_identity.h"
#include "core/navigation_policy.h"
#include "downloads.h"
#include "wide_text.h"

namespace notepad::windows_shell {
namespace {

// The policy lets only web and mail addresses through to the system, so
// nothing the page holds can start a program or open a local file.
void open_outside(const std::wstring& url) {
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result <= 32) std::fprintf(stderr, "%s: cannot open %s\n", kPackageName.data(), to_utf8(url).c_str());
}

// Whether the navigation may go on in the view. WebView2 starts a page's own
// downloads (an <a download> of a blob) without navigating, so a blob: or
// data: address that does navigate is refused rather than shown.
bool allow(const std::wstring& url, bool new_window, bool user_gesture) {
  switch (decide_navigation(kWindowsPageOrigin, {to_utf8(url), new_window, user_gesture})) {
    case Navigation::load:
      return true;
    case Navigation::open_outside:
      open_outside(url);
      return false;
    case Navigation::download:
    case Navigation::ignore:
      return false;
  }
  return false;
}

template <class Args>
std::wstring uri_of(Args* args) {
  LPWSTR uri = nullptr;
  return SUCCEEDED(args->get_Uri(&uri)) ? take_co_string(uri) : std::wstring();
}

template <class Args>
bool user_initiated(Args* args) {
  BOOL initiated = FALSE;
  return SUCCEEDED(args->get_IsUserInitiated(&initiated)) && initiated;
}

HRESULT guard_navigation(ICoreWebView2* view) {
  EventRegistrationToken token;
  return view->add_NavigationStarting(
      callback<ICoreWebView2NavigationStartingEventHandler>(
          [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            if (!allow(uri_of(args), false, user_initiated(args))) args->put_Cancel(TRUE);
            return S_OK;
          })
          .Get(),
      &token);
}

// Handled without a new window: window.open gets null.
HRESULT refuse_new_windows(ICoreWebView2* view) {
  EventRegistrationToken token;
  return view->add_NewWindowRequested(
      callback<ICoreWebView2NewWindowRequestedEventHandler>(
          [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
            allow(uri_of(args), true, user_initiated(args));
            return args->put_Handled(TRUE);
          })
          .Get(),
      &token);
}

}  // namespace

HRESULT apply_page_policies(ICoreWebView2* view) {
  for (auto apply : {guard_navigation, refuse_new_windows, watch_downloads}) {
    if (const HRESULT result = apply(view); FAILED(result)) return result;
  }
  return S_OK;
}

}  // namespace notepad::windows_shell
