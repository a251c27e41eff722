// The GTK application: one instance per user session, one window.
#pragma once

namespace notepad::linux_shell {

// Runs the application; returns the process exit status.
int run_application();

}  // namespace notepad::linux_shell
