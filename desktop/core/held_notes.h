// The notes file as the host last wrote or read it, held between commands
// so that the page need send only what changed: each record's text by its
// id, and the ids in the list's order. Held for one backup folder at a time.
// Used on the command queue's worker alone.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "note_records.h"

namespace notepad {

// What changes the held list: records new or changed, ids removed, and the
// ids in the list's order, when it changed.
struct NotesUpdate {
  std::vector<NoteRecord> written;
  std::vector<std::string> deleted;
  std::optional<std::vector<std::string>> order;
};

class HeldNotes {
 public:
  // The notes file of `folder` as just read. Read when first needed, not
  // here: the page waits for the answer to the read, not for this.
  void hold_file(const std::filesystem::path& folder, std::string text);
  void forget();

  // Whether a list is held for `folder`: one was written there, or its file
  // was read and is a list of note records.
  bool holds(const std::filesystem::path& folder);

  // Starts `folder`'s list anew, empty.
  void start(const std::filesystem::path& folder);
  // Deletes, then writes the records (a new id goes to the front, before the
  // list it was added to, in the order written), then orders the list: ids
  // not held are passed over, and held ids the order leaves out keep their
  // turn after it.
  void apply(const NotesUpdate& update);

  // The notes file's text: the records in order, as one JSON list.
  std::string file_text() const;

 private:
  void read_held_file();
  void reorder(const std::vector<std::string>* order, const std::vector<std::string>& added);

  std::optional<std::filesystem::path> folder_;
  std::optional<std::string> unread_file_;
  std::unordered_map<std::string, std::string> texts_;
  std::vector<std::string> order_;
};

}  // namespace notepad
