// What a command answers: a success string or an error string.
#pragma once

#include <string>
#include <utility>

namespace notepad {

struct Reply {
  bool ok;
  std::string value;

  static Reply success(std::string text) { return {true, std::move(text)}; }
  static Reply failure(std::string text) { return {false, std::move(text)}; }
};

}  // namespace notepad
