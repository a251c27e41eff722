// Where the window opens: the placement kept at the last close, fitted to
// the monitors there are now.
#pragma once

#include <optional>
#include <vector>

#include "host_config.h"

namespace notepad {

// A monitor's work area (the screen less panels and docks), in the window
// system's logical pixels.
struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The window's top edge is where it is grabbed to be moved: a kept position
// is taken only where at least this much of that edge lies on one monitor.
inline constexpr int kGrabbableEdgeWidth = 64;
inline constexpr int kGrabbableEdgeHeight = 32;

// What to restore of `kept` on `screens` (the primary first): the size at
// least `min_width` × `min_height` and at most the work area it opens on,
// the position only where its top edge can still be grabbed on a monitor
// (a monitor unplugged since, or a screen now smaller, drops it, and the
// system places the window), the maximised state as kept.
WindowPlacement placement_to_restore(const WindowPlacement& kept, const std::vector<ScreenArea>& screens,
                                     int min_width, int min_height);

}  // namespace notepad
