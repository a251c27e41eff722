#include "export_action.h"

namespace notepad::linux_shell {

namespace {

// The page's menu has no export: the view's menu offers it. Without
// arguments the page exports what the user has chosen (see exportFiles). Its
// shortcut, Ctrl+Shift+E, is the page's own, as in every host.
constexpr const char* kExportScript = "window.__notepad && window.__notepad.exportFiles();";
constexpr const char* kExportLabel = "导出记事（Ctrl+Shift+E）";

void on_export(GSimpleAction*, GVariant*, gpointer data) {
  webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(data), kExportScript, -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

// The same entry in the view's own menu, where a mouse user looks for it.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer action) {
  webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
  webkit_context_menu_append(menu, webkit_context_menu_item_new_from_gaction(G_ACTION(action), kExportLabel, nullptr));
  return FALSE;
}

}  // namespace

void install_export_action(GtkWindow* window, WebKitWebView* view) {
  GSimpleAction* action = g_simple_action_new("export", nullptr);
  g_signal_connect_object(action, "activate", G_CALLBACK(on_export), view, GConnectFlags(0));
  g_action_map_add_action(G_ACTION_MAP(window), G_ACTION(action));
  g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), action);
  g_object_unref(action);
}

}  // namespace notepad::linux_shell
