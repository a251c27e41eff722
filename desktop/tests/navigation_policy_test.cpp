#include "core/navigation_policy.h"

#include <gtest/gtest.h>

#include "core/app_identity.h"

namespace notepad {
namespace {

struct Case {
  const char* url;
  bool new_window;
  bool user_gesture;
  Navigation expected;
};

// The same rules for each shell's origin: ORIGIN stands for it.
TEST(NavigationPolicy, KeepsThePageInTheWindowAndSendsLinksOutside) {
  using enum Navigation;
  const Case cases[] = {
      {"ORIGIN/index.html", false, false, load},
      {"ORIGIN/index.html#note", false, true, load},
      {"about:blank", false, false, load},
      {"ORIGIN/index.html", true, true, ignore},  // no second window of the page
      {"blob:ORIGIN/5f1c", false, true, download},
      {"blob:ORIGIN/5f1c", true, true, download},
      {"data:text/plain,hello", false, false, download},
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
      std::string url = c.url;
      if (const auto at = url.find("ORIGIN"); at != std::string::npos) url.replace(at, 6, origin);
      SCOPED_TRACE(std::string(origin) + " " + url);
      EXPECT_EQ(decide_navigation(origin, {url, c.new_window, c.user_gesture}), c.expected);
    }
  }
}

TEST(NavigationPolicy, OneShellsOriginIsOutsideForTheOther) {
  EXPECT_EQ(decide_navigation(kWindowsPageOrigin, {kPageUrl, false, true}), Navigation::ignore);
  EXPECT_EQ(decide_navigation(kPageOrigin, {kWindowsPageUrl, false, true}), Navigation::open_outside);
  EXPECT_EQ(decide_navigation(kWindowsPageOrigin, {kWindowsPageUrl, true, true}), Navigation::ignore)
      << "the page's own origin never goes to the system browser";
}

}  // namespace
}  // namespace notepad
