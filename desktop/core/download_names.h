// Files the page downloads (an <a download> of a blob) go to the Downloads
// folder under a name that does not exist yet, as browsers do.
#pragma once

#include <filesystem>

namespace notepad {

// The last component of a suggested name, without leading dots (never a
// hidden file), "download" if nothing is left, and read the same on every
// system: a colon or control character becomes "_", trailing dots and spaces
// go, and a device name (NUL.json, com1.txt) gets a "_" before it.
std::filesystem::path download_file_name(const std::filesystem::path& suggested);

// "name.ext", else "name (1).ext", "name (2).ext", ... whichever is free in
// `dir` (a dangling link counts as taken).
std::filesystem::path unused_download_path(const std::filesystem::path& dir, const std::filesystem::path& name);

// Where a download the page started goes in `dir`, the Downloads folder,
// which it makes if missing (unlike the backup commands, as browsers do).
std::filesystem::path download_destination(const std::filesystem::path& dir, const std::filesystem::path& suggested);

}  // namespace notepad
