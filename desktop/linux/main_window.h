// The window "main" holding the web view, and the shell's side of the close
// sequence (core/close_sequence.h): a close request hides the window at once,
// has the page store everything, and ends the application only once that has
// reached the disk.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace notepad::linux_shell {

struct MainWindow;

MainWindow* open_main_window(GtkApplication* app, WebKitWebContext* context);
// Once the application has stopped.
void free_main_window(MainWindow* window);
void present_main_window(MainWindow* window);
// Starts the close sequence (also used for SIGTERM and SIGINT).
void request_close(MainWindow* window);
bool is_closing(const MainWindow* window);
// Whether the web view failed while running.
bool has_failed(const MainWindow* window);

}  // namespace notepad::linux_shell
