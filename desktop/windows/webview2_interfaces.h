// The WebView2 COM interfaces this shell uses, declared from their published
// definitions (the SDK's package is not available to this build). Every
// interface keeps all the slots of its table in their published order; the
// methods the shell never calls are declared without parameters, which do
// not change the table. The fake web view of the tests implements the same
// declarations.
#pragma once

#include <objidl.h>
#include <windows.h>

#include <cstdint>

// Stands for one handler registration: an add_ method writes it and the matching remove_ method
// takes it back. The runtime fills it through a pointer and receives it by value, so it must stay
// a single 64-bit integer.
struct EventRegistrationToken {
  std::int64_t value;
};

// The runtime writes these numbers through get_Kind of the dialog's event arguments, so they can't
// be renumbered. An alert has one answer, confirm and beforeunload have two, and a prompt also
// hands back a text.
enum COREWEBVIEW2_SCRIPT_DIALOG_KIND {
  COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT = 0,
  COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM = 1,
  COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT = 2,
  COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD = 3,
};

// Its size is fixed: the runtime writes kinds this list does not name yet.
enum COREWEBVIEW2_PROCESS_FAILED_KIND : int {
  // Losing the browser process closes the web views that ran on it, and they have to be created
  // anew. After a render process exit (1) the same view can still be reloaded.
  COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED = 0,
  COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED = 1,
  COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE = 2,
  COREWEBVIEW2_PROCESS_FAILED_KIND_FRAME_RENDER_PROCESS_EXITED = 3,
  COREWEBVIEW2_PROCESS_FAILED_KIND_UTILITY_PROCESS_EXITED = 4,
  COREWEBVIEW2_PROCESS_FAILED_KIND_SANDBOX_HELPER_PROCESS_EXITED = 5,
  COREWEBVIEW2_PROCESS_FAILED_KIND_GPU_PROCESS_EXITED = 6,
  COREWEBVIEW2_PROCESS_FAILED_KIND_PPAPI_PLUGIN_PROCESS_EXITED = 7,
  COREWEBVIEW2_PROCESS_FAILED_KIND_PPAPI_BROKER_PROCESS_EXITED = 8,
  // This is a published kind of its own, not a catch-all. A kind above 9 arrives as its plain
  // number, so a switch over this enum needs a default branch.
  COREWEBVIEW2_PROCESS_FAILED_KIND_UNKNOWN_PROCESS_EXITED = 9,
};

// Passed in to AddWebResourceRequestedFilter. One value is enough, because get_ResourceContext,
// which would hand others back, is among the uncalled slots.
enum COREWEBVIEW2_WEB_RESOURCE_CONTEXT {
  COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL = 0,
};

// Passed in to the controller's MoveFocus; this reason means the host gives the web view the focus
// itself, not by tabbing into it.
enum COREWEBVIEW2_MOVE_FOCUS_REASON {
  COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC = 0,
};

// The handlers below take pointers to interfaces defined further down, so the names must be known
// first. ICoreWebView2EnvironmentOptions stays a bare name: a pointer to it, or null, can be
// passed to the loader, but no method can be called through it.
struct ICoreWebView2;
struct ICoreWebView2Controller;
struct ICoreWebView2Environment;
struct ICoreWebView2EnvironmentOptions;

// Keeps an event open after its handler has returned. The iid is a static member here and in the
// other interfaces, so it takes no room in the object or its table.
struct ICoreWebView2Deferral : IUnknown {
  static constexpr GUID iid = {0xc10e7f7b, 0xb585, 0x46f0, {0xa6, 0x23, 0x8b, 0xef, 0xbf, 0x3e, 0x4e, 0xe0}};
  // The written void marks a call the shell makes that truly takes nothing. Until it is called the
  // page's script stays blocked in its dialog, so each deferral taken must be completed, on
  // failure paths too.
  virtual HRESULT STDMETHODCALLTYPE Complete(void) = 0;
};

// An opaque token to the shell: CreateWebResourceResponse of the environment makes it complete
// with body, status and headers, and put_Response hands it over. None of its own methods is
// called, but it is still reference counted.
struct ICoreWebView2WebResourceResponse : IUnknown {
  static constexpr GUID iid = {0xaafcc94f, 0xfa27, 0x48fd, {0x97, 0xdf, 0x83, 0x0e, 0xf7, 0x5a, 0xae, 0xc9}};
  virtual HRESULT STDMETHODCALLTYPE get_Content() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Content() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Headers() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_StatusCode() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_StatusCode() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ReasonPhrase() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ReasonPhrase() = 0;
};

struct ICoreWebView2WebResourceRequest : IUnknown {
  static constexpr GUID iid = {0x97055cd4, 0x512c, 0x4264, {0x8b, 0x5f, 0xe3, 0xf4, 0x46, 0xce, 0xa6, 0xa5}};
  // The string is allocated by the web view and belongs to the caller, who frees it with
  // CoTaskMemFree; take_co_string does both steps. The same holds for the other LPWSTR* results
  // here.
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Uri() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Method() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Method() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Content() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Content() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Headers() = 0;
};

// Has no GetDeferral slot, so the choice to let a navigation go on or stop it must be made before
// the handler returns.
struct ICoreWebView2NavigationStartingEventArgs : IUnknown {
  static constexpr GUID iid = {0x5b495469, 0xe119, 0x438a, {0x9b, 0x18, 0x76, 0x04, 0xf2, 0x5f, 0x2e, 0x49}};
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* isUserInitiated) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsRedirected() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_RequestHeaders() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cancel() = 0;
  // Leaving this uncalled lets the navigation proceed; TRUE stops it and the current document
  // stays.
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_NavigationId() = 0;
};

// The setter comes before the getter for both NewWindow and Handled in this table, unlike its
// neighbours. Sorting them to match would make put_Handled call another method.
struct ICoreWebView2NewWindowRequestedEventArgs : IUnknown {
  static constexpr GUID iid = {0x34acb11c, 0xfc37, 0x4418, {0x91, 0x32, 0xf9, 0xc2, 0x1d, 0x1e, 0xaf, 0xb9}};
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE put_NewWindow() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_NewWindow() = 0;
  // TRUE with no new window supplied means the request is dropped: the runtime opens no popup of
  // its own, and the page's window.open returns null.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Handled() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* isUserInitiated) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeferral() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WindowFeatures() = 0;
};

struct ICoreWebView2WebMessageReceivedEventArgs : IUnknown {
  static constexpr GUID iid = {0x0f99a40c, 0xe962, 0x4207, {0x9e, 0x92, 0xe3, 0xd5, 0x42, 0xef, 0xf8, 0x49}};
  // Gives the address of the document that posted the message, so a receiver can tell its own page
  // from another before acting on the text.
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_WebMessageAsJson() = 0;
  // Fails when the page posted something other than a string, such as an object or a number. The
  // HRESULT must be checked before the text is used.
  virtual HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* webMessageAsString) = 0;
};

// ScriptDialogs queues these arguments together with their deferral, since the answer is given
// after the event has returned. The arguments therefore need a reference of their own for as long
// as they wait.
struct ICoreWebView2ScriptDialogOpeningEventArgs : IUnknown {
  static constexpr GUID iid = {0x7390bb70, 0xabe0, 0x4843, {0x95, 0x29, 0xf1, 0x43, 0xb3, 0x1b, 0x03, 0xd6}};
  virtual HRESULT STDMETHODCALLTYPE get_Uri() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Kind(COREWEBVIEW2_SCRIPT_DIALOG_KIND* kind) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Message(LPWSTR* message) = 0;
  // Means OK or yes. Completing the deferral without it is the cancelled answer: confirm returns
  // false and prompt returns null.
  virtual HRESULT STDMETHODCALLTYPE Accept(void) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DefaultText(LPWSTR* defaultText) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ResultText() = 0;
  // Matters for a prompt alone, and has to come before the deferral is completed, as Accept does;
  // afterwards the script has already gone on.
  virtual HRESULT STDMETHODCALLTYPE put_ResultText(LPCWSTR resultText) = 0;
  // Must be called inside the event. The pointer written is a reference the caller owns and has to
  // release.
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
};

// Links a request for an address to the response the app supplies. GetDeferral is not among the
// called slots, so the response is set within the event itself.
struct ICoreWebView2WebResourceRequestedEventArgs : IUnknown {
  static constexpr GUID iid = {0x453e667f, 0x12c7, 0x49d4, {0xbe, 0x6d, 0xdd, 0xbe, 0x79, 0x56, 0xf5, 0x7a}};
  virtual HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Response() = 0;
  // If no response is put, the request goes on as an ordinary one, to the network for an http or
  // https address.
  virtual HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeferral() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ResourceContext() = 0;
};

struct ICoreWebView2ProcessFailedEventArgs : IUnknown {
  static constexpr GUID iid = {0x8155a9a4, 0x1474, 0x4a86, {0x8c, 0xae, 0x15, 0x1b, 0x0f, 0xa6, 0xb8, 0xca}};
  virtual HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* processFailedKind) = 0;
};

// Lets the host choose where a download is saved and whether the web view shows its own download
// interface. Arrives through ICoreWebView2_4, not the base view.
struct ICoreWebView2DownloadStartingEventArgs : IUnknown {
  static constexpr GUID iid = {0xe99bbe21, 0x43e9, 0x4544, {0xa7, 0x32, 0x28, 0x27, 0x64, 0xea, 0xfa, 0x60}};
  virtual HRESULT STDMETHODCALLTYPE get_DownloadOperation() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Cancel() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_Cancel() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ResultFilePath(LPWSTR* resultFilePath) = 0;
  // Takes a full path including the file name; get_ResultFilePath gives the one the runtime
  // proposes, from which a name can be taken.
  virtual HRESULT STDMETHODCALLTYPE put_ResultFilePath(LPCWSTR resultFilePath) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Handled() = 0;
  // TRUE hides the default download dialog but the download itself continues. Stopping it would be
  // put_Cancel, which has no usable parameter here.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeferral() = 0;
};

// Implemented by the host and called by the runtime, as the other handlers are. It is the first
// step of the start: the environment delivered here creates the controller, which in turn gives
// the view.
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : IUnknown {
  static constexpr GUID iid = {0x4e8a3389, 0xc9d8, 0x4bd2, {0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d}};
  // On failure createdEnvironment is not usable, so errorCode is tested first. The pointer is lent
  // for the call, and keeping it past Invoke needs an AddRef.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, ICoreWebView2Environment* createdEnvironment) = 0;
};

struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : IUnknown {
  static constexpr GUID iid = {0x6c4819f3, 0xc9b7, 0x4260, {0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c}};
  // The controller must be kept by reference, not just the view taken from it: when its last
  // reference goes, the web view is closed.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, ICoreWebView2Controller* createdController) = 0;
};

// The runtime asks a handler for this iid through QueryInterface, so an implementation must answer
// to it as well as to IUnknown. Invoke runs on the thread that created the web view, which must
// therefore pump messages.
struct ICoreWebView2NavigationStartingEventHandler : IUnknown {
  static constexpr GUID iid = {0x9adbe429, 0xf36d, 0x432b, {0x9d, 0xdc, 0xf8, 0x88, 0x1f, 0xbd, 0x76, 0xe3}};
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2NavigationStartingEventArgs* args) = 0;
};

struct ICoreWebView2NewWindowRequestedEventHandler : IUnknown {
  static constexpr GUID iid = {0xd4c185fe, 0xc81c, 0x4989, {0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51}};
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2NewWindowRequestedEventArgs* args) = 0;
};

struct ICoreWebView2WebMessageReceivedEventHandler : IUnknown {
  static constexpr GUID iid = {0x57213f19, 0x00e6, 0x49fa, {0x8e, 0x07, 0x89, 0x8e, 0xa0, 0x1e, 0xcb, 0xd2}};
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) = 0;
};

struct ICoreWebView2ScriptDialogOpeningEventHandler : IUnknown {
  static constexpr GUID iid = {0xef381bf9, 0xafa8, 0x4e37, {0x91, 0xc4, 0x8a, 0xc4, 0x85, 0x24, 0xbd, 0xfb}};
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2ScriptDialogOpeningEventArgs* args) = 0;
};

struct ICoreWebView2WebResourceRequestedEventHandler : IUnknown {
  static constexpr GUID iid = {0xab00b74c, 0x15f1, 0x4646, {0x80, 0xe8, 0xe7, 0x63, 0x41, 0xd2, 0x5d, 0x71}};
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2WebResourceRequestedEventArgs* args) = 0;
};

struct ICoreWebView2ProcessFailedEventHandler : IUnknown {
  static constexpr GUID iid = {0x79e0aea4, 0x990b, 0x42d9, {0xaa, 0x1d, 0x0f, 0xcc, 0x2e, 0x5b, 0xc7, 0xf1}};
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2ProcessFailedEventArgs* args) = 0;
};

struct ICoreWebView2WindowCloseRequestedEventHandler : IUnknown {
  static constexpr GUID iid = {0x5c19e9e0, 0x092f, 0x486b, {0xaf, 0xfa, 0xca, 0x82, 0x31, 0x91, 0x30, 0x39}};
  // The event carries no data, hence a plain IUnknown for the arguments. It follows a
  // window.close() in the page, and closing the window is left to the host.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;
};

struct ICoreWebView2DownloadStartingEventHandler : IUnknown {
  static constexpr GUID iid = {0xefedc989, 0xc396, 0x41ca, {0x83, 0xf7, 0x07, 0xf8, 0x45, 0xa5, 0x57, 0x24}};
  // The sender is typed as the base view although the event belongs to ICoreWebView2_4, so newer
  // methods need a QueryInterface, not a cast.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2DownloadStartingEventArgs* args) = 0;
};

struct ICoreWebView2ExecuteScriptCompletedHandler : IUnknown {
  static constexpr GUID iid = {0x49511172, 0xcc67, 0x4bca, {0x99, 0x23, 0x13, 0x71, 0x12, 0xf4, 0xc4, 0xcc}};
  // The result is JSON, not plain text: a script yielding the string ab arrives as four
  // characters, quotes included, and undefined arrives as null. The text is valid only during the
  // call.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, LPCWSTR resultObjectAsJson) = 0;
};

// Reports that the script is registered. A navigation started before this may load its document
// without the script, so the first Navigate should follow a successful Invoke. The id would serve
// to remove the script again.
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : IUnknown {
  static constexpr GUID iid = {0xb99369f3, 0x9b11, 0x47b5, {0xbc, 0x6f, 0x8e, 0x78, 0x95, 0xfc, 0xea, 0x17}};
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode, LPCWSTR id) = 0;
};

// Got from get_Settings of the view. Changes apply from the next navigation on, so they belong
// before the first one.
struct ICoreWebView2Settings : IUnknown {
  static constexpr GUID iid = {0xe562e4f0, 0xd7fa, 0x43ac, {0x8d, 0x71, 0xc0, 0x51, 0x50, 0x49, 0x9f, 0x00}};
  virtual HRESULT STDMETHODCALLTYPE get_IsScriptEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsScriptEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled() = 0;
  // FALSE is what makes ScriptDialogOpening fire at all; with the default TRUE the web view shows
  // its own dialogs and the handler is never invoked.
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL areDefaultScriptDialogsEnabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL isStatusBarEnabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL areDevToolsEnabled) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL allowed) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled() = 0;
};

// Neither method is called; the type is here to hold two slots. IUnknown takes 0 to 2, the base
// settings 3 to 20 and these 21 and 22, which puts Settings3 at 23 and 24.
struct ICoreWebView2Settings2 : ICoreWebView2Settings {
  static constexpr GUID iid = {0xee9a0f68, 0xf46c, 0x4e32, {0xac, 0x23, 0xef, 0x8c, 0xac, 0x22, 0x4d, 0x2a}};
  virtual HRESULT STDMETHODCALLTYPE get_UserAgent() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_UserAgent() = 0;
};

// Has to be obtained by QueryInterface from the base settings. A runtime too old to know it
// refuses, so the shortcuts can then not be switched off this way.
struct ICoreWebView2Settings3 : ICoreWebView2Settings2 {
  static constexpr GUID iid = {0xfdb5ab74, 0xaf33, 0x4854, {0x84, 0xf0, 0x0a, 0x63, 0x1d, 0xeb, 0x5e, 0xba}};
  virtual HRESULT STDMETHODCALLTYPE get_AreBrowserAcceleratorKeysEnabled() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL enabled) = 0;
};

// The web view proper, found through the controller. Its 58 methods fill slots 3 to 60 after those
// of IUnknown: Navigate, for example, is slot 5. Adding, dropping or moving one line shifts all
// later calls, here and in the derived interfaces, and the compiler won't notice.
struct ICoreWebView2 : IUnknown {
  static constexpr GUID iid = {0x76eceacb, 0x0462, 0x4d94, {0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e}};
  virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Source() = 0;
  virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE NavigateToString() = 0;
  // The web view holds its own reference to the handler while registered. None of this interface's
  // remove_ methods is called, so a handler must cope with events until the controller is closed.
  virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ContentLoading() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_SourceChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_SourceChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_HistoryChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_HistoryChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_NavigationCompleted() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(ICoreWebView2ScriptDialogOpeningEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_PermissionRequested() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_PermissionRequested() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ProcessFailed() = 0;
  // Runs the script in new documents before the page's own scripts, and in child frames too, not
  // just the top one.
  virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(LPCWSTR javaScript, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated() = 0;
  virtual HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR javaScript, ICoreWebView2ExecuteScriptCompletedHandler* handler) = 0;
  virtual HRESULT STDMETHODCALLTYPE CapturePreview() = 0;
  virtual HRESULT STDMETHODCALLTYPE Reload() = 0;
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson() = 0;
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR webMessageAsString) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived() = 0;
  virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BrowserProcessId() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanGoBack() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CanGoForward() = 0;
  virtual HRESULT STDMETHODCALLTYPE GoBack() = 0;
  virtual HRESULT STDMETHODCALLTYPE GoForward() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver() = 0;
  virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NewWindowRequested() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_DocumentTitle() = 0;
  virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScript() = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript() = 0;
  virtual HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement() = 0;
  // Not enough by itself: the event fires for addresses that match a filter added with
  // AddWebResourceRequestedFilter, so both calls are needed.
  virtual HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebResourceRequested() = 0;
  // The address may hold wildcards, * for any run of characters and ? for a single one.
  virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) = 0;
  virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested() = 0;
};

// A link in the chain that no call goes through: its seven slots, 61 to 67, keep those of the
// later interfaces in place.
struct ICoreWebView2_2 : ICoreWebView2 {
  static constexpr GUID iid = {0x9e8f0cf8, 0xe670, 0x4b5e, {0xb2, 0xbc, 0x73, 0xe0, 0x61, 0xe3, 0x18, 0x4c}};
  virtual HRESULT STDMETHODCALLTYPE add_WebResourceResponseReceived() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_WebResourceResponseReceived() = 0;
  virtual HRESULT STDMETHODCALLTYPE NavigateWithWebResourceRequest() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_DOMContentLoaded() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DOMContentLoaded() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CookieManager() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Environment() = 0;
};

struct ICoreWebView2_3 : ICoreWebView2_2 {
  static constexpr GUID iid = {0xa0d6df20, 0x3b92, 0x416d, {0xaa, 0x0c, 0x43, 0x7a, 0x9c, 0x72, 0x78, 0x57}};
  virtual HRESULT STDMETHODCALLTYPE TrySuspend() = 0;
  virtual HRESULT STDMETHODCALLTYPE Resume() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_IsSuspended() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetVirtualHostNameToFolderMapping() = 0;
  virtual HRESULT STDMETHODCALLTYPE ClearVirtualHostNameToFolderMapping() = 0;
};

// Needed for downloads. After ICoreWebView2_3 ends at slot 72, the two frame methods take 73 and
// 74, so add_DownloadStarting is slot 75. A pointer must come from QueryInterface with this iid,
// since an older view has a shorter table.
struct ICoreWebView2_4 : ICoreWebView2_3 {
  static constexpr GUID iid = {0x20d02d59, 0x6df2, 0x42dc, {0xbd, 0x06, 0xf9, 0x8a, 0x69, 0x4b, 0x13, 0x02}};
  virtual HRESULT STDMETHODCALLTYPE add_FrameCreated() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_FrameCreated() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_DownloadStarting(ICoreWebView2DownloadStartingEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_DownloadStarting() = 0;
};

// The host's side of a web view: visibility, place, focus and lifetime, while ICoreWebView2 deals
// with the content.
struct ICoreWebView2Controller : IUnknown {
  static constexpr GUID iid = {0x4d00c0d1, 0x9434, 0x4eb6, {0x80, 0x78, 0x86, 0x97, 0xa5, 0x60, 0x33, 0x4f}};
  virtual HRESULT STDMETHODCALLTYPE get_IsVisible() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL isVisible) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_Bounds() = 0;
  // The rectangle is in the parent window's client coordinates. The web view does not follow its
  // parent's size, so this has to be repeated when the window is resized.
  virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ZoomFactor() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ZoomFactor() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged() = 0;
  virtual HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor() = 0;
  virtual HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) = 0;
  virtual HRESULT STDMETHODCALLTYPE add_MoveFocusRequested() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_GotFocus() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_GotFocus() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_LostFocus() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_LostFocus() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed() = 0;
  virtual HRESULT STDMETHODCALLTYPE get_ParentWindow() = 0;
  virtual HRESULT STDMETHODCALLTYPE put_ParentWindow() = 0;
  virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;
  // Ends the web view for good; calls on it fail from then on. Closing explicitly matters because
  // a leftover reference elsewhere would otherwise keep it alive.
  virtual HRESULT STDMETHODCALLTYPE Close(void) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** coreWebView2) = 0;
};

// Stands for one browser process group and its user data folder. It makes both the controllers and
// the responses for intercepted requests.
struct ICoreWebView2Environment : IUnknown {
  static constexpr GUID iid = {0xb96d755e, 0x0319, 0x4e92, {0xa2, 0x96, 0x23, 0x43, 0x6f, 0x46, 0xa1, 0xfc}};
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(HWND parentWindow, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
  // The body is read from the stream after this returns, so its data must outlive the call.
  // headers is one string with the header lines separated by newlines.
  virtual HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int statusCode, LPCWSTR reasonPhrase, LPCWSTR headers, ICoreWebView2WebResourceResponse** response) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_BrowserVersionString() = 0;
  virtual HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable() = 0;
  virtual HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable() = 0;
};

// Never defined, because the handler needs no more than the fact of the exit; the pointer can be
// received but not used.
struct ICoreWebView2BrowserProcessExitedEventArgs;

struct ICoreWebView2BrowserProcessExitedEventHandler : IUnknown {
  static constexpr GUID iid = {0xfa504257, 0xa216, 0x4911, {0xa8, 0x60, 0xfe, 0x88, 0x25, 0x71, 0x28, 0x61}};
  // Tells that the browser process is gone and has let go of the user data folder, which closing a
  // controller alone does not tell.
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Environment* sender,
                                           ICoreWebView2BrowserProcessExitedEventArgs* args) = 0;
};

// Environment2 to Environment5 in one: each adds its slots after the last.
struct ICoreWebView2Environment5 : ICoreWebView2Environment {
  // This is the iid of the last interface in the chain. An object that answers to it has the slots
  // of all the earlier ones, so a single query covers them.
  static constexpr GUID iid = {0x319e423d, 0xe0d7, 0x4b8d, {0x92, 0x54, 0xae, 0x94, 0x75, 0xde, 0x9b, 0x17}};
  virtual HRESULT STDMETHODCALLTYPE CreateWebResourceRequest() = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2CompositionController() = 0;
  virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2PointerInfo() = 0;
  virtual HRESULT STDMETHODCALLTYPE GetAutomationProviderForWindow() = 0;
  // Slot 12: the base environment ends at 7 and the four methods above take 8 to 11. Register
  // before closing the controller, or the exit may go unseen.
  virtual HRESULT STDMETHODCALLTYPE add_BrowserProcessExited(ICoreWebView2BrowserProcessExitedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
  // Takes the token by value, as add_BrowserProcessExited wrote it; it is the one remove_ method
  // declared with its parameter.
  virtual HRESULT STDMETHODCALLTYPE remove_BrowserProcessExited(EventRegistrationToken token) = 0;
};

// The loader's entry points (WebView2Loader.dll), looked up at run time.
using CreateEnvironmentFunction = HRESULT(STDMETHODCALLTYPE*)(
    PCWSTR browserExecutableFolder, PCWSTR userDataFolder, ICoreWebView2EnvironmentOptions* environmentOptions,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environmentCreatedHandler);
using BrowserVersionFunction = HRESULT(STDMETHODCALLTYPE*)(PCWSTR browserExecutableFolder, LPWSTR* versionInfo);
