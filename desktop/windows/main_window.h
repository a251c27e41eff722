// The window "main": a Win32 window of the configured size holding the web
// view, and the close that loses no edit (core/close_sequence.h).
#pragma once

#include <string>

#include "webview_loader.h"

namespace notepad::windows_shell {

// Opens the window, runs the message loop until the app ends and returns the
// exit status; `failure` then holds what the user must be told, if anything.
int run_main_window(HINSTANCE instance, const WebViewLoader& loader, std::wstring& failure);

}  // namespace notepad::windows_shell
