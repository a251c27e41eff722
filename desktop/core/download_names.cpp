#include "download_names.h"

#include <string>
#include <system_error>

namespace notepad {
namespace {

bool taken(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace

std::filesystem::path download_file_name(const std::filesystem::path& suggested) {
  auto name = suggested.filename().native();
  const auto first = name.find_first_not_of(std::filesystem::path::value_type('.'));
  name.erase(0, first == name.npos ? name.size() : first);
  return name.empty() ? std::filesystem::path("download") : std::filesystem::path(name);
}

std::filesystem::path unused_download_path(const std::filesystem::path& dir, const std::filesystem::path& name) {
  std::filesystem::path candidate = dir / name;
  for (int n = 1; taken(candidate); ++n) {
    std::filesystem::path numbered = name.stem();
    numbered += " (" + std::to_string(n) + ")";
    numbered += name.extension();
    candidate = dir / numbered;
  }
  return candidate;
}

}  // namespace notepad
