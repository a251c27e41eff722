// Files the page downloads (an <a download> of a blob) go to the Downloads
// folder under a name that does not exist yet, as browsers do.
#pragma once

#include <webkit2/webkit2.h>

#include <filesystem>
#include <string>

namespace notepad::linux_shell {

// "name.ext", else "name (1).ext", "name (2).ext", ... whichever is free in `dir`.
std::filesystem::path unused_download_path(const std::filesystem::path& dir, const std::string& suggested);

void watch_downloads(WebKitWebContext* context);

}  // namespace notepad::linux_shell
