/*
 * Checks how the host's settings are read from JSON, written and updated in place. Parsing is
 * lenient: a value of the wrong kind leaves its own setting at the default and does not spoil its
 * neighbours. Saving and updating return an empty optional on success and an error text otherwise,
 * so a refusal shows as a text and an untouched disk. The file tests work in a temporary folder.
 */
#include "core/host_config.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_dir.h"

namespace notepad {
namespace {

#ifdef _WIN32
// The raw string keeps both backslashes of each pair, because this text is pasted into JSON, where
// a pair stands for one. The ordinary literal below is unescaped by the compiler instead, so both
// name the same folder. The path is absolute on each system, as a relative backup folder is not
// accepted.
constexpr const char* kFolder = R"(D:\\同步\\记事)";
const std::filesystem::path kFolderPath = std::filesystem::path(u8"D:\\同步\\记事");
#else
constexpr const char* kFolder = "/mnt/同步/记事";
const std::filesystem::path kFolderPath = std::filesystem::path(u8"/mnt/同步/记事");
#endif

TEST(HostConfig, ReadsEveryKey) {
  const HostConfig config = parse_host_config(std::string(R"({"backupFolder":")") + kFolder +
                                              R"(","theme":"dark","window":{"width":900,"height":700,"x":-40,"y":30,"maximized":true}})");
  EXPECT_EQ(config.backup_folder, kFolderPath);
  EXPECT_EQ(config.theme, "dark");
  ASSERT_TRUE(config.window);
  EXPECT_EQ(config.window->width, 900);
  EXPECT_EQ(config.window->height, 700);
  EXPECT_EQ(config.window->x, -40);
  EXPECT_EQ(config.window->y, 30);
  EXPECT_TRUE(config.window->maximized);
}

// A damaged key costs that key only; the others are still read.
TEST(HostConfig, KeepsTheDefaultOfEachKeyNotOfItsKind) {
  // The flags say which settings must survive the text. A width or height that is zero, a string,
  // fractional or too large (99999999999 does not fit in 32 bits) costs the whole window, while x
  // without a usable y costs only the position.
  struct Case {
    const char* text;
    bool folder, theme, window, position;
  };
  const Case cases[] = {
      {"", false, false, false, false},
      {"not json", false, false, false, false},
      {"[1,2]", false, false, false, false},
      {R"({"backupFolder":7,"theme":"dark"})", false, true, false, false},
      {R"({"backupFolder":"relative/dir","theme":"light"})", false, true, false, false},
      {R"({"backupFolder":"","theme":"sepia"})", false, false, false, false},
      {R"({"window":{"width":0,"height":700}})", false, false, false, false},
      {R"({"window":{"width":"900","height":700}})", false, false, false, false},
      {R"({"window":{"width":900,"height":700.5}})", false, false, false, false},
      {R"({"window":{"width":900,"height":99999999999}})", false, false, false, false},
      {R"({"window":{"width":900,"height":700,"x":5}})", false, false, true, false},
      {R"({"window":{"width":900,"height":700,"x":5,"y":null,"maximized":"yes"}})", false, false, true, false},
      {R"({"window":{"width":900,"height":700,"x":5,"y":6},"theme":null})", false, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const HostConfig config = parse_host_config(c.text);
    EXPECT_EQ(config.backup_folder.has_value(), c.folder);
    EXPECT_EQ(!config.theme.empty(), c.theme);
    EXPECT_EQ(config.window.has_value(), c.window);
    if (config.window) {
      EXPECT_EQ(config.window->x.has_value() && config.window->y.has_value(), c.position);
      // False in every case that yields a window, including the one whose "maximized" is the
      // string "yes": only a JSON boolean counts.
      EXPECT_FALSE(config.window->maximized);
    }
  }
}

TEST(HostConfig, SavesAndLoadsBackMakingItsFolder) {
  TempDir dir;
  // The folder between the temporary one and the file does not exist yet, so the save has to
  // create it.
  const auto file = dir.path() / "新配置" / kHostConfigFileName;
  HostConfig config;
  config.backup_folder = kFolderPath;
  config.theme = "light";
  // The position is left out on purpose: its absence must survive the round trip, not come back as
  // 0.
  config.window = WindowPlacement{1200, 800, std::nullopt, std::nullopt, true};
  ASSERT_EQ(save_host_config(file, config), std::nullopt);
  const HostConfig loaded = load_host_config(file);
  EXPECT_EQ(loaded.backup_folder, kFolderPath);
  EXPECT_EQ(loaded.theme, "light");
  ASSERT_TRUE(loaded.window);
  EXPECT_EQ(loaded.window->width, 1200);
  EXPECT_FALSE(loaded.window->x);
  EXPECT_TRUE(loaded.window->maximized);
  // Comparing the serialized texts also covers what is not checked one by one above, such as the
  // height.
  EXPECT_EQ(host_config_text(loaded), host_config_text(config));
}

TEST(HostConfig, AMissingFileIsTheDefaults) {
  TempDir dir;
  const HostConfig loaded = load_host_config(dir.path() / kHostConfigFileName);
  EXPECT_FALSE(loaded.backup_folder);
  EXPECT_TRUE(loaded.theme.empty());
  EXPECT_FALSE(loaded.window);
}

// Where the system names no configuration folder the path is relative: the
// working directory's file is neither read nor written.
TEST(HostConfig, ARelativePathIsNeitherReadNorWritten) {
  TempDir dir;
  const std::string theirs = R"({"theme":"dark"})";
  dir.write(kHostConfigFileName, theirs);
  const auto working = std::filesystem::current_path();
  // The working directory belongs to the whole process, so it is put back before the checks begin.
  // With it set here, the bare file name would reach the file just written if relative paths were
  // followed.
  std::filesystem::current_path(dir.path());
  const HostConfig loaded = load_host_config(kHostConfigFileName);
  const auto saved = update_host_config(kHostConfigFileName, [](HostConfig& config) { config.theme = "light"; });
  std::filesystem::current_path(working);
  EXPECT_TRUE(loaded.theme.empty());
  EXPECT_EQ(saved, std::string(kNoConfigFolderText));
  EXPECT_EQ(dir.read(kHostConfigFileName), theirs);
}

// Another writer's keys stay, and a change that changes nothing writes
// nothing (the theme is told at every start).
TEST(HostConfig, AnUpdateKeepsTheOtherKeysAndWritesOnlyAChange) {
  TempDir dir;
  // The text is compared byte for byte after the first update, so a rewrite that laid out the JSON
  // differently would show even with equal values.
  const std::string compact = R"({"theme":"dark","window":{"width":900,"height":700}})";
  dir.write(kHostConfigFileName, compact);
  const auto file = dir.path() / kHostConfigFileName;
  ASSERT_EQ(update_host_config(file, [](HostConfig& config) { config.theme = "dark"; }), std::nullopt);
  EXPECT_EQ(dir.read(kHostConfigFileName), compact);
  // The callback sets only the folder; theme and window must come from the file, which the update
  // reads before applying the change.
  ASSERT_EQ(update_host_config(file, [](HostConfig& config) { config.backup_folder = kFolderPath; }), std::nullopt);
  const HostConfig after = load_host_config(file);
  EXPECT_EQ(after.backup_folder, kFolderPath);
  EXPECT_EQ(after.theme, "dark");
  ASSERT_TRUE(after.window);
  EXPECT_EQ(after.window->width, 900);
}

#ifndef _WIN32
// A Linux folder name may be any bytes; the file holds UTF-8 only, so such a
// choice is refused rather than stored as something else.
TEST(HostConfig, RefusesAFolderNameThatIsNotUtf8) {
  TempDir dir;
  HostConfig config;
  // The bytes 0xff and 0xfe never occur in valid UTF-8, so this name cannot be put into the file.
  config.backup_folder = std::filesystem::path("/mnt/\xff\xfe");
  EXPECT_EQ(save_host_config(dir.path() / kHostConfigFileName, config), std::string(kUnstorableFolderText));
  // The refusal comes before anything is created, so not even an empty or partial file remains.
  EXPECT_EQ(dir.entries(), 0u);
}
#endif

}  // namespace
}  // namespace notepad
