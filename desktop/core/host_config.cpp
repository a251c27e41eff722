/*
 * Turns the host's settings from JSON text into HostConfig and back, and moves that text to and
 * from disk. Loading passes the file's text to parse_host_config, where each setting has its own
 * reader that answers with an empty value for input it cannot use. Saving builds the whole text
 * anew and hands it to platform::replace_file. update_host_config joins the two, and no settings
 * are kept in memory between calls.
 */
#include "host_config.h"

#include <cstdint>
#include <system_error>

#include "json.h"
#include "platform_files.h"
#include "utf8.h"

namespace notepad {
namespace {

// A configuration file is a few hundred bytes; anything far larger is not ours.
constexpr std::uint64_t kMaxConfigBytes = 1 << 20;
// Beyond any screen, and small enough that sums of two stay in an int.
constexpr int kMaxCoordinate = 1'000'000;

// The range is tested on the 64-bit value, before the cast: 3000000000 gives nothing instead of
// wrapping to a negative int. A number written as 800.0 is a float to the parser and is refused
// too.
std::optional<int> read_int(const nlohmann::json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  const auto value = found->get<std::int64_t>();
  if (value < -kMaxCoordinate || value > kMaxCoordinate) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<WindowPlacement> read_window(const nlohmann::json& object) {
  const auto width = read_int(object, "width");
  const auto height = read_int(object, "height");
  // Without a positive width and height the whole placement is dropped, maximized included.
  if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  WindowPlacement placement{*width, *height, read_int(object, "x"), read_int(object, "y"), false};
  // A position counts only as a pair: x 40 without a y leaves both empty, while the size stands.
  if (!placement.x || !placement.y) placement.x = placement.y = std::nullopt;
  const auto maximized = object.find("maximized");
  placement.maximized = maximized != object.end() && maximized->is_boolean() && maximized->get<bool>();
  return placement;
}

std::optional<std::filesystem::path> read_folder(const nlohmann::json& object) {
  const auto found = object.find("backupFolder");
  if (found == object.end() || !found->is_string()) return std::nullopt;
  const auto& text = found->get_ref<const std::string&>();
  if (text.empty()) return std::nullopt;
  // The char8_t string makes the path take the bytes as UTF-8; from a plain std::string, Windows
  // would read them in its own code page.
  std::filesystem::path folder(std::u8string(text.begin(), text.end()));
  if (!folder.is_absolute()) return std::nullopt;
  return folder;
}

std::string read_theme(const nlohmann::json& object) {
  const auto found = object.find("theme");
  if (found == object.end() || !found->is_string()) return {};
  const auto& theme = found->get_ref<const std::string&>();
  return theme == "light" || theme == "dark" ? theme : std::string();
}

std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

HostConfig parse_host_config(std::string_view text) {
  const auto parsed = json::parse(text);
  if (!parsed || !parsed->is_object()) return {};
  HostConfig config;
  config.backup_folder = read_folder(*parsed);
  config.theme = read_theme(*parsed);
  const auto window = parsed->find("window");
  if (window != parsed->end() && window->is_object()) config.window = read_window(*window);
  return config;
}

std::string host_config_text(const HostConfig& config) {
  nlohmann::json object = nlohmann::json::object();
  if (config.backup_folder) object["backupFolder"] = utf8_of(*config.backup_folder);
  if (!config.theme.empty()) object["theme"] = config.theme;
  if (const auto& window = config.window) {
    nlohmann::json placement = {{"width", window->width}, {"height", window->height}, {"maximized", window->maximized}};
    if (window->x && window->y) {
      placement["x"] = *window->x;
      placement["y"] = *window->y;
    }
    object["window"] = std::move(placement);
  }
  // With replace, dump writes U+FFFD for invalid UTF-8 where it would otherwise throw. A folder
  // changed that way would be another folder, so save_host_config refuses it beforehand.
  return object.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

HostConfig load_host_config(const std::filesystem::path& file) {
  if (!file.is_absolute()) return {};
  const platform::FileRead read = platform::read_regular_file(file, kMaxConfigBytes);
  if (read.outcome != platform::FileRead::Outcome::content) return {};
  return parse_host_config(read.text);
}

std::optional<std::string> save_host_config(const std::filesystem::path& file, const HostConfig& config) {
  if (!file.is_absolute()) return std::string(kNoConfigFolderText);
  // Tested before anything on disk is touched, so a refused folder leaves the earlier file as it
  // was.
  if (config.backup_folder && !is_valid_utf8(utf8_of(*config.backup_folder))) return std::string(kUnstorableFolderText);
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return platform::display_path(file.parent_path()) + ": " + error.message();
  return platform::replace_file(file, host_config_text(config));
}

std::optional<std::string> update_host_config(const std::filesystem::path& file,
                                              const std::function<void(HostConfig&)>& change) {
  HostConfig config = load_host_config(file);
  const std::string before = host_config_text(config);
  change(config);
  // Both texts are made from HostConfig, so a key it does not hold makes no difference here. A
  // missing file is written even when the change did nothing.
  if (host_config_text(config) == before && std::filesystem::exists(file)) return std::nullopt;
  return save_host_config(file, config);
}

std::filesystem::path host_config_file() {
  return platform::config_dir() / kHostConfigFileName;
}

}  // namespace notepad
