// Watches the backup folder with a GFileMonitor and tells the page when
// another writer (a file-syncing tool) changed a backup file there
// (core/backup_watch.h): the host's own saves never count. The monitor is
// made off the main thread: a share that stops answering must not hold up
// the window.
#pragma once

#include <webkit2/webkit2.h>

#include "bridge.h"

namespace notepad::linux_shell {

struct BackupWatch;

// Watches `folder` (nothing: nothing to watch) for the page shown in `view`.
// A folder that cannot be watched (gone, an unmounted share) is said on
// stderr; the saves there fail and the page tells the user.
BackupWatch* start_backup_watch(Bridge* bridge, WebKitWebView* view, const DownloadsFolder& folder);
void stop_backup_watch(BackupWatch* watch);

}  // namespace notepad::linux_shell
