#pragma once

#include <string>
#include <string_view>

namespace notepad {

bool is_valid_utf8(std::string_view bytes);

// Keeps valid UTF-8 sequences and replaces each invalid one by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace notepad
