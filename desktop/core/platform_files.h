// File-system services the commands need, implemented once per platform
// (linux/platform_files.cpp, windows/platform_files.cpp).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "reply.h"

namespace notepad::platform {

// The user's Downloads folder as the system reports it right now.
std::optional<std::filesystem::path> downloads_dir();

// Replaces the file at `path` with `bytes` so that it holds either the old or
// the new content at every moment: writes a temporary file in the same folder,
// flushes it to disk and renames it over `path`. Returns the error text on
// failure (the temporary file is removed then).
std::optional<std::string> replace_file(const std::filesystem::path& path, std::string_view bytes);

// The whole content of the file, or the system's error text.
Reply read_file(const std::filesystem::path& path);

// The path as UTF-8; parts that are not valid Unicode become U+FFFD.
std::string display_path(const std::filesystem::path& path);

}  // namespace notepad::platform
