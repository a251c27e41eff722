/*
 * Builds the window's handlers for showing, resetting and choosing the backup folder. Reset and
 * choose both end in one helper that stores the folder, runs the change callback and answers with
 * the new location. The chooser answers later through a callback, so the handlers capture the
 * location by reference and share one flag for an open chooser.
 */
#include "backup_folder_commands.h"

#include <memory>
#include <string>
#include <utility>

namespace notepad {
namespace {

using Changed = std::function<void()>;

// Keeps `folder` and answers where the backup now is, or why it is not.
void move_to(BackupLocation& location, std::optional<std::filesystem::path> folder, const Changed& changed,
             const WindowRespond& respond) {
  if (auto error = location.choose(std::move(folder))) return respond(Reply::failure(std::move(*error)));
  // Reached only once the choice is stored; it runs before the answer, so the page hears of the
  // new folder after the shell has acted on it.
  changed();
  respond(Reply::success(backup_location_text(location)));
}

}  // namespace

WindowHandlers backup_folder_commands(BackupLocation& location, FolderChooser choose_folder, Changed changed) {
  // One chooser at a time: a second call while it is open is answered as
  // closed without a choice.
  auto choosing = std::make_shared<bool>(false);
  return {
      {"backup_folder",
       [&location](const std::vector<std::string>&, WindowRespond respond) {
         respond(Reply::success(backup_location_text(location)));
       }},
      {"reset_backup_folder",
       [&location, changed](const std::vector<std::string>&, WindowRespond respond) {
         move_to(location, std::nullopt, changed, respond);
       }},
      {"choose_backup_folder",
       [&location, choose_folder = std::move(choose_folder), changed, choosing](const std::vector<std::string>&,
                                                                                WindowRespond respond) {
         if (*choosing) return respond(Reply::failure(std::string(kFolderChoiceCancelledText)));
         *choosing = true;
         // `choosing` is captured as a shared pointer, so the flag outlives this function and the
         // callback clears the same one the handler set.
         choose_folder(location.folder(), [&location, changed, choosing, respond](FolderChoice choice) {
           *choosing = false;
           if (choice.error) return respond(Reply::failure(std::move(*choice.error)));
           if (!choice.folder) return respond(Reply::failure(std::string(kFolderChoiceCancelledText)));
           move_to(location, std::move(choice.folder), changed, respond);
         });
       }},
  };
}

}  // namespace notepad
