// The application's fixed identity and window configuration.
#pragma once

#include <string_view>

namespace notepad {

inline constexpr std::string_view kProductName = "青禾记事";
inline constexpr std::string_view kVersion = "1.0.0";
// Names the per-user data and cache folders: must never change, or the notes
// kept in the web view's local storage are no longer found.
inline constexpr std::string_view kAppId = "com.quorin.notepad";
inline constexpr std::string_view kCompanyName = "quorin";
inline constexpr std::string_view kPackageName = "notepad-desktop";

inline constexpr int kWindowWidth = 1100;
inline constexpr int kWindowHeight = 740;
inline constexpr int kWindowMinWidth = 360;
inline constexpr int kWindowMinHeight = 640;

// The page's origin owns its local storage, so it stays the same in every run.
// WebKitGTK serves it under a scheme of the app's own; on Windows the shell
// answers every request for a host name of the reserved .localhost domain
// itself (a request it left unanswered would go on to this machine).
inline constexpr std::string_view kPageScheme = "app";
inline constexpr std::string_view kPageOrigin = "app://localhost";
inline constexpr std::string_view kPageUrl = "app://localhost/index.html";
inline constexpr std::string_view kWindowsPageOrigin = "https://app.localhost";
inline constexpr std::string_view kWindowsPageUrl = "https://app.localhost/index.html";

inline constexpr int kExitFailure = 101;
inline constexpr std::string_view kContextFailedText = "error while building the application context";
inline constexpr std::string_view kRunFailedText = "error while running the application";

}  // namespace notepad
