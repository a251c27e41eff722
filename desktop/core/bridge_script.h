// The page's side of the bridge, the same in every shell:
// window.__notepadHost.invoke(name, args) → Promise, present before the
// page's own script runs. Each call is posted as one message text
// (core/bridge_messages.h) and settled by the answer that carries its id.
#pragma once

#include <string>
#include <string_view>

namespace notepad {

// `connect` is the shell's transport, a script function expression: called
// once with receive(text), it returns send(text, fail), which posts a
// message and calls fail(error) if it cannot be delivered; the shell hands
// each answer text to receive.
std::string bridge_script(std::string_view connect);

}  // namespace notepad
