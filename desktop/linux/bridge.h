// The host bridge: window.__notepadHost.invoke(name, args) → Promise, defined
// before the page's script runs and answered by the command table.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

namespace notepad::linux_shell {

// `on_command` is told about every call, so the shell knows when the page was
// last busy with its backup.
void install_bridge(WebKitUserContentManager* manager, std::function<void()> on_command);

}  // namespace notepad::linux_shell
