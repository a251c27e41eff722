/*
 * Runs the one window from creation to exit, with the web view inside it. The view is made in
 * asynchronous steps that complete while the loop runs: the environment, the controller, then
 * set_up_view(). Until then the window has null members, so the message handlers test them before
 * use. Answers, flush reports and file changes come back as posted messages and are handled on the
 * window's thread. A close is driven by CloseSequence: events are fed to it and run_step() carries
 * out the steps it returns. fail() ends the loop early and leaves its reason for run_main_window()
 * to hand back.
 */
#include "main_window.h"

#include <cstdio>
#include <memory>

#include "backup_folder.h"
#include "com_callback.h"
#include "core/app_identity.h"
#include "core/close_sequence.h"
#include "core/failed_processes.h"
#include "core/host_config.h"
#include "core/remembered_theme.h"
#include "core/theme_colours.h"
#include "core/platform_files.h"
#include "page_policies.h"
#include "page_server.h"
#include "resource_ids.h"
#include "script_dialogs.h"
#include "single_instance.h"
#include "bridge.h"
#include "wide_text.h"
#include "window_state.h"

namespace notepad::windows_shell {
namespace {

// Private messages start above WM_APP, a range the system leaves to applications.
constexpr UINT kAnswersReady = WM_APP + 1;
constexpr UINT kShowDialog = WM_APP + 2;
constexpr UINT kPageFlushed = WM_APP + 3;  // wparam: the FlushAnswer
constexpr UINT kBackupChanged = WM_APP + 4;
constexpr UINT kBrowserExited = WM_APP + 5;
// on_timer() tells the timers apart by these ids, and setting an id again replaces its running
// timer, so each needs its own number.
constexpr UINT_PTR kDeadlineTimer = 1;
constexpr UINT_PTR kStorageTimer = 2;
constexpr UINT_PTR kHungPageTimer = 3;
constexpr UINT_PTR kBackupSettleTimer = 4;

struct MainWindow {
  HWND window = nullptr;
  // Kept after the controller has closed, because await_storage() registers the browser's exit
  // event on it.
  ComPtr<ICoreWebView2Environment> environment;
  ComPtr<ICoreWebView2Controller> controller;
  ComPtr<ICoreWebView2> view;
  std::unique_ptr<BackupFolder> backup_folder;
  std::unique_ptr<WebBridge> bridge;
  std::unique_ptr<ScriptDialogs> dialogs;
  WindowState window_state;
  CloseSequence close;
  bool page_hangs = false;  // its reload is due
  // Flushes asked of a hung page and not answered yet. The page answers in
  // order, so the next answers are theirs, not the close's.
  int rescue_flushes = 0;
  std::wstring failure;
  // Zero also means that no failure has been kept yet, which fail() tests.
  int exit_status = 0;
};

MainWindow* from(HWND window) {
  return reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Ends the app with 101 and the reason, shown once the loop has stopped.
void fail(MainWindow* self, std::wstring reason) {
  // The first failure is kept. A later one may only follow from it, so it neither replaces the
  // text nor quits again.
  if (self->exit_status) return;
  self->failure = to_wide(kRunFailedText) + L": " + reason;
  self->exit_status = kExitFailure;
  PostQuitMessage(kExitFailure);
}

std::wstring hresult_text(HRESULT result) {
  wchar_t text[16];
  // E_FAIL gives 0x80004005, ten characters and the end mark, within the 16 of the buffer.
  swprintf(text, 16, L"0x%08lX", static_cast<unsigned long>(result));
  return text;
}

// Declared ahead because run_step() and run_steps() call each other: a step that is answered at
// once can bring further steps.
void run_steps(MainWindow* self, const CloseSequence::Steps& steps);

// The browser process writes the profile's storage as it ends, which it does
// once the last view on the profile has closed: its end is the sign. A
// runtime without the event is given the deadline.
void await_storage(MainWindow* self) {
  // The timer is set before the event is asked for, so the close goes on even if the event is not
  // offered or does not come.
  SetTimer(self->window, kStorageTimer, static_cast<UINT>(kStorageWriteDeadline.count()), nullptr);
  ComPtr<ICoreWebView2Environment5> environment;
  if (!self->environment || FAILED(self->environment->QueryInterface(
                                ICoreWebView2Environment5::iid, reinterpret_cast<void**>(environment.GetAddressOf())))) {
    return;
  }
  EventRegistrationToken token{};
  environment->add_BrowserProcessExited(
      callback<ICoreWebView2BrowserProcessExitedEventHandler>(
          [self](ICoreWebView2Environment*, ICoreWebView2BrowserProcessExitedEventArgs*) {
            // Posted, so that the next steps run from the message loop and not inside the
            // runtime's callback.
            PostMessageW(self->window, kBrowserExited, 0, 0);
            return S_OK;
          })
          .Get(),
      &token);
}

void storage_written(MainWindow* self) {
  // The exit event and the timer both lead here. Killing the timer keeps it from reporting the
  // same end again after the event.
  KillTimer(self->window, kStorageTimer);
  run_steps(self, self->close.storage_written());
}

void run_step(MainWindow* self, CloseStep step) {
  switch (step) {
    case CloseStep::hide_window:
      ShowWindow(self->window, SW_HIDE);
      if (self->controller) self->controller->put_IsVisible(FALSE);  // the page becomes hidden and saves
      break;
    case CloseStep::end_dialogs:
      if (self->dialogs) self->dialogs->end_all();
      if (self->backup_folder) self->backup_folder->end_dialogs();
      break;
    case CloseStep::start_deadline:
      SetTimer(self->window, kDeadlineTimer, static_cast<UINT>(kCloseDeadline.count()), nullptr);
      break;
    case CloseStep::flush_page:
      if (self->bridge) {
        // The answer comes later as kPageFlushed, so the sequence pauses here until that message
        // or the deadline.
        self->bridge->flush_page();
      } else {
        // Without a bridge there is no page to ask, and waiting would last until the deadline. The
        // steps this answer brings run nested, ahead of what is left in the caller's list.
        run_steps(self, self->close.page_flushed(FlushAnswer::not_available));
      }
      break;
    case CloseStep::destroy_window:
      // Saves the state that WM_SIZE and WM_MOVE have followed, not one read from the window now.
      save_window_state(self->window_state);
      // Only the view is closed here. The window handle lives until the end of run_main_window(),
      // because the storage timer and the browser's exit message still have to reach it. Resetting
      // the controller makes later size and focus messages pass it by.
      if (self->controller) self->controller->Close();
      self->controller.Reset();
      break;
    case CloseStep::await_storage:
      await_storage(self);
      break;
    case CloseStep::exit:
      // The posted value is not read: run_main_window() returns exit_status, which is still zero
      // unless fail() was called.
      PostQuitMessage(0);
      break;
  }
}

void run_steps(MainWindow* self, const CloseSequence::Steps& steps) {
  for (const CloseStep step : steps) run_step(self, step);
}

void request_close(MainWindow* self) {
  run_steps(self, self->close.close_requested());
}

// The view does not follow its parent's size by itself, so each WM_SIZE is passed on.
// set_up_view() calls this too, since size messages that came before the controller existed had no
// effect.
void fit_view(MainWindow* self) {
  RECT bounds;
  GetClientRect(self->window, &bounds);
  if (self->controller) self->controller->put_Bounds(bounds);
}

// The page loads again from what it stored: it saves as it goes.
void reload_page(MainWindow* self) {
  // The hang timer, a flush answer and a failed process can all lead here. Clearing the timer and
  // the flag together keeps one hang from reloading the page twice.
  KillTimer(self->window, kHungPageTimer);
  self->page_hangs = false;
  // During a close the page is being flushed and ended, and a reload would cut into that.
  if (self->close.closing()) return;
  if (const HRESULT result = self->view->Reload(); FAILED(result)) {
    fail(self, L"cannot reload the page (" + hresult_text(result) + L")");
  }
}

// A hung page's flush waits behind its long task: if that ends before the
// deadline, nothing typed before the hang is lost by the reload.
void rescue_hung_page(MainWindow* self) {
  // A further report of the same hang must not restart the deadline or add another flush to the
  // count.
  if (self->page_hangs) return;
  self->page_hangs = true;
  ++self->rescue_flushes;
  SetTimer(self->window, kHungPageTimer, static_cast<UINT>(kHungPageDeadline.count()), nullptr);
  self->bridge->flush_page();
}

void on_process_failed(MainWindow* self, int kind) {
  if (self->close.closing()) return;  // the close ends the page and bounds its own wait
  switch (failed_process_action(kind)) {
    case FailedProcessAction::reload_page:
      return reload_page(self);
    case FailedProcessAction::flush_then_reload:
      return rescue_hung_page(self);
    case FailedProcessAction::end_app:  // the loop's end closes the view, then the user is told
      return fail(self, L"the web view's browser process ended");
    case FailedProcessAction::log:
      std::fprintf(stderr, "%s: a web view process failed (kind %d); the runtime recovers it\n", kPackageName.data(),
                   kind);
      return;
  }
}

// A kind that cannot be read is taken as a process the runtime cannot name.
HRESULT watch_processes(MainWindow* self) {
  EventRegistrationToken token;
  return self->view->add_ProcessFailed(
      callback<ICoreWebView2ProcessFailedEventHandler>(
          [self](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
            COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
            const bool known = SUCCEEDED(args->get_ProcessFailedKind(&kind));
            // The kind is only read when the call succeeded, so a failed read takes the path of an
            // unknown process.
            on_process_failed(self, known ? kind : COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED);
            return S_OK;
          })
          .Get(),
      &token);
}

// The page's window.close().
HRESULT watch_page_close(MainWindow* self) {
  EventRegistrationToken token;
  return self->view->add_WindowCloseRequested(callback<ICoreWebView2WindowCloseRequestedEventHandler>(
                                                  [self](ICoreWebView2*, IUnknown*) {
                                                    // The same path as WM_CLOSE, so a close asked for by
                                                    // the page and one asked for by the user run the
                                                    // same sequence.
                                                    request_close(self);
                                                    return S_OK;
                                                  })
                                                  .Get(),
                                              &token);
}

// Only a missing settings object is reported as a failure. The results of the single settings are
// not looked at, so a refused one does not stop the start.
HRESULT configure(ICoreWebView2* view) {
  ComPtr<ICoreWebView2Settings> settings;
  HRESULT result = view->get_Settings(&settings);
  if (FAILED(result)) return result;
  // With the runtime's own dialogs off, a script dialog is raised as an event for the host to
  // answer.
  settings->put_AreDefaultScriptDialogsEnabled(FALSE);
  settings->put_IsStatusBarEnabled(FALSE);
  settings->put_AreDevToolsEnabled(FALSE);
  settings->put_AreHostObjectsAllowed(FALSE);
  // A browser's keys (F5 and Ctrl+R reloading the page, F3's find bar, the
  // zoom keys) are not this window's; the editing keys stay. Runtimes older
  // than the setting keep them.
  ComPtr<ICoreWebView2Settings3> settings3;
  if (SUCCEEDED(settings->QueryInterface(ICoreWebView2Settings3::iid, reinterpret_cast<void**>(settings3.GetAddressOf())))) {
    settings3->put_AreBrowserAcceleratorKeysEnabled(FALSE);
  }
  return S_OK;
}

HRESULT set_up_view(MainWindow* self, ICoreWebView2Environment* environment) {
  ICoreWebView2* view = self->view.Get();
  // The steps run from the message loop: closing the view from inside one of
  // its own events is not done.
  self->backup_folder = std::make_unique<BackupFolder>(self->window, kBackupChanged, kBackupSettleTimer);
  // The lookup points into the backup folder object, so that object is made before the bridge and,
  // in run_main_window(), reset after it.
  self->bridge = std::make_unique<WebBridge>(self->window, kAnswersReady, self->backup_folder->lookup(),
                                             [self](FlushAnswer answer) {
                                               // The answer travels in wparam as a number, and
                                               // window_procedure() casts it back.
                                               PostMessageW(self->window, kPageFlushed, static_cast<WPARAM>(answer), 0);
                                             });
  self->bridge->set_window_command("remember_theme", [](const std::vector<std::string>& args, WindowRespond respond) {
    respond(remember_theme(host_config_file(), args[0]));
  });
  self->dialogs = std::make_unique<ScriptDialogs>(self->window, kShowDialog);
  // The braced list is evaluated in full, from left to right, before the loop tests a result. A
  // failed step therefore does not keep the later ones from running, and the first failure in the
  // list is returned. These calls come before Navigate(), so that the page's scripts and messages
  // find the handlers in place.
  for (HRESULT result : {configure(view), serve_page(view, environment), self->bridge->attach(view),
                         self->dialogs->attach(view), apply_page_policies(view), watch_processes(self),
                         watch_page_close(self)}) {
    if (FAILED(result)) return result;
  }
  // The folder's window commands also have to be known before the page loads and can call them.
  self->backup_folder->serve(*self->bridge);
  fit_view(self);
  self->controller->put_IsVisible(TRUE);
  // The window may have got the focus before the view existed, when WM_SETFOCUS had nothing to
  // pass it on to.
  self->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
  return view->Navigate(to_wide(kWindowsPageUrl).c_str());
}

HRESULT create_view(MainWindow* self, ComPtr<ICoreWebView2Environment> environment) {
  // The result only says whether the request was accepted; the controller arrives in the handler.
  // The handler holds its own reference to the environment, which is not stored in `self` until
  // then.
  return environment->CreateCoreWebView2Controller(
      self->window, callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
                        [self, environment](HRESULT error, ICoreWebView2Controller* controller) {
                          // The user may have closed the window while the controller was being
                          // made. It is then not stored, and nothing is reported.
                          if (self->close.closing()) return S_OK;
                          if (FAILED(error) || !controller) {
                            fail(self, L"cannot create the web view (" + hresult_text(error) + L")");
                            return S_OK;
                          }
                          self->environment = environment;
                          self->controller = controller;
                          HRESULT result = controller->get_CoreWebView2(&self->view);
                          if (SUCCEEDED(result)) result = set_up_view(self, environment.Get());
                          if (FAILED(result)) fail(self, L"cannot set up the web view (" + hresult_text(result) + L")");
                          return S_OK;
                        })
                        .Get());
}

// The profile (and with it the notes) lives in %LOCALAPPDATA%\<app id>\EBWebView.
std::wstring user_data_folder() {
  return platform::config_dir().wstring();
}

// The runtime paints its views in this colour until the page's first frame;
// it reads the variable when the environment is made.
void set_view_background(Colour colour) {
  wchar_t argb[16];
  // Opaque alpha comes first, then two digits for each colour: red 250, green 250 and blue 245
  // give FFFAFAF5.
  swprintf(argb, 16, L"FF%02X%02X%02X", colour.red, colour.green, colour.blue);
  SetEnvironmentVariableW(L"WEBVIEW2_DEFAULT_BACKGROUND_COLOR", argb);
}

HRESULT start_web_view(MainWindow* self, const WebViewLoader& loader) {
  const std::wstring folder = user_data_folder();
  // An empty path stops the start here, rather than leaving it to the runtime where the profile
  // goes.
  if (folder.empty()) return E_FAIL;
  return loader.create_environment(
      nullptr, folder.c_str(), nullptr,
      callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
          [self](HRESULT error, ICoreWebView2Environment* environment) {
            const HRESULT result = FAILED(error) || !environment ? error : create_view(self, environment);
            if (FAILED(result)) fail(self, L"cannot start the web view (" + hresult_text(result) + L")");
            return S_OK;
          })
          .Get());
}

void on_timer(MainWindow* self, UINT_PTR timer) {
  // A window timer repeats until it is killed, so this makes each one fire once.
  KillTimer(self->window, timer);
  switch (timer) {
    case kDeadlineTimer:
      return run_steps(self, self->close.deadline_passed());
    case kStorageTimer:
      return storage_written(self);
    case kHungPageTimer:
      return reload_page(self);
    case kBackupSettleTimer:
      if (self->backup_folder) self->backup_folder->settled();
      return;
  }
}

void on_page_flushed(MainWindow* self, FlushAnswer answer) {
  // If the window is closed during a rescue, two flushes are out and the count is 1. The first
  // answer lowers it to 0 and is kept from the close; the second reaches the close sequence.
  // Without the count the close would take the rescue's answer for its own.
  if (self->rescue_flushes > 0) {
    --self->rescue_flushes;
    // If the deadline has reloaded the page already, the flag is clear and a late answer only
    // lowers the count.
    if (self->page_hangs) reload_page(self);
    return;
  }
  run_steps(self, self->close.page_flushed(answer));
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
    // lpCreateParams is the MainWindow given to CreateWindowExW(). Storing it at this message lets
    // the rest of the creation messages find it.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  MainWindow* self = from(window);
  // Some messages, such as the first WM_GETMINMAXINFO, arrive before WM_NCCREATE, when there is no
  // pointer yet.
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_CLOSE:
      // The default handling would destroy the window at once. Returning 0 keeps it until the
      // sequence has finished.
      request_close(self);
      return 0;
    case WM_SIZE:
      fit_view(self);
      follow_window_state(window, self->window_state);
      return 0;
    case WM_MOVE:
      follow_window_state(window, self->window_state);
      return 0;
    case WM_SETFOCUS:
      if (self->controller) self->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
      return 0;
    case WM_GETMINMAXINFO: {
      // The tracking size counts the window's frame, so the minimum is converted first.
      const SIZE least = outer_size(window, kWindowMinWidth, kWindowMinHeight);
      reinterpret_cast<MINMAXINFO*>(lparam)->ptMinTrackSize = {least.cx, least.cy};
      return 0;
    }
    case WM_TIMER:
      on_timer(self, wparam);
      return 0;
    case kAnswersReady:
      if (self->bridge) self->bridge->deliver_answers();
      return 0;
    case kShowDialog:
      if (self->dialogs) self->dialogs->show_next();
      return 0;
    case kPageFlushed:
      on_page_flushed(self, static_cast<FlushAnswer>(wparam));
      return 0;
    case kBackupChanged:
      if (self->backup_folder) self->backup_folder->changed();
      return 0;
    case kBrowserExited:
      storage_written(self);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// At the system's large-icon size (32 px when it reports none).
HICON load_icon(HINSTANCE instance, int metric) {
  const int size = GetSystemMetrics(metric);
  return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(NP_IDI_APP), IMAGE_ICON, size ? size : 32,
                                       size ? size : 32, LR_DEFAULTCOLOR));
}

HWND create_window(HINSTANCE instance, MainWindow* self, Colour background) {
  WNDCLASSEXW type{};
  type.cbSize = sizeof(type);
  type.lpfnWndProc = window_procedure;
  type.hInstance = instance;
  type.hIcon = load_icon(instance, SM_CXICON);
  type.hIconSm = load_icon(instance, SM_CXSMICON);
  type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Paints the client area in the theme's colour until the view covers it. The system frees the
  // brush together with the window class.
  type.hbrBackground = CreateSolidBrush(RGB(background.red, background.green, background.blue));
  type.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&type)) return nullptr;
  const SIZE size = outer_size(nullptr, kWindowWidth, kWindowHeight);
  return CreateWindowExW(0, kWindowClass, to_wide(kProductName).c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                         CW_USEDEFAULT, size.cx, size.cy, nullptr, nullptr, instance, self);
}

}  // namespace

int run_main_window(HINSTANCE instance, const WebViewLoader& loader, std::wstring& failure) {
  // Callbacks and window_procedure() keep a raw pointer to this local, so the bridge, the view and
  // the window are taken down before the function returns.
  MainWindow self;
  // One colour serves both the window's brush and the view's first paint, so the two do not differ
  // while the page loads.
  const Colour background = theme_background(load_host_config(host_config_file()).theme);
  self.window = create_window(instance, &self, background);
  if (!self.window) {
    failure = to_wide(kRunFailedText) + L": cannot create the window";
    return kExitFailure;
  }
  // The browser process starts while the window is shown.
  set_view_background(background);
  if (const HRESULT result = start_web_view(&self, loader); FAILED(result)) {
    // This only posts the quit: the window is still shown, and the loop below ends when it reads
    // that message.
    fail(&self, L"cannot start the web view (" + hresult_text(result) + L")");
  }
  ShowWindow(self.window, restore_window_state(self.window, self.window_state));
  MSG message;
  // GetMessageW() gives 0 for the quit message and -1 for an error, and the test ends the loop on
  // both.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // Before the window goes: the commands still queued are carried out.
  self.bridge.reset();
  // Its watch thread posts to the window, so it is stopped while the handle is still valid.
  self.backup_folder.reset();
  // Still set when fail() ended the loop, because only the close sequence resets it earlier.
  if (self.controller) self.controller->Close();
  DestroyWindow(self.window);
  failure = self.failure;
  return self.exit_status;
}

}  // namespace notepad::windows_shell
