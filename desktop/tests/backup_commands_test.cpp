#include "core/backup_commands.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "temp_dir.h"

namespace notepad {
namespace {

class BackupCommands : public ::testing::Test {
 protected:
  TempDir downloads;
  DownloadsLookup lookup = [this] { return std::optional(downloads.path()); };
};

struct RoundTrip {
  const char* label;
  std::string name;
  std::string data;
};

TEST_F(BackupCommands, SavedTextLoadsBackUnchanged) {
  const RoundTrip cases[] = {
      {"empty list", "notepad_categories.json", "[]"},
      {"empty file", "empty.json", ""},
      {"Chinese text", "notepad_data.json", "[{\"title\":\"青禾记事\",\"content\":\"你好，世界\"}]"},
      {"name with dots", "a..b.json", "x"},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.label);
    const Reply saved = save_to_downloads(c.data, c.name, lookup);
    ASSERT_TRUE(saved.ok) << saved.value;
    EXPECT_EQ(saved.value, (downloads.path() / c.name).string());
    EXPECT_EQ(downloads.read(c.name), c.data);  // exact bytes, no BOM
    const Reply loaded = load_from_downloads(c.name, lookup);
    ASSERT_TRUE(loaded.ok) << loaded.value;
    EXPECT_EQ(loaded.value, c.data);
  }
  EXPECT_EQ(downloads.entries(), std::size(cases));  // no temporary file left behind
}

TEST_F(BackupCommands, SavingOverALongerFileLeavesOnlyTheNewContent) {
  downloads.write("notepad_data.json", std::string(10000, 'x'));
  ASSERT_TRUE(save_to_downloads("short", "notepad_data.json", lookup).ok);
  EXPECT_EQ(downloads.read("notepad_data.json"), "short");
}

TEST_F(BackupCommands, RejectsNamesThatAreNotAPlainFileNameAndTouchesNothing) {
  const std::string names[] = {"",         ".",         "..",       "../escape.json", "a/b.json",
                               "a\\b.json", "..\\x.json", "/etc/passwd", "C:x.json",     "c:\\x.json",
                               std::string("a\0b", 3),   "line\nbreak", "tab\there",  "del\x7f", "bad\xff.json",
                               "notepad_data.json:x",    "NUL.json",    "data.json."};
  for (const std::string& name : names) {
    SCOPED_TRACE(testing::PrintToString(name));
    EXPECT_FALSE(is_plain_file_name(name));
    const Reply saved = save_to_downloads("data", name, lookup);
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.value, kInvalidNameText);
    EXPECT_EQ(load_from_downloads(name, lookup).value, kInvalidNameText);
  }
  EXPECT_EQ(downloads.entries(), 0u);
}

TEST_F(BackupCommands, LoadingAMissingFileGivesTheSystemError) {
  const Reply loaded = load_from_downloads("absent.json", lookup);
  EXPECT_FALSE(loaded.ok);
  EXPECT_EQ(loaded.value, "No such file or directory (os error 2)");
}

TEST_F(BackupCommands, InvalidUtf8IsRejectedWhole) {
  const std::string texts[] = {
      std::string("\xff\xfe" "a\0b\0", 6),  // UTF-16 with a byte-order mark
      "caf\xe9",                           // Latin-1
      "\xed\xa0\x80",                      // an encoded surrogate
      "\xc0\xaf",                          // overlong
  };
  for (const std::string& text : texts) {
    downloads.write("bad.json", text);
    const Reply loaded = load_from_downloads("bad.json", lookup);
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.value, kInvalidUtf8Text);
  }
}

TEST_F(BackupCommands, WithoutADownloadsFolderNothingHappens) {
  const DownloadsLookup none = [] { return std::optional<std::filesystem::path>(); };
  EXPECT_EQ(save_to_downloads("[]", "a.json", none).value, kNoDownloadsDirText);
  EXPECT_EQ(load_from_downloads("a.json", none).value, kNoDownloadsDirText);
}

TEST_F(BackupCommands, TheDownloadsFolderIsNeverCreated) {
  const DownloadsLookup missing = [this] { return std::optional(downloads.path() / "Downloads"); };
  const Reply saved = save_to_downloads("[]", "a.json", missing);
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.value, "No such file or directory (os error 2)");
  EXPECT_FALSE(std::filesystem::exists(downloads.path() / "Downloads"));
}

// A save that cannot complete must leave the previous backup whole.
TEST_F(BackupCommands, AFailedSaveKeepsTheOldFileIntact) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  downloads.write("notepad_data.json", "old backup");
  ASSERT_EQ(chmod(downloads.path().c_str(), 0555), 0);  // no new file can be made
  const Reply saved = save_to_downloads("new backup", "notepad_data.json", lookup);
  chmod(downloads.path().c_str(), 0755);
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.value, "Permission denied (os error 13)");
  EXPECT_EQ(downloads.read("notepad_data.json"), "old backup");
  EXPECT_EQ(downloads.entries(), 1u);
}

TEST_F(BackupCommands, AWriteThatRunsOutOfSpaceKeepsTheOldFileAndLeavesNoTemporary) {
  // /dev/full is not a folder, so use a size limit on this process instead:
  // a file may not grow beyond 4 KiB, and writing past it fails with EFBIG.
  downloads.write("notepad_data.json", "old backup");
  struct rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  struct rlimit small = old_limit;
  small.rlim_cur = 4096;
  signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const Reply saved = save_to_downloads(std::string(100000, 'n'), "notepad_data.json", lookup);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.value, "File too large (os error 27)");
  EXPECT_EQ(downloads.read("notepad_data.json"), "old backup");
  EXPECT_EQ(downloads.entries(), 1u);
}

}  // namespace
}  // namespace notepad
