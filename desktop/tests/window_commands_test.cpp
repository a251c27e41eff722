#include "core/window_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "core/bridge_messages.h"
#include "core/command_queue.h"
#include "core/command_table.h"
#include "core/json.h"
#include "temp_dir.h"

namespace notepad {
namespace {

using namespace std::chrono_literals;

// The answer's id, ok and value, or the text itself when it is not an answer.
std::string summary(const std::string& answer) {
  const auto parsed = json::parse(answer);
  if (!parsed || !parsed->contains("id") || !parsed->contains("value")) return answer;
  return parsed->at("id").dump() + (parsed->at("ok") == true ? " ok " : " error ") +
         parsed->at("value").get<std::string>();
}

TEST(WindowCommands, TheirCallsComeBackCheckedForTheShellAndRunNothingOnTheWorker) {
  TempDir downloads;
  for (const char* name : {"choose_backup_folder", "reset_backup_folder", "backup_folder", "dropped_files"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(window_command_keys(name), nullptr);
    const std::string message = std::string(R"({"id":12,"name":")") + name + R"(","args":{"unused":"x"}})";
    const MessageOutcome outcome = handle_message(message, downloads.path());
    const auto* call = std::get_if<WindowCall>(&outcome);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->id, "12");
    EXPECT_EQ(call->name, name);
    EXPECT_TRUE(call->args.empty());
  }
  for (const char* name : {"save_to_downloads", "load_from_downloads", "choose_backup_folderx", ""}) {
    EXPECT_EQ(window_command_keys(name), nullptr) << name;
  }
  EXPECT_EQ(downloads.entries(), 0u);
}

// The shell's side: an answer text goes out at once; a window call goes to
// its handler, whose answer carries the call's id whenever it comes.
TEST(WindowCommands, TheShellPostsTextsAtOnceAndAWindowCallsAnswerWhenItComes) {
  std::vector<std::string> posted;
  const auto post = [&posted](const std::string& answer) { posted.push_back(summary(answer)); };
  WindowRespond later;
  std::vector<std::string> handler_args;
  const WindowHandlers handlers{{"backup_folder", [&](const std::vector<std::string>& args, WindowRespond respond) {
                                   handler_args = args;
                                   later = std::move(respond);
                                 }}};
  deliver_outcome(WindowCall{"4", "backup_folder", {"a", "b"}}, handlers, post);
  deliver_outcome(answer_text("5", Reply::success("saved")), handlers, post);
  deliver_outcome(WindowCall{"6", "reset_backup_folder", {}}, handlers, post);
  EXPECT_EQ(handler_args, (std::vector<std::string>{"a", "b"}));
  ASSERT_TRUE(later);
  later(Reply::failure("已取消"));
  EXPECT_EQ(posted, (std::vector<std::string>{"5 ok saved", "6 error " + command_not_found_text("reset_backup_folder"),
                                              "4 error 已取消"}));
}

// Through the queue as a shell runs it: a window call whose dialog stays
// open holds up none of the answers behind it, also when the dialog runs a
// loop of its own that delivers answers from inside the handler.
class WindowCallsInTheQueue : public ::testing::Test {
 protected:
  void enqueue(const std::string& text) {
    const auto message = std::make_shared<const std::string>(text);
    queue.enqueue(message_job(*message, message, downloads.path()),
                  [this](MessageOutcome outcome) {
                    deliver_outcome(std::move(outcome), handlers,
                                    [this](const std::string& answer) { posted.push_back(summary(answer)); });
                  });
  }

  // Returns once the worker has run everything queued before, so that the
  // owner finds all their replies waiting at once.
  void wait_for_worker() {
    std::promise<void> ran;
    queue.enqueue([&ran]() -> MessageOutcome {
      ran.set_value();
      return std::string();
    }, [](MessageOutcome) {});
    ran.get_future().wait();
  }

  // Delivers as a main loop would, until `count` answers have gone out.
  void deliver_until(std::size_t count) {
    while (posted.size() < count) {
      std::unique_lock lock(mutex);
      // Not a speed goal: only keeps a lost wake-up from hanging the run.
      ASSERT_TRUE(woken.wait_for(lock, 30s, [this] { return wakes > 0; })) << "no wake-up";
      --wakes;
      lock.unlock();
      queue.deliver_answers();
    }
  }

  TempDir downloads;
  WindowHandlers handlers;
  std::vector<std::string> posted;
  std::mutex mutex;
  std::condition_variable woken;
  int wakes = 0;
  CommandQueue queue{[this] {
    {
      std::lock_guard lock(mutex);
      ++wakes;
    }
    woken.notify_one();
  }};
};

TEST_F(WindowCallsInTheQueue, ADialogLeftOpenHoldsUpNoAnswerBehindIt) {
  WindowRespond open_dialog;
  handlers["choose_backup_folder"] = [&](const std::vector<std::string>&, WindowRespond respond) {
    open_dialog = std::move(respond);
  };
  enqueue(R"({"id":1,"name":"choose_backup_folder"})");
  enqueue(R"({"id":2,"name":"save_to_downloads","args":{"data":"[]","name":"a.json"}})");
  enqueue(R"({"id":3,"name":"load_from_downloads","args":{"name":"a.json"}})");
  deliver_until(2);
  EXPECT_EQ(posted, (std::vector<std::string>{"2 ok " + (downloads.path() / "a.json").string(), "3 ok []"}));
  ASSERT_TRUE(open_dialog);
  open_dialog(Reply::success("/chosen"));
  EXPECT_EQ(posted.back(), "1 ok /chosen");
}

TEST_F(WindowCallsInTheQueue, ADialogsOwnLoopDeliversTheAnswersBehindItInOrder) {
  handlers["choose_backup_folder"] = [&](const std::vector<std::string>&, WindowRespond respond) {
    deliver_until(3);  // the modal dialog's loop, while the user looks at it
    respond(Reply::success("/chosen"));
  };
  enqueue(R"({"id":1,"name":"choose_backup_folder"})");
  for (const char* id : {"2", "3", "4"}) enqueue(std::string(R"({"id":)") + id + R"(,"name":"no_such_command"})");
  wait_for_worker();
  deliver_until(4);
  const std::string unknown = " error " + command_not_found_text("no_such_command");
  EXPECT_EQ(posted, (std::vector<std::string>{"2" + unknown, "3" + unknown, "4" + unknown, "1 ok /chosen"}));
}

}  // namespace
}  // namespace notepad
