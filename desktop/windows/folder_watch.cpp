#include "folder_watch.h"

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "core/backup_file_stamps.h"
#include "wide_text.h"

namespace notepad::windows_shell {
namespace {

constexpr DWORD kWatchedChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

// Whether the records name a watched file (a rename names both its names).
bool names_watched_file(const std::byte* records) {
  for (;;) {
    const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(records);
    const std::wstring_view name(record->FileName, record->FileNameLength / sizeof(WCHAR));
    if (is_watched_backup_file(to_utf8(name))) return true;
    if (record->NextEntryOffset == 0) return false;
    records += record->NextEntryOffset;
  }
}

}  // namespace

FolderWatch::FolderWatch(HWND window, UINT changed, const std::filesystem::path& folder) {
  stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!stop_) {
    std::fprintf(stderr, "the backup folder is not watched (error %lu)\n", GetLastError());
    return;
  }
  thread_ = std::thread([this, window, changed, folder] {
    thread_id_ = GetCurrentThreadId();
    if (open_directory(folder)) run(window, changed);
  });
}

FolderWatch::~FolderWatch() {
  if (thread_.joinable()) {
    SetEvent(stop_);
    cancel_open();
    thread_.join();
  }
  if (stop_) CloseHandle(stop_);
  if (directory_ != INVALID_HANDLE_VALUE) CloseHandle(directory_);
}

// An open of a share that does not answer is given up, not waited out.
void FolderWatch::cancel_open() {
  const DWORD id = thread_id_;
  if (!id) return;
  if (HANDLE thread = OpenThread(THREAD_TERMINATE, FALSE, id)) {
    CancelSynchronousIo(thread);
    CloseHandle(thread);
  }
}

// On the watch's thread: opening a folder on a share that does not answer
// takes as long as the system's timeout, and the window must not wait.
bool FolderWatch::open_directory(const std::filesystem::path& folder) {
  if (WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0) return false;
  directory_ = CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  if (directory_ != INVALID_HANDLE_VALUE) return true;
  if (WaitForSingleObject(stop_, 0) != WAIT_OBJECT_0) {
    std::fprintf(stderr, "the backup folder is not watched (error %lu)\n", GetLastError());
  }
  return false;
}

void FolderWatch::run(HWND window, UINT changed) {
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!overlapped.hEvent) return;
  alignas(DWORD) std::byte records[16 * 1024];
  for (;;) {
    ResetEvent(overlapped.hEvent);
    if (!ReadDirectoryChangesW(directory_, records, sizeof records, FALSE, kWatchedChanges, nullptr, &overlapped,
                               nullptr)) {
      std::fprintf(stderr, "the backup folder is no longer watched (error %lu)\n", GetLastError());
      break;
    }
    const HANDLE events[] = {overlapped.hEvent, stop_};
    DWORD size = 0;
    if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
      CancelIoEx(directory_, &overlapped);
      GetOverlappedResult(directory_, &overlapped, &size, TRUE);
      break;
    }
    if (!GetOverlappedResult(directory_, &overlapped, &size, FALSE)) {
      std::fprintf(stderr, "the backup folder is no longer watched (error %lu)\n", GetLastError());
      break;
    }
    // No records: more changed than the buffer holds, so any file may have.
    if (size == 0 || names_watched_file(records)) PostMessageW(window, changed, 0, 0);
  }
  CloseHandle(overlapped.hEvent);
}

}  // namespace notepad::windows_shell
