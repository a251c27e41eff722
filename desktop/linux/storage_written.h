// Knowing that the web view's local storage is on disk. WebKit's network
// process keeps it in SQLite databases in write-ahead-log mode and commits
// them every 500 ms; once the last page of an origin has gone it closes that
// origin's database, which commits it, folds the log into the database and
// removes the "-wal" file beside it. No "-wal" file in the folder means
// every database there is written and closed.
#pragma once

#include <glib.h>

#include <functional>
#include <string>

namespace notepad::linux_shell {

// The folder WebKit keeps the local storage of a profile in.
std::string local_storage_folder(const std::string& profile_folder);

// Calls `written` on the main loop once `folder` holds no "-wal" file,
// looking every few milliseconds; returns the source, to remove when no
// longer waiting.
guint await_storage_written(std::string folder, std::function<void()> written);

}  // namespace notepad::linux_shell
