#include "command_queue.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace notepad {

struct CommandQueue::Shared {
  explicit Shared(Wake wake) : wake(std::move(wake)) {}

  std::mutex mutex;
  std::condition_variable queued;   // a job arrived, or the end began
  std::condition_variable stopped;  // the worker is done
  Wake wake;                        // guarded by mutex; empty once the end began
  std::deque<Job> jobs;             // guarded by mutex
  std::deque<MessageOutcome> replies;  // guarded by mutex
  bool stopping = false;            // guarded by mutex
  bool worker_done = false;         // guarded by mutex
};

CommandQueue::CommandQueue(Wake wake, std::chrono::milliseconds shutdown_deadline)
    : shared_(std::make_shared<Shared>(std::move(wake))),
      shutdown_deadline_(shutdown_deadline),
      worker_([shared = shared_] { work(shared); }) {}

CommandQueue::~CommandQueue() {
  bool done;
  std::deque<Job> dropped;  // destroyed here, on the owner's thread
  {
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;
    // The answers are delivered below: the owner may be gone by the time a
    // late worker finishes.
    shared_->wake = nullptr;
    shared_->queued.notify_one();
    done = shared_->stopped.wait_for(lock, shutdown_deadline_, [this] { return shared_->worker_done; });
    if (!done) dropped.swap(shared_->jobs);
  }
  if (done) {
    worker_.join();
  } else {
    worker_.detach();
  }
  deliver_answers();
}

void CommandQueue::enqueue(Job job, Answer answer) {
  waiting_.push_back(std::move(answer));
  {
    std::lock_guard lock(shared_->mutex);
    shared_->jobs.push_back(std::move(job));
  }
  shared_->queued.notify_one();
}

// One at a time, each reply paired with its answer before that answer runs,
// so that a delivery from inside an answer takes the next pair. While more
// wait, the owner is woken again first: an answer that holds the thread in a
// loop of its own (a modal dialog) holds up none of the answers behind it.
void CommandQueue::deliver_answers() {
  for (;;) {
    MessageOutcome reply;
    {
      std::lock_guard lock(shared_->mutex);
      if (shared_->replies.empty()) return;
      reply = std::move(shared_->replies.front());
      shared_->replies.pop_front();
      if (!shared_->replies.empty() && shared_->wake) shared_->wake();
    }
    Answer answer = std::move(waiting_.front());
    waiting_.pop_front();
    answer(std::move(reply));
  }
}

void CommandQueue::work(const std::shared_ptr<Shared>& shared) {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(shared->mutex);
      shared->queued.wait(lock, [&] { return shared->stopping || !shared->jobs.empty(); });
      if (shared->jobs.empty()) {
        shared->worker_done = true;
        shared->stopped.notify_one();
        return;
      }
      job = std::move(shared->jobs.front());
      shared->jobs.pop_front();
    }
    MessageOutcome reply = job();
    std::lock_guard lock(shared->mutex);
    const bool first = shared->replies.empty();
    shared->replies.push_back(std::move(reply));
    // Under the lock, so that the owner's end cannot drop the wake-up
    // between the check and the call.
    if (first && shared->wake) shared->wake();
  }
}

}  // namespace notepad
