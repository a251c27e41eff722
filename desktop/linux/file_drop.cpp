#include "file_drop.h"

#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "core/json.h"

namespace notepad::linux_shell {

struct FileDrop {
  std::vector<std::string> uris;  // of the last drag from another program
  gint64 dropped_at = 0;          // when that drag was dropped; 0 while it was not
};

namespace {

// As the page's own import limit: a larger file would only be refused there.
constexpr goffset kLargestFile = 30 * 1024 * 1024;
// The page asks as its drop event comes, right after the drop.
constexpr gint64 kDropAnswerWindowUs = 30 * G_USEC_PER_SEC;

// WebKit fetches a drag's data as it passes over the view, dropped or not:
// only a drop makes its files the page's to read.
gboolean on_drag_motion(GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer user) {
  static_cast<FileDrop*>(user)->dropped_at = 0;
  return FALSE;
}

// A drag begun in this window carries what the page wrote into it: never
// files to read.
bool from_this_window(GdkDragContext* context) {
  return gtk_drag_get_source_widget(context) != nullptr;
}

gboolean on_drag_drop(GtkWidget*, GdkDragContext* context, gint, gint, guint, gpointer user) {
  if (!from_this_window(context)) static_cast<FileDrop*>(user)->dropped_at = g_get_monotonic_time();
  return FALSE;
}

void on_drag_data_received(GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint,
                           gpointer user) {
  auto* drop = static_cast<FileDrop*>(user);
  if (from_this_window(context)) return;
  gchar** uris = gtk_selection_data_get_uris(data);
  if (!uris) return;
  drop->uris.assign(uris, uris + g_strv_length(uris));
  g_strfreev(uris);
}

// One dropped file for the page, or null when it is left out.
std::optional<nlohmann::json> read_file(const std::string& uri) {
  gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
  if (!path) return std::nullopt;
  std::optional<nlohmann::json> file;
  GStatBuf info;
  gchar* contents = nullptr;
  gsize length = 0;
  if (g_stat(path, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kLargestFile &&
      g_file_get_contents(path, &contents, &length, nullptr)) {
    gchar* name = g_filename_display_basename(path);
    gchar* guessed = g_content_type_guess(name, reinterpret_cast<const guchar*>(contents), length, nullptr);
    gchar* type = g_content_type_get_mime_type(guessed);
    gchar* data = g_base64_encode(reinterpret_cast<const guchar*>(contents), length);
    file = nlohmann::json{{"name", name}, {"type", type ? type : ""}, {"data", data}};
    g_free(data);
    g_free(type);
    g_free(guessed);
    g_free(name);
    g_free(contents);
  }
  g_free(path);
  return file;
}

}  // namespace

FileDrop* watch_file_drops(WebKitWebView* view) {
  auto* drop = new FileDrop;
  g_signal_connect(view, "drag-data-received", G_CALLBACK(on_drag_data_received), drop);
  g_signal_connect(view, "drag-motion", G_CALLBACK(on_drag_motion), drop);
  g_signal_connect(view, "drag-drop", G_CALLBACK(on_drag_drop), drop);
  return drop;
}

Reply read_dropped_files(FileDrop* drop) {
  nlohmann::json files = nlohmann::json::array();
  if (drop->dropped_at && g_get_monotonic_time() - drop->dropped_at <= kDropAnswerWindowUs) {
    for (const std::string& uri : drop->uris) {
      if (auto file = read_file(uri)) files.push_back(std::move(*file));
    }
  }
  drop->uris.clear();
  drop->dropped_at = 0;
  return Reply::success(files.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void free_file_drop(FileDrop* drop) {
  delete drop;
}

}  // namespace notepad::linux_shell
