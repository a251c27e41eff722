/*
 * Shows the page's script dialogs as native windows, one request at a time from a queue. The event
 * handler takes a deferral, queues the request and posts a message to the owner window, so no
 * modal loop runs inside the WebView2 event. Each such message is meant to lead to one show_next()
 * call, which takes the oldest request, asks the user and completes the deferral. end_all() sets a
 * flag that turns open, waiting and later requests into cancelled ones.
 */
#include "script_dialogs.h"

#include <optional>
#include <string>

#include "core/app_identity.h"
#include "resource_ids.h"
#include "wide_text.h"

namespace notepad::windows_shell {
namespace {

// Carries the texts into the dialog and the user's text back out. It lives on the stack of ask(),
// which outlasts the modal dialog.
struct Prompt {
  std::wstring message;
  std::wstring text;
};

INT_PTR CALLBACK prompt_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* prompt = reinterpret_cast<Prompt*>(lparam);
      // Later messages do not carry the pointer, so it is kept in the dialog's own user slot.
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      SetWindowTextW(dialog, to_wide(kProductName).c_str());
      SetDlgItemTextW(dialog, NP_IDC_PROMPT_MESSAGE, prompt->message.c_str());
      SetDlgItemTextW(dialog, NP_IDC_PROMPT_TEXT, prompt->text.c_str());
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) {
        auto* prompt = reinterpret_cast<Prompt*>(GetWindowLongPtrW(dialog, DWLP_USER));
        HWND edit = GetDlgItem(dialog, NP_IDC_PROMPT_TEXT);
        // The extra character is room for the terminator, which the returned count leaves out. For
        // "abc" the buffer holds 4, GetWindowTextW returns 3 and the text is cut to 3.
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
        prompt->text = std::move(text);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// The getter is a parameter so that the message and the default text share one path; a failed call
// gives an empty string.
std::wstring text_of(HRESULT (STDMETHODCALLTYPE ICoreWebView2ScriptDialogOpeningEventArgs::*get)(LPWSTR*),
                     ICoreWebView2ScriptDialogOpeningEventArgs* args) {
  LPWSTR text = nullptr;
  return SUCCEEDED((args->*get)(&text)) ? take_co_string(text) : std::wstring();
}

int message_box(HWND owner, const std::wstring& text, UINT type) {
  return MessageBoxW(owner, text.c_str(), to_wide(kProductName).c_str(), type);
}

// The prompt's text, or nothing when the user cancels.
std::optional<std::wstring> ask(HWND owner, ICoreWebView2ScriptDialogOpeningEventArgs* args) {
  Prompt prompt{text_of(&ICoreWebView2ScriptDialogOpeningEventArgs::get_Message, args),
                text_of(&ICoreWebView2ScriptDialogOpeningEventArgs::get_DefaultText, args)};
  const INT_PTR result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(NP_IDD_PROMPT), owner,
                                         prompt_procedure, reinterpret_cast<LPARAM>(&prompt));
  // A dialog that could not be created also ends here and counts as cancelled.
  if (result != IDOK) return std::nullopt;
  return prompt.text;
}

// Message boxes and the prompt both have the system dialog class "#32770"; the owner check spares
// other dialogs of the thread. Returning TRUE keeps the enumeration going.
BOOL CALLBACK cancel_dialog(HWND window, LPARAM owner) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner) && std::wstring(name) == L"#32770") {
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  }
  return TRUE;
}

}  // namespace

ScriptDialogs::ScriptDialogs(HWND owner, UINT show_next) : owner_(owner), show_next_(show_next) {}

// The handler holds a bare pointer to this object and is not removed here, so the object must
// outlive the view's events.
HRESULT ScriptDialogs::attach(ICoreWebView2* view) {
  EventRegistrationToken token;
  return view->add_ScriptDialogOpening(
      callback<ICoreWebView2ScriptDialogOpeningEventHandler>(
          [this](ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs* args) {
            Request request{args, nullptr};
            if (FAILED(args->GetDeferral(&request.deferral))) return E_FAIL;
            // Completing without Accept is a cancelled answer, so a closing window shows no new
            // dialog.
            if (ending_) return request.deferral->Complete();
            waiting_.push_back(std::move(request));
            PostMessageW(owner_, show_next_, 0, 0);
            return S_OK;
          })
          .Get(),
      &token);
}

void ScriptDialogs::show_next() {
  // The queue can be empty when end_all() ran while a posted message was still on its way.
  if (waiting_.empty()) return;
  // The request leaves the queue before its dialog opens, because the modal loop dispatches other
  // messages: an end_all() in that time must not complete the same deferral twice.
  Request request = std::move(waiting_.front());
  waiting_.pop_front();
  if (!ending_) answer(request);
  request.deferral->Complete();
}

// Not accepting is the cancelled answer. Leaving the page never asks.
void ScriptDialogs::answer(const Request& request) {
  ICoreWebView2ScriptDialogOpeningEventArgs* args = request.args.Get();
  COREWEBVIEW2_SCRIPT_DIALOG_KIND kind = COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT;
  args->get_Kind(&kind);
  const std::wstring message = text_of(&ICoreWebView2ScriptDialogOpeningEventArgs::get_Message, args);
  bool accepted = true;
  switch (kind) {
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT:
      message_box(owner_, message, MB_OK | MB_ICONINFORMATION);
      break;
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM:
      accepted = message_box(owner_, message, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
      break;
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT: {
      const auto text = ask(owner_, args);
      accepted = text.has_value();
      // The result has to be set before the deferral completes, as the script then goes on.
      if (text) args->put_ResultText(text->c_str());
      break;
    }
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD:
      break;
  }
  // A close while the dialog was open answers it as cancelled.
  if (accepted && !ending_) args->Accept();
}

// Must run on the thread that shows the dialogs, since only that thread's windows are searched.
// The flag comes first so that an open dialog cannot still be accepted. Its request is no longer
// in the queue; show_next() completes it once the dialog returns, so this object must still exist
// then.
void ScriptDialogs::end_all() {
  ending_ = true;
  EnumThreadWindows(GetCurrentThreadId(), cancel_dialog, reinterpret_cast<LPARAM>(owner_));
  for (Request& request : waiting_) request.deferral->Complete();
  waiting_.clear();
}

}  // namespace notepad::windows_shell
