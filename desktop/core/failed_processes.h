// What the shell does when one of the web view's processes fails. The kinds
// are the numbers WebView2 reports in its ProcessFailed event (0 to 9 so far;
// newer runtimes may add more).
#pragma once

#include <chrono>

namespace notepad {

// A hung page may still take a flush once its long task ends; past this it
// is reloaded from what it has stored.
inline constexpr std::chrono::milliseconds kHungPageDeadline{5'000};

enum class FailedProcessAction {
  // The page's process ended and the view shows an error page: what the page
  // stored as it went is all there is, so it is loaded again at once.
  reload_page,
  // The page's process hangs (reported again every few seconds while it
  // does): ask the page to flush, bounded by kHungPageDeadline, then reload.
  flush_then_reload,
  // The browser process ended and took the view with it: close the view, tell
  // the user and end the app.
  end_app,
  // A helper process (GPU, utility, sandbox helper, plugin, or one the runtime
  // cannot name) that the runtime starts again by itself, or a subframe's
  // renderer (the page has no frames): logged, the page goes on.
  log,
};

FailedProcessAction failed_process_action(int kind);

}  // namespace notepad
