// The commands on Windows, as bridge messages run on the command queue's
// worker thread: a round trip through the real Downloads folder, the removal
// of a leftover temporary, and the name checks. Built by the
// cross-compile test; run it on Windows.
#include <cstdio>
#include <fstream>

#include "core/bridge_messages.h"
#include "core/command_queue.h"
#include "core/json.h"
#include "core/platform_files.h"

namespace {

int failures = 0;

void expect(bool condition, const char* what) {
  if (!condition) {
    std::printf("FAILED: %s\n", what);
    ++failures;
  }
}

// A bridge message through the command queue, as the shell carries it: read
// and run on the worker thread, answered on this one as the queue shuts down.
notepad::Reply call(const char* name, const char* data, const char* file) {
  const std::string message = std::string("{\"id\":1,\"name\":") + notepad::json::quote(name) +
                              ",\"args\":{\"data\":" + notepad::json::quote(data) +
                              ",\"name\":" + notepad::json::quote(file) + "}}";
  std::string answer;
  {
    notepad::CommandQueue queue([] {});
    queue.enqueue(notepad::message_job(message, nullptr, notepad::platform::downloads_dir()),
                  [&answer](std::string text) { answer = std::move(text); });
  }
  const auto parsed = notepad::json::parse(answer);
  if (!parsed || !parsed->contains("ok") || !parsed->contains("value") || !parsed->at("value").is_string()) {
    return notepad::Reply::failure("unreadable answer: " + answer);
  }
  return {parsed->at("ok") == true, parsed->at("value").get<std::string>()};
}

}  // namespace

int main() {
  const auto dir = notepad::platform::downloads_dir();
  expect(dir.has_value(), "the Downloads folder is found");
  const char* chinese = "[{\"title\":\"青禾记事\"}]";
  const auto leftover = dir ? *dir / "np-windows-smoke.json.123.tmp" : std::filesystem::path();
  const auto unrelated = dir ? *dir / "np-windows-smoke.json.keep.tmp" : std::filesystem::path();
  for (const auto& file : {leftover, unrelated}) std::ofstream(file) << "partial";
  const auto saved = call("save_to_downloads", chinese, "np-windows-smoke.json");
  expect(!std::filesystem::exists(leftover), "a leftover temporary of the name is removed");
  expect(std::filesystem::exists(unrelated), "other files stay");
  expect(saved.ok, saved.value.c_str());
  const auto loaded = call("load_from_downloads", "", "np-windows-smoke.json");
  expect(loaded.ok && loaded.value == chinese, "Chinese text reads back unchanged");
  expect(!call("save_to_downloads", "x", "C:evil.json").ok, "a drive prefix is refused");
  expect(!call("save_to_downloads", "x", "..\\evil.json").ok, "a backslash is refused");
  const auto missing = call("load_from_downloads", "", "np-windows-smoke-absent.json");
  expect(!missing.ok && missing.value.find("(os error 2)") != std::string::npos, "a missing file gives error 2");
  if (dir) std::filesystem::remove(*dir / "np-windows-smoke.json");
  std::filesystem::remove(unrelated);
  std::printf("%s\n", failures ? "FAILED" : "ok");
  return failures ? 1 : 0;
}
