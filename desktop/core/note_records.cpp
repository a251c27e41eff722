#include "note_records.h"

#include "json.h"

namespace notepad {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// Where the element starting at `at` ends: at the ',' or ']' that closes it
// at the list's own level, or npos. Brackets and strings are only counted,
// not checked: each element is read by the parser afterwards.
std::size_t element_end(std::string_view list, std::size_t at) {
  int depth = 0;
  bool in_string = false;
  for (; at < list.size(); ++at) {
    const char c = list[at];
    if (in_string) {
      if (c == '\\') ++at;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if ((c == ',' || c == ']' || c == '}') && depth == 0) {
      return c == '}' ? std::string_view::npos : at;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

// The texts of the elements of the JSON list `text`, as they stand in it,
// or nothing when it is no list. A backup runs to tens of megabytes: its
// elements are each read on their own rather than the list as one value.
std::optional<std::vector<std::string_view>> list_elements(std::string_view text) {
  text = trimmed(text);
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
  std::vector<std::string_view> elements;
  if (trimmed(text.substr(1, text.size() - 2)).empty()) return elements;
  for (std::size_t at = 1;;) {
    const std::size_t end = element_end(text, at);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view element = trimmed(text.substr(at, end - at));
    if (element.empty()) return std::nullopt;
    elements.push_back(element);
    if (text[end] == ']') return end + 1 == text.size() ? std::optional(elements) : std::nullopt;
    at = end + 1;
  }
}

// The record's id, if `text` is one JSON object with a non-empty string "id".
std::optional<std::string> record_id(std::string_view text) {
  const auto value = json::parse(text);
  if (!value || !value->is_object()) return std::nullopt;
  const auto id = value->find("id");
  if (id == value->end() || !id->is_string() || id->get_ref<const std::string&>().empty()) return std::nullopt;
  return id->get<std::string>();
}

}  // namespace

std::optional<std::vector<NoteRecord>> read_note_records(std::string_view list) {
  const auto elements = list_elements(list);
  if (!elements) return std::nullopt;
  std::vector<NoteRecord> records;
  records.reserve(elements->size());
  for (const std::string_view element : *elements) {
    auto id = record_id(element);
    if (!id) return std::nullopt;
    records.push_back({std::move(*id), element});
  }
  return records;
}

std::optional<std::vector<std::string>> read_id_list(std::string_view list) {
  const auto value = json::parse(list);
  if (!value || !value->is_array()) return std::nullopt;
  std::vector<std::string> ids;
  ids.reserve(value->size());
  for (const auto& id : *value) {
    if (!id.is_string()) return std::nullopt;
    ids.push_back(id.get<std::string>());
  }
  return ids;
}

}  // namespace notepad
