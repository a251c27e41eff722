// Window commands: the page's calls that the shell answers on its own thread,
// as they show a dialog or touch the window or the host's configuration,
// which belong to that thread. Their messages are read and their arguments
// checked on the command queue's worker like any other (any message may be a
// backup of tens of megabytes, which the shell's thread never reads or
// copies); only the checked call comes back to the shell's thread, in its
// turn among the answers. The shell runs it and answers whenever it is done:
// a dialog may stay open while the answers to later calls go out.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "reply.h"

namespace notepad {

// A window command's call, its arguments checked.
struct WindowCall {
  std::string id;                 // the call's id, as its answer carries it
  std::string name;
  std::vector<std::string> args;  // the arguments' text, in the command's key order
};

// What the worker made of one message: the answer text, or a window call
// for the shell's thread.
using MessageOutcome = std::variant<std::string, WindowCall>;

// Answers a window call. Called once, on the shell's thread, now or later.
using WindowRespond = std::function<void(Reply)>;
using WindowHandler = std::function<void(const std::vector<std::string>& args, WindowRespond respond)>;
// The window commands a shell carries out, by name.
using WindowHandlers = std::map<std::string, WindowHandler, std::less<>>;

// The argument keys of the window command `name`, in the order they are
// checked; null when `name` is not a window command.
const std::vector<std::string_view>* window_command_keys(std::string_view name);

// Carries out the call by its handler. A window command the shell does not
// carry out is answered as an unknown command.
void run_window_call(const WindowCall& call, const WindowHandlers& handlers, WindowRespond respond);

}  // namespace notepad
