#include "backup_commands.h"

#include "platform_files.h"
#include "temporary_files.h"
#include "utf8.h"

namespace notepad {
namespace {

bool has_drive_prefix(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return false;
  const char c = name[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool has_control_character(std::string_view name) {
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

// The file of `name` in Downloads, or the error reply for a bad name or a
// missing Downloads folder.
std::optional<Reply> locate(std::string_view name, const DownloadsLookup& downloads,
                            std::filesystem::path& file) {
  if (!is_plain_file_name(name)) return Reply::failure(std::string(kInvalidNameText));
  const auto dir = downloads();
  if (!dir || dir->empty()) return Reply::failure(std::string(kNoDownloadsDirText));
  file = *dir / std::filesystem::path(std::u8string(name.begin(), name.end()));
  return std::nullopt;
}

}  // namespace

bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find_first_of("/\\") != std::string_view::npos) return false;
  return !has_drive_prefix(name) && !has_control_character(name) && is_valid_utf8(name);
}

Reply save_to_downloads(std::string_view data, std::string_view name, const DownloadsLookup& downloads) {
  std::filesystem::path file;
  if (auto error = locate(name, downloads, file)) return *error;
  // Commands run one at a time, so no temporary of this name is being written.
  remove_leftover_temporaries(file);
  if (auto error = platform::replace_file(file, data)) return Reply::failure(*error);
  return Reply::success(platform::display_path(file));
}

Reply load_from_downloads(std::string_view name, const DownloadsLookup& downloads) {
  std::filesystem::path file;
  if (auto error = locate(name, downloads, file)) return *error;
  Reply content = platform::read_file(file);
  if (content.ok && !is_valid_utf8(content.value)) return Reply::failure(std::string(kInvalidUtf8Text));
  return content;
}

}  // namespace notepad
