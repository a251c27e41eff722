// The temporary file a save writes beside its target before renaming it over
// the target, and the leftovers of saves that were cut short (the app killed
// while writing), which nothing else would ever remove.
#pragma once

#include <cstdint>
#include <filesystem>

namespace notepad {

// "<target>.<n>.tmp" beside `target`, <n> the decimal `random` below 10^9.
std::filesystem::path temporary_path(const std::filesystem::path& target, std::uint64_t random);

// Whether `file_name` has exactly the form temporary_path gives for `target_name`.
bool is_temporary_name_of(const std::filesystem::path& file_name, const std::filesystem::path& target_name);

// Removes the regular files beside `target` named as its temporaries; nothing
// else, and never a symbolic link. Best effort: failures are ignored. Only
// for when no save of `target` is under way.
void remove_leftover_temporaries(const std::filesystem::path& target);

}  // namespace notepad
