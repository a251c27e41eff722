/*
 * Builds the application's window around the web view and carries out its closing. Close requests,
 * the page's flush answer, the timers and the storage watch are each reported to the
 * CloseSequence, which returns the steps to take next; run_steps performs them. The MainWindow is
 * shared by the callbacks as their user data, so it has to outlive the main loop. Its window and
 * view become null in the destroy step, while the application is held open until the exit step.
 */
#include "main_window.h"

#include <cstdio>

#include "backup_folder.h"
#include "bridge.h"
#include "core/app_identity.h"
#include "core/asset_table.h"
#include "core/close_sequence.h"
#include "core/host_config.h"
#include "core/platform_files.h"
#include "core/remembered_theme.h"
#include "export_action.h"
#include "file_drop.h"
#include "page_flush.h"
#include "page_policies.h"
#include "print_dialog.h"
#include "script_dialogs.h"
#include "storage_written.h"
#include "theme_background.h"
#include "tuning.h"
#include "window_state.h"
#include "web_context.h"

namespace notepad::linux_shell {

struct MainWindow {
  GtkApplication* app = nullptr;
  GtkWidget* window = nullptr;  // null once destroyed
  WebKitWebView* view = nullptr;
  Bridge* bridge = nullptr;
  FileDrop* file_drop = nullptr;
  WindowState* window_state = nullptr;
  // Opened as the struct is created, since create_view already needs it for the bridge.
  BackupFolder* backup_folder = open_backup_folder();
  CloseSequence close;
  // This and the next two are GLib source ids, 0 while none is pending. free_main_window removes
  // those still set, so a source that ends must clear its own.
  guint deadline_timer = 0;
  guint storage_deadline_timer = 0;
  guint storage_wait = 0;
  bool failed = false;
};

namespace {

// Decodes an embedded image; null when the asset is absent or does not decode.
GdkPixbuf* load_icon(std::string_view path) {
  const Asset* asset = find_asset(path);
  if (!asset) return nullptr;
  const auto bytes = decode_asset(*asset);
  if (!bytes) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes->data()), bytes->size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    // The loader owns the pixbuf, so a reference of our own keeps it past the unref below.
    pixbuf = GDK_PIXBUF(g_object_ref(gdk_pixbuf_loader_get_pixbuf(loader)));
  }
  g_object_unref(loader);
  return pixbuf;
}

void set_window_icons(GtkWindow* window) {
  GList* icons = nullptr;
  for (const char* path : {"/icons/32x32.png", "/icons/128x128.png"}) {
    if (GdkPixbuf* icon = load_icon(path)) icons = g_list_append(icons, icon);
  }
  gtk_window_set_icon_list(window, icons);
  g_list_free_full(icons, g_object_unref);
}

void run_steps(MainWindow* self, const CloseSequence::Steps& steps);

guint start_timer(MainWindow* self, std::chrono::milliseconds delay, GSourceFunc fired) {
  return g_timeout_add(static_cast<guint>(delay.count()), fired, self);
}

gboolean on_deadline(gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  self->deadline_timer = 0;
  run_steps(self, self->close.deadline_passed());
  return G_SOURCE_REMOVE;
}

// Reached from the storage watch or from its deadline, whichever comes first. The loop cancels the
// other, so that the sequence hears of it once.
void storage_written(MainWindow* self) {
  for (guint* source : {&self->storage_deadline_timer, &self->storage_wait}) {
    if (*source) g_source_remove(*source);
    *source = 0;
  }
  run_steps(self, self->close.storage_written());
}

gboolean on_storage_deadline(gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  self->storage_deadline_timer = 0;
  std::fprintf(stderr, "%s: local storage still open %lld ms after the page closed\n", kPackageName.data(),
               static_cast<long long>(kStorageWriteDeadline.count()));
  storage_written(self);
  return G_SOURCE_REMOVE;
}

void await_storage(MainWindow* self) {
  self->storage_deadline_timer = start_timer(self, kStorageWriteDeadline, on_storage_deadline);
  self->storage_wait = await_storage_written(local_storage_folder(profile_folder()), [self] {
    self->storage_wait = 0;  // the source ends itself after this call
    storage_written(self);
  });
}

// The application keeps running without its window until the page's storage
// is on disk.
void destroy_window(MainWindow* self) {
  // Without the hold, losing its last window would let the application end here; the exit step
  // releases it.
  g_application_hold(G_APPLICATION(self->app));
  gtk_widget_destroy(self->window);
  self->window = nullptr;
  self->view = nullptr;
}

void run_step(MainWindow* self, CloseStep step) {
  switch (step) {
    case CloseStep::hide_window:
      gtk_widget_hide(self->window);
      break;
    case CloseStep::end_dialogs:
      end_script_dialogs(self->view);
      cancel_print_dialog();
      break;
    case CloseStep::start_deadline:
      self->deadline_timer = start_timer(self, kCloseDeadline, on_deadline);
      break;
    case CloseStep::flush_page:
      // The answer comes later from the main loop, so run_steps does not wait for it and the
      // deadline can pass first.
      flush_page(self->view, [self](FlushAnswer answer) { run_steps(self, self->close.page_flushed(answer)); });
      break;
    case CloseStep::destroy_window:
      save_window_state(self->window_state);
      destroy_window(self);
      break;
    case CloseStep::await_storage:
      await_storage(self);
      break;
    case CloseStep::exit:
      g_application_release(G_APPLICATION(self->app));
      break;
  }
}

// Carries out the steps in the order given. Later events, such as a flush answer or a timer, ask
// the sequence again and come back here.
void run_steps(MainWindow* self, const CloseSequence::Steps& steps) {
  for (const CloseStep step : steps) run_step(self, step);
}

// The page's window.close().
void on_page_close(WebKitWebView*, gpointer data) {
  request_close(static_cast<MainWindow*>(data));
}

// The web process died on its own: the shell cannot go on.
void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // Once a close has begun, losing the web process is no failure of the run: the sequence goes on
  // by its own steps.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || self->close.closing()) return;
  std::fprintf(stderr, "%s: the web process %s\n", kRunFailedText.data(),
               reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "exceeded its memory limit" : "crashed");
  // Set before quitting, so that has_failed can report it once the main loop returns.
  self->failed = true;
  g_application_quit(G_APPLICATION(self->app));
}

// The window manager's close request is taken before GTK sees it: GTK drops
// it while an open modal dialog holds the grab, and the page, waiting in that
// dialog, would keep the app open for good.
void handle_event(GdkEvent* event, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  // Only the main window's own delete is taken; that of a dialog goes on to GTK like other events.
  if (event->type == GDK_DELETE && self->window && event->any.window == gtk_widget_get_window(self->window)) {
    request_close(self);
    return;
  }
  gtk_main_do_event(event);
}

WebKitWebView* create_view(MainWindow* self, WebKitWebContext* context) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Both properties can be set only at construction. The view comes with a floating reference,
  // which the window takes over when the view is added to it.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, nullptr));
  g_object_unref(content);
  self->bridge = install_bridge(view, backup_folder_lookup(self->backup_folder));
  set_window_command(self->bridge, "remember_theme", [self](const std::vector<std::string>& args,
                                                            WindowRespond respond) {
    const Reply reply = remember_theme(host_config_file(), args[0]);
    // A theme that could not be stored leaves the colour as it is; the page gets the reply either
    // way.
    if (reply.ok && self->window) paint_theme_background(self->window, self->view, args[0]);
    respond(reply);
  });
  self->file_drop = watch_file_drops(view);
  set_window_command(self->bridge, "dropped_files", [self](const std::vector<std::string>&, WindowRespond respond) {
    respond(read_dropped_files(self->file_drop));
  });
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_hardware_acceleration_policy(settings, kHardwareAcceleration);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  apply_page_policies(view);
  install_script_dialogs(view);
  g_signal_connect(view, "close", G_CALLBACK(on_page_close), self);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), self);
  return view;
}

GtkWidget* create_window(MainWindow* self) {
  GtkWidget* window = gtk_application_window_new(self->app);
  gtk_window_set_title(GTK_WINDOW(window), kProductName.data());
  gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
  GdkGeometry limits{};
  limits.min_width = kWindowMinWidth;
  limits.min_height = kWindowMinHeight;
  gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &limits, GDK_HINT_MIN_SIZE);
  set_window_icons(GTK_WINDOW(window));
  return window;
}

}  // namespace

MainWindow* open_main_window(GtkApplication* app, WebKitWebContext* context) {
  auto* self = new MainWindow;
  self->app = app;
  self->view = create_view(self, context);
  // Exactly one of the two loads runs. The early one starts while the window is still to be built;
  // create_view has installed the bridge, its commands and the policies by then.
  if (kEarlyWebProcess) webkit_web_view_load_uri(self->view, kPageUrl.data());
  self->window = create_window(self);
  self->window_state = restore_window_state(GTK_WINDOW(self->window));
  gtk_container_add(GTK_CONTAINER(self->window), GTK_WIDGET(self->view));
  // Painted before the window is shown, so that it appears in the remembered colour from the
  // start.
  paint_theme_background(self->window, self->view, load_host_config(host_config_file()).theme);
  install_export_action(GTK_WINDOW(self->window), self->view);
  install_print_dialog(GTK_WINDOW(self->window), self->view);
  serve_backup_folder(self->backup_folder, self->bridge, GTK_WINDOW(self->window), self->view);
  gtk_widget_show_all(self->window);
  // This replaces GTK's own event handler, so handle_event has to pass on whatever it does not
  // take.
  gdk_event_handler_set(handle_event, self, nullptr);
  if (!kEarlyWebProcess) webkit_web_view_load_uri(self->view, kPageUrl.data());
  return self;
}

void free_main_window(MainWindow* self) {
  // handle_event uses self, so GTK's plain dispatch is put back before anything is freed.
  gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
  for (const guint timer : {self->deadline_timer, self->storage_deadline_timer, self->storage_wait}) {
    if (timer) g_source_remove(timer);
  }
  // The bridge goes before the drop and backup objects that its commands and lookup use.
  free_bridge(self->bridge);
  free_file_drop(self->file_drop);
  // After a quit on failure the window may still exist, and its handlers must not reach the freed
  // state.
  if (self->window) g_signal_handlers_disconnect_by_data(self->window, self->window_state);
  free_window_state(self->window_state);
  free_backup_folder(self->backup_folder);
  delete self;
}

void present_main_window(MainWindow* self) {
  // Needs the window to exist: the pointer is null after the destroy step.
  gtk_window_present(GTK_WINDOW(self->window));
}

bool has_failed(const MainWindow* self) {
  return self->failed;
}

bool is_closing(const MainWindow* self) {
  return self->close.closing();
}

void request_close(MainWindow* self) {
  run_steps(self, self->close.close_requested());
}

}  // namespace notepad::linux_shell
