/*
 * Pairs the folder choice held in memory with the one in the configuration file, and falls back to
 * Downloads when none is chosen.
 */
#include "backup_location.h"

#include <utility>

#include "host_config.h"
#include "json.h"
#include "platform_files.h"

namespace notepad {

// `chosen_` is loaded through the member, as the parameter has been moved from by then; this
// relies on `config_file_` being declared first.
BackupLocation::BackupLocation(std::filesystem::path config_file)
    : config_file_(std::move(config_file)), chosen_(load_host_config(config_file_).backup_folder) {}

DownloadsFolder BackupLocation::folder() const {
  return chosen_ ? chosen_ : platform::downloads_dir();
}

std::optional<std::string> BackupLocation::choose(std::optional<std::filesystem::path> folder) {
  if (auto error = update_host_config(config_file_, [&folder](HostConfig& config) { config.backup_folder = folder; }))
    return error;
  // Only after the file is updated, so a failure leaves memory and file agreeing.
  chosen_ = std::move(folder);
  return std::nullopt;
}

std::string backup_location_text(const BackupLocation& location) {
  const DownloadsFolder folder = location.folder();
  return std::string("{\"folder\":")
      .append(json::quote(folder ? platform::display_path(*folder) : std::string()))
      .append(",\"isDefault\":")
      .append(location.is_default() ? "true" : "false")
      .append("}");
}

}  // namespace notepad
