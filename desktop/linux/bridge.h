// The host bridge: window.__notepadHost.invoke(name, args) → Promise, defined
// before the page's script runs and answered by the command table.
#pragma once

#include <webkit2/webkit2.h>

namespace notepad::linux_shell {

void install_bridge(WebKitUserContentManager* manager);

}  // namespace notepad::linux_shell
