/*
 * Builds the names of a save's temporaries and recognises them again, which is how the clean-up
 * picks the files to delete. The builder and the recogniser must change together, or leftovers
 * would no longer be matched.
 */
#include "temporary_files.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace notepad {
namespace {

constexpr std::uint64_t kRandomLimit = 1'000'000'000;
constexpr std::string_view kSuffix = ".tmp";

// As std::to_string writes a number below kRandomLimit: no sign, no leading zero.
template <class Char>
bool is_random_number(std::basic_string_view<Char> digits) {
  // Nine digits at most, as the largest remainder is 999999999; "0" passes, "007" does not.
  if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits.front() == '0')) return false;
  return std::all_of(digits.begin(), digits.end(), [](Char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::filesystem::path temporary_path(const std::filesystem::path& target, std::uint64_t random) {
  std::filesystem::path temporary = target;
  temporary += ".";
  temporary += std::to_string(random % kRandomLimit);
  temporary += kSuffix;
  return temporary;
}

bool is_temporary_name_of(const std::filesystem::path& file_name, const std::filesystem::path& target_name) {
  using View = std::basic_string_view<std::filesystem::path::value_type>;
  const View name = file_name.native();
  const View target = target_name.native();
  // For the target "a.json" a name needs 6 + 1 + 4 = 11 characters; "a.json.tmp" has 10 and stops
  // here, which keeps the unsigned length subtraction below from wrapping round.
  if (target.empty() || name.size() < target.size() + 1 + kSuffix.size()) return false;
  if (name.substr(0, target.size()) != target || name[target.size()] != '.') return false;
  const View suffix = name.substr(name.size() - kSuffix.size());
  if (!std::equal(suffix.begin(), suffix.end(), kSuffix.begin(), kSuffix.end())) return false;
  return is_random_number(name.substr(target.size() + 1, name.size() - target.size() - 1 - kSuffix.size()));
}

void remove_leftover_temporaries(const std::filesystem::path& target) {
  std::error_code error;
  std::filesystem::directory_iterator entry(target.parent_path(), error);
  // A folder that cannot be opened sets the error, so the loop never starts; a failed step ends
  // it.
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    if (!is_temporary_name_of(entry->path().filename(), target.filename())) continue;
    std::error_code ignored;
    if (entry->symlink_status(ignored).type() == std::filesystem::file_type::regular) {
      std::filesystem::remove(entry->path(), ignored);
    }
  }
}

}  // namespace notepad
