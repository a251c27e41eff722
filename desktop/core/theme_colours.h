// The colour a window shows before the page's first frame: the page's own
// colour of the theme it last told the host (its editing area, the largest
// part of the first frame), so a dark page never flashes white.
#pragma once

#include <cstdint>
#include <string_view>

namespace notepad {

struct Colour {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

inline constexpr Colour kLightBackground{0xfd, 0xfb, 0xf5};
inline constexpr Colour kDarkBackground{0x16, 0x16, 0x16};

// `theme` as HostConfig keeps it: "dark", "light" or empty (never told).
constexpr Colour theme_background(std::string_view theme) {
  return theme == "dark" ? kDarkBackground : kLightBackground;
}

}  // namespace notepad
