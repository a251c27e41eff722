// What the window may load: only the page's own origin stays in the view;
// outside links the user follows open in the system browser.
#pragma once

#include <string_view>

namespace notepad {

enum class Navigation {
  load,          // stays in the view
  download,      // a blob: or data: address: the page saving a file
  open_outside,  // hand it to the system's browser or mail program
  ignore,
};

struct NavigationRequest {
  std::string_view url;
  bool new_window = false;    // window.open or a target=_blank link
  bool user_gesture = false;  // a click or key press started it
};

// `page_origin` is the shell's fixed origin, as "scheme://host" with no slash.
Navigation decide_navigation(std::string_view page_origin, const NavigationRequest& request);

}  // namespace notepad
