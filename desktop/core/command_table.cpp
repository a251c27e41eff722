#include "command_table.h"

#include <array>
#include <vector>

namespace notepad {
namespace {

using Values = std::vector<std::string_view>;  // the arguments' text, in key order
using Handler = Reply (*)(const Values& values, const DownloadsFolder& downloads);

struct Command {
  std::string_view name;
  std::vector<std::string_view> keys;  // in the order they are checked
  Handler run;
};

const std::array<Command, 2>& commands() {
  static const std::array<Command, 2> table{{
      {"save_to_downloads", {"data", "name"},
       [](const Values& v, const DownloadsFolder& d) { return save_to_downloads(v[0], v[1], d); }},
      {"load_from_downloads", {"name"},
       [](const Values& v, const DownloadsFolder& d) { return load_from_downloads(v[0], d); }},
  }};
  return table;
}

}  // namespace

std::string command_not_found_text(std::string_view name) {
  return "command " + std::string(name) + " not found";
}

std::string argument_error_text(std::string_view command, std::string_view key) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: missing or not a string";
}

std::variant<Values, Reply> check_arguments(std::string_view command, const std::vector<std::string_view>& keys,
                                            const ArgumentLookup& args) {
  Values values;
  for (std::string_view key : keys) {
    const Argument arg = args(key);
    if (arg.kind != Argument::Kind::string) return Reply::failure(argument_error_text(command, key));
    values.push_back(arg.text);
  }
  return values;
}

Reply run_command(std::string_view name, const ArgumentLookup& args, const DownloadsFolder& downloads) {
  for (const Command& command : commands()) {
    if (command.name != name) continue;
    auto checked = check_arguments(name, command.keys, args);
    if (const Reply* error = std::get_if<Reply>(&checked)) return *error;
    return command.run(std::get<Values>(checked), downloads);
  }
  return Reply::failure(command_not_found_text(name));
}

}  // namespace notepad
