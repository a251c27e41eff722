#include "command_table.h"

#include <array>
#include <vector>

namespace notepad {
namespace {

using Values = std::vector<Argument>;
using Handler = Reply (*)(const Values& values, const DownloadsLookup& downloads);

struct Command {
  std::string_view name;
  std::vector<std::string_view> keys;  // in the order they are checked
  Handler run;
};

const std::array<Command, 2>& commands() {
  static const std::array<Command, 2> table{{
      {"save_to_downloads", {"data", "name"},
       [](const Values& v, const DownloadsLookup& d) { return save_to_downloads(v[0].text, v[1].text, d); }},
      {"load_from_downloads", {"name"},
       [](const Values& v, const DownloadsLookup& d) { return load_from_downloads(v[0].text, d); }},
  }};
  return table;
}

std::function<Reply()> answer_with(Reply reply) {
  return [reply = std::move(reply)] { return reply; };
}

}  // namespace

Argument Argument::string(std::string text) {
  auto owner = std::make_shared<const std::string>(std::move(text));
  return {Kind::string, *owner, owner};
}

std::string command_not_found_text(std::string_view name) {
  return "command " + std::string(name) + " not found";
}

std::string argument_error_text(std::string_view command, std::string_view key) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: missing or not a string";
}

std::function<Reply()> prepare_command(std::string_view name, const ArgumentLookup& args,
                                       const DownloadsLookup& downloads) {
  for (const Command& command : commands()) {
    if (command.name != name) continue;
    Values values;
    for (std::string_view key : command.keys) {
      Argument arg = args(key);
      if (arg.kind != Argument::Kind::string) return answer_with(Reply::failure(argument_error_text(name, key)));
      values.push_back(std::move(arg));
    }
    return [run = command.run, values = std::move(values), dir = downloads()] {
      return run(values, [&dir] { return dir; });
    };
  }
  return answer_with(Reply::failure(command_not_found_text(name)));
}

}  // namespace notepad
