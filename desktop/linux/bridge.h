// The host bridge: window.__notepadHost.invoke(name, args) → Promise, defined
// before the page's script runs. The commands run off the main thread, one at
// a time in arrival order; their answers come back on the main loop.
#pragma once

#include <webkit2/webkit2.h>

namespace notepad::linux_shell {

struct Bridge;

// Before the view loads anything: the script goes into its content manager.
Bridge* install_bridge(WebKitWebView* view);
// Once the main loop has stopped: the commands still queued are carried out
// (a backup write the page issued completes before the process exits), up
// to the queue's shutdown deadline.
void free_bridge(Bridge* bridge);

}  // namespace notepad::linux_shell
