#include "core/command_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/backup_commands.h"
#include "core/reply.h"
#include "temp_dir.h"

namespace notepad {
namespace {

using namespace std::chrono_literals;

using Command = std::function<Reply()>;

// The test's thread plays the shell's: it is woken by the queue and delivers
// the answers, as a main loop would.
class CommandQueueTest : public ::testing::Test {
 protected:
  void enqueue(Command command) {
    queue->enqueue([command]() -> MessageOutcome {
      const Reply reply = command();
      return (reply.ok ? "ok " : "error ") + reply.value;
    }, [this](MessageOutcome answer) {
      EXPECT_EQ(std::this_thread::get_id(), owner) << "answered off the owner's thread";
      answers.push_back(std::get<std::string>(std::move(answer)));
    });
  }

  // Delivers answers until `count` have arrived.
  void answer_until(std::size_t count) {
    while (answers.size() < count) {
      std::unique_lock lock(mutex);
      // Not a speed goal: only keeps a lost wake-up from hanging the run.
      ASSERT_TRUE(woken.wait_for(lock, 30s, [this] { return wake_pending; })) << "no wake-up";
      wake_pending = false;
      lock.unlock();
      queue->deliver_answers();
    }
  }

  Command held_until(std::shared_future<void> gate, std::string value) {
    return [gate, value] {
      gate.wait();
      return Reply::success(value);
    };
  }

  const std::thread::id owner = std::this_thread::get_id();
  std::mutex mutex;
  std::condition_variable woken;
  bool wake_pending = false;
  std::vector<std::string> answers;
  std::unique_ptr<CommandQueue> make_queue(std::chrono::milliseconds shutdown_deadline) {
    return std::make_unique<CommandQueue>([this] {
      {
        std::lock_guard lock(mutex);
        wake_pending = true;
      }
      woken.notify_one();
    }, shutdown_deadline);
  }

  std::unique_ptr<CommandQueue> queue = make_queue(kCommandShutdownDeadline);
};

std::vector<std::string> numbered(std::size_t count) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < count; ++i) out.push_back((i % 3 ? "ok " : "error ") + std::to_string(i));
  return out;
}

TEST_F(CommandQueueTest, RunsManyCommandsOneAtATimeInOrderOffTheOwnersThread) {
  constexpr std::size_t kCount = 2000;
  std::vector<std::size_t> ran;  // written by the worker only
  std::atomic<int> running = 0;
  std::atomic<bool> overlapped = false, on_owner = false;
  for (std::size_t i = 0; i < kCount; ++i) {
    enqueue([&, i] {
      if (running.fetch_add(1) != 0) overlapped = true;
      if (std::this_thread::get_id() == owner) on_owner = true;
      ran.push_back(i);
      running.fetch_sub(1);
      return i % 3 ? Reply::success(std::to_string(i)) : Reply::failure(std::to_string(i));
    });
  }
  answer_until(kCount);
  EXPECT_EQ(answers, numbered(kCount));
  queue.reset();
  ASSERT_EQ(ran.size(), kCount);
  for (std::size_t i = 0; i < kCount; ++i) ASSERT_EQ(ran[i], i);
  EXPECT_FALSE(overlapped);
  EXPECT_FALSE(on_owner);
}

TEST_F(CommandQueueTest, ASlowCommandHoldsUpNeitherEnqueueingNorTheOrderBehindIt) {
  std::promise<void> gate;
  enqueue(held_until(gate.get_future().share(), "slow"));
  for (const char* value : {"a", "b", "c"}) enqueue([value] { return Reply::success(value); });
  queue->deliver_answers();
  EXPECT_TRUE(answers.empty()) << "nothing behind the held command may finish first";
  gate.set_value();
  answer_until(4);
  EXPECT_EQ(answers, (std::vector<std::string>{"ok slow", "ok a", "ok b", "ok c"}));
}

std::string data_file(int round) { return std::string(100'000, 'x').append(std::to_string(round)); }
std::string categories_file(int round) { return std::string("[").append(std::to_string(round)).append("]"); }

// The page writes the data file and then the categories file back to back,
// and reads at start-up before it writes.
TEST_F(CommandQueueTest, AReadSeesTheWritesIssuedBeforeItAndNoWriteOvertakesAnother) {
  TempDir downloads;
  const DownloadsFolder folder = downloads.path();
  const auto save = [&](std::string data, std::string name) {
    enqueue([=] { return Reply{save_to_downloads(data, name, folder).ok, data}; });
  };
  const auto load = [&](std::string name) { enqueue([=] { return load_from_downloads(name, folder); }); };
  // The system's own wording of a missing file.
  std::vector<std::string> expected = {"error " + load_from_downloads("notepad_data.json", folder).value};
  load("notepad_data.json");
  for (int round = 1; round <= 5; ++round) {
    save(data_file(round), "notepad_data.json");
    save(categories_file(round), "notepad_categories.json");
    load("notepad_categories.json");
    for (const std::string& answer : {data_file(round), categories_file(round), categories_file(round)}) {
      expected.push_back("ok " + answer);
    }
  }
  answer_until(expected.size());
  EXPECT_TRUE(answers == expected);  // not EXPECT_EQ: no 500 KB diff on failure
  EXPECT_EQ(downloads.read("notepad_data.json"), data_file(5));
}

// At exit the page may still have writes queued behind a slow one: they
// reach the disk and are answered before the queue is gone.
TEST_F(CommandQueueTest, ShuttingDownCompletesAndAnswersEveryQueuedCommand) {
  TempDir downloads;
  const DownloadsFolder folder = downloads.path();
  std::promise<void> gate;
  enqueue(held_until(gate.get_future().share(), "slow"));
  std::vector<std::string> expected = {"ok slow"};
  for (int i = 1; i <= 20; ++i) {
    const std::string data = "version " + std::to_string(i);
    enqueue([=] { return Reply{save_to_downloads(data, "notepad_data.json", folder).ok, data}; });
    expected.push_back("ok " + data);
  }
  std::thread release([&] {
    std::this_thread::sleep_for(50ms);  // lets the shutdown begin with all of them queued
    gate.set_value();
  });
  queue.reset();
  release.join();
  EXPECT_EQ(answers, expected);
  EXPECT_EQ(downloads.read("notepad_data.json"), "version 20");
  EXPECT_EQ(downloads.entries(), 1u);  // no temporary left behind
}

// A command the system never finishes (a read that a file system holds up)
// must not keep the app from exiting: the queue's end gives up on it at the
// deadline, having answered what finished, and drops what waited behind it.
TEST_F(CommandQueueTest, ShuttingDownGivesUpAtTheDeadlineOnACommandThatDoesNotEnd) {
  queue = make_queue(50ms);
  std::promise<void> gate;
  std::atomic<bool> ran_behind = false;
  enqueue([] { return Reply::success("first"); });
  enqueue(held_until(gate.get_future().share(), "held"));
  enqueue([&] {
    ran_behind = true;
    return Reply::success("behind");
  });
  answer_until(1);
  // Not a speed goal: frees the held command should the end wait for it.
  std::promise<void> ended;
  std::atomic<bool> freed_by_watchdog = false;
  std::thread watchdog([&, ended = ended.get_future()] {
    if (ended.wait_for(30s) == std::future_status::ready) return;
    freed_by_watchdog = true;
    gate.set_value();
  });
  queue.reset();
  ended.set_value();
  watchdog.join();
  EXPECT_FALSE(freed_by_watchdog) << "the end waited for the held command";
  if (!freed_by_watchdog) gate.set_value();  // the worker left behind finishes, touching nothing here
  EXPECT_EQ(answers, std::vector<std::string>{"ok first"});
  EXPECT_FALSE(ran_behind);
}

}  // namespace
}  // namespace notepad
