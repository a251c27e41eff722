/*
 * Checks the action chosen for each numeric kind of failed process: kind 0 ends the app, 1 and 2
 * reload the page, and the other listed kinds are only logged.
 */
#include "core/failed_processes.h"

#include <gtest/gtest.h>

namespace notepad {
namespace {

TEST(FailedProcesses, EachKindTakesItsRoad) {
  using enum FailedProcessAction;
  // Kinds are plain integers so that values outside the known range, 10 and -1, can be tried; they
  // must fall to log rather than end or reload anything.
  const struct {
    int kind;
    const char* process;
    FailedProcessAction action;
  } cases[] = {
      {0, "browser process exited", end_app},
      {1, "page's render process exited", reload_page},
      {2, "page's render process unresponsive", flush_then_reload},
      {3, "a subframe's render process exited", log},
      {4, "utility process exited", log},
      {5, "sandbox helper process exited", log},
      {6, "GPU process exited", log},
      {7, "plugin process exited", log},
      {8, "plugin broker process exited", log},
      {9, "unknown process exited", log},
      {10, "a kind a later runtime adds", log},
      {-1, "a kind that could not be read", log},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(failed_process_action(c.kind), c.action) << c.kind << ": " << c.process;
  }
}

}  // namespace
}  // namespace notepad
