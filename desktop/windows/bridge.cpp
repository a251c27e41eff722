#include "bridge.h"

#include "core/app_identity.h"
#include "core/bridge_messages.h"
#include "core/bridge_script.h"
#include "core/navigation_policy.h"
#include "core/page_flush.h"
#include "wide_text.h"

namespace notepad::windows_shell {
namespace {

// Answers arrive as message events; the bridge script tells its own apart by id.
constexpr std::string_view kConnect = R"JS(function (receive) {
  var view = window.chrome.webview;
  view.addEventListener("message", function (event) {
    if (typeof event.data === "string") receive(event.data);
  });
  return function (text, fail) {
    try {
      view.postMessage(text);
    } catch (error) {
      fail(error);
    }
  };
})JS";

constexpr std::string_view kPostFlushReport = "function (text) { window.chrome.webview.postMessage(text); }";

// Only the page itself may call the host: a message from any other document
// (an address the view was somehow sent to) is dropped unanswered.
bool from_own_page(ICoreWebView2WebMessageReceivedEventArgs* args) {
  LPWSTR source = nullptr;
  if (FAILED(args->get_Source(&source))) return false;
  return is_page_address(kWindowsPageOrigin, to_utf8(take_co_string(source)));
}

}  // namespace

WebBridge::WebBridge(HWND window, UINT answers_ready, BackupFolderLookup backup_folder,
                     std::function<void(FlushAnswer)> flushed)
    : backup_folder_(std::move(backup_folder)), flushed_(std::move(flushed)) {
  queue_.emplace([window, answers_ready] { PostMessageW(window, answers_ready, 0, 0); });
}

WebBridge::~WebBridge() {
  // Window calls left to the end have no window nor page left to answer.
  window_commands_.clear();
  queue_.reset();
}

HRESULT WebBridge::attach(ICoreWebView2* view) {
  view_ = view;
  const std::wstring script = to_wide(bridge_script(kConnect));
  HRESULT result = view->AddScriptToExecuteOnDocumentCreated(script.c_str(), nullptr);
  if (FAILED(result)) return result;
  EventRegistrationToken token;
  return view->add_WebMessageReceived(callback<ICoreWebView2WebMessageReceivedEventHandler>(
                                          [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                                            receive(args);
                                            return S_OK;
                                          })
                                          .Get(),
                                      &token);
}

void WebBridge::receive(ICoreWebView2WebMessageReceivedEventArgs* args) {
  if (!from_own_page(args)) return;
  LPWSTR text = nullptr;
  if (FAILED(args->TryGetWebMessageAsString(&text))) return;
  auto message = std::make_shared<const std::string>(to_utf8(take_co_string(text)));
  if (const auto answer = read_flush_report(*message)) return flushed_(*answer);
  // Every message goes through the queue, a refused one too, so that the
  // answers keep the order of the calls.
  queue_->enqueue(message_job(*message, message, backup_folder_(), backup_), [this](MessageOutcome outcome) {
    deliver_outcome(std::move(outcome), window_commands_, [this](const std::string& answer) { post(answer); });
  });
}

// Once the view has closed the post fails: there is no page left to answer.
void WebBridge::post(const std::string& answer) {
  view_->PostWebMessageAsString(to_wide(answer).c_str());
}

void WebBridge::deliver_answers() {
  queue_->deliver_answers();
}

void WebBridge::set_window_command(std::string name, WindowHandler handler) {
  window_commands_.insert_or_assign(std::move(name), std::move(handler));
}

void WebBridge::run_after_commands(CommandQueue::Job job, CommandQueue::Answer done) {
  queue_->enqueue(std::move(job), std::move(done));
}

void WebBridge::run_script(std::string_view script) {
  if (view_) view_->ExecuteScript(to_wide(script).c_str(), nullptr);
}

void WebBridge::flush_page() {
  const std::wstring script = to_wide(flush_report_script(kPostFlushReport));
  const HRESULT result = view_->ExecuteScript(
      script.c_str(), callback<ICoreWebView2ExecuteScriptCompletedHandler>([this](HRESULT error, LPCWSTR) {
                        if (FAILED(error)) flushed_(FlushAnswer::not_available);
                        return S_OK;
                      }).Get());
  if (FAILED(result)) flushed_(FlushAnswer::not_available);
}

}  // namespace notepad::windows_shell
