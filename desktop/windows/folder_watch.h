// Watches a folder with ReadDirectoryChangesW on a thread of its own (which
// also opens it: a share may take the system's timeout to answer) and
// posts `changed` to the window when the entry of a watched backup file
// changes (core/backup_file_stamps.h), or when the system lost track of
// the changes; the window then settles and checks (backup_folder.*).
#pragma once

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace notepad::windows_shell {

class FolderWatch {
 public:
  // A folder that cannot be opened (gone, an unmounted share) is said on
  // stderr and not watched; the saves there fail and the page tells the user.
  FolderWatch(HWND window, UINT changed, const std::filesystem::path& folder);
  // Stops the thread, giving up an open still under way, and waits for it.
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

 private:
  bool open_directory(const std::filesystem::path& folder);
  void cancel_open();
  void run(HWND window, UINT changed);

  HANDLE directory_ = INVALID_HANDLE_VALUE;
  HANDLE stop_ = nullptr;
  std::atomic<DWORD> thread_id_ = 0;  // set by the thread as it starts
  std::thread thread_;
};

}  // namespace notepad::windows_shell
