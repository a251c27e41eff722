#include "command_queue.h"

#include <utility>

namespace notepad {

CommandQueue::CommandQueue(Wake wake) : wake_(std::move(wake)), worker_([this] { work(); }) {}

CommandQueue::~CommandQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_one();
  worker_.join();
  deliver_answers();
}

void CommandQueue::enqueue(Job job, Answer answer) {
  waiting_.push_back(std::move(answer));
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  queued_.notify_one();
}

void CommandQueue::deliver_answers() {
  std::deque<std::string> replies;
  {
    std::lock_guard lock(mutex_);
    replies.swap(replies_);
  }
  for (std::string& reply : replies) {
    Answer answer = std::move(waiting_.front());
    waiting_.pop_front();
    answer(std::move(reply));
  }
}

void CommandQueue::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      queued_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    finished(job());
  }
}

void CommandQueue::finished(std::string reply) {
  bool first;
  {
    std::lock_guard lock(mutex_);
    first = replies_.empty();
    replies_.push_back(std::move(reply));
  }
  if (first) wake_();
}

}  // namespace notepad
