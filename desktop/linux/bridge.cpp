#include "bridge.h"

#include <memory>
#include <string>
#include <utility>

#include "core/app_identity.h"
#include "core/bridge_messages.h"
#include "core/bridge_script.h"
#include "core/navigation_policy.h"
#include "main_loop_queue.h"

namespace notepad::linux_shell {

struct Bridge {
  WebKitUserContentManager* manager;  // referenced
  WebKitWebView* view;                // weak: null once the view is gone
  BackupFolderLookup backup_folder;
  WindowHandlers window_commands;
  std::shared_ptr<BackupSession> backup;
  MainLoopQueue commands;
};

namespace {

constexpr const char* kHandlerName = "notepadHost";

// Each message is answered through its own reply; the answer text goes back
// to the bridge script whatever it says.
constexpr std::string_view kConnect = R"JS(function (receive) {
  var handler = window.webkit.messageHandlers.notepadHost;
  return function (text, fail) { handler.postMessage(text).then(receive, fail); };
})JS";

// A message's reply, held until its command is answered on the main thread.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~PendingReply() {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // The text holds no NUL: the answer escapes every control character.
  void answer(const std::string& text) const {
    JSCValue* result = jsc_value_new_string(context_, text.c_str());
    webkit_script_message_reply_return_value(reply_, result);
    g_object_unref(result);
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

// The message's UTF-8 bytes in the buffer JavaScriptCore converts them into,
// kept rather than copied again. Anything but a string is an empty message,
// which the core answers as unreadable.
CommandQueue::Job prepare(const Bridge* bridge, JSCValue* message) {
  if (!jsc_value_is_string(message)) return message_job({}, nullptr, std::nullopt);
  GBytes* bytes = jsc_value_to_string_as_bytes(message);
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  return message_job(std::string_view(data ? data : "", size), std::shared_ptr<const void>(bytes, g_bytes_unref),
                     bridge->backup_folder(), bridge->backup);
}

// Only the page itself may call the host. WebKitGTK does not say which
// document sent a message, but the page allows no frames, so the sender is
// the document the view shows (an address it was somehow sent to is not).
bool from_own_page(const Bridge* bridge) {
  const char* uri = bridge->view ? webkit_web_view_get_uri(bridge->view) : nullptr;
  return uri && is_page_address(kPageOrigin, uri);
}

// Every message from the page goes through the queue, a refused one too, so
// that the answers keep the order of the calls. Any other is dropped
// unanswered.
gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
  auto* bridge = static_cast<Bridge*>(data);
  if (!from_own_page(bridge)) return TRUE;
  auto pending = std::make_shared<const PendingReply>(reply, jsc_value_get_context(message));
  bridge->commands.enqueue(prepare(bridge, message), [bridge, pending](MessageOutcome outcome) {
    deliver_outcome(std::move(outcome), bridge->window_commands,
                    [pending](const std::string& answer) { pending->answer(answer); });
  });
  return TRUE;
}

}  // namespace

Bridge* install_bridge(WebKitWebView* view, BackupFolderLookup backup_folder) {
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  auto* bridge = new Bridge{WEBKIT_USER_CONTENT_MANAGER(g_object_ref(manager)), view, std::move(backup_folder), {},
                            std::make_shared<BackupSession>(), {}};
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&bridge->view));
  const std::string source = bridge_script(kConnect);
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName, nullptr);
  const std::string signal = std::string("script-message-with-reply-received::") + kHandlerName;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_message), bridge);
  return bridge;
}

void set_window_command(Bridge* bridge, std::string name, WindowHandler handler) {
  bridge->window_commands.insert_or_assign(std::move(name), std::move(handler));
}

std::shared_ptr<BackupFileStamps> backup_stamps(const Bridge* bridge) {
  return {bridge->backup, &bridge->backup->own_writes};
}

void run_after_commands(Bridge* bridge, CommandQueue::Job job, CommandQueue::Answer done) {
  bridge->commands.enqueue(std::move(job), std::move(done));
}

void free_bridge(Bridge* bridge) {
  // Window calls left to the end have no window nor page left to answer.
  bridge->window_commands.clear();
  if (bridge->view) g_object_remove_weak_pointer(G_OBJECT(bridge->view), reinterpret_cast<gpointer*>(&bridge->view));
  g_signal_handlers_disconnect_by_data(bridge->manager, bridge);
  g_object_unref(bridge->manager);
  delete bridge;
}

}  // namespace notepad::linux_shell
