#pragma once

#include <windows.h>

#include "core/host_config.h"

namespace notepad::windows_shell {

// The window's size, position and maximised state, kept in the host's
// configuration from one run to the next: sizes are logical pixels of the
// window's inside, positions logical pixels of its outer corner.
struct WindowState {
  WindowPlacement placement;
};

// The outer size of an inside of `width` × `height` logical pixels at the
// window's DPI (the system's before there is a window).
SIZE outer_size(HWND window, int width, int height);

// Gives the unshown `window` the placement kept at the last close, fitted
// to today's monitors; answers the ShowWindow command that opens it so.
int restore_window_state(HWND window, WindowState& state);
// Follows the window's maximised state, and its moves and resizes while it
// is neither maximised nor minimised (WM_SIZE, WM_MOVE).
void follow_window_state(HWND window, WindowState& state);
// Keeps the placement the window last had (the unmaximised one while it is
// maximised) in the configuration file; a failure is told on stderr. Done
// as the window goes, after the page's last saves, which it must not delay.
void save_window_state(const WindowState& state);

}  // namespace notepad::windows_shell
