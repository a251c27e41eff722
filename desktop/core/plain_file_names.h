// Names the backup commands accept: one file in the Downloads folder, read
// the same on every system.
#pragma once

#include <string_view>

namespace notepad {

// A single file name: not empty, not "." or "..", no separator, no control
// characters, and on every system nothing Windows reads a meaning into: no
// colon, no device name (CON, NUL.txt, com1.json, …), no trailing dot or
// space.
bool is_plain_file_name(std::string_view name);

}  // namespace notepad
