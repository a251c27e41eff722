/*
 * Checks how a kept window placement is fitted to the monitors present at the next start. Each
 * case gives the kept placement, the screens and the expected result, and the loop runs them
 * through placement_to_restore with one minimum size. A position that no longer serves is dropped
 * while the size is still limited to a screen.
 */
#include "core/window_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace notepad {
namespace {

constexpr int kMinWidth = 360;
constexpr int kMinHeight = 640;

// A laptop's screen with a monitor to its right, panels taken off both.
const std::vector<ScreenArea> kTwoScreens = {{0, 32, 1920, 1048}, {1920, 0, 2560, 1440}};

// An empty pair in the x and y places of a placement means that no position is given, which leaves
// the placing to the system.
struct Case {
  const char* what;
  WindowPlacement kept;
  std::vector<ScreenArea> screens;
  WindowPlacement restored;
};

// The positions are optionals, so an absent x equals only another absent x, not 0 or the -1
// printed below.
bool same(const WindowPlacement& a, const WindowPlacement& b) {
  return a.width == b.width && a.height == b.height && a.x == b.x && a.y == b.y && a.maximized == b.maximized;
}

TEST(WindowPlacement, RestoresWhatStillFitsTheMonitorsThereAreNow) {
  // The sliver cases fix the limit: a window 800 wide at x -740 shows 800 - 740 = 60 pixels and
  // loses its position, while at -736 it shows 64 and keeps it.
  const Case cases[] = {
      {"on the first screen", {1100, 740, 100, 100, false}, kTwoScreens, {1100, 740, 100, 100, false}},
      {"on the second screen, maximised", {1400, 900, 2000, 50, true}, kTwoScreens, {1400, 900, 2000, 50, true}},
      {"on a monitor unplugged since", {1100, 740, 2000, 50, false}, {kTwoScreens[0]}, {1100, 740, {}, {}, false}},
      {"left of every monitor", {800, 700, -900, 100, false}, kTwoScreens, {800, 700, {}, {}, false}},
      {"below every monitor", {800, 700, 100, 1500, false}, kTwoScreens, {800, 700, {}, {}, false}},
      {"its top edge above the work area", {800, 700, 100, 10, false}, kTwoScreens, {800, 700, {}, {}, false}},
      {"only a sliver of its top edge on the screen", {800, 700, -740, 100, false}, kTwoScreens,
       {800, 700, {}, {}, false}},
      {"just enough of its top edge on the screen", {800, 700, -736, 100, false}, kTwoScreens,
       {800, 700, -736, 100, false}},
      {"no position told (Wayland)", {1100, 740, {}, {}, true}, kTwoScreens, {1100, 740, {}, {}, true}},
      {"larger than the screen it opens on", {2400, 1400, 10, 40, false}, kTwoScreens, {1920, 1048, 10, 40, false}},
      {"larger than the primary screen, placed by the system", {2400, 1400, {}, {}, false}, kTwoScreens,
       {1920, 1048, {}, {}, false}},
      {"below the minimum", {200, 300, 100, 100, false}, kTwoScreens, {kMinWidth, kMinHeight, 100, 100, false}},
      {"no monitor known", {1100, 740, 100, 100, false}, {}, {1100, 740, {}, {}, false}},
      {"far out, no overflow", {1'000'000, 1'000'000, 1'000'000, 1'000'000, false}, kTwoScreens,
       {1920, 1048, {}, {}, false}},
  };
  for (const Case& c : cases) {
    const WindowPlacement got = placement_to_restore(c.kept, c.screens, kMinWidth, kMinHeight);
    EXPECT_TRUE(same(got, c.restored)) << c.what << ": " << got.width << "x" << got.height << " at "
                                       << got.x.value_or(-1) << "," << got.y.value_or(-1) << " max " << got.maximized;
  }
}

}  // namespace
}  // namespace notepad
