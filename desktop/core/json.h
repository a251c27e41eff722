// The JSON the bridge speaks, the page's calls in and the answers out, read
// and written with nlohmann-json.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace notepad::json {

// The one JSON value `text` holds, or nothing. An escaped lone surrogate
// becomes U+FFFD.
std::optional<nlohmann::json> parse(std::string_view text);

// `utf8` as a JSON string literal; invalid UTF-8 becomes U+FFFD.
std::string quote(std::string_view utf8);

}  // namespace notepad::json
