// Routes the page's command calls to the host's commands, checking the
// arguments first. Checking and copying happen on the caller's thread (the
// shell's values may only be read there); the prepared command runs on any.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "backup_commands.h"
#include "reply.h"

namespace notepad {

// One named argument of a call as the shell found it.
struct Argument {
  enum class Kind { missing, not_string, string };
  Kind kind = Kind::missing;
  std::string text;
};

using ArgumentLookup = std::function<Argument(std::string_view key)>;

// The command `name` with its arguments copied, ready to run on any thread.
// An unknown name, or an argument that is missing or not a string (checked in
// the command's key order), gives a command that answers the error. The
// Downloads folder is looked up here, on the caller's thread: the platform's
// lookup need not be safe on another.
std::function<Reply()> prepare_command(std::string_view name, const ArgumentLookup& args,
                                       const DownloadsLookup& downloads);

std::string command_not_found_text(std::string_view name);
std::string argument_error_text(std::string_view command, std::string_view key);

}  // namespace notepad
