// The backup folder as the window serves it: where the commands work
// (core/backup_location.h), the window commands that show and change it, and
// the watch on it for another writer's changes.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "bridge.h"

namespace notepad::linux_shell {

struct BackupFolder;

// Reads the folder kept in the host's configuration.
BackupFolder* open_backup_folder();
// What the bridge looks up for each command it queues.
BackupFolderLookup backup_folder_lookup(const BackupFolder* folder);
// Gives the bridge the folder's window commands and starts watching it.
void serve_backup_folder(BackupFolder* folder, Bridge* bridge, GtkWindow* window, WebKitWebView* view);
// Once the bridge is gone.
void free_backup_folder(BackupFolder* folder);

}  // namespace notepad::linux_shell
