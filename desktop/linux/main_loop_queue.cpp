#include "main_loop_queue.h"

#include <utility>

namespace notepad::linux_shell {

// The page waits on these answers (its flush at close among them): they go
// with the other events rather than after everything else.
MainLoopQueue::MainLoopQueue() {
  queue_.emplace([this] { g_idle_add_full(G_PRIORITY_DEFAULT, deliver, this, nullptr); });
}

MainLoopQueue::~MainLoopQueue() {
  queue_.reset();
  while (g_idle_remove_by_data(this)) {
  }
}

void MainLoopQueue::enqueue(CommandQueue::Job job, CommandQueue::Answer answer) {
  queue_->enqueue(std::move(job), std::move(answer));
}

gboolean MainLoopQueue::deliver(gpointer self) {
  static_cast<MainLoopQueue*>(self)->queue_->deliver_answers();
  return G_SOURCE_REMOVE;
}

}  // namespace notepad::linux_shell
