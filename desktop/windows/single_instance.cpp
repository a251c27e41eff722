#include "single_instance.h"

#include "core/close_sequence.h"

namespace notepad::windows_shell {

const wchar_t* const kWindowClass = L"com.quorin.notepad";

namespace {

constexpr const wchar_t* kMutexName = L"Local\\com.quorin.notepad";
// A closing instance is gone after its close deadline and storage wait.
constexpr DWORD kClosingWait = static_cast<DWORD>((kCloseDeadline + kStorageWriteDeadline).count()) + 5'000;

bool bring_forward_running_window() {
  HWND window = FindWindowW(kWindowClass, nullptr);
  if (!window || !IsWindowVisible(window)) return false;
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetForegroundWindow(window);
  return true;
}

}  // namespace

SingleInstance::SingleInstance() : mutex_(CreateMutexW(nullptr, FALSE, kMutexName)) {
  if (!mutex_) {
    owned_ = true;  // no guard to be had: better a second window than none
    return;
  }
  const DWORD waited = WaitForSingleObject(mutex_, 0);
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
    owned_ = true;
    return;
  }
  if (bring_forward_running_window()) return;
  const DWORD after_close = WaitForSingleObject(mutex_, kClosingWait);
  owned_ = after_close == WAIT_OBJECT_0 || after_close == WAIT_ABANDONED;
}

SingleInstance::~SingleInstance() {
  if (owned_) ReleaseMutex(mutex_);
  if (mutex_) CloseHandle(mutex_);
}

}  // namespace notepad::windows_shell
