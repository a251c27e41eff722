#include "downloads.h"

#include <glib/gstdio.h>

#include "core/platform_files.h"

namespace notepad::linux_shell {
namespace {

// Keeps only the last component of the suggested name; never a hidden or empty name.
std::string plain_name(const std::string& suggested) {
  std::string name = std::filesystem::path(suggested).filename().string();
  while (!name.empty() && name.front() == '.') name.erase(0, 1);
  return name.empty() ? std::string("download") : name;
}

gboolean decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  auto dir = platform::downloads_dir();
  if (!dir) return FALSE;
  // Unlike the backup commands, a browser-style download creates the folder.
  g_mkdir_with_parents(dir->c_str(), 0755);
  const std::filesystem::path target = unused_download_path(*dir, plain_name(suggested ? suggested : ""));
  gchar* uri = g_filename_to_uri(target.c_str(), nullptr, nullptr);
  webkit_download_set_allow_overwrite(download, FALSE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  return TRUE;
}

void download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(decide_destination), nullptr);
}

}  // namespace

std::filesystem::path unused_download_path(const std::filesystem::path& dir, const std::string& suggested) {
  const std::filesystem::path name(suggested);
  std::filesystem::path candidate = dir / name;
  const std::string stem = name.stem().string();
  const std::string extension = name.extension().string();
  for (int n = 1; g_file_test(candidate.c_str(), G_FILE_TEST_EXISTS) || g_file_test(candidate.c_str(), G_FILE_TEST_IS_SYMLINK); ++n) {
    candidate = dir / (stem + " (" + std::to_string(n) + ")" + extension);
  }
  return candidate;
}

void watch_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(download_started), nullptr);
}

}  // namespace notepad::linux_shell
