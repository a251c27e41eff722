// What the window may load: only the page's own origin stays in the view;
// outside links the user follows open in the system browser, and only files
// the page itself saves become downloads.
#pragma once

#include <string_view>

namespace notepad {

enum class Navigation {
  load,          // stays in the view
  download,      // the page saving a file (see decide_navigation)
  open_outside,  // hand it to the system's browser or mail program
  ignore,
};

struct NavigationRequest {
  std::string_view url;
  bool new_window = false;    // window.open or a target=_blank link
  bool user_gesture = false;  // a click or key press started it
};

// `page_origin` is the shell's fixed origin, as "scheme://host" with no slash.
//
// Downloads: a blob: address of the page's origin, with or without a
// gesture (only the page's own script makes one; the host's export runs the
// page's save without a gesture), and a data: address only where the user
// followed it (any markup in a note can name one: a refresh, a link). Any
// other blob: or data: address is ignored.
Navigation decide_navigation(std::string_view page_origin, const NavigationRequest& request);

// Whether `url` is a document of the page's origin (not about:, not a blob).
bool is_page_address(std::string_view page_origin, std::string_view url);

}  // namespace notepad
