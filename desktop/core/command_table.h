// Routes the page's command calls to the host's commands, checking the
// arguments first. Runs where the call is read: on the command queue's worker.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "backup_commands.h"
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

// Runs the command `name` with its arguments and gives its reply. An unknown
// name, or an argument that is missing or not a string (checked in the
// command's key order), is answered with the error and runs nothing.
Reply run_command(std::string_view name, const ArgumentLookup& args, const DownloadsFolder& downloads);

std::string command_not_found_text(std::string_view name);
std::string argument_error_text(std::string_view command, std::string_view key);

}  // namespace notepad
