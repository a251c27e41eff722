// Fallback single-instance guard for sessions without a bus: an advisory
// lock on a file in the application's data folder, held while running.
#pragma once

#include <optional>

namespace notepad::linux_shell {

// The descriptor holding the lock (-1 when no lock file can be made, which
// does not stop the start), or nothing when another process holds the lock.
std::optional<int> take_instance_lock();

}  // namespace notepad::linux_shell
