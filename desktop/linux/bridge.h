// The host bridge: window.__notepadHost.invoke(name, args) → Promise, defined
// before the page's script runs. The commands run off the main thread, one at
// a time in arrival order; their answers come back on the main loop.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "core/backup_commands.h"
#include "core/window_commands.h"

namespace notepad::linux_shell {

struct Bridge;

// The folder the backup commands work in, looked up on the main thread as
// each message is queued: a call issued after a change of folder has been
// answered works in the new one.
using BackupFolderLookup = std::function<DownloadsFolder()>;

// Before the view loads anything: the script goes into its content manager.
Bridge* install_bridge(WebKitWebView* view, BackupFolderLookup backup_folder);
// The bridge carries out the window command `name` with `handler` from now on.
void set_window_command(Bridge* bridge, std::string name, WindowHandler handler);
// Once the main loop has stopped: the commands still queued are carried out
// (a backup write the page issued completes before the process exits), up
// to the queue's shutdown deadline.
void free_bridge(Bridge* bridge);

}  // namespace notepad::linux_shell
