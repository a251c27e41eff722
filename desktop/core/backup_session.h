// What the backup commands keep between calls while the host runs: the
// files as the host itself wrote them, and the notes file's list. Shared by
// the bridge and the folder watch; used on the command queue's worker.
#pragma once

#include "backup_file_stamps.h"
#include "held_notes.h"

namespace notepad {

struct BackupSession {
  BackupFileStamps own_writes;
  HeldNotes notes;
};

}  // namespace notepad
