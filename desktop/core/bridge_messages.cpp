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
ArgumentLookup arguments_of(const std::shared_ptr<const json::Value>& call) {
  return [call](std::string_view key) {
    const json::Value* args = call->find("args");
    const json::Value* value = args ? args->find(key) : nullptr;
    if (!value) return Argument{};
    if (value->type != json::Value::Type::string) return Argument{Argument::Kind::not_string, {}, {}};
    return Argument{Argument::Kind::string, value->text, call};
  };
}

std::string_view text_of(const json::Value* value, json::Value::Type type) {
  return value && value->type == type ? std::string_view(value->text) : std::string_view();
}

}  // namespace

std::string invalid_message_text() {
  return "invalid message";
}

std::string handle_message(std::string_view message, const DownloadsLookup& downloads) {
  auto parsed = json::parse(message);
  const json::Value* id = parsed ? parsed->find("id") : nullptr;
  if (!id || id->type != json::Value::Type::number) return answer_text("null", Reply::failure(invalid_message_text()));
  const std::string id_text = id->text;
  const auto call = std::make_shared<const json::Value>(std::move(*parsed));
  const std::string_view name = text_of(call->find("name"), json::Value::Type::string);
  return answer_text(id_text, prepare_command(name, arguments_of(call), downloads)());
}

CommandQueue::Job message_job(std::string_view message, std::shared_ptr<const void> owner,
                              const DownloadsLookup& downloads) {
  return [message, owner = std::move(owner), folder = downloads()] {
    return handle_message(message, [&folder] { return folder; });
  };
}

}  // namespace notepad
