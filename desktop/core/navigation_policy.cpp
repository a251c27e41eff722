#include "navigation_policy.h"

#include <string>

namespace notepad {
namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool is_own_page(std::string_view url, std::string_view page_origin) {
  return starts_with(url, std::string(page_origin) + "/") || starts_with(url, "about:");
}

// Web sites and mail only: anything else handed to the system could start a
// program or open a local file.
bool is_outside_link(std::string_view url) {
  return starts_with(url, "http://") || starts_with(url, "https://") || starts_with(url, "mailto:");
}

}  // namespace

Navigation decide_navigation(std::string_view page_origin, const NavigationRequest& request) {
  if (!request.new_window && is_own_page(request.url, page_origin)) return Navigation::load;
  if (starts_with(request.url, "blob:") || starts_with(request.url, "data:")) return Navigation::download;
  if (is_outside_link(request.url) && !is_own_page(request.url, page_origin) && request.user_gesture) {
    return Navigation::open_outside;
  }
  return Navigation::ignore;
}

}  // namespace notepad
