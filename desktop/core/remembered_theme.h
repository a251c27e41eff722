// The window command remember_theme: the page's theme kept in the host's
// configuration, so that the next start paints its window in it before the
// page's first frame (core/theme_colours.h).
#pragma once

#include <filesystem>
#include <string_view>

#include "reply.h"

namespace notepad {

inline constexpr std::string_view kUnknownThemeText = "未知的主题";

// Keeps `theme` ("light" or "dark") in `config_file`, rewriting the file
// only when it held another; answers with the theme kept, or the error.
Reply remember_theme(const std::filesystem::path& config_file, std::string_view theme);

}  // namespace notepad
