/*
 * Fits a kept window placement to the present monitors. The monitor found under the top edge
 * decides both whether the position survives and which work area limits the size.
 */
#include "window_placement.h"

#include <algorithm>

namespace notepad {
namespace {

// The monitor holding enough of the window's top edge to grab it, if any.
const ScreenArea* screen_under_top_edge(const WindowPlacement& kept, const std::vector<ScreenArea>& screens) {
  if (!kept.x || !kept.y) return nullptr;
  const long left = *kept.x;
  const long top = *kept.y;
  for (const ScreenArea& screen : screens) {
    // A window at 1900 on a screen from 0 to 1920 overlaps by 20, too little; one wholly outside
    // gives zero or less.
    const long overlap = std::min<long>(left + kept.width, long{screen.x} + screen.width) - std::max<long>(left, screen.x);
    const bool top_inside = top >= screen.y && top + kGrabbableEdgeHeight <= long{screen.y} + screen.height;
    if (overlap >= kGrabbableEdgeWidth && top_inside) return &screen;
  }
  return nullptr;
}

int fitted(int size, int minimum, int available) {
  // The minimum wins over the space: size 1000, minimum 400, available 300 gives 400. Zero
  // available sets no upper limit.
  return std::max(minimum, available > 0 ? std::min(size, available) : size);
}

}  // namespace

WindowPlacement placement_to_restore(const WindowPlacement& kept, const std::vector<ScreenArea>& screens,
                                     int min_width, int min_height) {
  const ScreenArea* on = screen_under_top_edge(kept, screens);
  const ScreenArea* fit = on ? on : screens.empty() ? nullptr : &screens.front();
  WindowPlacement restored;
  restored.width = fitted(kept.width, min_width, fit ? fit->width : 0);
  restored.height = fitted(kept.height, min_height, fit ? fit->height : 0);
  restored.maximized = kept.maximized;
  if (on) {
    restored.x = kept.x;
    restored.y = kept.y;
  }
  return restored;
}

}  // namespace notepad
