/*
 * Answers WebKit's policy questions for a view. Navigations and new windows go to the core's
 * decide_navigation, whose verdict is turned into a load, a download, a hand-over to the system
 * browser or nothing. Responses are looked at only for whether WebKit can show their type.
 */
#include "page_policies.h"

#include "core/app_identity.h"
#include "core/navigation_policy.h"

namespace notepad::linux_shell {
namespace {

void open_in_system_browser(WebKitWebView* view, const char* uri) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GError* error = nullptr;
  // A view outside a window is not given a GtkWindow as its toplevel, so the type is checked
  // before it serves as parent.
  if (!gtk_show_uri_on_window(GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr, uri, GDK_CURRENT_TIME,
                              &error)) {
    g_printerr("%s: cannot open %s: %s\n", kPackageName.data(), uri, error->message);
    g_error_free(error);
  }
}

void decide_navigation(WebKitWebView* view, WebKitNavigationPolicyDecision* decision, bool new_window) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(decision);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const NavigationRequest request{uri ? uri : "", new_window, webkit_navigation_action_is_user_gesture(action) != 0};
  switch (decide_navigation(kPageOrigin, request)) {
    case Navigation::load:
      webkit_policy_decision_use(WEBKIT_POLICY_DECISION(decision));
      return;
    case Navigation::download:
      webkit_policy_decision_download(WEBKIT_POLICY_DECISION(decision));
      return;
    case Navigation::open_outside:
      open_in_system_browser(view, uri);
      break;
    case Navigation::ignore:
      break;
  }
  // Reached for links opened outside as well as ignored ones: the view stays on its page in both
  // cases.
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
        // A type WebKit cannot display, such as a zip archive, is saved instead of shown. TRUE
        // says the decision is made, while FALSE leaves it to WebKit's default.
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
