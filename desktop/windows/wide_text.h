// Text between the core (UTF-8) and Win32 and WebView2 (UTF-16).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace notepad::windows_shell {

std::wstring to_wide(std::string_view utf8);
// Lone surrogates become U+FFFD.
std::string to_utf8(std::wstring_view wide);

// Takes a string the web view allocated (CoTaskMemAlloc) and frees it.
std::wstring take_co_string(LPWSTR text);

}  // namespace notepad::windows_shell
