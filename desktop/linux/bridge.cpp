#include "bridge.h"

#include <memory>
#include <string>

#include "core/command_table.h"
#include "core/platform_files.h"
#include "main_loop_queue.h"

namespace notepad::linux_shell {

struct Bridge {
  WebKitUserContentManager* manager;  // referenced
  MainLoopQueue commands;
};

namespace {

constexpr const char* kHandlerName = "notepadHost";

// Arguments are cloned up front so that one that cannot cross to the host (a
// function, say) rejects at once instead of leaving the promise pending. The
// host's error arrives as an Error; the page gets its message string.
constexpr const char* kBridgeScript = R"JS((function () {
  "use strict";
  var handler = window.webkit.messageHandlers.notepadHost;
  var clone = window.structuredClone;
  function message(error) {
    return error && typeof error.message === "string" ? error.message : String(error);
  }
  function invoke(name, args) {
    var call;
    try {
      call = { name: String(name), args: args === undefined ? {} : clone(args) };
    } catch (error) {
      return Promise.reject(message(error));
    }
    return handler.postMessage(call).catch(function (error) {
      throw message(error);
    });
  }
  Object.defineProperty(window, "__notepadHost", {
    value: Object.freeze({ invoke: invoke }),
    writable: false,
    configurable: false,
    enumerable: false
  });
})();)JS";

std::string to_string(JSCValue* value) {
  gchar* text = jsc_value_to_string(value);
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

// The UTF-8 bytes in the buffer JavaScriptCore converts them into, taken over
// rather than copied again, NUL characters included.
Argument read_string(JSCValue* value) {
  GBytes* bytes = jsc_value_to_string_as_bytes(value);
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  return {Argument::Kind::string, std::string_view(data ? data : "", size),
          std::shared_ptr<const void>(bytes, g_bytes_unref)};
}

Argument read_argument(JSCValue* args, std::string_view key) {
  if (!jsc_value_is_object(args)) return {};
  const std::string name(key);
  if (!jsc_value_object_has_property(args, name.c_str())) return {};
  JSCValue* value = jsc_value_object_get_property(args, name.c_str());
  Argument arg;
  if (jsc_value_is_string(value)) {
    arg = read_string(value);
  } else {
    arg.kind = jsc_value_is_undefined(value) ? Argument::Kind::missing : Argument::Kind::not_string;
  }
  g_object_unref(value);
  return arg;
}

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

  void answer(const Reply& answer) const {
    if (!answer.ok) {
      webkit_script_message_reply_return_error_message(reply_, answer.value.c_str());
      return;
    }
    JSCValue* result = jsc_value_new_string(context_, answer.value.c_str());
    webkit_script_message_reply_return_value(reply_, result);
    g_object_unref(result);
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

// Reads the call's values here, on the main thread, into the queued command.
CommandQueue::Job prepare(JSCValue* call) {
  if (!jsc_value_is_object(call)) {
    return prepare_command("", [](std::string_view) { return Argument{}; }, platform::downloads_dir);
  }
  JSCValue* name = jsc_value_object_get_property(call, "name");
  JSCValue* args = jsc_value_object_get_property(call, "args");
  CommandQueue::Job job = prepare_command(
      to_string(name), [args](std::string_view key) { return read_argument(args, key); }, platform::downloads_dir);
  g_object_unref(name);
  g_object_unref(args);
  return job;
}

// Every call goes through the queue, a refused one too, so that the answers
// keep the order of the calls.
gboolean on_message(WebKitUserContentManager*, JSCValue* call, WebKitScriptMessageReply* reply, gpointer data) {
  auto pending = std::make_shared<const PendingReply>(reply, jsc_value_get_context(call));
  static_cast<Bridge*>(data)->commands.enqueue(prepare(call), [pending](Reply answer) { pending->answer(answer); });
  return TRUE;
}

}  // namespace

Bridge* install_bridge(WebKitUserContentManager* manager) {
  auto* bridge = new Bridge{WEBKIT_USER_CONTENT_MANAGER(g_object_ref(manager)), {}};
  WebKitUserScript* script = webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName, nullptr);
  const std::string signal = std::string("script-message-with-reply-received::") + kHandlerName;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_message), bridge);
  return bridge;
}

void free_bridge(Bridge* bridge) {
  g_signal_handlers_disconnect_by_data(bridge->manager, bridge);
  g_object_unref(bridge->manager);
  delete bridge;
}

}  // namespace notepad::linux_shell
