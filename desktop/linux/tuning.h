// Start-up and memory levers of the web view. The defaults were picked with
// bench/host-startup.sh; the build can override them to measure alternatives.
#pragma once

#include <webkit2/webkit2.h>

#ifndef NP_HARDWARE_ACCELERATION
#define NP_HARDWARE_ACCELERATION WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER
#endif
#ifndef NP_CACHE_MODEL
#define NP_CACHE_MODEL WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER
#endif
// Create the web view and start loading before the window is made and
// shown, so the web processes start while GTK makes and maps the window.
#ifndef NP_EARLY_WEB_PROCESS
#define NP_EARLY_WEB_PROCESS 1
#endif

namespace notepad::linux_shell {

inline constexpr WebKitHardwareAccelerationPolicy kHardwareAcceleration = NP_HARDWARE_ACCELERATION;
inline constexpr WebKitCacheModel kCacheModel = NP_CACHE_MODEL;
inline constexpr bool kEarlyWebProcess = NP_EARLY_WEB_PROCESS;

}  // namespace notepad::linux_shell
