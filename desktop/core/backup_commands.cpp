#include "backup_commands.h"

#include <utility>

#include "platform_files.h"
#include "temporary_files.h"
#include "utf8.h"

namespace notepad {
namespace {

// The file of `name` in Downloads, or the error reply for a bad name or a
// missing Downloads folder.
std::optional<Reply> locate(std::string_view name, const DownloadsFolder& downloads,
                            std::filesystem::path& file) {
  if (!is_plain_file_name(name)) return Reply::failure(std::string(kInvalidNameText));
  if (!downloads || downloads->empty()) return Reply::failure(std::string(kNoDownloadsDirText));
  file = *downloads / std::filesystem::path(std::u8string(name.begin(), name.end()));
  return std::nullopt;
}

}  // namespace

Reply save_to_downloads(std::string_view data, std::string_view name, const DownloadsFolder& downloads,
                        BackupFileStamps* own_writes) {
  std::filesystem::path file;
  if (auto error = locate(name, downloads, file)) return *error;
  // Commands run one at a time, so no temporary of this name is being written.
  remove_leftover_temporaries(file);
  if (auto error = platform::replace_file(file, data)) return Reply::failure(*error);
  if (own_writes) own_writes->note_own_write(file);
  return Reply::success(platform::display_path(file));
}

Reply load_from_downloads(std::string_view name, const DownloadsFolder& downloads) {
  std::filesystem::path file;
  if (auto error = locate(name, downloads, file)) return *error;
  platform::FileRead read = platform::read_regular_file(file, kMaxLoadBytes);
  using enum platform::FileRead::Outcome;
  switch (read.outcome) {
    case content:
      if (!is_valid_utf8(read.text)) return Reply::failure(std::string(kInvalidUtf8Text));
      return Reply::success(std::move(read.text));
    case os_error:
      return Reply::failure(std::move(read.text));
    case not_a_regular_file:
      return Reply::failure(std::string(kNotRegularFileText));
    case too_large:
      return Reply::failure(std::string(kFileTooLargeText));
  }
  return Reply::failure(std::string(kNotRegularFileText));
}

}  // namespace notepad
