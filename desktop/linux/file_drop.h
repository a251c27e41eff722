// Files dropped onto the window from another program. WebKitGTK hands the
// page neither their contents nor their addresses, so the shell notes the
// addresses of such a drag itself and reads the files when the page, on
// its drop, asks for them (the window command "dropped_files").
#pragma once

#include <webkit2/webkit2.h>

#include "core/reply.h"

namespace notepad::linux_shell {

struct FileDrop;

FileDrop* watch_file_drops(WebKitWebView* view);
// The last drag's local files as [{name, type, data (base64)}]; each drag
// is read once. A file that is no regular file, cannot be read or is larger
// than the page imports is left out.
Reply read_dropped_files(FileDrop* drop);
// Once the main loop has stopped: the view, and its handler, go with the window.
void free_file_drop(FileDrop* drop);

}  // namespace notepad::linux_shell
