// The web context: persistent profile named after the application id, the
// page's custom scheme served from the embedded assets, and the sandbox.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace notepad::linux_shell {

WebKitWebContext* create_web_context();

// Where the web view keeps the page's stored data.
std::string profile_folder();

}  // namespace notepad::linux_shell
