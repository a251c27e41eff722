/*
 * Turns a message text into an outcome and an outcome into a posted answer. handle_message parses
 * the call and either checks it as a window command, giving a WindowCall, or runs it through the
 * command table, giving the answer text. message_job wraps that step for the queue, and
 * deliver_outcome finishes it on the shell's side, where a window call gets its answer text only
 * once its handler replies.
 */
#include "bridge_messages.h"

#include "command_table.h"
#include "json.h"

namespace notepad {
namespace {

// Arguments point into `call`, which outlives the command.
ArgumentLookup arguments_of(const nlohmann::json& call) {
  return [&call](std::string_view key) {
    const auto args = call.find("args");
    // Without an args object each key reads as missing, so the error names the command's first
    // key.
    if (args == call.end() || !args->is_object()) return Argument{};
    const auto value = args->find(key);
    if (value == args->end()) return Argument{};
    if (!value->is_string()) return Argument{Argument::Kind::not_string, {}};
    return Argument{Argument::Kind::string, value->get_ref<const std::string&>()};
  };
}

// The string member `key` of the call, else empty.
std::string_view text_of(const nlohmann::json& call, std::string_view key) {
  const auto member = call.find(key);
  return member != call.end() && member->is_string() ? std::string_view(member->get_ref<const std::string&>())
                                                     : std::string_view();
}

// A window command's call with its arguments' text copied out of the
// message, which is gone by the time the shell carries the call out.
MessageOutcome window_call(std::string id, std::string_view name, const std::vector<std::string_view>& keys,
                           const ArgumentLookup& args) {
  auto checked = check_arguments(name, keys, args);
  // A failed check becomes finished answer text here, so the shell never receives a window call
  // with bad arguments.
  if (const Reply* error = std::get_if<Reply>(&checked)) return answer_text(id, *error);
  const auto& values = std::get<std::vector<std::string_view>>(checked);
  return WindowCall{std::move(id), std::string(name), std::vector<std::string>(values.begin(), values.end())};
}

}  // namespace

std::string answer_text(std::string_view id, const Reply& reply) {
  // The id goes in unquoted because it is already JSON text, such as 7 or null; only the value
  // needs quoting and escaping.
  return std::string("{\"id\":").append(id).append(",\"ok\":").append(reply.ok ? "true" : "false")
      .append(",\"value\":").append(json::quote(reply.value)).append("}");
}

std::string invalid_message_text() {
  return "invalid message";
}

MessageOutcome handle_message(std::string_view message, const DownloadsFolder& downloads,
                              BackupSession* session) {
  const auto call = json::parse(message);
  if (!call || !call->is_object()) return answer_text("null", Reply::failure(invalid_message_text()));
  const auto id = call->find("id");
  if (id == call->end() || !id->is_number()) return answer_text("null", Reply::failure(invalid_message_text()));
  const std::string_view name = text_of(*call, "name");
  // Window commands are looked up first, so a name present in both tables would go to the shell. A
  // name that is absent or not a string reads as empty here.
  if (const auto* keys = window_command_keys(name)) return window_call(id->dump(), name, *keys, arguments_of(*call));
  return answer_text(id->dump(), run_command(name, arguments_of(*call), downloads, session));
}

void deliver_outcome(MessageOutcome outcome, const WindowHandlers& handlers,
                     std::function<void(const std::string& answer)> post) {
  if (const auto* text = std::get_if<std::string>(&outcome)) return post(*text);
  const auto& call = std::get<WindowCall>(outcome);
  // The reply may come after this function has returned and `outcome` is gone, so the callback
  // holds its own copy of the id and owns `post`.
  run_window_call(call, handlers, [id = call.id, post = std::move(post)](const Reply& reply) {
    post(answer_text(id, reply));
  });
}

CommandQueue::Job message_job(std::string_view message, std::shared_ptr<const void> owner,
                              DownloadsFolder downloads, std::shared_ptr<BackupSession> session) {
  // The body never reads `owner`; capturing it is what keeps the view `message` valid until the
  // job is destroyed.
  return [message, owner = std::move(owner), downloads = std::move(downloads), session = std::move(session)] {
    return handle_message(message, downloads, session.get());
  };
}

}  // namespace notepad
