#include "application.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "core/app_identity.h"
#include "single_instance.h"
#include "main_window.h"
#include "web_context.h"

namespace notepad::linux_shell {
namespace {

struct Shell {
  GtkApplication* app = nullptr;
  WebKitWebContext* context = nullptr;
  MainWindow* window = nullptr;
  GPid sandbox_check = 0;  // taken by the context
  // A start while the window was closing: start afresh once it has closed.
  bool start_again = false;
};

void on_activate(GApplication*, gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  if (shell->window && is_closing(shell->window)) {
    shell->start_again = true;
  } else if (shell->window) {
    present_main_window(shell->window);
  } else {
    if (!shell->context) shell->context = create_web_context(std::exchange(shell->sandbox_check, 0));
    shell->window = open_main_window(shell->app, shell->context);
  }
}

gboolean close_after_pending_events(gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  if (shell->window) request_close(shell->window);
  return G_SOURCE_REMOVE;
}

// A signal comes beside the window's events, where keys typed just before it
// may still wait unread in the display connection; hiding the window first
// would lose them. The close button's request comes through that connection,
// after the keys: do as it does by fetching every pending event and closing
// only once GDK has handed them all on (an idle source runs after its events).
gboolean on_stop_signal(gpointer data) {
  auto* shell = static_cast<Shell*>(data);
  if (shell->window) {
    gdk_display_sync(gdk_display_get_default());
    g_idle_add(close_after_pending_events, shell);
  } else {
    g_application_quit(G_APPLICATION(shell->app));
  }
  return G_SOURCE_CONTINUE;
}

void release(Shell& shell) {
  if (shell.window) free_main_window(shell.window);
  if (shell.context) g_object_unref(shell.context);
  g_object_unref(shell.app);
}

}  // namespace

int run_application() {
  Shell shell;
  shell.sandbox_check = start_sandbox_check();
  g_set_prgname(kAppId.data());
  g_set_application_name(kProductName.data());
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "%s: cannot open the display\n", kRunFailedText.data());
    return kExitFailure;
  }
  shell.app = gtk_application_new(kAppId.data(), G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(shell.app, "activate", G_CALLBACK(on_activate), &shell);

  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(shell.app), nullptr, &error)) {
    std::fprintf(stderr, "%s: %s\n", kRunFailedText.data(), error->message);
    g_error_free(error);
    g_object_unref(shell.app);
    return kExitFailure;
  }
  // The bus makes a second start activate the first; without a bus, and
  // against instances on another bus, the lock file keeps it to one.
  int lock = -1;
  if (!g_application_get_is_remote(G_APPLICATION(shell.app))) {
    const auto held = take_instance_lock();
    if (!held) {
      std::fprintf(stderr, "%s is already running\n", kProductName.data());
      g_object_unref(shell.app);
      return 0;
    }
    lock = *held;
  }
  g_unix_signal_add(SIGTERM, on_stop_signal, &shell);
  g_unix_signal_add(SIGINT, on_stop_signal, &shell);
  int status = g_application_run(G_APPLICATION(shell.app), 0, nullptr);
  if (shell.window && has_failed(shell.window)) status = kExitFailure;
  const bool start_again = shell.start_again;
  release(shell);
  if (lock >= 0) ::close(lock);
  if (start_again && status == 0) {
    // The bus name and the lock are free again: this process becomes the new instance.
    char* const argv[] = {const_cast<char*>(kPackageName.data()), nullptr};
    ::execv("/proc/self/exe", argv);
  }
  return status;
}

}  // namespace notepad::linux_shell
