/*
 * Checks the theme name before touching the configuration file, then turns the update's optional
 * error into the page's answer, a Reply.
 */
#include "remembered_theme.h"

#include <string>

#include "host_config.h"

namespace notepad {

Reply remember_theme(const std::filesystem::path& config_file, std::string_view theme) {
  if (theme != "light" && theme != "dark") return Reply::failure(std::string(kUnknownThemeText));
  const auto error = update_host_config(config_file, [theme](HostConfig& config) { config.theme = theme; });
  return error ? Reply::failure(*error) : Reply::success(std::string(theme));
}

}  // namespace notepad
