// Runs the page's commands one at a time, in the order they arrived, on a
// worker thread of their own: writing and syncing a backup of tens of
// megabytes must not hold up the shell's thread, which also carries the
// window's input. One thread, not a pool: a later write must never overtake
// an earlier one, and a read must see every write issued before it.
//
// The answers stay on the shell's thread (the "owner": the one that made the
// queue). The worker only hands back the answer texts (core/bridge_messages.h);
// the owner pairs them with the waiting answers in the same order, so the web
// view's objects never leave its thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace notepad {

class CommandQueue {
 public:
  // Runs on the worker thread; owns everything it reads. Gives the text that
  // answers the page.
  using Job = std::function<std::string()>;
  // Runs on the owner's thread with the job's text.
  using Answer = std::function<void(std::string)>;
  // Called on the worker thread when texts are waiting and none were
  // before; the shell then calls deliver_answers() from its own thread
  // (GTK: an idle source; Win32: PostMessage).
  using Wake = std::function<void()>;

  explicit CommandQueue(Wake wake);
  // Runs every command still queued to its end, so that a backup write the
  // page issued reaches the disk before the process exits, then answers them
  // here: every command is answered exactly once.
  ~CommandQueue();
  CommandQueue(const CommandQueue&) = delete;
  CommandQueue& operator=(const CommandQueue&) = delete;

  // Owner's thread only. Returns at once, whatever the worker is doing.
  void enqueue(Job job, Answer answer);
  // Owner's thread only: answers the finished commands, in order.
  void deliver_answers();

 private:
  void work();
  void finished(std::string reply);

  Wake wake_;
  std::deque<Answer> waiting_;  // owner's thread only
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<Job> jobs_;        // guarded by mutex_
  std::deque<std::string> replies_;  // guarded by mutex_
  bool stopping_ = false;       // guarded by mutex_
  std::thread worker_;          // last: starts once the rest is ready
};

}  // namespace notepad
