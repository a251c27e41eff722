#include "json.h"

#include <cstdint>

#include "utf8.h"

namespace notepad::json {
namespace {

// Deep nesting would only exhaust the stack: the bridge's calls are two deep.
constexpr int kMaxDepth = 64;

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  std::optional<Value> document() {
    Value value;
    if (!parse_value(value, 0)) return std::nullopt;
    skip_space();
    if (i_ != s_.size()) return std::nullopt;
    return value;
  }

 private:
  void skip_space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }

  bool take(char c) {
    skip_space();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }

  bool take_word(std::string_view word) {
    if (s_.substr(i_, word.size()) != word) return false;
    i_ += word.size();
    return true;
  }

  bool parse_value(Value& out, int depth) {
    if (depth > kMaxDepth) return false;
    skip_space();
    if (i_ >= s_.size()) return false;
    switch (s_[i_]) {
      case '{': return parse_object(out, depth);
      case '[': return parse_array(out, depth);
      case '"': out.type = Value::Type::string; return parse_string(out.text);
      case 't': out.type = Value::Type::boolean; out.text = "true"; return take_word("true");
      case 'f': out.type = Value::Type::boolean; out.text = "false"; return take_word("false");
      case 'n': out.type = Value::Type::null; return take_word("null");
      default: out.type = Value::Type::number; return parse_number(out.text);
    }
  }

  bool parse_object(Value& out, int depth) {
    out.type = Value::Type::object;
    ++i_;
    if (take('}')) return true;
    do {
      skip_space();
      std::pair<std::string, Value> member;
      if (i_ >= s_.size() || s_[i_] != '"' || !parse_string(member.first)) return false;
      if (!take(':') || !parse_value(member.second, depth + 1)) return false;
      out.members.push_back(std::move(member));
    } while (take(','));
    return take('}');
  }

  bool parse_array(Value& out, int depth) {
    out.type = Value::Type::array;
    ++i_;
    if (take(']')) return true;
    do {
      Value item;
      if (!parse_value(item, depth + 1)) return false;
      out.items.push_back(std::move(item));
    } while (take(','));
    return take(']');
  }

  bool digits() {
    const std::size_t start = i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    return i_ > start;
  }

  bool parse_number(std::string& out) {
    const std::size_t start = i_;
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    if (i_ < s_.size() && s_[i_] == '0') {
      ++i_;
    } else if (!digits()) {
      return false;
    }
    if (i_ < s_.size() && s_[i_] == '.' && (++i_, !digits())) return false;
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (!digits()) return false;
    }
    out.assign(s_.substr(start, i_ - start));
    return true;
  }

  std::optional<std::uint32_t> hex4() {
    if (i_ + 4 > s_.size()) return std::nullopt;
    std::uint32_t unit = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = s_[i_++];
      unit <<= 4;
      if (c >= '0' && c <= '9') unit |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') unit |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') unit |= static_cast<std::uint32_t>(c - 'A' + 10);
      else return std::nullopt;
    }
    return unit;
  }

  // After "\u": one code unit, or a surrogate pair written as two escapes.
  std::optional<std::uint32_t> escaped_code_point() {
    const auto unit = hex4();
    if (!unit) return std::nullopt;
    if (*unit < 0xD800 || *unit > 0xDFFF) return unit;
    if (*unit <= 0xDBFF && s_.substr(i_, 2) == "\\u") {
      const std::size_t before = i_;
      i_ += 2;
      const auto low = hex4();
      if (!low) return std::nullopt;
      if (*low >= 0xDC00 && *low <= 0xDFFF) return 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
      i_ = before;  // the next escape stands on its own
    }
    return 0xFFFD;
  }

  static void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool parse_escape(std::string& out) {
    if (i_ >= s_.size()) return false;
    const char c = s_[i_++];
    switch (c) {
      case '"': case '\\': case '/': out += c; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': {
        const auto cp = escaped_code_point();
        if (!cp) return false;
        append_utf8(out, *cp);
        return true;
      }
      default: return false;
    }
  }

  bool parse_string(std::string& out) {
    ++i_;  // the opening quote
    for (;;) {
      // Copies each run of plain characters at once: a backup runs to tens of megabytes.
      const std::size_t run = s_.find_first_of("\"\\", i_);
      if (run == std::string_view::npos) return false;
      const std::string_view plain = s_.substr(i_, run - i_);
      for (const char c : plain) {
        if (static_cast<unsigned char>(c) < 0x20) return false;
      }
      out.append(plain);
      i_ = run + 1;
      if (s_[run] == '"') return true;
      if (!parse_escape(out)) return false;
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

const Value* Value::find(std::string_view key) const {
  const Value* found = nullptr;
  for (const auto& [name, value] : members) {
    if (name == key) found = &value;
  }
  return found;
}

std::optional<Value> parse(std::string_view text) {
  return Parser(text).document();
}

std::string quote(std::string_view utf8) {
  std::string repaired;
  std::string_view text = utf8;
  if (!is_valid_utf8(utf8)) text = repaired = utf8_lossy(utf8);
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace notepad::json
