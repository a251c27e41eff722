// Files the page downloads (an <a download> of a blob) go to the Downloads
// folder under a name that does not exist yet, as browsers do.
#pragma once

#include <filesystem>

namespace notepad {

// The last component of a suggested name, without leading dots (never a
// hidden file), "download" if nothing is left.
std::filesystem::path download_file_name(const std::filesystem::path& suggested);

// "name.ext", else "name (1).ext", "name (2).ext", ... whichever is free in
// `dir` (a dangling link counts as taken).
std::filesystem::path unused_download_path(const std::filesystem::path& dir, const std::filesystem::path& name);

}  // namespace notepad
