#include "page_policies.h"

#include <string_view>

#include "core/app_identity.h"

namespace notepad::linux_shell {
namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool is_own_page(std::string_view uri) {
  return starts_with(uri, "app://localhost/");
}

// Addresses handed to the system: web sites and mail.
bool is_outside_link(std::string_view uri) {
  return starts_with(uri, "http://") || starts_with(uri, "https://") || starts_with(uri, "mailto:");
}

void open_in_system_browser(WebKitWebView* view, const char* uri) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GError* error = nullptr;
  if (!gtk_show_uri_on_window(GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr, uri, GDK_CURRENT_TIME,
                              &error)) {
    g_printerr("%s: cannot open %s: %s\n", kPackageName.data(), uri, error->message);
    g_error_free(error);
  }
}

void decide_navigation(WebKitWebView* view, WebKitNavigationPolicyDecision* decision, bool new_window) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string_view target = uri ? uri : "";
  if (!new_window && (is_own_page(target) || starts_with(target, "about:"))) {
    webkit_policy_decision_use(WEBKIT_POLICY_DECISION(decision));
    return;
  }
  // Blob and data addresses leave the page only as its downloads.
  if (starts_with(target, "blob:") || starts_with(target, "data:")) {
    webkit_policy_decision_download(WEBKIT_POLICY_DECISION(decision));
    return;
  }
  if (is_outside_link(target) && webkit_navigation_action_is_user_gesture(action)) open_in_system_browser(view, uri);
  webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
}

gboolean on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      decide_navigation(view, WEBKIT_NAVIGATION_POLICY_DECISION(decision),
                        type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      if (!webkit_response_policy_decision_is_mime_type_supported(WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
        webkit_policy_decision_download(decision);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

void apply_page_policies(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
}

}  // namespace notepad::linux_shell
