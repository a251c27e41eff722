// The backup folder's chooser (core/backup_folder_commands.h):
// GtkFileChooserNative selecting a folder, the desktop portal's dialog where
// there is one. Closing the window answers an open one as closed without a
// choice.
#pragma once

#include <gtk/gtk.h>

#include "core/backup_folder_commands.h"

namespace notepad::linux_shell {

FolderChooser folder_chooser(GtkWindow* parent);

}  // namespace notepad::linux_shell
