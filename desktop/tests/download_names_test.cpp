#include <gtest/gtest.h>

#include "linux/downloads.h"
#include "temp_dir.h"

namespace notepad::linux_shell {
namespace {

TEST(DownloadNames, PicksTheFirstFreeNameLikeBrowsers) {
  TempDir dir;
  EXPECT_EQ(unused_download_path(dir.path(), "笔记.txt"), dir.path() / "笔记.txt");
  dir.write("笔记.txt", "1");
  EXPECT_EQ(unused_download_path(dir.path(), "笔记.txt"), dir.path() / "笔记 (1).txt");
  dir.write("笔记 (1).txt", "2");
  EXPECT_EQ(unused_download_path(dir.path(), "笔记.txt"), dir.path() / "笔记 (2).txt");
  dir.write("README", "3");
  EXPECT_EQ(unused_download_path(dir.path(), "README"), dir.path() / "README (1)");
}

}  // namespace
}  // namespace notepad::linux_shell
