// Telling another writer's change of a backup file from the host's own: each
// watched file as the host last wrote it or last found it. A file whose size
// or modification time is no longer that was changed by someone else (a
// file-syncing tool bringing another machine's copy). Used on the command
// queue's worker, where the saves run and the checks wait their turn behind
// them, so a check never takes a save of the host's for another writer's.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>

namespace notepad {

// The backup files another machine's copy may replace.
inline constexpr std::array<std::string_view, 3> kWatchedBackupFiles = {
    "notepad_data.json", "notepad_categories.json", "notepad_deleted.json"};
bool is_watched_backup_file(std::string_view name);

class BackupFileStamps {
 public:
  // After the host itself replaced `file`.
  void note_own_write(const std::filesystem::path& file);
  // Whether a watched file in `folder` is not as last known (written by the
  // host, or found by the last check); from now on each is known as it is.
  // A folder checked for the first time gives false: that is its start.
  bool take_changes(const std::filesystem::path& folder);

 private:
  struct Stamp {
    std::uintmax_t size;
    std::filesystem::file_time_type modified;
    bool operator==(const Stamp&) const = default;
  };
  static std::optional<Stamp> stamp_of(const std::filesystem::path& file);

  std::mutex mutex_;
  std::map<std::filesystem::path, std::optional<Stamp>> known_;  // nothing: the file was absent
};

}  // namespace notepad
