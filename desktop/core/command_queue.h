// Runs the page's commands one at a time, in the order they arrived, on a
// worker thread of their own: writing and syncing a backup of tens of
// megabytes must not hold up the shell's thread, which also carries the
// window's input. One thread, not a pool: a later write must never overtake
// an earlier one, and a read must see every write issued before it.
//
// The answers stay on the shell's thread (the "owner": the one that made the
// queue). The worker only hands back what it made of each message, an answer
// text or a window call (core/bridge_messages.h); the owner pairs them with
// the waiting answers in the same order, so the web view's objects never
// leave its thread.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "window_commands.h"

namespace notepad {

// How long the queue's end waits for the commands still queued: the app's
// exit waits on it, and a command the system holds up (a file system that
// does not answer) must not keep the process alive for good.
inline constexpr std::chrono::milliseconds kCommandShutdownDeadline{5'000};

class CommandQueue {
 public:
  // Runs on the worker thread; owns everything it reads. Gives the text that
  // answers the page, or the window call the owner carries out.
  using Job = std::function<MessageOutcome()>;
  // Runs on the owner's thread with what the job gave.
  using Answer = std::function<void(MessageOutcome)>;
  // Called on the worker thread when texts are waiting and none were
  // before, and on the owner's from deliver_answers(); the shell then calls
  // deliver_answers() from its own thread (GTK: an idle source; Win32:
  // PostMessage). Never called once the queue's end has begun.
  using Wake = std::function<void()>;

  explicit CommandQueue(Wake wake, std::chrono::milliseconds shutdown_deadline = kCommandShutdownDeadline);
  // Runs every command still queued to its end, so that a backup write the
  // page issued reaches the disk before the process exits, then answers them
  // here. If they have not finished by the shutdown deadline, the queue ends
  // anyway: the commands finished are answered, the rest are dropped, and
  // the worker is left to its command holding nothing of the queue's owner.
  ~CommandQueue();
  CommandQueue(const CommandQueue&) = delete;
  CommandQueue& operator=(const CommandQueue&) = delete;

  // Owner's thread only. Returns at once, whatever the worker is doing.
  void enqueue(Job job, Answer answer);
  // Owner's thread only: answers the finished commands, in order. An answer
  // may deliver again from inside (a window call's modal dialog runs a loop
  // of its own): the inner call goes on where the outer one is. May wake the
  // owner more than once for one batch.
  void deliver_answers();

 private:
  // What the worker shares with the owner, kept alive by both.
  struct Shared;
  static void work(const std::shared_ptr<Shared>& shared);

  std::deque<Answer> waiting_;  // owner's thread only
  std::shared_ptr<Shared> shared_;
  std::chrono::milliseconds shutdown_deadline_;
  std::thread worker_;          // last: starts once the rest is ready
};

}  // namespace notepad
