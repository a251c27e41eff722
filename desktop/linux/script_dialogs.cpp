/*
 * Shows the page's script dialogs as GTK message dialogs and hands the answer to WebKit later.
 * on_script_dialog keeps a reference on the request and returns at once; on_response records the
 * answer and destroys the dialog, and on_destroy closes the request and frees what was held. A
 * State attached to the view tracks the open dialog and whether dialogs have ended.
 * install_script_dialogs must run before end_script_dialogs, which uses that State unchecked.
 */
#include "script_dialogs.h"

#include "core/app_identity.h"

namespace notepad::linux_shell {
namespace {

constexpr const char* kStateKey = "notepad-script-dialogs";

// Lives as long as the view.
struct State {
  GtkWidget* open = nullptr;
  bool ended = false;
};

// One shown dialog. It holds the view, so the state outlives it.
struct Shown {
  WebKitWebView* view;
  WebKitScriptDialog* request;
  // Null unless the dialog is a prompt.
  GtkWidget* entry;
};

State* state_of(WebKitWebView* view) {
  return static_cast<State*>(g_object_get_data(G_OBJECT(view), kStateKey));
}

GtkWidget* make_dialog(WebKitWebView* view, WebKitScriptDialogType type, const char* text) {
  // For a view outside any window this returns the topmost widget, which need not be a window,
  // hence the check below.
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  const bool asks = type != WEBKIT_SCRIPT_DIALOG_ALERT;
  // The page's text goes in as an argument to "%s", so a message such as "50% done" is shown as it
  // stands.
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
  // Enter in the entry then gives the default response, which make_dialog set to OK.
  gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
  gtk_box_pack_end(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), entry, FALSE, FALSE, 6);
  gtk_widget_show(entry);
  return entry;
}

void on_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* shown = static_cast<Shown*>(data);
  const bool accepted = response == GTK_RESPONSE_OK;
  if (webkit_script_dialog_get_dialog_type(shown->request) == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
    webkit_script_dialog_confirm_set_confirmed(shown->request, accepted);
  }
  // A cancelled prompt sets no text, which the page sees as null and not as an empty string.
  if (shown->entry && accepted) {
    webkit_script_dialog_prompt_set_text(shown->request, gtk_entry_get_text(GTK_ENTRY(shown->entry)));
  }
  // Has to come last: it runs on_destroy, which deletes `shown`, and the entry goes with the
  // dialog.
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Also reached without a response (the window destroyed with it): the page
// then gets the answer set so far, which is "cancelled".
void on_destroy(GtkWidget*, gpointer data) {
  auto* shown = static_cast<Shown*>(data);
  // Done before the view is released below, since that could be its last reference and the State
  // is deleted with the view.
  state_of(shown->view)->open = nullptr;
  webkit_script_dialog_close(shown->request);
  webkit_script_dialog_unref(shown->request);
  g_object_unref(shown->view);
  delete shown;
}

void show_dialog(WebKitWebView* view, WebKitScriptDialog* request) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(request);
  GtkWidget* dialog = make_dialog(view, type, webkit_script_dialog_get_message(request));
  GtkWidget* entry = type == WEBKIT_SCRIPT_DIALOG_PROMPT
                         ? add_prompt_entry(dialog, webkit_script_dialog_prompt_get_default_text(request))
                         : nullptr;
  // The reference on the request keeps it open after the signal returns; without it WebKit would
  // close it before the user has answered.
  auto* shown = new Shown{WEBKIT_WEB_VIEW(g_object_ref(view)), webkit_script_dialog_ref(request), entry};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), shown);
  g_signal_connect(dialog, "destroy", G_CALLBACK(on_destroy), shown);
  state_of(view)->open = dialog;
  gtk_window_present(GTK_WINDOW(dialog));
}

// An answer given inside the signal is only set, never closed: WebKit closes
// the request itself when the signal returns.
gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* request, gpointer) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(request);
  // Leaving the page never asks: it saves on its own when unloaded.
  if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    webkit_script_dialog_confirm_set_confirmed(request, TRUE);
  } else if (!state_of(view)->ended) {
    show_dialog(view, request);
  }
  return TRUE;
}

}  // namespace

void install_script_dialogs(WebKitWebView* view) {
  g_object_set_data_full(G_OBJECT(view), kStateKey, new State, [](gpointer state) { delete static_cast<State*>(state); });
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);
}

void end_script_dialogs(WebKitWebView* view) {
  State* state = state_of(view);
  // Set before the response, because closing the open dialog lets the page's script go on, and it
  // may ask again.
  state->ended = true;
  if (state->open) gtk_dialog_response(GTK_DIALOG(state->open), GTK_RESPONSE_CANCEL);
}

}  // namespace notepad::linux_shell
