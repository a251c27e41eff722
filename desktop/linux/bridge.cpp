#include "bridge.h"

#include <string>

#include "core/command_table.h"
#include "core/platform_files.h"

namespace notepad::linux_shell {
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

Argument read_argument(JSCValue* args, std::string_view key) {
  if (!jsc_value_is_object(args)) return {};
  const std::string name(key);
  if (!jsc_value_object_has_property(args, name.c_str())) return {};
  JSCValue* value = jsc_value_object_get_property(args, name.c_str());
  Argument arg;
  if (jsc_value_is_string(value)) {
    arg = {Argument::Kind::string, to_string(value)};
  } else {
    arg.kind = jsc_value_is_undefined(value) ? Argument::Kind::missing : Argument::Kind::not_string;
  }
  g_object_unref(value);
  return arg;
}

gboolean on_message(WebKitUserContentManager*, JSCValue* call, WebKitScriptMessageReply* reply, gpointer) {
  if (!jsc_value_is_object(call)) {
    webkit_script_message_reply_return_error_message(reply, command_not_found_text("").c_str());
    return TRUE;
  }
  JSCValue* name = jsc_value_object_get_property(call, "name");
  JSCValue* args = jsc_value_object_get_property(call, "args");
  const Reply answer = invoke_command(
      to_string(name), [args](std::string_view key) { return read_argument(args, key); }, platform::downloads_dir);
  if (answer.ok) {
    JSCValue* result = jsc_value_new_string(jsc_value_get_context(call), answer.value.c_str());
    webkit_script_message_reply_return_value(reply, result);
    g_object_unref(result);
  } else {
    webkit_script_message_reply_return_error_message(reply, answer.value.c_str());
  }
  g_object_unref(name);
  g_object_unref(args);
  return TRUE;
}

}  // namespace

void install_bridge(WebKitUserContentManager* manager) {
  WebKitUserScript* script = webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName, nullptr);
  const std::string signal = std::string("script-message-with-reply-received::") + kHandlerName;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_message), nullptr);
}

}  // namespace notepad::linux_shell
