// The web context: persistent profile named after the application id, the
// page's custom scheme served from the embedded assets, and the sandbox.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace notepad::linux_shell {

// The sandbox needs unprivileged user namespaces and bubblewrap; where either
// is missing the web process could not start, so the app runs without it.
// A trial run of bubblewrap finds out; it is started first thing, to run
// beside GTK's set-up, and the process it returns (0: none could start) is
// awaited when the context is made.
GPid start_sandbox_check();

WebKitWebContext* create_web_context(GPid sandbox_check);

// Where the web view keeps the page's stored data.
std::string profile_folder();

}  // namespace notepad::linux_shell
