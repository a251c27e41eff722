// The host's own settings, in "config.json" in the app's folder of the
// user's configuration: what the host needs before the page runs (the
// window's place, the theme's background for the first frame) or what must
// outlive the web view's profile (the backup folder). The notes and the
// user's other settings stay the page's.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace notepad {

// The window as the user left it. Sizes are of the unmaximised window.
struct WindowPlacement {
  int width = 0;
  int height = 0;
  // Absent where the window system does not tell a window its position.
  std::optional<int> x;
  std::optional<int> y;
  bool maximized = false;
};

struct HostConfig {
  // Where the backup files live; nothing: the Downloads folder.
  std::optional<std::filesystem::path> backup_folder;
  // "light" or "dark" as the page last told it; empty until it has.
  std::string theme;
  std::optional<WindowPlacement> window;
};

inline constexpr std::string_view kHostConfigFileName = "config.json";
// A folder name the file cannot hold (not valid UTF-8, on Linux).
inline constexpr std::string_view kUnstorableFolderText = "文件夹名无法保存到配置";
// The system named no configuration folder: the path is then relative, and
// the working directory is no place to read or write settings.
inline constexpr std::string_view kNoConfigFolderText = "系统没有提供保存配置的文件夹";

// Reads what `text` holds; each key that is missing or not of its kind
// keeps its default, so a damaged file costs only what is damaged in it.
HostConfig parse_host_config(std::string_view text);
std::string host_config_text(const HostConfig& config);

// The configuration in `file`: the defaults when it is missing, unreadable
// or not an absolute path.
HostConfig load_host_config(const std::filesystem::path& file);
// Replaces `file` whole (never half written), making its folder if needed;
// the error text on failure, kNoConfigFolderText for a relative path.
std::optional<std::string> save_host_config(const std::filesystem::path& file, const HostConfig& config);

// Reads `file` afresh, lets `change` alter what it holds and writes it back
// if that differs: the file holds keys that others change while the app runs
// (the backup folder, the theme, the window's place). The error text on failure.
std::optional<std::string> update_host_config(const std::filesystem::path& file,
                                              const std::function<void(HostConfig&)>& change);

// "<the user's configuration folder>/<app id>/config.json".
std::filesystem::path host_config_file();

}  // namespace notepad
