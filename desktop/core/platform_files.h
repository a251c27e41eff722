// What a shell provides beside the core, each under the same file name in
// desktop/linux and desktop/windows:
//   platform_files.cpp  the file-system services below, which the commands call;
//   bridge.*            the core's bridge script in the page and its messages
//                       through the command queue (on Windows the page's flush
//                       answer comes back on this channel too);
//   page_flush.*        asking the page to store everything before quitting
//                       (Linux; on Windows part of bridge.*);
//   downloads.*         the page's downloads into Downloads (download_destination);
//   single_instance.*   one window per user;
//   page_policies.*     what the view may load (decide_navigation);
//   script_dialogs.*    the page's alert, confirm and prompt;
//   main_window.*       the window and the close (CloseSequence);
//   serving the page    answer_asset (web_context.cpp, page_server.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "reply.h"

namespace notepad::platform {

// The user's Downloads folder as the system reports it right now.
std::optional<std::filesystem::path> downloads_dir();

// The app's folder in the user's configuration (it need not exist yet):
// $XDG_CONFIG_HOME/<app id> on Linux, %LOCALAPPDATA%\<app id> on Windows,
// beside the web view's profile, as the window's place belongs to the machine.
std::filesystem::path config_dir();

// Replaces the file at `path` with `bytes` so that it holds either the old or
// the new content at every moment: writes a temporary file in the same folder,
// flushes it to disk and renames it over `path`. Returns the error text on
// failure (the temporary file is removed then).
std::optional<std::string> replace_file(const std::filesystem::path& path, std::string_view bytes);

// What reading a file gave: its content, or why there is none.
struct FileRead {
  enum class Outcome { content, os_error, not_a_regular_file, too_large };
  Outcome outcome;
  std::string text;  // the content, or the system's error text
};

// The whole content of a regular file of at most `max_bytes` bytes. Anything
// else (a FIFO, a device, a folder, or a link to one of them) is refused
// once opened, without waiting for a writer or reading a byte; so is a
// larger file, or one that grows past the limit while it is read.
FileRead read_regular_file(const std::filesystem::path& path, std::uint64_t max_bytes);

// The path as UTF-8; parts that are not valid Unicode become U+FFFD.
std::string display_path(const std::filesystem::path& path);

}  // namespace notepad::platform
