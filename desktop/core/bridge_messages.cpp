#include "bridge_messages.h"

#include "command_table.h"
#include "json.h"

namespace notepad {
namespace {

std::string answer_text(std::string_view id, const Reply& reply) {
  return std::string("{\"id\":").append(id).append(",\"ok\":").append(reply.ok ? "true" : "false")
      .append(",\"value\":").append(json::quote(reply.value)).append("}");
}

// Arguments point into the parsed call, which they keep alive.
ArgumentLookup arguments_of(const std::shared_ptr<const nlohmann::json>& call) {
  return [call](std::string_view key) {
    const auto args = call->find("args");
    if (args == call->end() || !args->is_object()) return Argument{};
    const auto value = args->find(key);
    if (value == args->end()) return Argument{};
    if (!value->is_string()) return Argument{Argument::Kind::not_string, {}, {}};
    return Argument{Argument::Kind::string, value->get_ref<const std::string&>(), call};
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

std::string handle_message(std::string_view message, const DownloadsLookup& downloads) {
  auto parsed = json::parse(message);
  if (!parsed || !parsed->is_object()) return answer_text("null", Reply::failure(invalid_message_text()));
  const auto id = parsed->find("id");
  if (id == parsed->end() || !id->is_number()) return answer_text("null", Reply::failure(invalid_message_text()));
  const std::string id_text = id->dump();
  const auto call = std::make_shared<const nlohmann::json>(std::move(*parsed));
  return answer_text(id_text, prepare_command(text_of(*call, "name"), arguments_of(call), downloads)());
}

CommandQueue::Job message_job(std::string_view message, std::shared_ptr<const void> owner,
                              const DownloadsLookup& downloads) {
  return [message, owner = std::move(owner), folder = downloads()] {
    return handle_message(message, [&folder] { return folder; });
  };
}

}  // namespace notepad
