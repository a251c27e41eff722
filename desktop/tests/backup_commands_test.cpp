/*
 * Runs the save and load commands against a real temporary folder and compares replies, file
 * bytes, permissions and the number of entries left. Saves are made to fail through folder
 * permissions and a process size limit, and loads through FIFOs, devices, folders, oversized files
 * and bad UTF-8. Several tests change state the whole process shares, such as the umask or a
 * resource limit, and put it back before other tests run. Error texts are compared exactly, with
 * the Linux error numbers in them.
 */
#include "core/backup_commands.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <future>
#include <thread>

#include "core/platform_files.h"
#include "temp_dir.h"

namespace notepad {
namespace {

// The folder is initialised from downloads.path(), so downloads has to be declared first. Each
// test gets a fixture of its own and starts with an empty folder.
class BackupCommands : public ::testing::Test {
 protected:
  TempDir downloads;
  const DownloadsFolder folder = downloads.path();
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
  // The four names differ, so the folder must end with four entries; a leftover temporary would
  // make five.
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.label);
    const Reply saved = save_to_downloads(c.data, c.name, folder);
    ASSERT_TRUE(saved.ok) << saved.value;
    EXPECT_EQ(saved.value, (downloads.path() / c.name).string());
    EXPECT_EQ(downloads.read(c.name), c.data);  // exact bytes, no BOM
    const Reply loaded = load_from_downloads(c.name, folder);
    ASSERT_TRUE(loaded.ok) << loaded.value;
    EXPECT_EQ(loaded.value, c.data);
  }
  EXPECT_EQ(downloads.entries(), std::size(cases));  // no temporary file left behind
}

// Going from 10000 bytes to 5 shows that nothing of the old content survives: writing in place
// without truncating would leave 9995 x's behind the new text.
TEST_F(BackupCommands, SavingOverALongerFileLeavesOnlyTheNewContent) {
  downloads.write("notepad_data.json", std::string(10000, 'x'));
  ASSERT_TRUE(save_to_downloads("short", "notepad_data.json", folder).ok);
  EXPECT_EQ(downloads.read("notepad_data.json"), "short");
}

// Save and load must refuse the same names with the same text. The list covers path separators of
// both systems, control characters, bytes that are not UTF-8, and names Windows treats specially:
// a colon, a device name and a trailing dot. The name holding a NUL is given its length of 3,
// since built from the bare literal it would stop at the NUL and become the valid name "a".
TEST_F(BackupCommands, RejectsNamesThatAreNotAPlainFileNameAndTouchesNothing) {
  const std::string names[] = {"",         ".",         "..",       "../escape.json", "a/b.json",
                               "a\\b.json", "..\\x.json", "/etc/passwd", "C:x.json",     "c:\\x.json",
                               std::string("a\0b", 3),   "line\nbreak", "tab\there",  "del\x7f", "bad\xff.json",
                               "notepad_data.json:x",    "NUL.json",    "data.json."};
  for (const std::string& name : names) {
    // Printed in escaped form, as some of the names hold bytes that would spoil the output.
    SCOPED_TRACE(testing::PrintToString(name));
    EXPECT_FALSE(is_plain_file_name(name));
    const Reply saved = save_to_downloads("data", name, folder);
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.value, kInvalidNameText);
    EXPECT_EQ(load_from_downloads(name, folder).value, kInvalidNameText);
  }
  EXPECT_EQ(downloads.entries(), 0u);
}

TEST_F(BackupCommands, LoadingAMissingFileGivesTheSystemError) {
  const Reply loaded = load_from_downloads("absent.json", folder);
  EXPECT_FALSE(loaded.ok);
  EXPECT_EQ(loaded.value, "No such file or directory (os error 2)");
}

// Loads `name` on a thread of its own. A load still waiting after a while
// (not a speed goal: a FIFO's reader waits for good) is freed by opening the
// FIFO for writing, so the run goes on and reports it.
Reply load_without_hanging(const TempDir& downloads, const std::string& name, const std::string& fifo) {
  // The task refers to this local and to the parameters. That holds because both ways out join the
  // thread before returning.
  const DownloadsFolder folder = downloads.path();
  std::packaged_task<Reply()> task([&] { return load_from_downloads(name, folder); });
  std::future<Reply> result = task.get_future();
  std::thread loader(std::move(task));
  if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    ::close(::open((downloads.path() / fifo).c_str(), O_WRONLY));
    loader.join();
    ADD_FAILURE() << name << " blocked the command";
    // ADD_FAILURE records the failure without leaving the function, so the caller still gets the
    // reply to check.
    return result.get();
  }
  loader.join();
  return result.get();
}

TEST_F(BackupCommands, LoadsOnlyRegularFilesAndRefusesAnythingElseAtOnce) {
  // Nobody writes to this FIFO, so a plain blocking open for reading would wait on it.
  ASSERT_EQ(mkfifo((downloads.path() / "fifo.json").c_str(), 0600), 0);
  ASSERT_TRUE(downloads.link("fifo.json", "fifo-link.json"));
  std::filesystem::create_symlink("/dev/null", downloads.path() / "null-link.json");
  std::filesystem::create_directory(downloads.path() / "folder.json");
  // Links are judged by what they lead to: one to a FIFO or a device is refused like the thing
  // itself. The FIFO's own name is passed along each time, since that is what must be opened to
  // free a stuck reader.
  for (const char* name : {"fifo.json", "fifo-link.json", "null-link.json", "folder.json"}) {
    SCOPED_TRACE(name);
    const Reply loaded = load_without_hanging(downloads, name, "fifo.json");
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.value, kNotRegularFileText);
  }
  downloads.write("real.json", "[]");
  ASSERT_TRUE(downloads.link("real.json", "real-link.json"));
  EXPECT_EQ(load_from_downloads("real-link.json", folder).value, "[]") << "a link to a regular file is read";
}

TEST_F(BackupCommands, AFileLargerThanTheLimitIsRefusedUnread) {
  {
    downloads.write("huge.json", "");
    std::filesystem::resize_file(downloads.path() / "huge.json", kMaxLoadBytes + 1);  // sparse: no disk used
  }
  const Reply loaded = load_from_downloads("huge.json", folder);
  EXPECT_FALSE(loaded.ok);
  EXPECT_EQ(loaded.value, kFileTooLargeText);

  downloads.write("ten.json", "0123456789");
  using enum platform::FileRead::Outcome;
  // The limit is inclusive: ten bytes pass a limit of 10 and are refused by a limit of 9.
  EXPECT_EQ(platform::read_regular_file(downloads.path() / "ten.json", 10).outcome, content);
  EXPECT_EQ(platform::read_regular_file(downloads.path() / "ten.json", 9).outcome, too_large);
}

TEST_F(BackupCommands, InvalidUtf8IsRejectedWhole) {
  // The first text has its length, 6, spelt out because it holds NULs. Its literal is split after
  // \xfe, as the "a" that follows would otherwise be read as another hex digit.
  const std::string texts[] = {
      std::string("\xff\xfe" "a\0b\0", 6),  // UTF-16 with a byte-order mark
      "caf\xe9",                           // Latin-1
      "\xed\xa0\x80",                      // an encoded surrogate
      "\xc0\xaf",                          // overlong
  };
  for (const std::string& text : texts) {
    downloads.write("bad.json", text);
    const Reply loaded = load_from_downloads("bad.json", folder);
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.value, kInvalidUtf8Text);
  }
}

TEST_F(BackupCommands, WithoutADownloadsFolderNothingHappens) {
  // Made without a path, it stands for a system where no Downloads folder is known; both commands
  // then answer with a text of their own instead of a system error.
  const DownloadsFolder none;
  EXPECT_EQ(save_to_downloads("[]", "a.json", none).value, kNoDownloadsDirText);
  EXPECT_EQ(load_from_downloads("a.json", none).value, kNoDownloadsDirText);
}

TEST_F(BackupCommands, TheDownloadsFolderIsNeverCreated) {
  const DownloadsFolder missing = downloads.path() / "Downloads";
  const Reply saved = save_to_downloads("[]", "a.json", missing);
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.value, "No such file or directory (os error 2)");
  EXPECT_FALSE(std::filesystem::exists(downloads.path() / "Downloads"));
}

// A save that cannot complete must leave the previous backup whole.
TEST_F(BackupCommands, AFailedSaveKeepsTheOldFileIntact) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  downloads.write("notepad_data.json", "old backup");
  // Mode 0555 stops entries from being created or renamed, but the old file itself stays writable.
  // A save that wrote straight into it would succeed and fail this test.
  ASSERT_EQ(chmod(downloads.path().c_str(), 0555), 0);  // no new file can be made
  const Reply saved = save_to_downloads("new backup", "notepad_data.json", folder);
  // Put back before the checks, as removing the folder's entries needs write permission on it.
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
  // Only the soft limit is lowered. The hard one stays, so the process may raise the soft limit
  // again afterwards.
  small.rlim_cur = 4096;
  // The default action of SIGXFSZ ends the process; with it ignored, the write returns EFBIG and
  // the save can report it.
  signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const Reply saved = save_to_downloads(std::string(100000, 'n'), "notepad_data.json", folder);
  // The limit binds every file this process writes, so it is lifted before the checks can print
  // anything.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  EXPECT_FALSE(saved.ok);
  EXPECT_EQ(saved.value, "File too large (os error 27)");
  EXPECT_EQ(downloads.read("notepad_data.json"), "old backup");
  EXPECT_EQ(downloads.entries(), 1u);
}

// The struct starts zeroed, so a failed stat gives mode 0, which matches none of the modes
// expected below.
mode_t mode_of(const std::filesystem::path& path) {
  struct stat info{};
  stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

// The backup holds every note: nobody else on the machine reads a new one,
// and the user's own choice for an existing one stands.
TEST_F(BackupCommands, ANewBackupIsTheUsersAloneAndAnExistingOneKeepsItsMode) {
  // Under this umask a file created with the usual 0666 would come out as 0644, so 0600 can only
  // be the save's own doing.
  const mode_t old_mask = umask(022);
  ASSERT_TRUE(save_to_downloads("[]", "new.json", folder).ok);
  EXPECT_EQ(mode_of(downloads.path() / "new.json"), 0600u);
  // 0664 is the telling case: given at creation, it would lose the group's write bit to the umask
  // and become 0644. The mode must therefore be set on the file explicitly.
  for (const mode_t mode : {0644u, 0640u, 0664u}) {
    SCOPED_TRACE(mode);
    ASSERT_EQ(chmod((downloads.path() / "new.json").c_str(), mode), 0);
    ASSERT_TRUE(save_to_downloads("[1]", "new.json", folder).ok);
    EXPECT_EQ(mode_of(downloads.path() / "new.json"), mode);
  }
  umask(old_mask);
}

}  // namespace
}  // namespace notepad
