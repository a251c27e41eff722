/*
 * Holds one folder's list of notes in memory and writes it back out as a bracketed,
 * comma-separated text. hold_file only stores the raw file; holds() parses it when first asked, so
 * call that before file_text, which would give "[]" for a file still unread. texts_ has each
 * note's record by id and order_ has the same ids in file order, and apply keeps the two in step.
 */
#include "held_notes.h"

#include <unordered_set>
#include <utility>

namespace notepad {

void HeldNotes::hold_file(const std::filesystem::path& folder, std::string text) {
  start(folder);
  unread_file_ = std::move(text);
}

void HeldNotes::forget() {
  folder_.reset();
  unread_file_.reset();
  texts_.clear();
  order_.clear();
}

bool HeldNotes::holds(const std::filesystem::path& folder) {
  if (folder_ != folder) return false;
  if (unread_file_) read_held_file();
  // Asked again because reading the file may have failed and forgotten the folder.
  return folder_.has_value();
}

void HeldNotes::start(const std::filesystem::path& folder) {
  forget();
  folder_ = folder;
}

// A file that is not a list of note records holds nothing the page could
// update: the page then sends its whole list.
void HeldNotes::read_held_file() {
  const std::string file = std::move(*unread_file_);
  unread_file_.reset();
  auto records = read_note_records(file);
  if (!records) return forget();
  apply({std::move(*records), {}, std::nullopt});
}

void HeldNotes::apply(const NotesUpdate& update) {
  bool removed = false;
  // The erase stands before the ||, so it runs for each id even once `removed` is true.
  for (const std::string& id : update.deleted) removed = texts_.erase(id) > 0 || removed;
  std::vector<std::string> added;
  for (const NoteRecord& record : update.written) {
    // Only an id without a text counts as added; a rewritten note keeps its place. Deletions ran
    // first, so an id both deleted and written stays, as an added one.
    if (texts_.insert_or_assign(record.id, std::string(record.text)).second) added.push_back(record.id);
  }
  if (update.order || removed || !added.empty()) reorder(update.order ? &*update.order : nullptr, added);
}

void HeldNotes::reorder(const std::vector<std::string>* order, const std::vector<std::string>& added) {
  std::vector<std::string> next;
  next.reserve(texts_.size());
  // Views of strings that outlive this function's end: the update's and
  // the previous order's.
  std::unordered_set<std::string_view> placed;
  // Skips ids that have no text and ids already placed, so deleted notes and duplicates drop out
  // of the order.
  const auto place = [&](const std::string& id) {
    if (texts_.contains(id) && placed.insert(id).second) next.push_back(id);
  };
  const std::unordered_set<std::string_view> ordered =
      order ? std::unordered_set<std::string_view>(order->begin(), order->end()) : std::unordered_set<std::string_view>();
  // With order_ a, b, c, a new note n and a given order c, a, the result is n, c, a, b: new notes
  // the order omits come first, and old ones it omits come last.
  for (const std::string& id : added) {
    if (!ordered.contains(id)) place(id);
  }
  if (order) {
    for (const std::string& id : *order) place(id);
  }
  for (const std::string& id : order_) place(id);
  order_ = std::move(next);
}

std::string HeldNotes::file_text() const {
  // Two brackets and a comma per note, one more than needed, so the text is built without
  // reallocating.
  std::size_t size = 2 + order_.size();
  for (const std::string& id : order_) size += texts_.at(id).size();
  std::string text;
  text.reserve(size);
  text += '[';
  for (const std::string& id : order_) {
    if (text.size() > 1) text += ',';
    text += texts_.at(id);
  }
  text += ']';
  return text;
}

}  // namespace notepad
