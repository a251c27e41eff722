// Closing the window without losing the last edit, the same for every
// platform's shell. The shell reports what happened and carries out the
// returned steps in order; it owns the window, the web view and the timers.
//
// The page stores everything when asked to flush, and answers once its
// backup writes have been answered. Keys typed just before the close may
// still be queued in the web view behind the request (WebKit hands them to
// the page one at a time, each after the previous one was handled), so a
// flush during which keys reached the page is followed by another one.
#pragma once

#include <chrono>
#include <vector>

namespace notepad {

// A page that never answers does not keep the app alive longer than this.
inline constexpr std::chrono::milliseconds kCloseDeadline{10'000};
// A web view that never shows its storage written (it commits in the
// background, in a process that ends with ours) does not keep the app alive
// longer than this once its page is gone.
inline constexpr std::chrono::milliseconds kStorageWriteDeadline{5'000};

// The first flush is asked while the window is still shown: a shell may
// send the page a key behind the typed ones (page_flush.h), and a hidden
// window takes no keys.
enum class CloseStep {
  end_dialogs,        // an open alert/confirm/prompt answers as cancelled, later ones at once
  start_deadline,     // call deadline_passed() after kCloseDeadline
  flush_page,         // ask the page to store everything; call page_flushed() with its answer
  hide_window,        // the page becomes hidden and starts its own saves
  destroy_window,     // ends the page, which makes the web view write its storage at once
  await_storage,      // call storage_written() once that is on disk, at the latest after kStorageWriteDeadline
  exit,               // end the application with status 0
};

enum class FlushAnswer {
  stored,         // everything is stored and no key reached the page meanwhile
  keys_arrived,   // stored, but keys reached the page while it flushed
  // The page offers no flush (its start-up has not finished, so nothing
  // typed can be pending) or the call failed: the saves the page ran on
  // being hidden are all there is, and waiting would not add to them.
  not_available,
};

class CloseSequence {
 public:
  using Steps = std::vector<CloseStep>;

  // The window's close button, SIGTERM/SIGINT, or the page closing itself.
  // A request while closing changes nothing: the close is under way and
  // bounded by the deadline.
  Steps close_requested();
  Steps page_flushed(FlushAnswer answer);
  Steps deadline_passed();
  Steps storage_written();

  bool closing() const { return stage_ != Stage::open; }

 private:
  enum class Stage { open, flushing, writing_storage, finished };
  Steps finish_page();

  Stage stage_ = Stage::open;
};

}  // namespace notepad
