#include "json.h"

#include <cstdint>

namespace notepad::json {
namespace {

constexpr std::string_view kReplacementEscape = "\\ufffd";

// The code unit of the four hex digits at `at`, if there are four.
std::optional<std::uint32_t> hex4(std::string_view text, std::size_t at) {
  if (at + 4 > text.size()) return std::nullopt;
  std::uint32_t unit = 0;
  for (const char c : text.substr(at, 4)) {
    unit <<= 4;
    if (c >= '0' && c <= '9') unit |= static_cast<std::uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') unit |= static_cast<std::uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') unit |= static_cast<std::uint32_t>(c - 'A' + 10);
    else return std::nullopt;
  }
  return unit;
}

bool is_high_surrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// How long the escape at `at` is, and whether it is a lone surrogate.
struct Escape {
  std::size_t length;
  bool lone_surrogate;
};

Escape escape_at(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size() || text[at + 1] != 'u') return {2, false};
  const auto unit = hex4(text, at + 2);
  if (!unit) return {2, false};  // the parser refuses it
  if (is_high_surrogate(*unit) && text.substr(at + 6, 2) == "\\u") {
    const auto low = hex4(text, at + 8);
    if (low && is_low_surrogate(*low)) return {12, false};
  }
  return {6, is_high_surrogate(*unit) || is_low_surrogate(*unit)};
}

// JSON.stringify writes a lone surrogate in a string as its escape, and the
// library refuses one; a note can hold one (text cut between the halves of a
// pair). The text with each one's escape made U+FFFD's, or nothing if it has
// none, as nearly every message has none.
std::optional<std::string> without_lone_surrogates(std::string_view text) {
  std::optional<std::string> repaired;
  std::size_t copied = 0;
  for (std::size_t at = text.find('\\'); at != std::string_view::npos; at = text.find('\\', at)) {
    const Escape escape = escape_at(text, at);
    if (escape.lone_surrogate) {
      if (!repaired) repaired.emplace().reserve(text.size());
      repaired->append(text.substr(copied, at - copied)).append(kReplacementEscape);
      copied = at + escape.length;
    }
    at += escape.length;
  }
  if (repaired) repaired->append(text.substr(copied));
  return repaired;
}

std::optional<nlohmann::json> parse_exactly(std::string_view text) {
  auto value = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<nlohmann::json> parse(std::string_view text) {
  if (const auto repaired = without_lone_surrogates(text)) return parse_exactly(*repaired);
  return parse_exactly(text);
}

std::string quote(std::string_view utf8) {
  return nlohmann::json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace notepad::json
