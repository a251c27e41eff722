// The core's command queue (core/command_queue.h) answering on the GLib main
// loop: the worker's wake-up becomes an idle source there.
#pragma once

#include <glib.h>

#include <optional>

#include "core/command_queue.h"

namespace notepad::linux_shell {

class MainLoopQueue {
 public:
  MainLoopQueue();
  // Once the main loop has stopped: completes and answers the commands still
  // queued (up to the queue's shutdown deadline), and drops the wake-up that
  // can no longer run.
  ~MainLoopQueue();
  MainLoopQueue(const MainLoopQueue&) = delete;
  MainLoopQueue& operator=(const MainLoopQueue&) = delete;

  // From the main loop's thread.
  void enqueue(CommandQueue::Job job, CommandQueue::Answer answer);

 private:
  static gboolean deliver(gpointer self);

  std::optional<CommandQueue> queue_;
};

}  // namespace notepad::linux_shell
