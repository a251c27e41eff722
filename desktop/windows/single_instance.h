// One instance: two windows on one profile would overwrite each other's
// notes. A second start brings the first window forward and ends.
#pragma once

#include <windows.h>

namespace notepad::windows_shell {

class SingleInstance {
 public:
  // Owns the instance unless another one runs with its window up. One that
  // is closing (its window hidden) is waited for: the start then goes on.
  SingleInstance();
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  bool owned() const { return owned_; }

 private:
  HANDLE mutex_ = nullptr;
  bool owned_ = false;
};

// The window class the first instance is found by.
extern const wchar_t* const kWindowClass;

}  // namespace notepad::windows_shell
