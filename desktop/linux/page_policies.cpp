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

GtkWidget* make_dialog(WebKitWebView* view, WebKitScriptDialogType type, const char* text) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  const bool asks = type != WEBKIT_SCRIPT_DIALOG_ALERT;
  GtkWidget* dialog = gtk_message_dialog_new(GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr,
                                             static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             asks ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
                                             asks ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s", text);
  gtk_window_set_title(GTK_WINDOW(dialog), kProductName.data());
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  return dialog;
}

GtkWidget* add_prompt_entry(GtkWidget* dialog, const char* default_text) {
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(entry), default_text ? default_text : "");
  gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
  gtk_box_pack_end(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), entry, FALSE, FALSE, 6);
  gtk_widget_show(entry);
  return entry;
}

gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* script_dialog, gpointer) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(script_dialog);
  // Leaving the page never asks: it saves on its own when unloaded.
  if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    webkit_script_dialog_confirm_set_confirmed(script_dialog, TRUE);
    return TRUE;
  }
  GtkWidget* dialog = make_dialog(view, type, webkit_script_dialog_get_message(script_dialog));
  GtkWidget* entry = type == WEBKIT_SCRIPT_DIALOG_PROMPT
                         ? add_prompt_entry(dialog, webkit_script_dialog_prompt_get_default_text(script_dialog))
                         : nullptr;
  const bool accepted = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
  if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM) webkit_script_dialog_confirm_set_confirmed(script_dialog, accepted);
  if (entry && accepted) webkit_script_dialog_prompt_set_text(script_dialog, gtk_entry_get_text(GTK_ENTRY(entry)));
  gtk_widget_destroy(dialog);
  return TRUE;
}

}  // namespace

void apply_page_policies(WebKitWebView* view) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);
}

}  // namespace notepad::linux_shell
