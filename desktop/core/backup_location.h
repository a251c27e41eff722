// Where the backup files live: the folder the user chose, kept in the host's
// configuration file (a fresh web-view profile still finds it there), else
// the Downloads folder. Kept on the shell's thread, which looks the folder up
// for each command as it is queued (core/command_queue.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "backup_commands.h"

namespace notepad {

// The answer to a folder chooser the user closed without choosing. The page
// ignores it quietly.
inline constexpr std::string_view kFolderChoiceCancelledText = "未选择文件夹";

class BackupLocation {
 public:
  // Reads the choice kept in `config_file`.
  explicit BackupLocation(std::filesystem::path config_file);

  // The folder a command queued now works in: the chosen one, else Downloads
  // as the system reports it now.
  DownloadsFolder folder() const;
  bool is_default() const { return !chosen_; }

  // Keeps `folder` (nothing: Downloads again) in the configuration file. On
  // failure the error text, and the folder stays as it was.
  std::optional<std::string> choose(std::optional<std::filesystem::path> folder);

 private:
  std::filesystem::path config_file_;
  std::optional<std::filesystem::path> chosen_;
};

// What the backup-folder commands answer: {"folder":"…","isDefault":true},
// the folder "" when the system reports no Downloads folder.
std::string backup_location_text(const BackupLocation& location);

}  // namespace notepad
