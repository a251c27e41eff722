/*
 * Answers the view's "print" signal with a GTK dialog driven by callbacks. on_print_request asks
 * the page for a name, on_print_name opens the dialog with it, on_dialog_response stores the
 * choices and starts a WebKitPrintOperation, and finish ends the request. Between callbacks the
 * state travels in a heap object, first a NameRequest and then a PrintRequest; both hold
 * references on the window and the view. Two file-level variables keep it to one dialog at a time
 * and rely on the callbacks running on the GTK main thread.
 */
#include "print_dialog.h"

#include <gtk/gtkunixprint.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "core/app_identity.h"
#include "core/download_names.h"
#include "core/platform_files.h"

namespace notepad::linux_shell {

namespace {

constexpr const char* kSettingsGroup = "Print Settings";
constexpr const char* kPageSetupGroup = "Page Setup";

// Made when the dialog is shown and deleted in finish, which a cancelled dialog and a finished
// print operation both reach.
struct PrintRequest {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;  // both held while the request lives
  // Stays empty when the dialog is cancelled, so finish then shows no message.
  std::optional<std::string> error;
};

// The page's name for the print, asked before the dialog opens.
constexpr const char* kPrintNameScript =
    "window.__notepad && window.__notepad.printName ? window.__notepad.printName() : ''";

// The one open dialog, so that the close can cancel it; whether one is on its way.
GtkWidget* open_dialog = nullptr;
// True from the script call until its answer arrives, while open_dialog is still null; without it
// a second print request in that span would open a second dialog.
bool dialog_coming = false;

std::filesystem::path kept_settings_file() {
  return platform::config_dir() / "print-settings.ini";
}

// A file printed to is named after the note, in the folder last printed to.
void suggest_file_name(GtkPrintSettings* settings, const std::string& title) {
  // Without a title the kept name and folder stay as they are.
  if (title.empty()) return;
  const char* format = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT);
  // The format last used picks the extension: the title "Plan" becomes "Plan.ps" if "ps" was kept,
  // and "Plan.pdf" if no format was.
  const std::string extension = format && *format ? format : "pdf";
  const std::filesystem::path name = download_file_name(title + "." + extension);
  // GTK expects this key without folder or extension; stem() drops just the last extension, so
  // "v1.2.pdf" gives "v1.2".
  gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_BASENAME, name.stem().c_str());
  const char* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI);
  // Null when no URI was kept or it names no local file; the base name set above is then the whole
  // suggestion.
  gchar* kept_path = uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr;
  if (!kept_path) return;
  // Only the folder of the last output is reused: /home/me/old.pdf and the name Plan.pdf give
  // /home/me/Plan.pdf.
  const std::filesystem::path path = std::filesystem::path(kept_path).parent_path() / name;
  g_free(kept_path);
  if (gchar* new_uri = g_filename_to_uri(path.c_str(), nullptr, nullptr)) {
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, new_uri);
    g_free(new_uri);
  }
}

// The settings kept at the last print, with the file to print to named anew.
void load_kept_settings(GtkPrintUnixDialog* dialog, const std::string& title) {
  GKeyFile* file = g_key_file_new();
  // A missing or unreadable file, as before the first print, is no error: new settings are used
  // and the page setup is left to the dialog.
  const bool kept = g_key_file_load_from_file(file, kept_settings_file().c_str(), G_KEY_FILE_NONE, nullptr);
  GtkPrintSettings* settings = kept ? gtk_print_settings_new_from_key_file(file, kSettingsGroup, nullptr) : nullptr;
  if (!settings) settings = gtk_print_settings_new();
  suggest_file_name(settings, title);
  gtk_print_unix_dialog_set_settings(dialog, settings);
  g_object_unref(settings);
  if (GtkPageSetup* setup = kept ? gtk_page_setup_new_from_key_file(file, kPageSetupGroup, nullptr) : nullptr) {
    gtk_print_unix_dialog_set_page_setup(dialog, setup);
    g_object_unref(setup);
  }
  g_key_file_free(file);
}

// Writes a new file instead of merging, so anything outside these two groups is dropped. A failure
// is only reported on stderr and does not stop the print.
void keep_settings(GtkPrintSettings* settings, GtkPageSetup* setup) {
  GKeyFile* file = g_key_file_new();
  gtk_print_settings_to_key_file(settings, file, kSettingsGroup);
  gtk_page_setup_to_key_file(setup, file, kPageSetupGroup);
  std::error_code ignored;
  // The error can be ignored here, since a folder that is still missing makes the save below fail
  // and report it.
  std::filesystem::create_directories(kept_settings_file().parent_path(), ignored);
  GError* error = nullptr;
  if (!g_key_file_save_to_file(file, kept_settings_file().c_str(), &error)) {
    std::fprintf(stderr, "the print settings were not kept: %s\n", error->message);
    g_error_free(error);
  }
  g_key_file_free(file);
}

// Returns without waiting for the user; the box destroys itself on its response. A hidden window
// is not used as its parent.
void tell_failure(GtkWindow* window, const std::string& error) {
  GtkWidget* box = gtk_message_dialog_new(gtk_widget_get_visible(GTK_WIDGET(window)) ? window : nullptr,
                                          GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_ERROR, GTK_BUTTONS_CLOSE,
                                          "打印失败：%s", error.c_str());
  gtk_window_set_title(GTK_WINDOW(box), kProductName.data());
  g_signal_connect(box, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_widget_show(box);
}

// The one place a PrintRequest ends. The message box is made first, while the request still holds
// the window it may be attached to.
void finish(PrintRequest* request) {
  if (request->error) tell_failure(request->window, *request->error);
  g_object_unref(request->view);
  g_object_unref(request->window);
  delete request;
}

// Copies the text, because the GError belongs to the emitter, and leaves the request for
// on_print_finished to free.
void on_print_failed(WebKitPrintOperation*, GError* error, gpointer data) {
  static_cast<PrintRequest*>(data)->error = error->message;
}

// Always after "failed", when there was a failure.
void on_print_finished(WebKitPrintOperation* operation, gpointer data) {
  finish(static_cast<PrintRequest*>(data));
  // Drops the reference made in print_with, which had to last through the asynchronous print.
  g_object_unref(operation);
}

void print_with(PrintRequest* request, GtkPrintSettings* settings, GtkPageSetup* setup) {
  WebKitPrintOperation* operation = webkit_print_operation_new(request->view);
  webkit_print_operation_set_print_settings(operation, settings);
  webkit_print_operation_set_page_setup(operation, setup);
  // Both signals are connected before the print starts, so neither can be missed; the request then
  // belongs to on_print_finished.
  g_signal_connect(operation, "failed", G_CALLBACK(on_print_failed), request);
  g_signal_connect(operation, "finished", G_CALLBACK(on_print_finished), request);
  webkit_print_operation_print(operation);
}

void on_dialog_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* request = static_cast<PrintRequest*>(data);
  // Cleared before the dialog is destroyed, so that neither a new print request nor
  // cancel_print_dialog can reach a dead widget.
  open_dialog = nullptr;
  // Any response but OK, closing the dialog included, prints nothing and leaves the kept settings
  // untouched.
  if (response != GTK_RESPONSE_OK) {
    gtk_widget_destroy(GTK_WIDGET(dialog));
    finish(request);
    return;
  }
  auto* unix_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(unix_dialog);
  // The operation is given the settings and not the dialog, so the chosen printer has to be named
  // in them.
  if (GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(unix_dialog)) {
    gtk_print_settings_set_printer(settings, gtk_printer_get_name(printer));
  }
  // The page setup belongs to the dialog and needs a reference to survive the destroy below; the
  // settings above are already a new object owned here.
  GtkPageSetup* setup = GTK_PAGE_SETUP(g_object_ref(gtk_print_unix_dialog_get_page_setup(unix_dialog)));
  gtk_widget_destroy(GTK_WIDGET(dialog));
  // Done before printing, so the choices are kept even if the print fails.
  keep_settings(settings, setup);
  print_with(request, settings, setup);
  g_object_unref(settings);
  g_object_unref(setup);
}

void show_print_dialog(GtkWindow* parent, WebKitWebView* view, const std::string& title) {
  auto* request = new PrintRequest{GTK_WINDOW(g_object_ref(parent)), WEBKIT_WEB_VIEW(g_object_ref(view)), std::nullopt};
  GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, parent);
  auto* unix_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
  // Features handled on the application's side, so the dialog can offer them for a printer without
  // its own support.
  gtk_print_unix_dialog_set_manual_capabilities(
      unix_dialog, GtkPrintCapabilities(GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_COPIES |
                                        GTK_PRINT_CAPABILITY_COLLATE | GTK_PRINT_CAPABILITY_REVERSE |
                                        GTK_PRINT_CAPABILITY_SCALE | GTK_PRINT_CAPABILITY_NUMBER_UP |
                                        GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT));
  // Puts paper and orientation into this dialog, so the page setup read in on_dialog_response is
  // the user's choice.
  gtk_print_unix_dialog_set_embed_page_setup(unix_dialog, TRUE);
  load_kept_settings(unix_dialog, title);
  g_signal_connect(dialog, "response", G_CALLBACK(on_dialog_response), request);
  open_dialog = dialog;
  gtk_widget_show(dialog);
}

struct NameRequest {
  GtkWindow* window;  // both held until the page has answered
  WebKitWebView* view;
};

// A script error or an answer that is no string leaves the title empty; the dialog still opens,
// without a new file name.
void on_print_name(GObject*, GAsyncResult* result, gpointer data) {
  auto* request = static_cast<NameRequest*>(data);
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(request->view, result, nullptr);
  std::string title;
  if (value && jsc_value_is_string(value)) {
    gchar* text = jsc_value_to_string(value);
    title = text;
    g_free(text);
  }
  if (value) g_object_unref(value);
  // Reset whether or not a dialog follows, or later print requests would be ignored for good.
  dialog_coming = false;
  // The window may have been hidden while the page answered. show_print_dialog takes its own
  // references, so those of this request are dropped either way.
  if (gtk_widget_get_visible(GTK_WIDGET(request->window))) show_print_dialog(request->window, request->view, title);
  g_object_unref(request->view);
  g_object_unref(request->window);
  delete request;
}

// Taken instead of WebKit's own dialog, which runs a loop of its own. The
// page's title cannot name the file: WebKitGTK tells it to the host only
// after this request, so the page is asked.
gboolean on_print_request(WebKitWebView* view, WebKitPrintOperation*, gpointer window) {
  if (open_dialog) {
    gtk_window_present(GTK_WINDOW(open_dialog));
  } else if (!dialog_coming) {
    dialog_coming = true;
    auto* request = new NameRequest{GTK_WINDOW(g_object_ref(window)), WEBKIT_WEB_VIEW(g_object_ref(view))};
    webkit_web_view_evaluate_javascript(view, kPrintNameScript, -1, nullptr, nullptr, nullptr, on_print_name, request);
  }
  // Stops WebKit's own handling; the operation passed in goes unused, as print_with makes another
  // after the dialog's answer.
  return TRUE;
}

}  // namespace

// The handler gets the window as a bare pointer, so it must stay valid as long as the view can
// emit "print".
void install_print_dialog(GtkWindow* window, WebKitWebView* view) {
  g_signal_connect(view, "print", G_CALLBACK(on_print_request), window);
}

// Sends a response instead of destroying the dialog, so that on_dialog_response clears open_dialog
// and frees the request.
void cancel_print_dialog() {
  if (open_dialog) gtk_dialog_response(GTK_DIALOG(open_dialog), GTK_RESPONSE_CANCEL);
}

}  // namespace notepad::linux_shell
