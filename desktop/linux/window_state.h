#pragma once

#include <gtk/gtk.h>

namespace notepad::linux_shell {

// The window's size, position and maximised state, kept in the host's
// configuration from one run to the next.
struct WindowState;

// Gives the unshown `window` the placement kept at the last close, fitted
// to today's monitors, and follows its changes from then on.
WindowState* restore_window_state(GtkWindow* window);
// Keeps the placement the window last had (the unmaximised size while it is
// maximised) in the configuration file; a failure is told on stderr. Done
// as the window goes, after the page's last saves, which it must not delay.
void save_window_state(const WindowState* state);
void free_window_state(WindowState* state);

}  // namespace notepad::linux_shell
