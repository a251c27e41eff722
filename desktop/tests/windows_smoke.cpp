// The commands on Windows, as bridge messages run on the command queue's
// worker thread: a round trip through the real Downloads folder, the removal
// of a leftover temporary, and the name checks. Built by the cross-compile
// test; run it on Windows (scripts/check-windows.sh runs it under Wine).
#include <gtest/gtest.h>

#include <fstream>

#include "core/bridge_messages.h"
#include "core/command_queue.h"
#include "core/json.h"
#include "core/platform_files.h"

namespace notepad {
namespace {

// A bridge message through the command queue, as the shell carries it: read
// and run on the worker thread, answered on this one as the queue shuts down.
Reply call(const char* name, const char* data, const char* file) {
  const std::string message = std::string("{\"id\":1,\"name\":") + json::quote(name) +
                              ",\"args\":{\"data\":" + json::quote(data) + ",\"name\":" + json::quote(file) + "}}";
  std::string answer;
  {
    CommandQueue queue([] {});
    queue.enqueue(message_job(message, nullptr, platform::downloads_dir()),
                  [&answer](MessageOutcome text) { answer = std::get<std::string>(std::move(text)); });
  }
  const auto parsed = json::parse(answer);
  if (!parsed || !parsed->contains("ok") || !parsed->contains("value") || !parsed->at("value").is_string()) {
    return Reply::failure("unreadable answer: " + answer);
  }
  return {parsed->at("ok") == true, parsed->at("value").get<std::string>()};
}

// The real Downloads folder; each test removes what it put there.
class WindowsCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto found = platform::downloads_dir();
    ASSERT_TRUE(found.has_value()) << "the Downloads folder is found";
    dir_ = *found;
  }
  void TearDown() override {
    for (const char* name : {"np-windows-smoke.json", "np-windows-smoke.json.123.tmp", "np-windows-smoke.json.keep.tmp"}) {
      std::filesystem::remove(dir_ / name);
    }
  }
  std::filesystem::path dir_;
};

TEST_F(WindowsCommands, SavesChineseTextAndReadsItBackUnchanged) {
  const char* chinese = "[{\"title\":\"青禾记事\"}]";
  const auto saved = call("save_to_downloads", chinese, "np-windows-smoke.json");
  ASSERT_TRUE(saved.ok) << saved.value;
  const auto loaded = call("load_from_downloads", "", "np-windows-smoke.json");
  EXPECT_TRUE(loaded.ok) << loaded.value;
  EXPECT_EQ(loaded.value, chinese);
}

TEST_F(WindowsCommands, SavingRemovesOnlyTheNamesOwnLeftoverTemporary) {
  const auto leftover = dir_ / "np-windows-smoke.json.123.tmp";
  const auto unrelated = dir_ / "np-windows-smoke.json.keep.tmp";
  for (const auto& file : {leftover, unrelated}) std::ofstream(file) << "partial";
  const auto saved = call("save_to_downloads", "[]", "np-windows-smoke.json");
  EXPECT_TRUE(saved.ok) << saved.value;
  EXPECT_FALSE(std::filesystem::exists(leftover)) << "a leftover temporary of the name is removed";
  EXPECT_TRUE(std::filesystem::exists(unrelated)) << "other files stay";
}

TEST_F(WindowsCommands, RefusesNamesThatLeaveTheFolder) {
  for (const char* name : {"C:evil.json", "..\\evil.json"}) {
    EXPECT_FALSE(call("save_to_downloads", "x", name).ok) << name;
  }
}

TEST_F(WindowsCommands, AMissingFileGivesErrorTwo) {
  const auto missing = call("load_from_downloads", "", "np-windows-smoke-absent.json");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.value.find("(os error 2)"), std::string::npos) << missing.value;
}

}  // namespace
}  // namespace notepad
