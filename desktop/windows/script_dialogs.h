// alert / confirm / prompt as the app's own dialogs titled with the product
// name, modal to the window. Each is shown from the window's message loop,
// not inside the web view's event, and answered through a deferral.
#pragma once

#include <deque>

#include "com_callback.h"

namespace notepad::windows_shell {

class ScriptDialogs {
 public:
  // `show_next` is posted to `owner` for each dialog; the window then calls show_next().
  ScriptDialogs(HWND owner, UINT show_next);

  HRESULT attach(ICoreWebView2* view);
  void show_next();
  // Closing: an open dialog is answered as cancelled, later ones at once, unseen.
  void end_all();

 private:
  struct Request {
    ComPtr<ICoreWebView2ScriptDialogOpeningEventArgs> args;
    ComPtr<ICoreWebView2Deferral> deferral;
  };

  void answer(const Request& request);

  HWND owner_;
  UINT show_next_;
  std::deque<Request> waiting_;
  bool ending_ = false;
};

}  // namespace notepad::windows_shell
