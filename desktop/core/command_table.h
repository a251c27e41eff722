// Routes the page's command calls to the host's commands, checking the
// arguments first. Runs where the call is read: on the command queue's worker.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "backup_commands.h"
#include "backup_session.h"
#include "reply.h"

namespace notepad {

// One named argument of a call. A string's bytes stay in the parsed call
// (a backup's data runs to tens of megabytes), which outlives the command.
struct Argument {
  enum class Kind { missing, not_string, string };
  Kind kind = Kind::missing;
  std::string_view text;
};

using ArgumentLookup = std::function<Argument(std::string_view key)>;

// The arguments' text in the order of `keys`, or the error naming the first
// one that is missing or not a string. Window commands are checked the same
// way (core/window_commands.h).
std::variant<std::vector<std::string_view>, Reply> check_arguments(std::string_view command,
                                                                   const std::vector<std::string_view>& keys,
                                                                   const ArgumentLookup& args);

// Runs the command `name` with its arguments and gives its reply. An unknown
// name, or an argument that is missing or not a string (checked in the
// command's key order), is answered with the error and runs nothing.
// `session`, when given, hears of each file a save replaced and keeps the
// notes file's list between calls.
Reply run_command(std::string_view name, const ArgumentLookup& args, const DownloadsFolder& downloads,
                  BackupSession* session = nullptr);

std::string command_not_found_text(std::string_view name);
std::string argument_error_text(std::string_view command, std::string_view key);

}  // namespace notepad
