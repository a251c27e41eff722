// The backup folder as the window serves it: where the commands work
// (core/backup_location.h), the window commands that show and change it
// (folder_dialog.*), and the watch on it for another writer's changes
// (folder_watch.*), whose message and settling timer the window routes here.
#pragma once

#include <windows.h>

#include <memory>

#include "bridge.h"
#include "core/backup_location.h"
#include "folder_dialog.h"
#include "folder_watch.h"

namespace notepad::windows_shell {

class BackupFolder {
 public:
  // The watch posts `changed` to `window`; `settle_timer` is a timer id of
  // the window's that this uses.
  BackupFolder(HWND window, UINT changed, UINT_PTR settle_timer);

  // What the bridge looks up for each command it queues.
  BackupFolderLookup lookup() const;
  // Gives `bridge` the folder's window commands and starts watching; the
  // bridge stays until the window's loop has ended.
  void serve(WebBridge& bridge);
  // A watched file's entry changed: the check waits for the changes to settle.
  void changed();
  // The settling timer fired: the check goes behind the commands queued.
  void settled();
  // The window closes: an open chooser is closed.
  void end_dialogs();

 private:
  void watch_again();

  HWND window_;
  UINT changed_;
  UINT_PTR settle_timer_;
  BackupLocation location_;
  FolderDialog dialog_;
  WebBridge* bridge_ = nullptr;
  std::unique_ptr<FolderWatch> watch_;
};

}  // namespace notepad::windows_shell
