/*
 * Sends the view's downloads to the Downloads folder by replacing the path the runtime suggests
 * while a download is starting.
 */
#include "downloads.h"

#include <filesystem>

#include "com_callback.h"
#include "core/download_names.h"
#include "core/platform_files.h"
#include "wide_text.h"

namespace notepad::windows_shell {
namespace {

// Without a Downloads folder the web view keeps its own choice.
void choose_destination(ICoreWebView2DownloadStartingEventArgs* args) {
  const auto dir = platform::downloads_dir();
  LPWSTR suggested = nullptr;
  // The folder is tested first, so without one the path is never asked for and there is no string
  // to take over.
  if (!dir || FAILED(args->get_ResultFilePath(&suggested))) return;
  args->put_ResultFilePath(download_destination(*dir, std::filesystem::path(take_co_string(suggested))).c_str());
}

}  // namespace

HRESULT watch_downloads(ICoreWebView2* view) {
  ComPtr<ICoreWebView2_4> view4;
  // Download events belong to a later interface than the basic view, so the view has to be asked
  // for it.
  if (FAILED(view->QueryInterface(ICoreWebView2_4::iid, reinterpret_cast<void**>(view4.GetAddressOf())))) {
    return S_OK;  // a runtime without download events: its own folder and naming
  }
  EventRegistrationToken token;
  // The token would only serve to remove the handler, which stays as long as the view.
  return view4->add_DownloadStarting(callback<ICoreWebView2DownloadStartingEventHandler>(
                                         [](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
                                           choose_destination(args);
                                           return S_OK;
                                         })
                                         .Get(),
                                     &token);
}

}  // namespace notepad::windows_shell
