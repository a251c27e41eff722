#include "failed_processes.h"

namespace notepad {

FailedProcessAction failed_process_action(int kind) {
  switch (kind) {
    case 0:  // browser process exited
      return FailedProcessAction::end_app;
    case 1:  // the main frame's render process exited
      return FailedProcessAction::reload_page;
    case 2:  // the main frame's render process is unresponsive
      return FailedProcessAction::flush_then_reload;
    default:
      return FailedProcessAction::log;
  }
}

}  // namespace notepad
