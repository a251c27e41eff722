// The platform-neutral part of watching the backup folder: each shell watches
// the folder with the system's own means (GFileMonitor, ReadDirectoryChangesW),
// waits for a change of a watched file to settle (kBackupChangeSettle), then
// queues this check behind the commands already queued; when it finds another
// writer's change, the shell runs kBackupChangedScript in the page.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>

#include "backup_file_stamps.h"
#include "command_queue.h"
#include "window_commands.h"

namespace notepad {

// A file-syncing tool writes a file in several steps, and a burst of events
// comes of each; the page is told once, this long after the last.
inline constexpr std::chrono::milliseconds kBackupChangeSettle{250};
// Where the system reports no change another machine makes (Linux, a
// network share's file system), the folder is also checked this often.
inline constexpr std::chrono::seconds kRemoteFolderCheck{5};

inline constexpr std::string_view kBackupChangedScript =
    "window.__notepad && window.__notepad.onBackupChanged && window.__notepad.onBackupChanged();";

// A job for the command queue: whether a watched file in `folder` was
// changed by another writer since the host last wrote or checked it. Queued
// when a watch starts, it learns the files as they are.
CommandQueue::Job backup_change_check(std::shared_ptr<BackupFileStamps> stamps, std::filesystem::path folder);
// What the check found, on the shell's thread.
bool found_backup_change(const MessageOutcome& outcome);

}  // namespace notepad
