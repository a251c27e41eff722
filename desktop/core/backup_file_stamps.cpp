/*
 * Remembers size and modification time for each watched file, so that a later check can tell a
 * change from what the host last wrote or found. Saves and checks update the same map under one
 * mutex.
 */
#include "backup_file_stamps.h"

#include <algorithm>
#include <system_error>

namespace notepad {

bool is_watched_backup_file(std::string_view name) {
  return std::find(kWatchedBackupFiles.begin(), kWatchedBackupFiles.end(), name) != kWatchedBackupFiles.end();
}

std::optional<BackupFileStamps::Stamp> BackupFileStamps::stamp_of(const std::filesystem::path& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  const auto modified = std::filesystem::last_write_time(file, error);
  if (error) return std::nullopt;
  return Stamp{size, modified};
}

void BackupFileStamps::note_own_write(const std::filesystem::path& file) {
  if (!is_watched_backup_file(file.filename().string())) return;
  const auto stamp = stamp_of(file);
  std::lock_guard lock(mutex_);
  known_.insert_or_assign(file, stamp);
}

bool BackupFileStamps::take_changes(const std::filesystem::path& folder) {
  bool changed = false;
  std::lock_guard lock(mutex_);
  for (std::string_view name : kWatchedBackupFiles) {
    const std::filesystem::path file = folder / name;
    const auto stamp = stamp_of(file);
    const auto known = known_.find(file);
    // A file that appeared or vanished counts as changed, since nothing differs from a stamp; a
    // path not yet in the map does not.
    if (known != known_.end() && known->second != stamp) changed = true;
    // Runs for every name, even after a change is found, so one change is reported once.
    known_.insert_or_assign(file, stamp);
  }
  return changed;
}

}  // namespace notepad
