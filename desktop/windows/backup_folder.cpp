/*
 * Keeps one watch on the folder the backup commands use and turns its notices into a check that
 * runs behind the queued commands. serve() must come first, because it stores the bridge the check
 * is queued on. After that a notice goes to changed(), which starts the timer, and the timer leads
 * to settled(), which queues the check and tells the page if it found a change.
 */
#include "backup_folder.h"

#include "core/backup_folder_commands.h"
#include "core/backup_watch.h"
#include "core/host_config.h"

namespace notepad::windows_shell {

BackupFolder::BackupFolder(HWND window, UINT changed, UINT_PTR settle_timer)
    : window_(window), changed_(changed), settle_timer_(settle_timer), location_(host_config_file()), dialog_(window) {}

BackupFolderLookup BackupFolder::lookup() const {
  return [this] { return location_.folder(); };
}

void BackupFolder::serve(WebBridge& bridge) {
  bridge_ = &bridge;
  const auto choose = [this](const DownloadsFolder& start, FolderChosen chosen) {
    dialog_.choose(start, std::move(chosen));
  };
  for (auto& [name, handler] : backup_folder_commands(location_, choose, [this] { watch_again(); })) {
    bridge.set_window_command(name, std::move(handler));
  }
  watch_again();
}

// Before the first change is told, the check learns the new folder's files
// as they are.
void BackupFolder::watch_again() {
  KillTimer(window_, settle_timer_);
  // Destroying the old watch joins its thread, so it posts nothing after this line.
  watch_.reset();
  const DownloadsFolder folder = location_.folder();
  if (!folder) return;
  watch_ = std::make_unique<FolderWatch>(window_, changed_, *folder);
  bridge_->run_after_commands(backup_change_check(bridge_->backup_stamps(), *folder), [](MessageOutcome) {});
}

void BackupFolder::changed() {
  // Setting a running timer again restarts it, so a burst of writes ends in one check.
  SetTimer(window_, settle_timer_, static_cast<UINT>(kBackupChangeSettle.count()), nullptr);
}

void BackupFolder::settled() {
  const DownloadsFolder folder = location_.folder();
  if (!folder || !bridge_) return;
  WebBridge* bridge = bridge_;
  bridge->run_after_commands(backup_change_check(bridge->backup_stamps(), *folder), [bridge](MessageOutcome outcome) {
    if (found_backup_change(outcome)) bridge->run_script(kBackupChangedScript);
  });
}

void BackupFolder::end_dialogs() {
  dialog_.end();
}

}  // namespace notepad::windows_shell
