#include "main_window.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "bridge.h"
#include "core/app_identity.h"
#include "core/asset_table.h"
#include "page_policies.h"
#include "script_dialogs.h"
#include "tuning.h"

namespace notepad::linux_shell {

// A close waits until the page has been quiet for a while. Its unload saves
// (a local-storage write and two backup commands) run at once, but keys typed
// just before the close can still be on their way to the page: WebKit hands
// them over one at a time, after the close request has overtaken them. Those
// end in the page's own 400 ms body save and 600 ms backup timer, so the wait
// covers both after the last command.
constexpr gint64 kQuietUs = 1500 * 1000;
// WebKit commits local-storage writes in transactions of 500 ms in its network
// process, which dies with ours; give the last one time to reach the disk.
constexpr guint kStorageCommitMs = 1000;
// A page that never settles does not keep the app alive.
constexpr gint64 kCloseTimeoutUs = 10 * G_USEC_PER_SEC;
constexpr guint kPollMs = 50;

struct MainWindow {
  GtkApplication* app = nullptr;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  bool closing = false;
  bool page_closed = false;
  bool failed = false;
  gint64 close_started_us = 0;
  gint64 last_command_us = 0;
};

namespace {

GdkPixbuf* load_icon(std::string_view path) {
  const Asset* asset = find_asset(path);
  if (!asset) return nullptr;
  const auto bytes = decode_asset(*asset);
  if (!bytes) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes->data()), bytes->size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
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

gboolean finish_exit(gpointer data) {
  g_application_release(G_APPLICATION(static_cast<MainWindow*>(data)->app));
  return G_SOURCE_REMOVE;
}

gboolean poll_close(gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  const gint64 now = g_get_monotonic_time();
  const bool quiet = now - std::max(self->last_command_us, self->close_started_us) >= kQuietUs;
  const bool timed_out = now - self->close_started_us >= kCloseTimeoutUs;
  if (!(self->page_closed && quiet) && !timed_out) return G_SOURCE_CONTINUE;
  gtk_widget_destroy(self->window);
  self->window = nullptr;
  g_timeout_add(kStorageCommitMs, finish_exit, self);
  return G_SOURCE_REMOVE;
}

void on_page_close(WebKitWebView*, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  self->page_closed = true;
  request_close(self);
}

// The web process died on its own: the shell cannot go on.
void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API || self->closing) return;
  std::fprintf(stderr, "%s: the web process %s\n", kRunFailedText.data(),
               reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "exceeded its memory limit" : "crashed");
  self->failed = true;
  g_application_quit(G_APPLICATION(self->app));
}

// The window manager's close request is taken before GTK sees it: GTK drops
// it while an open modal dialog holds the grab, and the page, waiting in that
// dialog, would keep the app open for good.
void handle_event(GdkEvent* event, gpointer data) {
  auto* self = static_cast<MainWindow*>(data);
  if (event->type == GDK_DELETE && self->window && event->any.window == gtk_widget_get_window(self->window)) {
    request_close(self);
    return;
  }
  gtk_main_do_event(event);
}

WebKitWebView* create_view(MainWindow* self, WebKitWebContext* context) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  install_bridge(content, [self] { self->last_command_us = g_get_monotonic_time(); });
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                            content, nullptr));
  g_object_unref(content);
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
  gtk_window_set_default_size(GTK_WINDOW(window), kWindowWidth, kWindowHeight);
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
  self->window = create_window(self);
  self->view = create_view(self, context);
  gtk_container_add(GTK_CONTAINER(self->window), GTK_WIDGET(self->view));
  if (kEarlyWebProcess) webkit_web_view_load_uri(self->view, kPageUrl.data());
  gtk_widget_show_all(self->window);
  gdk_event_handler_set(handle_event, self, nullptr);
  if (!kEarlyWebProcess) webkit_web_view_load_uri(self->view, kPageUrl.data());
  return self;
}

void free_main_window(MainWindow* self) {
  gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
  delete self;
}

void present_main_window(MainWindow* self) {
  gtk_window_present(GTK_WINDOW(self->window));
}

bool has_failed(const MainWindow* self) {
  return self->failed;
}

bool is_closing(const MainWindow* self) {
  return self->closing;
}

void request_close(MainWindow* self) {
  if (self->closing) return;
  self->closing = true;
  self->close_started_us = g_get_monotonic_time();
  g_application_hold(G_APPLICATION(self->app));
  // Hiding makes the page hidden, which runs its saves; closing runs its
  // unload handlers and answers with the view's "close" signal.
  gtk_widget_hide(self->window);
  // The page waits in an open dialog and could neither save nor close.
  end_script_dialogs(self->view);
  webkit_web_view_try_close(self->view);
  g_timeout_add(kPollMs, poll_close, self);
}

}  // namespace notepad::linux_shell
