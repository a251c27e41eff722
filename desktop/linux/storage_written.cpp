/*
 * Polls a folder from a GLib timeout until no "-wal" file is left, then calls a callback once.
 * await_storage_written hands a Wait to the timeout source and check looks at the folder on each
 * tick. The source's destroy function deletes the Wait, both after the callback and when the
 * caller removes the source early.
 */
#include "storage_written.h"

#include <chrono>

namespace notepad::linux_shell {
namespace {

// The network process closes the databases a few milliseconds after the page.
constexpr std::chrono::milliseconds kCheckInterval{5};

struct Wait {
  std::string folder;
  std::function<void()> written;
};

bool holds_open_database(const std::string& folder) {
  GDir* dir = g_dir_open(folder.c_str(), 0, nullptr);
  // A folder that cannot be opened counts as holding no database, so the wait ends.
  if (!dir) return false;
  bool open = false;
  while (const char* name = g_dir_read_name(dir)) {
    if (g_str_has_suffix(name, "-wal")) {
      open = true;
      break;
    }
  }
  g_dir_close(dir);
  return open;
}

gboolean check(gpointer data) {
  auto* wait = static_cast<Wait*>(data);
  if (holds_open_database(wait->folder)) return G_SOURCE_CONTINUE;
  wait->written();
  return G_SOURCE_REMOVE;
}

}  // namespace

std::string local_storage_folder(const std::string& profile_folder) {
  gchar* folder = g_build_filename(profile_folder.c_str(), "localstorage", nullptr);
  std::string path(folder);
  g_free(folder);
  return path;
}

guint await_storage_written(std::string folder, std::function<void()> written) {
  return g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(kCheckInterval.count()), check,
                            new Wait{std::move(folder), std::move(written)},
                            [](gpointer data) { delete static_cast<Wait*>(data); });
}

}  // namespace notepad::linux_shell
