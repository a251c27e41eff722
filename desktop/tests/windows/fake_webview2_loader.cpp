// A fake WebView2 loader (built as WebView2Loader.dll, placed beside the
// shell's executable): its web view plays the page. It checks the window and
// the profile folder, requests the page's resources, tries navigations,
// posts bridge calls and checks their answers, fails its processes one kind
// after another, then closes the page itself and answers the shell's flush.
// With NP_FAKE_SCENARIO=browser_exit its browser process fails instead, and
// it reads and dismisses the shell's message box. What it saw goes to the
// file named by NP_FAKE_LOG, ending with "ok" when everything was as expected.
#include <shlwapi.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <cwchar>
#include <vector>

#include "core/json.h"
#include "webview2_interfaces.h"

namespace {

// Stays null until the environment is created and NP_FAKE_LOG names a file; without it the checks
// still run and are counted, but write nothing.
std::FILE* log_file = nullptr;
// Decides the last line of the log: ok while it is zero, FAILED after any failed check.
int failures = 0;
std::wstring scenario;  // NP_FAKE_SCENARIO

// The first call measures and the second converts. The length is passed explicitly, so no
// terminator is counted in the size, and empty input gives an empty string.
std::string utf8(std::wstring_view wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size, nullptr, nullptr);
  return out;
}

// The reverse of utf8, in the same two passes. For example, the ten bytes of 青禾 ✓ become four wide
// characters.
std::wstring wide(std::string_view text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

// Flushed after each line, so that the log shows how far the run came even if the process ends
// abruptly.
void note(const std::string& line) {
  if (!log_file) return;
  std::fprintf(log_file, "%s\n", line.c_str());
  std::fflush(log_file);
}

// A failed check is counted and the run goes on, so one run can report several failures.
void expect(bool condition, const std::string& what) {
  note((condition ? "ok: " : "FAILED: ") + what);
  if (!condition) ++failures;
}

// COM strings handed out through a pointer are freed by the receiver with CoTaskMemFree, so they
// must come from CoTaskMemAlloc. The view carries no terminator of its own, hence the extra
// character: fake needs five.
LPWSTR co_string(std::wstring_view text) {
  auto* out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = L'\0';
  return out;
}

// Later, from the shell's message loop, as the real web view calls back.
std::map<UINT_PTR, std::function<void()>> scheduled;
// A timer made by SetTimer repeats until it is killed, so it is killed first to make the work run
// once. The work is taken out of the map before it runs, because it may schedule more work or
// enter a message loop of its own.
void CALLBACK run_scheduled(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  auto work = std::move(scheduled[id]);
  scheduled.erase(id);
  work();
}
// With no window, SetTimer chooses the id and returns it, and that id is the key under which the
// work waits. The timer fires only while this thread dispatches messages, so the work cannot run
// before it is stored, nor inside the call that scheduled it.
void later(std::function<void()> work) {
  scheduled[SetTimer(nullptr, 0, 1, run_scheduled)] = std::move(work);
}

// The fake's objects live as long as the process.
template <class Interface>
struct Unknown : Interface {
  // Answers for IUnknown, the interface the object is built on and the ids that also() adds. The
  // out pointer is cleared first, so a refused request leaves null behind.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    *object = nullptr;
    if (riid != IID_IUnknown && riid != Interface::iid && !also(riid)) return E_NOINTERFACE;
    *object = this;
    return S_OK;
  }
  // The counts are constant, so a Release by the shell destroys nothing. That is what lets the
  // event arguments live on the stack and the view and settings be plain members; stack arguments
  // are gone once the handler's Invoke has returned.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // Types built on a newer interface override this to answer to the ids of the older ones it
  // extends.
  virtual bool also(REFIID) { return false; }
};

// Gives each method of the interface a body that answers E_NOTIMPL, so that View can be created
// while overriding just the calls it plays. The override on each line holds the signature against
// webview2_interfaces.h. A method declared there without parameters needs its real ones in both
// places before it can be played.
struct ICoreWebView2_4Stubs : Unknown<ICoreWebView2_4> {
  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Source() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE NavigateToString() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler*, EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_ContentLoading() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_ContentLoading() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_SourceChanged() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_SourceChanged() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_HistoryChanged() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_HistoryChanged() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_NavigationCompleted() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_NavigationCompleted() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler*, EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_PermissionRequested() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_PermissionRequested() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler*, EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_ProcessFailed() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(LPCWSTR, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR, ICoreWebView2ExecuteScriptCompletedHandler*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CapturePreview() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reload() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler*, EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_BrowserProcessId() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CanGoBack() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CanGoForward() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GoBack() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GoForward() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Stop() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler*, EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_NewWindowRequested() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_DocumentTitle() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE AddHostObjectToScript() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler*, EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_WebResourceRequested() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR, COREWEBVIEW2_WEB_RESOURCE_CONTEXT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler*, EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_WebResourceResponseReceived() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_WebResourceResponseReceived() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE NavigateWithWebResourceRequest() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_DOMContentLoaded() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CookieManager() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Environment() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TrySuspend() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Resume() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_IsSuspended() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetVirtualHostNameToFolderMapping() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ClearVirtualHostNameToFolderMapping() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_FrameCreated() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_FrameCreated() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler*, EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_DownloadStarting() override { return E_NOTIMPL; }
};

// The same groundwork for Controller: calls it does not override, such as get_Bounds or
// put_ZoomFactor, fail with E_NOTIMPL.
struct ICoreWebView2ControllerStubs : Unknown<ICoreWebView2Controller> {
  HRESULT STDMETHODCALLTYPE get_IsVisible() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Bounds() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ZoomFactor() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_ZoomFactor() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_MoveFocusRequested() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_GotFocus() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_GotFocus() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_LostFocus() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_LostFocus() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ParentWindow() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_ParentWindow() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Close() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2**) override { return E_NOTIMPL; }
};

// The same groundwork for Environment. Removing the browser exit handler stays unimplemented, so a
// handler once registered remains in place.
struct ICoreWebView2EnvironmentStubs : Unknown<ICoreWebView2Environment5> {
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(HWND, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream*, int, LPCWSTR, LPCWSTR, ICoreWebView2WebResourceResponse**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateWebResourceRequest() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2CompositionController() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2PointerInfo() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetAutomationProviderForWindow() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE add_BrowserProcessExited(ICoreWebView2BrowserProcessExitedEventHandler*, EventRegistrationToken*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE remove_BrowserProcessExited(EventRegistrationToken) override { return E_NOTIMPL; }
  // The object is built on ICoreWebView2Environment5 but is handed over as the base environment,
  // so both ids lead to it.
  bool also(REFIID riid) override { return riid == ICoreWebView2Environment::iid; }
};

// The settings left at E_NOTIMPL here, among them the status bar and the developer tools, are
// neither recorded nor checked by the fake.
struct ICoreWebView2SettingsStubs : Unknown<ICoreWebView2Settings3> {
  HRESULT STDMETHODCALLTYPE get_IsScriptEnabled() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_IsScriptEnabled() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_UserAgent() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_UserAgent() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AreBrowserAcceleratorKeysEnabled() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL) override { return E_NOTIMPL; }
};

struct ICoreWebView2NavigationStartingEventArgsStubs : Unknown<ICoreWebView2NavigationStartingEventArgs> {
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_IsRedirected() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_RequestHeaders() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Cancel() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_NavigationId() override { return E_NOTIMPL; }
};

struct ICoreWebView2WebMessageReceivedEventArgsStubs : Unknown<ICoreWebView2WebMessageReceivedEventArgs> {
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR*) override { return E_NOTIMPL; }
};

struct ICoreWebView2WebResourceRequestedEventArgsStubs : Unknown<ICoreWebView2WebResourceRequestedEventArgs> {
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Response() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetDeferral() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ResourceContext() override { return E_NOTIMPL; }
};

struct ICoreWebView2WebResourceRequestStubs : Unknown<ICoreWebView2WebResourceRequest> {
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Uri() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Method() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Method() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Content() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Content() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Headers() override { return E_NOTIMPL; }
};

struct ICoreWebView2WebResourceResponseStubs : Unknown<ICoreWebView2WebResourceResponse> {
  HRESULT STDMETHODCALLTYPE get_Content() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_Content() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Headers() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_StatusCode() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_StatusCode() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_ReasonPhrase() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_ReasonPhrase() override { return E_NOTIMPL; }
};

struct ICoreWebView2ProcessFailedEventArgsStubs : Unknown<ICoreWebView2ProcessFailedEventArgs> {
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND*) override { return E_NOTIMPL; }
};

struct Settings : ICoreWebView2SettingsStubs {
  // Stays false unless the shell turns the keys off; Controller::Close checks it at the end of the
  // ordinary run.
  bool browser_keys_off = false;
  // The browser key switch belongs to the newest interface, which a caller reaches by asking the
  // base settings for it; the two older ids lead to the same object.
  bool also(REFIID riid) override { return riid == ICoreWebView2Settings::iid || riid == ICoreWebView2Settings2::iid; }
  // Checked at the moment of the call, so a shell that never makes the call leaves no line about
  // it in the log.
  HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL enabled) override {
    expect(!enabled, "the web view's own script dialogs are off");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL enabled) override {
    browser_keys_off = !enabled;
    return S_OK;
  }
};

struct Request : ICoreWebView2WebResourceRequestStubs {
  std::wstring uri;
  // A failure code here makes the address unreadable although the request itself was handed over.
  HRESULT result = S_OK;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override {
    if (FAILED(result)) return result;
    *out = co_string(uri);
    return S_OK;
  }
};

// Keeps what the shell passed when making the response, so that request() can judge it after the
// handler returns. Of the body only the size is kept.
struct Response : ICoreWebView2WebResourceResponseStubs {
  int status = 0;
  std::string headers;
  ULONG64 bytes = 0;
};

struct ResourceArgs : ICoreWebView2WebResourceRequestedEventArgsStubs {
  Request request;
  // A failure code here stands for a view that cannot hand over the request at all, one step
  // earlier than an unreadable address.
  HRESULT request_result = S_OK;
  int refused_puts = 0;  // how many responses are not taken
  // Remains null if the shell gives no response or none is taken, which request() counts as a
  // failed check.
  Response* response = nullptr;
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** out) override {
    if (FAILED(request_result)) return request_result;
    *out = &request;
    return S_OK;
  }
  // With refused_puts at 1 the first response is turned down and the second one kept, so a shell
  // that tries again with an error response is seen to have answered.
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* out) override {
    if (refused_puts > 0) {
      --refused_puts;
      return E_FAIL;
    }
    // The cast holds because Environment::CreateWebResourceResponse makes each response as a
    // Response.
    response = static_cast<Response*>(out);
    return S_OK;
  }
};

struct ProcessFailedArgs : ICoreWebView2ProcessFailedEventArgsStubs {
  // A plain number, cast on the way out, so that fail_processes can run through a list of kinds.
  // In this run 0 is the browser process, 1 an ended renderer and 2 a hung one.
  int kind = 0;
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* out) override {
    *out = static_cast<COREWEBVIEW2_PROCESS_FAILED_KIND>(kind);
    return S_OK;
  }
};

struct NavigationArgs : ICoreWebView2NavigationStartingEventArgsStubs {
  std::wstring uri;
  BOOL user = FALSE;
  // Starts as FALSE, so a handler that never calls put_Cancel lets the navigation go on.
  BOOL cancelled = FALSE;
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* out) override {
    *out = co_string(uri);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* out) override {
    *out = user;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override {
    cancelled = cancel;
    return S_OK;
  }
};

struct MessageArgs : ICoreWebView2WebMessageReceivedEventArgsStubs {
  // The source is the address the message claims to come from; run_page varies it to play a page
  // of another origin.
  std::wstring source, text;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* out) override {
    *out = co_string(source);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* out) override {
    *out = co_string(text);
    return S_OK;
  }
};

// Serves as the address expected from the shell's first navigation, as the resource requested and
// as the source of the page's own messages.
constexpr const wchar_t* kPage = L"https://app.localhost/index.html";

// Plays the web view. It keeps the handlers the shell registers, raises their events through post,
// fail_process and direct Invoke calls, and records what the shell does in return. The scripted
// run moves forward through callbacks: answered after the bridge answers, backup_told after the
// backup notice, and after_reloads after each reload.
struct View : ICoreWebView2_4Stubs {
  Settings settings;
  std::wstring filter, script;
  ICoreWebView2WebResourceRequestedEventHandler* on_resource = nullptr;
  ICoreWebView2NavigationStartingEventHandler* on_navigation = nullptr;
  ICoreWebView2WebMessageReceivedEventHandler* on_message = nullptr;
  ICoreWebView2WindowCloseRequestedEventHandler* on_close = nullptr;
  ICoreWebView2ProcessFailedEventHandler* on_failure = nullptr;
  // In the order the shell posted them; check_answers reads them by position.
  std::vector<std::string> answers;
  std::function<void()> answered;  // when the expected answers are in
  std::function<void()> backup_told;  // when the page is told of another writer's backup
  int flushes = 0, reloads = 0, backup_tells = 0;
  bool hung = false;  // a flush is then answered only by the reload, as failed
  // The completion handler of a flush that came while hung was set. Reload takes it out and calls
  // it with a failure, so it is called once.
  ICoreWebView2ExecuteScriptCompletedHandler* unanswered = nullptr;
  std::deque<std::function<void()>> after_reloads;  // one step after each reload

  bool also(REFIID riid) override {
    return riid == ICoreWebView2::iid || riid == ICoreWebView2_2::iid || riid == ICoreWebView2_3::iid;
  }
  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** out) override {
    *out = &settings;
    return S_OK;
  }
  // Stores a handler with a reference of its own, as COM asks of whoever keeps a pointer. There is
  // one place for each event, so a second registration would replace the first, and the fixed
  // token value tells no two registrations apart.
  template <class Handler>
  static HRESULT keep(Handler* given, Handler** kept, EventRegistrationToken* token) {
    given->AddRef();
    *kept = given;
    token->value = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                   EventRegistrationToken* token) override {
    return keep(handler, &on_navigation, token);
  }
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                   EventRegistrationToken* token) override {
    return keep(handler, &on_message, token);
  }
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                                     EventRegistrationToken* token) override {
    return keep(handler, &on_resource, token);
  }
  HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* handler,
                                                     EventRegistrationToken* token) override {
    return keep(handler, &on_close, token);
  }
  // Accepted without being kept, because the fake raises no script dialogs; new windows and
  // downloads below are treated alike.
  HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler*,
                                                    EventRegistrationToken*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                              EventRegistrationToken* token) override {
    return keep(handler, &on_failure, token);
  }
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler*,
                                                   EventRegistrationToken*) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler*,
                                                 EventRegistrationToken*) override {
    return S_OK;
  }
  // Kept for run_page to check. The filter is not applied to requests: the fake calls the resource
  // handler directly.
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT) override {
    filter = uri;
    return S_OK;
  }
  // The script is kept as text and not run. The completion handler is not called, so a shell that
  // waited for it before navigating would never reach Navigate here.
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR text, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler*) override {
    script = text;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override {
    answers.push_back(utf8(text));
    // Fires on the third answer exactly, so a further one does not start the next step again. The
    // step is scheduled so that the shell's own call returns before the run goes on.
    if (answers.size() == 3 && answered) later(answered);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR text, ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE Reload() override;

  // The handler is called directly and its arguments end with this function, so it has to take its
  // copies of the strings before it returns.
  void post(const wchar_t* source, const std::string& text) {
    MessageArgs args;
    args.source = source;
    args.text = wide(text);
    on_message->Invoke(this, &args);
  }
  // Raises the event at once; what the shell does about it shows in reloads, flushes or
  // Controller::Close.
  void fail_process(int kind) {
    ProcessFailedArgs args;
    args.kind = kind;
    on_failure->Invoke(this, &args);
  }
};

struct Controller : ICoreWebView2ControllerStubs {
  View view;
  // Follows the shell's last put_IsVisible; close_page reads it to see whether the view was
  // hidden.
  BOOL visible = FALSE;
  // Makes a repeated Close harmless to the log: the final checks and the verdict come once.
  bool closed = false;
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL value) override {
    visible = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** out) override {
    *out = &view;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override;
};

// The root of the fake: it owns the controller, which owns the view, which owns the settings. It
// also makes the responses, and can be told to fail at that.
struct Environment : ICoreWebView2EnvironmentStubs {
  Controller controller;
  // Null until the shell registers; the last step of the ordinary run calls it to say that the
  // browser process has ended.
  ICoreWebView2BrowserProcessExitedEventHandler* on_browser_exit = nullptr;
  HRESULT STDMETHODCALLTYPE add_BrowserProcessExited(ICoreWebView2BrowserProcessExitedEventHandler* handler,
                                                     EventRegistrationToken*) override {
    handler->AddRef();
    on_browser_exit = handler;
    return S_OK;
  }
  std::vector<int> refused_statuses;  // responses the runtime cannot make
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status, LPCWSTR, LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** out) override {
    // The status decides which responses fail, so a test can break the 200 and the 404 and still
    // let the 500 be made.
    if (std::find(refused_statuses.begin(), refused_statuses.end(), status) != refused_statuses.end()) {
      return E_OUTOFMEMORY;
    }
    auto* response = new Response;
    response->status = status;
    response->headers = utf8(headers);
    STATSTG stat{};
    // STATFLAG_NONAME spares the allocation of a name that would have to be freed. A response
    // without content, or whose stream cannot tell its size, keeps 0 bytes.
    if (content && SUCCEEDED(content->Stat(&stat, STATFLAG_NONAME))) response->bytes = stat.cbSize.QuadPart;
    *out = response;
    return S_OK;
  }
};

// A single object for the whole process, so callbacks may hold references into it across turns of
// the message loop.
Environment environment;
// The path the shell answered for the page's save; it also gives the folder for the other writer's
// backup, and the file is deleted at the close.
std::wstring saved_file;
std::filesystem::path backup_file;  // another writer's, beside it

// Runs when the shell asks for a controller, so the window must already have its title, size and
// minimum by then.
void check_window(HWND parent) {
  wchar_t title[64] = {};
  GetWindowTextW(parent, title, 64);
  expect(utf8(title) == "青禾记事", "the window is titled 青禾记事");
  // The size the run expects: the first window's, or one the configuration kept (NP_FAKE_INSIDE, "WxH").
  int width = 1100;
  int height = 740;
  wchar_t kept[32] = {};
  // Without the variable the defaults stand. With 1400x900, for example, the window's inside is
  // expected to be 1400 by 900 logical pixels.
  if (GetEnvironmentVariableW(L"NP_FAKE_INSIDE", kept, 32)) std::swscanf(kept, L"%dx%d", &width, &height);
  RECT inside;
  GetClientRect(parent, &inside);
  const UINT dpi = GetDpiForWindow(parent);
  // Logical pixels are counted at 96 to the inch, so at 144 a window of 1100 x 740 must measure
  // 1650 x 1110 inside.
  expect(inside.right == MulDiv(width, dpi, 96) && inside.bottom == MulDiv(height, dpi, 96),
         "the window's inside is " + std::to_string(width) + " x " + std::to_string(height) + " logical pixels");
  MINMAXINFO limits{};
  // Asks the window procedure directly, as the system does before a resize. The structure starts
  // zeroed, so the minimum read below is what the procedure filled in.
  SendMessageW(parent, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  RECT least{0, 0, MulDiv(360, dpi, 96), MulDiv(640, dpi, 96)};
  // The minimum track size covers the whole window, while 360 x 640 is meant for the inside, so
  // the frame for this DPI is added. The adjusted rectangle begins at negative coordinates, which
  // is why the sizes are differences.
  AdjustWindowRectExForDpi(&least, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
  expect(limits.ptMinTrackSize.x == least.right - least.left && limits.ptMinTrackSize.y == least.bottom - least.top,
         "the window's inside is kept at 360 x 640 or more");
}

HRESULT Environment::CreateCoreWebView2Controller(HWND parent,
                                                  ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  // The window is judged before the controller exists, and the controller is handed over later
  // from the message loop, so the shell cannot count on having it when this call returns.
  check_window(parent);
  handler->AddRef();
  later([this, handler] { handler->Invoke(S_OK, &controller); });
  return S_OK;
}

// What goes wrong while the shell answers a request.
enum class Fault { none, request_unreadable, address_unreadable, response_unmade, response_refused };

// Every request is answered: none is left to go on to the network.
void request(View& view, const wchar_t* uri, int status, const std::string& what, Fault fault = Fault::none) {
  // Sends one request through the shell's handler, with at most one fault set up for it, and
  // checks the status of the response that was taken. The handler has to answer before it returns,
  // since the result is read straight afterwards.
  ResourceArgs args;
  args.request.uri = uri;
  if (fault == Fault::request_unreadable) args.request_result = E_FAIL;
  if (fault == Fault::address_unreadable) args.request.result = E_FAIL;
  // The 500 is left out of the list, so the shell can still make its last resort.
  if (fault == Fault::response_unmade) environment.refused_statuses = {200, 404};
  if (fault == Fault::response_refused) args.refused_puts = 1;
  view.on_resource->Invoke(&view, &args);
  // Cleared at once, or the fault would carry over into the requests that follow.
  environment.refused_statuses.clear();
  expect(args.response && args.response->status == status, what);
  // The headers and the size matter for the page itself; an error response is judged by its status
  // alone.
  if (status != 200 || !args.response) return;
  const std::string& headers = args.response->headers;
  expect(headers.find("Content-Type: text/html") != std::string::npos, "the page is served as HTML");
  expect(headers.find("Content-Security-Policy: ") != std::string::npos, "the page has its script policy");
  // A size above 100'000 bytes tells the whole page from an empty, cut or still compressed one.
  expect(args.response->bytes > 100'000, "the page is served whole, decompressed");
}

// Plays one navigation and compares the outcome with what is allowed: the negation binds first, so
// the check passes when not cancelled equals allowed.
void navigate(View& view, const wchar_t* uri, BOOL user, bool allowed) {
  NavigationArgs args;
  args.uri = uri;
  args.user = user;
  view.on_navigation->Invoke(&view, &args);
  expect(!args.cancelled == allowed, utf8(uri) + (allowed ? " loads" : " is refused"));
}

// The id and ok are kept as JSON text, so they compare with "1" and "true"; an id sent as a string
// would keep its quotes and not match.
struct Answer {
  std::string id, ok, value;
};
// An answer that is not JSON, lacks a member or has a value that is no string becomes three empty
// strings. The checks then fail and log the raw text, where at() on a missing member would throw.
Answer read_answer(const std::string& text) {
  const auto parsed = notepad::json::parse(text);
  if (!parsed || !parsed->contains("id") || !parsed->contains("ok") || !parsed->contains("value")) return {};
  if (!parsed->at("value").is_string()) return {};
  return {parsed->at("id").dump(), parsed->at("ok").dump(), parsed->at("value").get<std::string>()};
}

void check_answers(View& view) {
  // Reading by position needs three answers; this is reached through answered, which fires when
  // the third has come in.
  const Answer saved = read_answer(view.answers[0]);
  // Only the end of the path is compared, because the Downloads folder differs from one machine to
  // another.
  expect(saved.id == "1" && saved.ok == "true" && saved.value.ends_with("np-fake-webview.json"),
         "save_to_downloads answers with the file's path: " + view.answers[0]);
  saved_file = wide(saved.value);
  const Answer loaded = read_answer(view.answers[1]);
  expect(loaded.id == "2" && loaded.ok == "true" && loaded.value == "青禾 ✓",
         "load_from_downloads answers with the text: " + view.answers[1]);
  const Answer unknown = read_answer(view.answers[2]);
  expect(unknown.id == "3" && unknown.ok == "false" && unknown.value == "command no_such_command not found",
         "an unknown command is refused: " + view.answers[2]);
}

void close_page(View& view) {
  note("the page closes itself");
  view.on_close->Invoke(&view, nullptr);
  // Checked right after the handler returns, while the flush is still to be answered: hiding the
  // view must not wait for the page.
  expect(!environment.controller.visible, "the view is hidden at once");
  note("its processes fail while it closes");
  // Both kinds would normally call for action, a reload or the end of the shell. While the close
  // is under way they must do neither, and Controller::Close checks that the reload count is still
  // 3.
  view.fail_process(1);
  view.fail_process(0);
}

// Helper processes fail (only logged), then the page's renderer ends (reloaded
// at once), hangs and takes the flush (reloaded after it), and hangs without
// answering (reloaded at the deadline). A hang reported again while its flush
// waits asks for nothing more.
void fail_processes(View& view) {
  // Filled before the first failure, because each Reload takes the next step from the front. The
  // renderer's end gives reload 1, the answered flush reload 2 and the unanswered flush reload 3,
  // after which the page closes.
  view.after_reloads = {
      [&view] {
        expect(view.reloads == 1 && view.flushes == 0, "helper processes are only logged; an ended renderer is reloaded");
        note("the page hangs, and is reported again");
        view.fail_process(2);
        // The second report arrives while the first flush is still waiting; if it asked for
        // another, the next step would count two flushes instead of one.
        view.fail_process(2);
      },
      [&view] {
        expect(view.reloads == 2 && view.flushes == 1, "a hung page is asked to flush once, then reloaded");
        note("the page hangs and never answers");
        // Set before the failure is raised, so that the flush it brings about is held back instead
        // of answered.
        view.hung = true;
        view.fail_process(2);
      },
      [&view] {
        expect(view.reloads == 3 && view.flushes == 2, "a hung page that does not answer is reloaded at the deadline");
        // The close that follows asks for a flush too, and this one has to be answered.
        view.hung = false;
        close_page(view);
      },
  };
  note("helper processes fail, then the page's renderer ends");
  // The eight helper kinds come before the renderer's end, so a reload caused by any of them would
  // push the first step's count above 1.
  for (int kind : {3, 4, 5, 6, 7, 8, 9, 10}) view.fail_process(kind);
  view.fail_process(1);
}

// Another writer (a file-syncing tool) replaces the backup in the folder the
// shell watches, Downloads: the page is told.
void replace_backup(View& view) {
  check_answers(view);
  // Three calls came from the page and one from elsewhere, so a fourth answer by now would mean
  // that the foreign one was served.
  expect(view.answers.size() == 3, "a message from another origin is not answered");
  backup_file = std::filesystem::path(saved_file).parent_path() / L"notepad_data.json";
  // Set before the file is written, so the shell's notice cannot come before there is a step
  // waiting for it.
  view.backup_told = [&view] {
    expect(view.backup_tells == 1, "the page is told of another writer's backup");
    fail_processes(view);
  };
  note("another writer replaces the backup");
  std::FILE* file = _wfopen(backup_file.c_str(), L"wb");
  // The conditions run in order: nothing is written without a file, and fclose counts too because
  // it is what pushes the buffered bytes out.
  expect(file && std::fputs("[]", file) >= 0 && std::fclose(file) == 0, "the backup is written beside the page's");
}

// The page: its resources, navigations, and calls of the bridge.
void run_page(View& view) {
  expect(view.filter == L"https://app.localhost/*", "requests on the page's origin are answered by the shell");
  expect(view.script.find(L"__notepadHost") != std::wstring::npos, "the bridge script runs before the page");
  request(view, kPage, 200, "the page is served");
  request(view, L"https://app.localhost/absent.js", 404, "an unknown asset is not found");
  // From here on one stage of answering fails at a time. Where the request cannot be read the
  // shell falls back to 404, and where a response cannot be made or is not taken it falls back to
  // 500.
  request(view, kPage, 404, "a request the view cannot hand over is not found", Fault::request_unreadable);
  request(view, kPage, 404, "a request whose address cannot be read is not found", Fault::address_unreadable);
  request(view, kPage, 500, "a page whose response cannot be made is a 500", Fault::response_unmade);
  request(view, L"https://app.localhost/absent.js", 500, "an unknown asset whose 404 cannot be made is a 500",
          Fault::response_unmade);
  request(view, kPage, 500, "a response the view does not take is followed by the 500", Fault::response_refused);
  navigate(view, kPage, FALSE, true);
  // Marked as begun by the user, which must not help an address outside the page's origin.
  navigate(view, L"file:///C:/windows/win.ini", TRUE, false);
  navigate(view, L"https://example.org/", FALSE, false);
  // Set before the calls are posted, as the third answer is what starts it.
  view.answered = [&view] { replace_backup(view); };
  view.post(kPage, R"({"id":1,"name":"save_to_downloads","args":{"data":"青禾 ✓","name":"np-fake-webview.json"}})");
  view.post(kPage, R"({"id":2,"name":"load_from_downloads","args":{"name":"np-fake-webview.json"}})");
  // Posted ahead of the last call, so an answer to it would be likely to upset the positions read
  // by check_answers as well as the count.
  view.post(L"https://example.org/", R"({"id":9,"name":"load_from_downloads","args":{"name":"np-fake-webview.json"}})");
  view.post(kPage, R"({"id":3,"name":"no_such_command","args":{}})");
}

// The browser process fails under the page.
void end_browser(View& view) {
  note("the browser process fails");
  // From here the shell leads: it is expected to close the view, and Controller::Close then starts
  // the thread that waits for the message box.
  view.fail_process(0);
}

// The scenario parts here. Either run starts from the message loop, after Navigate has returned to
// the shell as a real navigation would.
HRESULT View::Navigate(LPCWSTR uri) {
  expect(std::wstring(uri) == kPage, "the view loads " + utf8(uri));
  if (scenario == L"browser_exit") {
    later([this] { end_browser(*this); });
  } else {
    later([this] { run_page(*this); });
  }
  return S_OK;
}

// The document the hung flush ran in is gone: its call fails.
HRESULT View::Reload() {
  ++reloads;
  // Taking the handler out and leaving null ensures that a later reload does not call it a second
  // time.
  if (auto* handler = std::exchange(unanswered, nullptr)) later([handler] { handler->Invoke(E_FAIL, nullptr); });
  if (!after_reloads.empty()) {
    // The step is moved out before its slot is removed. Once the list is empty a reload is merely
    // counted, and an unexpected one shows at the close.
    later(std::move(after_reloads.front()));
    after_reloads.pop_front();
  }
  return S_OK;
}

// The page's flush: answered through the bridge's channel, as the page would.
HRESULT View::ExecuteScript(LPCWSTR text, ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  const std::wstring script = text;
  // The notice of a changed backup comes through the same call as the flush and is told apart by
  // its text; it must not count as a flush.
  if (script.find(L"onBackupChanged()") != std::wstring::npos) {
    ++backup_tells;
    // The step is used up by the first notice. Repeated ones only raise the count, which is
    // checked again at the close.
    if (backup_told) later(std::exchange(backup_told, nullptr));
    return S_OK;
  }
  expect(script.find(L"await page.flush()") != std::wstring::npos, "the shell asks the page to flush");
  ++flushes;
  handler->AddRef();
  // Nothing is reported for a hung page, so the shell's deadline has to bring the reload that
  // fails this handler.
  if (hung) {
    unanswered = handler;
    return S_OK;
  }
  later([this, handler] {
    // A script that returns a promise completes at once with an empty object, so this says nothing
    // about the flush itself. The report that counts follows as a message from the page, with 0
    // for a flush that was stored.
    handler->Invoke(S_OK, L"{}");
    post(kPage, R"({"flushed":0})");
  });
  return S_OK;
}

// Collects the text of a message box from its Static children. An icon is a Static as well, but it
// has no text and is passed over.
std::wstring static_texts(HWND box) {
  std::wstring text;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM out) -> BOOL {
        wchar_t type[16] = {}, line[512] = {};
        GetClassNameW(child, type, 16);
        if (lstrcmpiW(type, L"Static") == 0 && GetWindowTextW(child, line, 512)) {
          *reinterpret_cast<std::wstring*>(out) += line;
        }
        // Goes on to the next child, since the message need not be in the first Static.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&text));
  return text;
}

// The shell shows its message once its loop has ended, and waits for the
// user: the box is read and dismissed from another thread.
void answer_message_box() {
  // The box holds the shell's thread in a modal loop until it is dismissed, so the looking and the
  // answering have to come from a second thread.
  std::thread([] {
    HWND box = nullptr;
    // Up to 600 tries with 100 ms between them, which gives the box about a minute to appear.
    for (int tries = 0; tries < 600 && !box; ++tries) {
      // The class #32770 is the system's own for dialogs, message boxes included; with the title
      // it singles out the shell's box.
      box = FindWindowW(L"#32770", L"青禾记事");
      if (!box) Sleep(100);
    }
    // If no box came the text is empty, and the check below fails instead of the thread waiting
    // on.
    const std::string text = box ? utf8(static_texts(box)) : "";
    expect(text.find("browser process") != std::string::npos,
           "the user is told in a message box titled 青禾记事: " + text);
    // The verdict is written before the box is dismissed, because the process may end soon after
    // that and take this thread with it.
    note(failures ? "FAILED" : "ok");
    // The same command that pressing OK sends. It is posted, so this thread does not wait for the
    // box to handle it.
    if (box) PostMessageW(box, WM_COMMAND, IDOK, 0);
  }).detach();
}

HRESULT Controller::Close() {
  // Closing twice is accepted quietly, and only the first call is judged.
  if (closed) return S_OK;
  closed = true;
  if (scenario == L"browser_exit") {
    note("the view is closed");
    // The thread starts while the shell is still closing, so it is already looking when the box
    // appears.
    answer_message_box();
    return S_OK;
  }
  // The reload count was 3 before the page closed itself, so any other number comes from the
  // failures raised during the close.
  expect(view.reloads == 3, "a process failing during the close changes nothing");
  // Deleting serves as the check and as the clean-up: it fails if the file is missing, and
  // otherwise leaves the Downloads folder without it.
  expect(!saved_file.empty() && DeleteFileW(saved_file.c_str()), "the saved file was there");
  expect(DeleteFileW(backup_file.c_str()), "the other writer's backup was there");
  // Counted again here, because a second notice could have come after the step that checked the
  // first.
  expect(view.backup_tells == 1, "the page was told once");
  expect(view.settings.browser_keys_off, "the browser's own keys (reload, find bar, zoom) are off");
  note("the view is closed after the page's flush");
  // The browser process ends once its last view has closed, the shell's sign
  // that the profile's storage is written.
  later([] {
    expect(environment.on_browser_exit != nullptr, "the shell waits for the browser process to end");
    // A shell that never registered is reported above and not called, so the verdict is still
    // written.
    if (environment.on_browser_exit) environment.on_browser_exit->Invoke(&environment, nullptr);
    note(failures ? "FAILED" : "ok");
  });
  return S_OK;
}

}  // namespace

// Success with a version string is how the loader says that a runtime is installed; the text
// itself is made up.
extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE GetAvailableCoreWebView2BrowserVersionString(PCWSTR,
                                                                                                  LPWSTR* version) {
  *version = co_string(L"fake");
  return S_OK;
}

// The way into the fake: it sets up the log and the scenario, then hands over the environment from
// the message loop. The shell goes on from there to the controller and to Navigate, which starts
// the scripted run.
extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR, PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions*,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  wchar_t path[MAX_PATH] = {};
  // Opened before the first check, which would otherwise leave no line. An unset variable gives 0
  // and the log stays closed.
  if (GetEnvironmentVariableW(L"NP_FAKE_LOG", path, MAX_PATH)) log_file = _wfopen(path, L"wb");
  wchar_t name[32] = {};
  if (GetEnvironmentVariableW(L"NP_FAKE_SCENARIO", name, 32)) scenario = name;
  // Only the last folder is compared, as what stands before it depends on the user's profile.
  expect(std::wstring(user_data_folder).ends_with(L"\\com.quorin.notepad"),
         "the profile lives in the folder named after the application id: " + utf8(user_data_folder));
  handler->AddRef();
  later([handler] { handler->Invoke(S_OK, &environment); });
  return S_OK;
}
