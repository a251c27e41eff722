/*
 * Finds a command by name in a fixed table, checks its arguments and calls its handler with their
 * text. check_arguments turns named arguments into a list in the order of the entry's keys, and
 * the handlers pick values from it by position. The values are views, so whatever the lookup reads
 * from must live until the handler returns.
 */
#include "command_table.h"

#include <array>
#include <vector>

#include "backup_notes_command.h"

namespace notepad {
namespace {

using Values = std::vector<std::string_view>;  // the arguments' text, in key order
using Handler = Reply (*)(const Values& values, const DownloadsFolder& downloads, BackupSession& session);

// The order of `keys` is also the index order in `run`: for save_to_downloads v[0] is data and
// v[1] is name. Change both together, as the handlers index without a bounds check.
struct Command {
  std::string_view name;
  std::vector<std::string_view> keys;  // in the order they are checked
  Handler run;
};

const std::array<Command, 3>& commands() {
  // Built once, on the first call, and shared by later ones.
  static const std::array<Command, 3> table{{
      {"save_to_downloads", {"data", "name"},
       [](const Values& v, const DownloadsFolder& d, BackupSession& s) { return save_forgetting_notes(v[0], v[1], d, s); }},
      {"load_from_downloads", {"name"},
       [](const Values& v, const DownloadsFolder& d, BackupSession& s) { return load_holding_notes(v[0], d, s); }},
      {kUpdateNotesCommand, {"written", "deleted", "order", "base"},
       [](const Values& v, const DownloadsFolder& d, BackupSession& s) {
         return update_backup_notes(v[0], v[1], v[2], v[3], d, s);
       }},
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
    // Stops at the first bad key, so one error is reported even when several arguments are wrong.
    if (arg.kind != Argument::Kind::string) return Reply::failure(argument_error_text(command, key));
    values.push_back(arg.text);
  }
  return values;
}

Reply run_command(std::string_view name, const ArgumentLookup& args, const DownloadsFolder& downloads,
                  BackupSession* session) {
  for (const Command& command : commands()) {
    if (command.name != name) continue;
    auto checked = check_arguments(name, command.keys, args);
    if (const Reply* error = std::get_if<Reply>(&checked)) return *error;
    // Without a session of the caller's, what the command keeps ends with it.
    BackupSession scratch;
    // The handler takes a reference, so a null session is replaced by the scratch one, which lasts
    // just for this call.
    return command.run(std::get<Values>(checked), downloads, session ? *session : scratch);
  }
  return Reply::failure(command_not_found_text(name));
}

}  // namespace notepad
