#include "core/backup_folder_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/backup_commands.h"
#include "core/backup_file_stamps.h"
#include "core/host_config.h"
#include "core/json.h"
#include "core/platform_files.h"
#include "temp_dir.h"

namespace notepad {
namespace {

// The backup-folder commands over a configuration file of their own, with a
// chooser the test answers for the user.
class BackupFolderCommands : public ::testing::Test {
 protected:
  // Returns whatever was answered by the time the handler returned; "not answered" stays if
  // nothing was. The callback refers to a local, so a chooser opened through this call must not be
  // answered later. Tests that answer one call the handler themselves and keep the reply in their
  // own scope.
  Reply call(const char* name) {
    Reply answer{false, "not answered"};
    handlers.at(name)({}, [&answer](Reply reply) { answer = std::move(reply); });
    return answer;
  }

  // The folder the answer names, and whether it is the default.
  static std::pair<std::string, bool> place(const Reply& reply) {
    const auto parsed = json::parse(reply.value);
    EXPECT_TRUE(reply.ok && parsed) << reply.value;
    // The check above does not stop the test, so a failed or unreadable reply ends here with an
    // empty name and false.
    if (!reply.ok || !parsed) return {};
    return {parsed->at("folder").get<std::string>(), parsed->at("isDefault").get<bool>()};
  }

  // Empty where the system has no Downloads folder, so the comparison also works on such a
  // machine.
  static std::string downloads_text() {
    const auto downloads = platform::downloads_dir();
    return downloads ? platform::display_path(*downloads) : std::string();
  }

  TempDir home;
  TempDir chosen;
  // Neither the file nor its "config" folder exists at the start; saving has to create both.
  std::filesystem::path config_file = home.path() / "config" / "config.json";
  BackupLocation location{config_file};
  // Callbacks of the choosers opened so far, oldest first. Its size counts how often a chooser was
  // really opened.
  std::vector<FolderChosen> open_choosers;
  int changes = 0;
  // Declared last, since it is built from the location and its callbacks use open_choosers and
  // changes.
  WindowHandlers handlers = backup_folder_commands(
      location, [this](const DownloadsFolder&, FolderChosen chosen) { open_choosers.push_back(std::move(chosen)); },
      [this] { ++changes; });
};

TEST_F(BackupFolderCommands, AChosenFolderIsKeptInTheConfigurationBesideItsOtherKeysAndResetGoesBackToDownloads) {
  EXPECT_EQ(place(call("backup_folder")), std::make_pair(downloads_text(), true));
  HostConfig other;
  other.theme = "dark";
  // The save returns an error if there is one, so a false result is success.
  ASSERT_FALSE(save_host_config(config_file, other));

  Reply answer{false, "not answered"};
  handlers.at("choose_backup_folder")({}, [&answer](Reply reply) { answer = std::move(reply); });
  ASSERT_EQ(open_choosers.size(), 1u);
  // A choice is a path and an error text, both optional. A path alone means the user picked a
  // folder.
  open_choosers[0]({chosen.path(), std::nullopt});
  EXPECT_EQ(place(answer), std::make_pair(platform::display_path(chosen.path()), false));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(location.folder(), chosen.path());
  const HostConfig kept = load_host_config(config_file);
  EXPECT_EQ(kept.backup_folder, chosen.path());
  // The theme was written before the choice, so it survives only if the command updates the file's
  // present content instead of writing a fresh one.
  EXPECT_EQ(kept.theme, "dark");
  EXPECT_EQ(BackupLocation(config_file).folder(), chosen.path()) << "the next start finds the folder";

  EXPECT_EQ(place(call("reset_backup_folder")), std::make_pair(downloads_text(), true));
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(load_host_config(config_file).backup_folder);
  EXPECT_EQ(load_host_config(config_file).theme, "dark");
}

TEST_F(BackupFolderCommands, AChooserClosedWithoutAChoiceOrOpenAlreadyChangesNothing) {
  Reply first{false, "not answered"};
  handlers.at("choose_backup_folder")({}, [&first](Reply reply) { first = std::move(reply); });
  // The first chooser is still open, so this call is answered at once as cancelled, and the first
  // call keeps waiting for its own answer.
  const Reply second = call("choose_backup_folder");
  EXPECT_EQ(second.value, kFolderChoiceCancelledText);
  EXPECT_FALSE(second.ok);
  ASSERT_EQ(open_choosers.size(), 1u) << "one chooser at a time";
  // Neither a path nor an error: the user closed the chooser.
  open_choosers[0]({});
  EXPECT_FALSE(first.ok);
  EXPECT_EQ(first.value, kFolderChoiceCancelledText);
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(location.is_default());
  EXPECT_FALSE(std::filesystem::exists(config_file));
  call("choose_backup_folder");
  EXPECT_EQ(open_choosers.size(), 2u) << "a chooser can open again once closed";
}

TEST_F(BackupFolderCommands, AChooserTheSystemCannotShowSaysWhyAndChangesNothing) {
  Reply answer{false, "not answered"};
  handlers.at("choose_backup_folder")({}, [&answer](Reply reply) { answer = std::move(reply); });
  open_choosers.at(0)({std::nullopt, "the dialog failed (0x80004005)"});
  EXPECT_EQ(answer.value, "the dialog failed (0x80004005)");
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(changes, 0);
  call("choose_backup_folder");
  EXPECT_EQ(open_choosers.size(), 2u) << "the next call opens it again";
}

TEST_F(BackupFolderCommands, AConfigurationThatCannotBeWrittenKeepsTheFolderAndSaysWhy) {
  // A regular file now has the name of the configuration's folder, so config/config.json cannot be
  // created, even by root.
  home.write("config", "a file where the folder should be");
  Reply answer{false, "not answered"};
  handlers.at("choose_backup_folder")({}, [&answer](Reply reply) { answer = std::move(reply); });
  open_choosers.at(0)({chosen.path(), std::nullopt});
  EXPECT_FALSE(answer.ok);
  EXPECT_FALSE(answer.value.empty());
  EXPECT_EQ(changes, 0);
  // The location must not move ahead of the file, or this run would use a folder the next start
  // does not know.
  EXPECT_TRUE(location.is_default());
}

// Another writer's change of a backup file is told from the host's own saves.
TEST(BackupFileStamps, TellsAnotherWritersChangeFromTheHostsOwnSaves) {
  TempDir folder;
  BackupFileStamps stamps;
  folder.write("notepad_data.json", "[1]");
  EXPECT_FALSE(stamps.take_changes(folder.path())) << "a first look learns the files";
  // The stamps are passed in so that the save can record the file it wrote; without them it would
  // look like another writer's.
  ASSERT_TRUE(save_to_downloads("[1,2]", "notepad_data.json", folder.path(), &stamps).ok);
  ASSERT_TRUE(save_to_downloads("[]", "notepad_categories.json", folder.path(), &stamps).ok);
  EXPECT_FALSE(stamps.take_changes(folder.path())) << "the host's own saves";
  // Sizes differ from the host's: no case rests on the file system's clock.
  const std::pair<const char*, const char*> others[] = {
      {"notepad_data.json", "[1,2,3]"},
      {"notepad_categories.json", "[\"Work\"]"},
      {"notepad_deleted.json", "{}"},
  };
  for (const auto& [name, text] : others) {
    SCOPED_TRACE(name);
    folder.write(name, text);
    EXPECT_TRUE(stamps.take_changes(folder.path()));
    // Taking the changes also makes the present state the new baseline, so the same change is not
    // told twice.
    EXPECT_FALSE(stamps.take_changes(folder.path())) << "told once";
  }
  std::filesystem::remove(folder.path() / "notepad_deleted.json");
  EXPECT_TRUE(stamps.take_changes(folder.path())) << "a file removed";
  folder.write("notes.txt", "not a backup file");
  folder.write("notepad_data.json.123.tmp", "a temporary");
  EXPECT_FALSE(stamps.take_changes(folder.path()));
}

}  // namespace
}  // namespace notepad
