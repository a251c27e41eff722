/*
 * Checks that remembering a theme changes the theme alone in the host configuration file, and that
 * a refusal or a failed write comes back as a reply that is not ok. Each test works in its own
 * temporary folder.
 */
#include "core/remembered_theme.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "core/host_config.h"
#include "temp_dir.h"

namespace notepad {
namespace {

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RememberedTheme, KeepsTheThemeBesideTheOtherSettings) {
  TempDir dir;
  const auto file = dir.path() / "配置" / kHostConfigFileName;
  HostConfig before;
  before.window = WindowPlacement{1200, 800, 10, 20, false};
  ASSERT_EQ(save_host_config(file, before), std::nullopt);
  // The repeated dark covers saving the value already kept; light then covers a real change.
  for (const char* theme : {"dark", "dark", "light"}) {
    const Reply reply = remember_theme(file, theme);
    EXPECT_TRUE(reply.ok) << reply.value;
    EXPECT_EQ(reply.value, theme);
    const HostConfig after = load_host_config(file);
    EXPECT_EQ(after.theme, theme);
    ASSERT_TRUE(after.window);
    EXPECT_EQ(after.window->width, 1200);
  }
}

TEST(RememberedTheme, RefusesAnUnknownThemeAndKeepsTheFile) {
  TempDir dir;
  const auto file = dir.path() / kHostConfigFileName;
  ASSERT_TRUE(remember_theme(file, "dark").ok);
  // The bytes are compared, not the parsed settings, so even a rewrite with equal content but
  // another layout would show.
  const std::string kept = read_text(file);
  for (const char* theme : {"", "system", "Dark", "blue"}) {
    const Reply reply = remember_theme(file, theme);
    EXPECT_FALSE(reply.ok) << theme;
    EXPECT_EQ(reply.value, kUnknownThemeText);
  }
  EXPECT_EQ(read_text(file), kept);
}

TEST(RememberedTheme, AnswersWithTheErrorWhenTheFileCannotBeWritten) {
  TempDir dir;
  // A regular file stands where the parent folder should be, so neither the folder nor the
  // configuration file can be created.
  const auto blocker = dir.path() / "blocker";
  std::ofstream(blocker) << "a file where the folder should be";
  const Reply reply = remember_theme(blocker / kHostConfigFileName, "dark");
  EXPECT_FALSE(reply.ok);
  EXPECT_FALSE(reply.value.empty());
}

}  // namespace
}  // namespace notepad
