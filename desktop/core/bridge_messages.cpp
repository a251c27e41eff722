#include "bridge_messages.h"

#include "command_table.h"
#include "json.h"

namespace notepad {
namespace {

std::string answer_text(std::string_view id, const Reply& reply) {
  return std::string("{\"id\":").append(id).append(",\"ok\":").append(reply.ok ? "true" : "false")
      .append(",\"value\":").append(json::quote(reply.value)).append("}");
}

// Arguments point into `call`, which outlives the command.
ArgumentLookup arguments_of(const nlohmann::json& call) {
  return [&call](std::string_view key) {
    const auto args = call.find("args");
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

}  // namespace

std::string invalid_message_text() {
  return "invalid message";
}

std::string handle_message(std::string_view message, const DownloadsFolder& downloads) {
  const auto call = json::parse(message);
  if (!call || !call->is_object()) return answer_text("null", Reply::failure(invalid_message_text()));
  const auto id = call->find("id");
  if (id == call->end() || !id->is_number()) return answer_text("null", Reply::failure(invalid_message_text()));
  return answer_text(id->dump(), run_command(text_of(*call, "name"), arguments_of(*call), downloads));
}

CommandQueue::Job message_job(std::string_view message, std::shared_ptr<const void> owner,
                              DownloadsFolder downloads) {
  return [message, owner = std::move(owner), downloads = std::move(downloads)] {
    return handle_message(message, downloads);
  };
}

}  // namespace notepad
