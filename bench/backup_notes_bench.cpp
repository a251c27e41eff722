// What one typed character costs the desktop's backup of the notes file: the
// bytes the page's message carries over the bridge and the host's time for
// it (reading the call, updating the list, writing and syncing the file), at
// each collection size given. Beside it, the save of the whole list each
// character used to cost, and the updates that still carry or read the whole
// list: the first after a read of the file, and a whole one.
//
//   backup_notes_bench FOLDER [NOTES ...]   (default 1000 10000 50000)
//
// FOLDER should be on the disk the backup folder is on (fsync on tmpfs costs
// nothing). Built on demand: the target backup_notes_bench.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge_messages.h"
#include "core/json.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTypedCharacters = 7;

// One note as the page writes it, about 1.8 kB: Chinese text and markup.
std::string note_record(std::size_t index, std::string_view typed = "") {
  std::string body = "<div style=\"font-size: 18px;\">周三的记事 " + std::to_string(index) + "</div>";
  while (body.size() < 1500) body += "<div>买菜、<b>交电费</b>、给\"老王\"回电话，再把报告改完</div>";
  body += typed;
  return R"({"id":"f_1734300000000_)" + std::to_string(index) + R"(","name":"","title":"","content":)" +
         notepad::json::quote(body) + R"(,"updated":1734300000000,"category":"生活","trashed":false})";
}

std::string list_of(const std::vector<std::string>& items) {
  std::string text = "[";
  for (const std::string& item : items) text.append(text.size() > 1 ? "," : "").append(item);
  return text + "]";
}

std::string ids_of(std::size_t notes) {
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < notes; ++i) ids.push_back("\"f_1734300000000_" + std::to_string(i) + "\"");
  return list_of(ids);
}

std::string call(std::string_view name, const std::vector<std::pair<std::string, std::string>>& args) {
  std::string text = R"({"id":1,"name":")" + std::string(name) + R"(","args":{)";
  for (const auto& [key, value] : args) {
    text.append(text.back() == '{' ? "" : ",").append(notepad::json::quote(key)).append(":").append(
        notepad::json::quote(value));
  }
  return text + "}}";
}

std::string update(const std::string& written, const std::string& order, std::string_view base) {
  return call("update_backup_notes", {{"written", written}, {"deleted", "[]"}, {"order", order}, {"base", std::string(base)}});
}

// Runs the message as the command worker does; the host's time in ms.
double host_ms(const std::string& message, const std::filesystem::path& folder, notepad::BackupSession& session) {
  const auto started = Clock::now();
  const auto outcome = notepad::handle_message(message, folder, &session);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  const auto* answer = std::get_if<std::string>(&outcome);
  if (!answer || answer->find("\"ok\":true") == std::string::npos) {
    std::fprintf(stderr, "the host refused: %s\n", answer ? answer->substr(0, 200).c_str() : "a window call");
    std::exit(1);
  }
  return ms;
}

std::string size_text(std::size_t bytes) {
  char text[32];
  if (bytes >= 1 << 20) std::snprintf(text, sizeof text, "%.1f MB", bytes / 1048576.0);
  else std::snprintf(text, sizeof text, "%.1f kB", bytes / 1024.0);
  return text;
}

void row(const char* what, std::size_t bytes, double ms) {
  std::printf("  %-44s sent %9s   host %8.1f ms\n", what, size_text(bytes).c_str(), ms);
}

void measure(std::size_t notes, const std::filesystem::path& folder) {
  std::vector<std::string> records;
  for (std::size_t i = 0; i < notes; ++i) records.push_back(note_record(i));
  const std::string file = list_of(records);
  std::printf("%zu notes (the file %s)\n", notes, size_text(file.size()).c_str());
  notepad::BackupSession session;

  const std::string save = call("save_to_downloads", {{"data", file}, {"name", "notepad_data.json"}});
  row("before: the whole list saved, each character", save.size(), host_ms(save, folder, session));

  const std::string load = call("load_from_downloads", {{"name", "notepad_data.json"}});
  row("the start's read of the file (held from then)", load.size(), host_ms(load, folder, session));
  const std::string first = update(list_of({note_record(notes / 2, "a")}), ids_of(notes), "held");
  row("first update after it (the order; file parsed)", first.size(), host_ms(first, folder, session));

  std::vector<double> typed;
  std::size_t typed_bytes = 0;
  std::string text = "a";
  for (int i = 0; i < kTypedCharacters; ++i) {
    text += "b";
    const std::string message = update(list_of({note_record(notes / 2, text)}), "", "held");
    typed_bytes = message.size();
    typed.push_back(host_ms(message, folder, session));
  }
  std::sort(typed.begin(), typed.end());
  row("now: each typed character (median)", typed_bytes, typed[typed.size() / 2]);

  const std::string whole = update(file, "", "whole");
  row("a whole update (first write, after a failure)", whole.size(), host_ms(whole, folder, session));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [NOTES ...]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::vector<std::size_t> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::strtoul(argv[i], nullptr, 10));
  if (sizes.empty()) sizes = {1000, 10000, 50000};
  for (const std::size_t notes : sizes) measure(notes, folder);
  std::filesystem::remove(folder / "notepad_data.json");
  return 0;
}
