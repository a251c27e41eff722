/*
 * Hooks a web context so that a download started there is given a destination in the Downloads
 * folder, looked up anew when WebKit asks for it.
 */
#include "downloads.h"

#include "core/download_names.h"
#include "core/platform_files.h"

namespace notepad::linux_shell {
namespace {

gboolean decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  auto dir = platform::downloads_dir();
  // FALSE leaves the destination to WebKit's own handling.
  if (!dir) return FALSE;
  const std::filesystem::path target = download_destination(*dir, suggested ? suggested : "");
  gchar* uri = g_filename_to_uri(target.c_str(), nullptr, nullptr);
  // A file that appears under this name in the meantime makes the download fail rather than being
  // replaced.
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  return TRUE;
}

void download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(decide_destination), nullptr);
}

}  // namespace

void watch_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(download_started), nullptr);
}

}  // namespace notepad::linux_shell
