// How long a large backup save holds up the GLib main loop, which carries the
// window's input: a 1 ms timer records the longest gap between its ticks from
// the call until its answer. Each run saves once on the loop's thread (as
// the bridge did before its command queue) and once through the shell's
// queue; both copy the message on the loop's thread first, as the bridge's
// reading of the page's string does, and read it where the command runs.
//
//   backup_write_bench FOLDER [MEGABYTES=40] [RUNS=3] [KIND=plain]
//
// FOLDER should be on the disk the Downloads folder is on (fsync on tmpfs
// costs nothing). Built on demand: the target backup_write_bench.
//
// KIND is what the data holds: "plain" (one run of a single letter, the least
// a reader of the message can do per byte) or "notes" (note records as the
// page writes them: Chinese text, markup, quotes escaped twice over).
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/bridge_messages.h"
#include "linux/main_loop_queue.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Run {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  Clock::time_point started, last_tick;
  double largest_gap_ms = 0;
  double answered_after_ms = -1;
  double reading_ms = 0;  // of the stall: taking the message

  void answer(const std::string& text) {
    if (text.find("\"ok\":true") == std::string::npos) std::fprintf(stderr, "save failed: %s\n", text.c_str());
    answered_after_ms = ms_between(started, Clock::now());
  }
};

using Issue = std::function<void(Run&)>;

gboolean tick(gpointer data) {
  auto* run = static_cast<Run*>(data);
  const auto now = Clock::now();
  run->largest_gap_ms = std::max(run->largest_gap_ms, ms_between(run->last_tick, now));
  run->last_tick = now;
  if (run->answered_after_ms < 0) return G_SOURCE_CONTINUE;
  g_main_loop_quit(run->loop);
  return G_SOURCE_REMOVE;
}

// Issues the save from the loop with the timer going; returns once it is answered.
Run measure(const Issue& issue) {
  Run run;
  std::pair<Run*, const Issue*> start{&run, &issue};
  g_timeout_add(1, tick, &run);
  g_timeout_add_once(
      50,
      [](gpointer data) {
        auto [run, issue] = *static_cast<std::pair<Run*, const Issue*>*>(data);
        run->started = run->last_tick = Clock::now();
        run->largest_gap_ms = 0;
        (*issue)(*run);
      },
      &start);
  g_main_loop_run(run.loop);
  g_main_loop_unref(run.loop);
  return run;
}

// As the bridge does: the page's message read into a buffer of its own.
notepad::CommandQueue::Job prepare_save(Run& run, const std::string& message, const std::filesystem::path& folder) {
  const auto started = Clock::now();
  auto text = std::make_shared<const std::string>(message);
  auto job = notepad::message_job(*text, text, folder);
  run.reading_ms = ms_between(started, Clock::now());
  return job;
}

void print(const char* way, const Run& run) {
  std::printf("%-22s main loop blocked at most %7.1f ms (taking the message %7.1f ms); answered after %7.1f ms\n",
              way, run.largest_gap_ms, run.reading_ms, run.answered_after_ms);
}

// `text` as the body of a JSON string: what JSON.stringify does to the
// characters these records hold.
std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 5 / 4);
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The backup's data as the page writes it: the notes as JSON, repeated to
// `bytes`, escaped once more as the message's string.
std::string notes_data(std::size_t bytes) {
  const std::string note = escaped(
      R"({"id":"m4k2x9","name":"","title":"周三的记事","content":"<div style=\"font-size: 18px; color: rgb(229, 57, 53);\">青禾记事：今天要做的事</div><div>买菜、<b>交电费</b>、给\"老王\"回电话</div><br><ul><li>第一项</li><li>第二项 note</li></ul>","updated":1734300000000,"category":"生活","trashed":false,"trashedAt":null,"pinned":false},)");
  std::string data = "[";
  while (data.size() < bytes) data += note;
  data.back() = ']';
  return data;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [MEGABYTES] [RUNS] [plain|notes]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const std::size_t megabytes = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 40;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 3;
  const std::string kind = argc > 4 ? argv[4] : "plain";
  if (kind != "plain" && kind != "notes") {
    std::fprintf(stderr, "KIND is plain or notes, not %s\n", kind.c_str());
    return 2;
  }
  const std::string data = kind == "plain" ? std::string(megabytes << 20, 'n') : notes_data(megabytes << 20);
  const std::string message =
      R"({"id":1,"name":"save_to_downloads","args":{"name":"backup-write-bench.json","data":")" + data + "\"}}";
  notepad::linux_shell::MainLoopQueue queue;
  std::printf("saving %zu MB (%s) into %s\n", megabytes, kind.c_str(), folder.c_str());
  for (int i = 0; i < runs; ++i) {
    print("on the loop's thread:", measure([&](Run& run) { run.answer(prepare_save(run, message, folder)()); }));
    print("through the queue:", measure([&](Run& run) {
            queue.enqueue(prepare_save(run, message, folder), [&run](const std::string& answer) { run.answer(answer); });
          }));
  }
  std::filesystem::remove(folder / "backup-write-bench.json");
  return 0;
}
