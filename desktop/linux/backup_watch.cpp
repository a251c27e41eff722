#include "backup_watch.h"

#include <cstdio>
#include <memory>
#include <string>

#include "core/backup_watch.h"

namespace notepad::linux_shell {

struct BackupWatch {
  Bridge* bridge;
  std::shared_ptr<GWeakRef> view;  // the check's answer may come after the watch has ended
  std::filesystem::path folder;
  GFileMonitor* monitor = nullptr;
  guint settle_timer = 0;
  guint remote_timer = 0;
  // This watch while it lasts, for answers that come after it has ended.
  std::shared_ptr<BackupWatch*> alive = std::make_shared<BackupWatch*>(this);
};

namespace {

std::shared_ptr<GWeakRef> weak_view(WebKitWebView* view) {
  auto* ref = new GWeakRef;
  g_weak_ref_init(ref, view);
  return std::shared_ptr<GWeakRef>(ref, [](GWeakRef* weak) {
    g_weak_ref_clear(weak);
    delete weak;
  });
}

bool is_watched(GFile* file) {
  if (!file) return false;
  char* name = g_file_get_basename(file);
  const bool watched = name && is_watched_backup_file(name);
  g_free(name);
  return watched;
}

// Behind the saves queued before it, so that the host's own are known.
void queue_check(BackupWatch* watch, bool tell_page) {
  auto view = watch->view;
  run_after_commands(watch->bridge, backup_change_check(backup_stamps(watch->bridge), watch->folder),
                     [view, tell_page](MessageOutcome outcome) {
                       if (!tell_page || !found_backup_change(outcome)) return;
                       auto* page = static_cast<WebKitWebView*>(g_weak_ref_get(view.get()));
                       if (!page) return;
                       webkit_web_view_evaluate_javascript(page, kBackupChangedScript.data(),
                                                           static_cast<gssize>(kBackupChangedScript.size()), nullptr,
                                                           nullptr, nullptr, nullptr, nullptr);
                       g_object_unref(page);
                     });
}

gboolean on_settled(gpointer data) {
  auto* watch = static_cast<BackupWatch*>(data);
  watch->settle_timer = 0;
  queue_check(watch, true);
  return G_SOURCE_REMOVE;
}

gboolean on_remote_check(gpointer data) {
  queue_check(static_cast<BackupWatch*>(data), true);
  return G_SOURCE_CONTINUE;
}

// inotify hears only this machine's writes: on a network share another
// machine's copy lands unheard, so there the folder is also checked on a
// timer. Asked on the commands' worker, as a share that does not answer
// would hold up the main loop.
void check_remote_folder(BackupWatch* watch) {
  const std::string folder = watch->folder.string();
  run_after_commands(
      watch->bridge,
      [folder]() -> MessageOutcome {
        GFile* file = g_file_new_for_path(folder.c_str());
        GFileInfo* info = g_file_query_filesystem_info(file, G_FILE_ATTRIBUTE_FILESYSTEM_REMOTE, nullptr, nullptr);
        const bool remote = info && g_file_info_get_attribute_boolean(info, G_FILE_ATTRIBUTE_FILESYSTEM_REMOTE);
        if (info) g_object_unref(info);
        g_object_unref(file);
        return std::string(remote ? "remote" : "");
      },
      [alive = watch->alive](MessageOutcome outcome) {
        const auto* answer = std::get_if<std::string>(&outcome);
        if (!*alive || !answer || *answer != "remote") return;
        const auto seconds = static_cast<guint>(kRemoteFolderCheck.count());
        (*alive)->remote_timer = g_timeout_add_seconds(seconds, on_remote_check, *alive);
      });
}

// A save of the host's own shows as its temporary renamed over the file:
// that too is checked, and found to be the host's.
void on_changed(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent, gpointer data) {
  auto* watch = static_cast<BackupWatch*>(data);
  if (!is_watched(file) && !is_watched(other)) return;
  if (watch->settle_timer) g_source_remove(watch->settle_timer);
  watch->settle_timer = g_timeout_add(static_cast<guint>(kBackupChangeSettle.count()), on_settled, watch);
}

// On a thread of GLib's pool: a share that does not answer holds up the
// monitor's making (the file system's type is asked, the path looked up),
// and the window must not wait for it. The monitor reports to the main
// loop all the same, as the pool's threads have no context of their own.
void make_monitor(GTask* task, gpointer, gpointer data, GCancellable*) {
  GFile* directory = g_file_new_for_path(static_cast<const std::string*>(data)->c_str());
  GError* error = nullptr;
  GFileMonitor* monitor = g_file_monitor_directory(directory, G_FILE_MONITOR_WATCH_MOVES, nullptr, &error);
  g_object_unref(directory);
  if (monitor) {
    g_task_return_pointer(task, monitor, g_object_unref);
  } else {
    g_task_return_error(task, error);
  }
}

void end_monitor(GFileMonitor* monitor) {
  g_file_monitor_cancel(monitor);
  g_object_unref(monitor);
}

void on_monitor_made(GObject*, GAsyncResult* result, gpointer data) {
  const std::unique_ptr<std::shared_ptr<BackupWatch*>> alive(static_cast<std::shared_ptr<BackupWatch*>*>(data));
  GError* error = nullptr;
  auto* monitor = static_cast<GFileMonitor*>(g_task_propagate_pointer(G_TASK(result), &error));
  BackupWatch* watch = **alive;
  if (!monitor) {
    if (watch) std::fprintf(stderr, "the backup folder is not watched: %s\n", error->message);
    g_error_free(error);
    return;
  }
  if (!watch) {
    end_monitor(monitor);
    return;
  }
  watch->monitor = monitor;
  g_signal_connect(monitor, "changed", G_CALLBACK(on_changed), watch);
  queue_check(watch, false);  // learns the files as they are now
  check_remote_folder(watch);
}

}  // namespace

BackupWatch* start_backup_watch(Bridge* bridge, WebKitWebView* view, const DownloadsFolder& folder) {
  auto* watch = new BackupWatch{bridge, weak_view(view), folder.value_or(std::filesystem::path())};
  if (!folder) return watch;
  GTask* task = g_task_new(nullptr, nullptr, on_monitor_made, new std::shared_ptr<BackupWatch*>(watch->alive));
  g_task_set_task_data(task, new std::string(folder->string()),
                       [](gpointer path) { delete static_cast<std::string*>(path); });
  g_task_run_in_thread(task, make_monitor);
  g_object_unref(task);
  return watch;
}

void stop_backup_watch(BackupWatch* watch) {
  *watch->alive = nullptr;
  for (const guint timer : {watch->settle_timer, watch->remote_timer}) {
    if (timer) g_source_remove(timer);
  }
  if (watch->monitor) {
    g_signal_handlers_disconnect_by_data(watch->monitor, watch);
    end_monitor(watch->monitor);
  }
  delete watch;
}

}  // namespace notepad::linux_shell
