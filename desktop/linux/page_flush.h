// Asks the page to store everything before the app quits: its
// window.__notepad.flush() resolves once the pending edit is in local storage
// and both backup writes have been answered.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include "core/close_sequence.h"

namespace notepad::linux_shell {

// `answered` is called once, from the main loop.
void flush_page(WebKitWebView* view, std::function<void(FlushAnswer)> answered);

}  // namespace notepad::linux_shell
