#include "navigation_policy.h"

namespace notepad {
namespace {

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool is_own_page(std::string_view url, std::string_view page_origin) {
  return is_page_address(page_origin, url) || starts_with(url, "about:");
}

// Web sites and mail only: anything else handed to the system could start a
// program or open a local file.
bool is_outside_link(std::string_view url) {
  return starts_with(url, "http://") || starts_with(url, "https://") || starts_with(url, "mailto:");
}

// A blob: address carries the origin that made it. One kept in a note names
// nothing once the page that made it has gone, and markup cannot make one.
bool is_page_download(std::string_view url, std::string_view page_origin, bool user_gesture) {
  constexpr std::string_view kBlob = "blob:";
  if (starts_with(url, kBlob)) return is_page_address(page_origin, url.substr(kBlob.size()));
  return starts_with(url, "data:") && user_gesture;
}

}  // namespace

bool is_page_address(std::string_view page_origin, std::string_view url) {
  return url.size() > page_origin.size() && starts_with(url, page_origin) && url[page_origin.size()] == '/';
}

Navigation decide_navigation(std::string_view page_origin, const NavigationRequest& request) {
  if (!request.new_window && is_own_page(request.url, page_origin)) return Navigation::load;
  if (is_page_download(request.url, page_origin, request.user_gesture)) return Navigation::download;
  if (is_outside_link(request.url) && !is_own_page(request.url, page_origin) && request.user_gesture) {
    return Navigation::open_outside;
  }
  return Navigation::ignore;
}

}  // namespace notepad
