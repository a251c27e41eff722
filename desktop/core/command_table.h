// Routes the page's command calls to the host's commands, checking the
// arguments first. Checking and reading happen on the caller's thread (the
// shell's values may only be read there); the prepared command runs on any.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "backup_commands.h"
#include "reply.h"

namespace notepad {

// One named argument of a call as the shell found it. A string's bytes may
// stay in the buffer the shell read them into, kept alive by `owner`: a
// backup's data runs to tens of megabytes, and each copy on the shell's
// thread holds up the window.
struct Argument {
  enum class Kind { missing, not_string, string };
  Kind kind = Kind::missing;
  std::string_view text;
  std::shared_ptr<const void> owner;

  static Argument string(std::string text);
};

using ArgumentLookup = std::function<Argument(std::string_view key)>;

// The command `name` with its arguments, ready to run on any thread.
// An unknown name, or an argument that is missing or not a string (checked in
// the command's key order), gives a command that answers the error. The
// Downloads folder is looked up here, on the caller's thread: the platform's
// lookup need not be safe on another.
std::function<Reply()> prepare_command(std::string_view name, const ArgumentLookup& args,
                                       const DownloadsLookup& downloads);

std::string command_not_found_text(std::string_view name);
std::string argument_error_text(std::string_view command, std::string_view key);

}  // namespace notepad
