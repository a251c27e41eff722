/*
 * Chooses where a page's download is written. The suggested name is first reduced to a portable
 * one, and then numbered until no entry in the folder has it.
 */
#include "download_names.h"

#include <string>
#include <string_view>
#include <system_error>

#include "plain_file_names.h"

namespace notepad {
namespace {

bool taken(const std::filesystem::path& path) {
  std::error_code error;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // existing.
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

// Windows opens a device for NUL.json and a stream for "a:b", and drops
// trailing dots and spaces: such a name would not be the file it seems.
std::u8string portable_name(std::u8string name) {
  for (char8_t& c : name) {
    if (c == u8':' || c < 0x20 || c == 0x7F) c = u8'_';
  }
  while (!name.empty() && (name.back() == u8'.' || name.back() == u8' ')) name.pop_back();
  // Tested after the trimming, since a name such as ". ." is empty only then.
  if (name.empty()) return u8"download";
  const std::string_view text(reinterpret_cast<const char*>(name.data()), name.size());
  return is_plain_file_name(text) ? name : u8"_" + name;
}

}  // namespace

std::filesystem::path download_file_name(const std::filesystem::path& suggested) {
  auto name = suggested.filename().native();
  const auto first = name.find_first_not_of(std::filesystem::path::value_type('.'));
  // "..a.json" becomes "a.json", while "..." is erased whole and ends up as "download".
  name.erase(0, first == name.npos ? name.size() : first);
  return std::filesystem::path(portable_name(std::filesystem::path(name).u8string()));
}

std::filesystem::path download_destination(const std::filesystem::path& dir, const std::filesystem::path& suggested) {
  std::error_code error;
  // A failure is not reported here; the path is returned all the same.
  std::filesystem::create_directories(dir, error);
  return unused_download_path(dir, download_file_name(suggested));
}

std::filesystem::path unused_download_path(const std::filesystem::path& dir, const std::filesystem::path& name) {
  std::filesystem::path candidate = dir / name;
  for (int n = 1; taken(candidate); ++n) {
    // Numbers start from the original name each time, so a taken "a.json" leads to "a (1).json"
    // and then "a (2).json". Only the last extension is split off: "a.tar.gz" gives "a.tar
    // (1).gz".
    std::filesystem::path numbered = name.stem();
    numbered += " (" + std::to_string(n) + ")";
    numbered += name.extension();
    candidate = dir / numbered;
  }
  return candidate;
}

}  // namespace notepad
