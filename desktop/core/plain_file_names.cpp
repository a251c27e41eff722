#include "plain_file_names.h"

#include "utf8.h"

namespace notepad {
namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equals_ignoring_case(std::string_view text, std::string_view lower_case) {
  if (text.size() != lower_case.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (lower(text[i]) != lower_case[i]) return false;
  }
  return true;
}

// COM1 or LPT¹: a port name followed by one digit (0 to 9, or a superscript
// 1 to 3, which Windows takes for one too).
bool is_port_name(std::string_view stem) {
  if (stem.size() < 4) return false;
  const std::string_view prefix = stem.substr(0, 3);
  if (!equals_ignoring_case(prefix, "com") && !equals_ignoring_case(prefix, "lpt")) return false;
  const std::string_view digit = stem.substr(3);
  if (digit.size() == 1) return digit[0] >= '0' && digit[0] <= '9';
  return digit == "\xc2\xb9" || digit == "\xc2\xb2" || digit == "\xc2\xb3";  // UTF-8 of ¹ ² ³
}

// Windows opens a device for these in any folder, whatever follows the
// first dot and however many spaces end the name before it.
bool is_device_name(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  for (const std::string_view device : {"con", "prn", "aux", "nul"}) {
    if (equals_ignoring_case(stem, device)) return true;
  }
  return is_port_name(stem);
}

// What else Windows reads in a name of its own: a colon names a stream of
// the file (or a drive), and trailing dots and spaces are dropped, so that
// "a.json." would be "a.json".
bool has_windows_meaning(std::string_view name) {
  if (name.find(':') != std::string_view::npos) return true;
  if (name.back() == '.' || name.back() == ' ') return true;
  return is_device_name(name);
}

bool has_control_character(std::string_view name) {
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

}  // namespace

bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find_first_of("/\\") != std::string_view::npos) return false;
  return !has_control_character(name) && is_valid_utf8(name) && !has_windows_meaning(name);
}

}  // namespace notepad
