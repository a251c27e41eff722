// The host bridge: window.__notepadHost.invoke(name, args) → Promise, defined
// before the page's script runs. The commands run off the main thread, one at
// a time in arrival order; their answers come back on the main loop.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "core/backup_commands.h"
#include "core/backup_file_stamps.h"
#include "core/command_queue.h"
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
// The backup files as the bridge's saves wrote them, to tell another
// writer's change from the host's own.
std::shared_ptr<BackupFileStamps> backup_stamps(const Bridge* bridge);
// Runs `job` on the commands' worker behind every command queued before it;
// `done` hears what it gave, on the main loop.
void run_after_commands(Bridge* bridge, CommandQueue::Job job, CommandQueue::Answer done);
// Once the main loop has stopped: the commands still queued are carried out
// (a backup write the page issued completes before the process exits), up
// to the queue's shutdown deadline; window commands among them are answered
// as unknown ones, their handlers no longer called.
void free_bridge(Bridge* bridge);

}  // namespace notepad::linux_shell
