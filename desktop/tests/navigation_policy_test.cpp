/*
 * Checks what becomes of each address the page tries to open: load it in the window, download it,
 * hand it to the system or ignore it. The decision rests on the address, on whether a new window
 * was asked for and on whether the user acted. The tables run once for each shell's origin, since
 * both must follow the same rules. is_page_address is tested with them, as it decides which
 * documents count as the page.
 */
#include "core/navigation_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "core/app_identity.h"

namespace notepad {
namespace {

// The tables write ORIGIN for each shell's origin in turn.
std::string with_origin(std::string url, std::string_view origin) {
  // Replaces the first ORIGIN only, 6 being the length of that word; a pattern without it comes
  // back unchanged. In "blob:ORIGIN/5f1c" the word is found at 5, so the prefix and the path stay.
  if (const auto at = url.find("ORIGIN"); at != std::string::npos) url.replace(at, 6, origin);
  return url;
}

struct Case {
  const char* url;
  bool new_window;
  bool user_gesture;
  Navigation expected;
};

TEST(NavigationPolicy, KeepsThePageInTheWindowAndSendsLinksOutside) {
  using enum Navigation;
  const Case cases[] = {
      {"ORIGIN/index.html", false, false, load},
      {"ORIGIN/index.html#note", false, true, load},
      {"about:blank", false, false, load},
      {"ORIGIN/index.html", true, true, ignore},  // no second window of the page
      {"blob:ORIGIN/5f1c", false, true, download},
      {"blob:ORIGIN/5f1c", false, false, download},  // the host's export runs the page's save
      {"blob:ORIGIN/5f1c", true, true, download},
      {"blob:https://example.org/5f1c", false, true, ignore},  // made by no page of ours
      {"blob:null/5f1c", false, false, ignore},
      {"blob:ORIGIN.example/5f1c", false, false, ignore},
      {"data:text/plain,hello", false, true, download},  // a link the user followed
      {"data:text/plain,owned", false, false, ignore},   // a refresh or a frame in a note
      {"data:text/plain,owned", true, false, ignore},
      {"https://example.org/", false, true, open_outside},
      {"https://example.org/", true, true, open_outside},
      {"http://example.org/", false, true, open_outside},
      {"mailto:someone@example.org", false, true, open_outside},
      {"https://example.org/", false, false, ignore},  // the page was not asked to leave by the user
      {"file:///etc/passwd", false, true, ignore},
      {"javascript:alert(1)", false, true, ignore},
      {"ms-settings:privacy", false, true, ignore},
      {"app://localhost.example/index.html", false, true, ignore},
      {"https://app.localhost.example/index.html", false, true, open_outside},
      {"", false, false, ignore},
  };
  for (const std::string_view origin : {kPageOrigin, kWindowsPageOrigin}) {
    for (const Case& c : cases) {
      const std::string url = with_origin(c.url, origin);
      SCOPED_TRACE(std::string(origin) + " " + url);
      EXPECT_EQ(decide_navigation(origin, {url, c.new_window, c.user_gesture}), c.expected);
    }
  }
}

// The bridge takes messages only from documents these name.
TEST(NavigationPolicy, PageAddressesAreTheOriginFollowedByAPath) {
  // The origin must stand at the very start and be followed by a slash. A bare prefix test would
  // also accept "ORIGIN.example/index.html", which belongs to another host.
  const std::pair<const char*, bool> cases[] = {
      {"ORIGIN/index.html", true},   {"ORIGIN/", true},
      {"ORIGIN", false},             {"ORIGIN.example/index.html", false},
      {"ORIGINx/index.html", false}, {"blob:ORIGIN/5f1c", false},
      {"about:blank", false},        {"data:text/html,ORIGIN/", false},
      {"", false},
  };
  for (const std::string_view origin : {kPageOrigin, kWindowsPageOrigin}) {
    for (const auto& [pattern, expected] : cases) {
      const std::string url = with_origin(pattern, origin);
      SCOPED_TRACE(url);
      EXPECT_EQ(is_page_address(origin, url), expected);
    }
  }
}

// Each shell treats only its own origin as the page. The other's address gets the ordinary rules,
// so even with a user gesture kPageUrl is ignored while kWindowsPageUrl is opened outside.
TEST(NavigationPolicy, OneShellsOriginIsOutsideForTheOther) {
  EXPECT_EQ(decide_navigation(kWindowsPageOrigin, {kPageUrl, false, true}), Navigation::ignore);
  EXPECT_EQ(decide_navigation(kPageOrigin, {kWindowsPageUrl, false, true}), Navigation::open_outside);
  EXPECT_EQ(decide_navigation(kWindowsPageOrigin, {kWindowsPageUrl, true, true}), Navigation::ignore)
      << "the page's own origin never goes to the system browser";
}

}  // namespace
}  // namespace notepad
