// The little JSON the bridge speaks: the page's calls in, the answers out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace notepad::json {

struct Value {
  enum class Type { null, boolean, number, string, array, object };
  Type type = Type::null;
  std::string text;  // a string's content (UTF-8), a number's literal, "true"/"false"
  std::vector<Value> items;
  std::vector<std::pair<std::string, Value>> members;

  // The member `key` of an object (the last one if repeated), else null.
  const Value* find(std::string_view key) const;
};

// Nothing if `text` is not one JSON value (or nests deeper than the bridge's
// calls ever do). Escaped lone surrogates become U+FFFD.
std::optional<Value> parse(std::string_view text);

// `utf8` as a JSON string literal; invalid UTF-8 becomes U+FFFD.
std::string quote(std::string_view utf8);

}  // namespace notepad::json
