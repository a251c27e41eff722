/*
 * Shows a modal native folder chooser and answers its caller once, with the folder or with
 * nothing. A heap-allocated Choice joins the dialog, the window and the callback; either the
 * dialog's response or the window's destruction ends it through finish, which frees it. The
 * callable that folder_chooser returns holds the window weakly and answers empty at once when the
 * window is gone or hidden.
 */
#include "folder_chooser.h"

#include <memory>
#include <utility>

namespace notepad::linux_shell {
namespace {

// One open chooser and whom it answers.
struct Choice {
  GtkFileChooserNative* dialog;
  GtkWidget* parent;
  FolderChosen chosen;
};

void finish(Choice* choice, std::optional<std::filesystem::path> folder) {
  // The window usually outlives the dialog; its destroy handler must not find the freed Choice.
  g_signal_handlers_disconnect_by_data(choice->parent, choice);
  g_object_unref(choice->dialog);
  // Moved out first, so that the callback runs when nothing of this choice is left and may open
  // another chooser.
  FolderChosen chosen = std::move(choice->chosen);
  delete choice;
  chosen({std::move(folder), std::nullopt});
}

// Only a folder with a local path holds the backup: the commands write
// through the file system.
std::optional<std::filesystem::path> chosen_folder(GtkFileChooser* dialog) {
  GFile* file = gtk_file_chooser_get_file(dialog);
  if (!file) return std::nullopt;
  char* path = g_file_get_path(file);
  g_object_unref(file);
  if (!path) return std::nullopt;
  std::filesystem::path folder(path);
  g_free(path);
  return folder;
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  finish(static_cast<Choice*>(data),
         response == GTK_RESPONSE_ACCEPT ? chosen_folder(GTK_FILE_CHOOSER(dialog)) : std::nullopt);
}

void on_parent_destroyed(GtkWidget*, gpointer data) {
  auto* choice = static_cast<Choice*>(data);
  // Without this, a response raised while the dialog is destroyed would run finish as well and
  // free the Choice twice.
  g_signal_handlers_disconnect_by_data(choice->dialog, choice);
  gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(choice->dialog));
  finish(choice, std::nullopt);
}

void show_chooser(GtkWindow* parent, const DownloadsFolder& start, FolderChosen chosen) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new("选择备份位置", parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                                             "选择", "取消");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
  if (start) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start->c_str());
  auto* choice = new Choice{dialog, GTK_WIDGET(parent), std::move(chosen)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), choice);
  g_signal_connect(parent, "destroy", G_CALLBACK(on_parent_destroyed), choice);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// The window, weakly: a call delivered once it is gone (the bridge answers
// what is left at exit) opens nothing.
struct Parent {
  explicit Parent(GtkWindow* window) : window(window) {
    g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&this->window));
  }
  ~Parent() {
    if (window) g_object_remove_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
  }
  Parent(const Parent&) = delete;
  Parent& operator=(const Parent&) = delete;
  GtkWindow* window;
};

}  // namespace

FolderChooser folder_chooser(GtkWindow* window) {
  // Copies of the callable share one Parent, since GObject has been given the address of its
  // window field.
  return [parent = std::make_shared<Parent>(window)](const DownloadsFolder& start, FolderChosen chosen) {
    if (!parent->window || !gtk_widget_get_visible(GTK_WIDGET(parent->window))) return chosen({});
    show_chooser(parent->window, start, std::move(chosen));
  };
}

}  // namespace notepad::linux_shell
