// The backup folder's chooser (core/backup_folder_commands.h): the common
// item dialog picking a folder of the file system (IFileOpenDialog with
// FOS_PICKFOLDERS), modal to the window. Its loop delivers the bridge's
// other answers meanwhile (core/command_queue.h).
#pragma once

#include <shobjidl.h>
#include <windows.h>

#include "com_callback.h"
#include "core/backup_folder_commands.h"

namespace notepad::windows_shell {

class FolderDialog {
 public:
  explicit FolderDialog(HWND owner) : owner_(owner) {}

  // Shows the chooser and answers `chosen` once it is closed. Nothing opens
  // while the window is hidden (closing).
  void choose(const DownloadsFolder& start, FolderChosen chosen);
  // The window closes: an open chooser is closed as without a choice.
  void end();

 private:
  HWND owner_;
  ComPtr<IFileOpenDialog> open_;  // while shown
};

}  // namespace notepad::windows_shell
