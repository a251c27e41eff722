// Reading the lists of note records and ids the page sends for the notes
// file, and the notes file itself. A record is kept as the text it came as:
// the file is assembled from those texts, never from records written out
// again, so each reads exactly as the page wrote it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace notepad {

struct NoteRecord {
  std::string id;
  std::string_view text;  // within the list it was read from
};

// The records of `list`, a JSON list of objects each with a non-empty
// string "id", in their order; nothing if `list` is anything else.
std::optional<std::vector<NoteRecord>> read_note_records(std::string_view list);

// The strings of `list`, a JSON list of strings; nothing if it is anything else.
std::optional<std::vector<std::string>> read_id_list(std::string_view list);

}  // namespace notepad
