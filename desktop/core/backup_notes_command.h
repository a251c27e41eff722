// The notes file kept up to date from the page's changes: the page sends the
// records it changed and the ids it removed, the host applies them to the
// list it holds (core/held_notes.h) and writes the whole file as a save
// would. Reads and saves of the notes file by the other commands keep what
// is held in step with the file.
#pragma once

#include <string_view>

#include "backup_commands.h"
#include "backup_session.h"
#include "reply.h"

namespace notepad {

inline constexpr std::string_view kNotesFileName = "notepad_data.json";
inline constexpr std::string_view kUpdateNotesCommand = "update_backup_notes";
// The answer to a "held" update when the host holds no list for the backup
// folder: the page then sends its whole list.
inline constexpr std::string_view kNoNotesHeldText = "no notes held for this backup folder";

// `base` "whole": `written` is the whole list, in order, and replaces what
// is held; "held": the update applies to what is held. `written`, `deleted`
// and `order` are JSON texts (see NotesUpdate); `order` "" leaves the order.
// Answers as save_to_downloads does. After a failed write nothing is held.
Reply update_backup_notes(std::string_view written, std::string_view deleted, std::string_view order,
                          std::string_view base, const DownloadsFolder& downloads, BackupSession& session);

// load_from_downloads; a read of the notes file is what is held from then
// on (nothing if it could not be read).
Reply load_holding_notes(std::string_view name, const DownloadsFolder& downloads, BackupSession& session);

// save_to_downloads; a notes file saved whole this way is no longer the
// list held.
Reply save_forgetting_notes(std::string_view data, std::string_view name, const DownloadsFolder& downloads,
                            BackupSession& session);

}  // namespace notepad
