/*
 * Checks the names of temporary files and the clearing of leftovers when a backup is saved. The
 * first test holds the name maker against the name recogniser; the second fills a folder with
 * leftovers and lookalikes, saves once and compares what remains.
 */
#include "core/temporary_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "core/backup_commands.h"
#include "temp_dir.h"

namespace notepad {
namespace {

std::set<std::string> names_in(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

TEST(TemporaryFiles, EveryTemporaryNameIsRecognisedAsOneForItsTargetOnly) {
  // The values straddle the nine digits a temporary name may have: 999'999'999 fits, while
  // 1'000'000'000 has ten and would not be recognised if it were written into the name unchanged.
  const std::uint64_t randoms[] = {0, 7, 999'999'999, 1'000'000'000, 4'200'000'017,
                                   std::numeric_limits<std::uint64_t>::max()};
  for (const std::uint64_t random : randoms) {
    SCOPED_TRACE(random);
    const auto temporary = temporary_path("/dl/notepad_data.json", random);
    EXPECT_EQ(temporary.parent_path(), "/dl");
    EXPECT_TRUE(is_temporary_name_of(temporary.filename(), "notepad_data.json"));
    // One wrong target is a prefix of the right name and the other a suffix, so a match has to
    // cover the target from its first character to its last.
    EXPECT_FALSE(is_temporary_name_of(temporary.filename(), "notepad_data"));
    EXPECT_FALSE(is_temporary_name_of(temporary.filename(), "otepad_data.json"));
  }
}

// A save cut short leaves "<name>.<random>.tmp"; the next save of that name
// removes it, and nothing else.
TEST(TemporaryFiles, ASaveRemovesOnlyTheLeftoversOfItsOwnName) {
  TempDir downloads;
  const DownloadsFolder folder = downloads.path();
  const std::set<std::string> leftovers = {
      "notepad_data.json.0.tmp",
      "notepad_data.json.7.tmp",
      "notepad_data.json.123456789.tmp",
  };
  const std::set<std::string> others = {
      "notepad_data.json.1234567890.tmp",  // more digits than a temporary has
      "notepad_data.json.0123.tmp",        // a leading zero
      "notepad_data.json..tmp",
      "notepad_data.json.-1.tmp",
      "notepad_data.json.12a.tmp",
      "notepad_data.json.12.TMP",
      "notepad_data.json.12.tmp.bak",
      "notepad_data.json.12",
      "notepad_data.json.tmp",
      "xnotepad_data.json.12.tmp",
      "notepad_data.jso.12.tmp",
      "notepad_categories.json.12.tmp",  // another name's, removed at its own next save
      "notes.txt",
  };
  for (const auto& name : leftovers) downloads.write(name, "partial");
  for (const auto& name : others) downloads.write(name, "keep");
  // Named like a leftover, but not a file we write: a folder and a link.
  std::filesystem::create_directory(downloads.path() / "notepad_data.json.55.tmp");
  downloads.write("notepad_data.json.55.tmp/inside", "keep");
  const bool linked = downloads.link("notes.txt", "notepad_data.json.66.tmp");

  // The save has to succeed first, or the comparison below would say nothing about the clearing
  // that goes with it.
  ASSERT_TRUE(save_to_downloads("[]", "notepad_data.json", folder).ok);

  std::set<std::string> expected = others;
  expected.insert({"notepad_data.json", "notepad_data.json.55.tmp"});
  // Where the system makes no link there is nothing to keep, so the name is expected just when
  // link succeeded.
  if (linked) expected.insert("notepad_data.json.66.tmp");
  EXPECT_EQ(names_in(downloads.path()), expected);
  EXPECT_EQ(downloads.read("notepad_data.json.55.tmp/inside"), "keep");
  EXPECT_EQ(downloads.read("notes.txt"), "keep");
  EXPECT_EQ(downloads.read("notepad_data.json"), "[]");
}

}  // namespace
}  // namespace notepad
