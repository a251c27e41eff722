#include "remembered_theme.h"

#include <string>

#include "host_config.h"

namespace notepad {

Reply remember_theme(const std::filesystem::path& config_file, std::string_view theme) {
  if (theme != "light" && theme != "dark") return Reply::failure(std::string(kUnknownThemeText));
  // Read afresh: the file holds other settings, changed by other commands.
  HostConfig config = load_host_config(config_file);
  if (config.theme == theme) return Reply::success(std::string(theme));
  config.theme = theme;
  if (const auto error = save_host_config(config_file, config)) return Reply::failure(*error);
  return Reply::success(std::string(theme));
}

}  // namespace notepad
