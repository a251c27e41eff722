/*
 * Keeps the fixed table of window commands with their argument keys, and passes a checked call to
 * the handler registered under its name. Table and handlers are separate, so a name listed here
 * still needs a handler.
 */
#include "window_commands.h"

#include <array>
#include <utility>

#include "command_table.h"

namespace notepad {
namespace {

struct WindowCommand {
  std::string_view name;
  std::vector<std::string_view> keys;  // in the order they are checked
};

const std::array<WindowCommand, 5>& window_commands() {
  static const std::array<WindowCommand, 5> table{{
      {"choose_backup_folder", {}},
      {"reset_backup_folder", {}},
      {"backup_folder", {}},
      {"remember_theme", {"theme"}},
      {"dropped_files", {}},
  }};
  return table;
}

}  // namespace

// The pointer stays valid, as the table is static and const; a command without arguments gives an
// empty list, not null.
const std::vector<std::string_view>* window_command_keys(std::string_view name) {
  for (const WindowCommand& command : window_commands()) {
    if (command.name == name) return &command.keys;
  }
  return nullptr;
}

void run_window_call(const WindowCall& call, const WindowHandlers& handlers, WindowRespond respond) {
  const auto handler = handlers.find(call.name);
  if (handler == handlers.end()) return respond(Reply::failure(command_not_found_text(call.name)));
  handler->second(call.args, std::move(respond));
}

}  // namespace notepad
