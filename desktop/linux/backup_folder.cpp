/*
 * Joins the backup location, the window commands that change it and the watch on its folder. The
 * commands get a callback that replaces the watch, so it follows the location's current folder.
 */
#include "backup_folder.h"

#include <utility>

#include "backup_watch.h"
#include "core/backup_folder_commands.h"
#include "core/backup_location.h"
#include "core/host_config.h"
#include "folder_chooser.h"

namespace notepad::linux_shell {

struct BackupFolder {
  BackupLocation location{host_config_file()};
  Bridge* bridge = nullptr;
  WebKitWebView* view = nullptr;
  BackupWatch* watch = nullptr;
};

namespace {

void watch_again(BackupFolder* self) {
  // Stopped before the pointer is overwritten, or the old watch would go on running with nothing
  // left to free it.
  if (self->watch) stop_backup_watch(self->watch);
  self->watch = start_backup_watch(self->bridge, self->view, self->location.folder());
}

}  // namespace

BackupFolder* open_backup_folder() {
  return new BackupFolder;
}

BackupFolderLookup backup_folder_lookup(const BackupFolder* folder) {
  // Holds the bare pointer and asks at each call, so it must not be called after
  // free_backup_folder.
  return [folder] { return folder->location.folder(); };
}

void serve_backup_folder(BackupFolder* self, Bridge* bridge, GtkWindow* window, WebKitWebView* view) {
  // Set before watch_again, which starts the watch with both.
  self->bridge = bridge;
  self->view = view;
  for (auto& [name, handler] :
       backup_folder_commands(self->location, folder_chooser(window), [self] { watch_again(self); })) {
    set_window_command(bridge, name, std::move(handler));
  }
  watch_again(self);
}

void free_backup_folder(BackupFolder* self) {
  if (self->watch) stop_backup_watch(self->watch);
  delete self;
}

}  // namespace notepad::linux_shell
