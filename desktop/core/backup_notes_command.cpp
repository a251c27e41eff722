/*
 * Applies the page's changes to the notes list held in the session, then writes the whole list out
 * through the ordinary save. An update is parsed in full first, then the held list is replaced or
 * checked against the folder, changed and saved. Loads and whole saves of the notes file pass
 * through here too, so the held list is refreshed or dropped along with the file.
 */
#include "backup_notes_command.h"

#include <string>
#include <utility>
#include <variant>

namespace notepad {
namespace {

std::string malformed_argument_text(std::string_view key, std::string_view expected) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(kUpdateNotesCommand) + "`: " +
         std::string(expected);
}

// The update the arguments describe, or the error naming the first one
// that is not what it should be. Read before anything held is touched.
std::variant<NotesUpdate, Reply> read_update(std::string_view written, std::string_view deleted,
                                             std::string_view order) {
  auto records = read_note_records(written);
  if (!records) return Reply::failure(malformed_argument_text("written", "not a list of note records"));
  auto deleted_ids = read_id_list(deleted);
  if (!deleted_ids) return Reply::failure(malformed_argument_text("deleted", "not a list of ids"));
  std::optional<std::vector<std::string>> order_ids;
  // Empty text means no order was sent and is not parsed; `order_ids` then stays nothing.
  if (!order.empty()) {
    order_ids = read_id_list(order);
    if (!order_ids) return Reply::failure(malformed_argument_text("order", "not a list of ids"));
  }
  return NotesUpdate{std::move(*records), std::move(*deleted_ids), std::move(order_ids)};
}

}  // namespace

Reply update_backup_notes(std::string_view written, std::string_view deleted, std::string_view order,
                          std::string_view base, const DownloadsFolder& downloads, BackupSession& session) {
  if (base != "whole" && base != "held") return Reply::failure(malformed_argument_text("base", "neither whole nor held"));
  auto update = read_update(written, deleted, order);
  if (const Reply* error = std::get_if<Reply>(&update)) return *error;
  // Checked before `*downloads` is used below, and before the held list is touched.
  if (!downloads || downloads->empty()) return Reply::failure(std::string(kNoDownloadsDirText));
  HeldNotes& held = session.notes;
  if (base == "whole") {
    held.start(*downloads);
  } else if (!held.holds(*downloads)) {
    // A list held for another folder is dropped, so the page has to send a whole update before
    // held ones work again.
    held.forget();
    return Reply::failure(std::string(kNoNotesHeldText));
  }
  held.apply(std::get<NotesUpdate>(update));
  // Passing `own_writes` records the new stamp, so the next check does not take this write for
  // another writer's.
  Reply saved = save_to_downloads(held.file_text(), kNotesFileName, downloads, &session.own_writes);
  // The file is no longer the list held: the page sends its whole list next.
  if (!saved.ok) held.forget();
  return saved;
}

Reply load_holding_notes(std::string_view name, const DownloadsFolder& downloads, BackupSession& session) {
  Reply loaded = load_from_downloads(name, downloads);
  if (name != kNotesFileName) return loaded;
  // A successful load implies a folder was given, so `*downloads` is valid here; without one the
  // load has already failed.
  if (loaded.ok) session.notes.hold_file(*downloads, loaded.value);
  else session.notes.forget();
  return loaded;
}

Reply save_forgetting_notes(std::string_view data, std::string_view name, const DownloadsFolder& downloads,
                            BackupSession& session) {
  Reply saved = save_to_downloads(data, name, downloads, &session.own_writes);
  // Done whether or not the save succeeded; the next held update is then refused and the page
  // sends its whole list.
  if (name == kNotesFileName) session.notes.forget();
  return saved;
}

}  // namespace notepad
