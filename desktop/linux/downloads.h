// Files the page downloads (an <a download> of a blob) go to the Downloads
// folder under a name that does not exist yet, as browsers do.
#pragma once

#include <webkit2/webkit2.h>

namespace notepad::linux_shell {

void watch_downloads(WebKitWebContext* context);

}  // namespace notepad::linux_shell
