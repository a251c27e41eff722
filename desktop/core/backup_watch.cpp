/*
 * The job's result travels as a plain text outcome, "changed" or empty, and both functions here
 * compare against that one word.
 */
#include "backup_watch.h"

#include <string>
#include <utility>

namespace notepad {
namespace {

constexpr std::string_view kChanged = "changed";

}  // namespace

CommandQueue::Job backup_change_check(std::shared_ptr<BackupFileStamps> stamps, std::filesystem::path folder) {
  return [stamps = std::move(stamps), folder = std::move(folder)]() -> MessageOutcome {
    return std::string(stamps->take_changes(folder) ? kChanged : "");
  };
}

// A window call, or any other text, counts as no change.
bool found_backup_change(const MessageOutcome& outcome) {
  const auto* text = std::get_if<std::string>(&outcome);
  return text && *text == kChanged;
}

}  // namespace notepad
