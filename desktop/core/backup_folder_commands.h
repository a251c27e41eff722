// The window commands of the backup folder: `choose_backup_folder` (the
// system's folder chooser), `reset_backup_folder` (Downloads again) and
// `backup_folder` (where it is now). Each answers with the folder as
// backup_location_text writes it; a chooser closed without a choice answers
// kFolderChoiceCancelledText.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "backup_location.h"
#include "window_commands.h"

namespace notepad {

// What the folder chooser gave: the folder, or none when the user closed it
// without choosing, or the system's error text when it could not be shown.
struct FolderChoice {
  std::optional<std::filesystem::path> folder;
  std::optional<std::string> error;
};

// Shows the system's folder chooser over the window, opened at `start`
// where there is one, and calls `chosen` once, on the shell's thread.
using FolderChosen = std::function<void(FolderChoice choice)>;
using FolderChooser = std::function<void(const DownloadsFolder& start, FolderChosen chosen)>;

// The commands' handlers for the shell's bridge. `changed` runs after each
// change of folder. `location` outlives them.
WindowHandlers backup_folder_commands(BackupLocation& location, FolderChooser choose_folder,
                                      std::function<void()> changed);

}  // namespace notepad
