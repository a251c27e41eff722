/*
 * Checks how a suggested name becomes a path in the downloads folder. download_file_name reduces
 * the suggestion to a plain file name, unused_download_path numbers it when it is taken, and
 * download_destination yields the full path and makes the folder.
 */
#include "core/download_names.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace notepad {
namespace {

TEST(DownloadNames, PicksTheFirstFreeNameLikeBrowsers) {
  TempDir dir;
  // UTF-8 literals: the names are the same on every system.
  const std::filesystem::path note = u8"笔记.txt";
  EXPECT_EQ(unused_download_path(dir.path(), note), dir.path() / note);
  // The number rises only because the test creates each file before asking again: with the plain
  // name and (1) both taken, the next answer is (2).
  dir.write(note, "1");
  EXPECT_EQ(unused_download_path(dir.path(), note), dir.path() / u8"笔记 (1).txt");
  dir.write(u8"笔记 (1).txt", "2");
  EXPECT_EQ(unused_download_path(dir.path(), note), dir.path() / u8"笔记 (2).txt");
  dir.write("README", "3");
  EXPECT_EQ(unused_download_path(dir.path(), "README"), dir.path() / "README (1)");
  // The check is skipped where the link cannot be made.
  if (dir.link("absent", "link.txt")) {
    EXPECT_EQ(unused_download_path(dir.path(), "link.txt"), dir.path() / "link (1).txt") << "a dangling link is taken";
  }
}

TEST(DownloadNames, KeepsOnlyAPlainVisibleName) {
  const std::pair<const char*, const char*> cases[] = {
      {"笔记.txt", "笔记.txt"},  {"../../etc/passwd", "passwd"}, {"/tmp/a.json", "a.json"},
      {".bashrc", "bashrc"},    {"...", "download"},            {"", "download"},
      {"dir/", "download"},
      // Read the same on Windows: no device, stream or dropped characters.
      {"NUL.json", "_NUL.json"}, {"con", "_con"}, {"com1.txt", "_com1.txt"},
      {"note:x.json", "note_x.json"}, {"note. .", "note"}, {"tab\tname", "tab_name"},
  };
  for (const auto& [suggested, expected] : cases) {
    EXPECT_EQ(download_file_name(suggested), std::filesystem::path(expected)) << suggested;
  }
}

TEST(DownloadNames, TheDestinationIsMadeInAFolderThatMayNotExistYet) {
  TempDir dir;
  const auto downloads = dir.path() / "Downloads";
  // The directory part is dropped and the device name gets its underscore, with its case kept:
  // "/x/nul.json" ends as "_nul.json".
  EXPECT_EQ(download_destination(downloads, "/x/nul.json"), downloads / "_nul.json");
  EXPECT_TRUE(std::filesystem::is_directory(downloads));
}

}  // namespace
}  // namespace notepad
