/*
 * Puts the window where the host config says, follows its later moves and writes the last
 * placement back. Places and sizes are kept in logical units of 96 to the inch, the size being
 * that of the client area, and become pixels just for the Win32 calls. restore_window_state fills
 * the WindowState that the other two functions update and save, so it runs first.
 */
#include "window_state.h"

#include <cstdio>
#include <vector>

#include "core/app_identity.h"
#include "core/window_placement.h"

namespace notepad::windows_shell {
namespace {

// At 144 dpi, 1200 pixels become 800. MulDiv rounds to the nearest and keeps the product in 64
// bits.
int logical(int pixels, UINT dpi) {
  return MulDiv(pixels, 96, static_cast<int>(dpi));
}

int physical(int logical_pixels, UINT dpi) {
  return MulDiv(logical_pixels, static_cast<int>(dpi), 96);
}

struct Screens {
  UINT dpi;
  std::vector<ScreenArea> areas;  // the primary first
};

// TRUE continues the enumeration, so an unreadable monitor is merely skipped. The window's dpi
// scales all screens, keeping them in the same coordinates as the stored position.
BOOL CALLBACK add_screen(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* screens = reinterpret_cast<Screens*>(data);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) return TRUE;
  const RECT& work = info.rcWork;
  const UINT dpi = screens->dpi;
  const ScreenArea area{logical(work.left, dpi), logical(work.top, dpi), logical(work.right - work.left, dpi),
                        logical(work.bottom - work.top, dpi)};
  if (info.dwFlags & MONITORINFOF_PRIMARY) screens->areas.insert(screens->areas.begin(), area);
  else screens->areas.push_back(area);
  return TRUE;
}

// A minimised window tells whether it comes back maximised.
bool maximized(HWND window) {
  if (!IsIconic(window)) return IsZoomed(window);
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  return GetWindowPlacement(window, &placement) && (placement.flags & WPF_RESTORETOMAXIMIZED);
}

}  // namespace

// Adds frame and caption to a logical client size. Without a window yet, the system's dpi is used.
SIZE outer_size(HWND window, int width, int height) {
  const UINT dpi = window ? GetDpiForWindow(window) : GetDpiForSystem();
  RECT rect{0, 0, physical(width, dpi), physical(height, dpi)};
  AdjustWindowRectExForDpi(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

int restore_window_state(HWND window, WindowState& state) {
  Screens screens{GetDpiForWindow(window), {}};
  EnumDisplayMonitors(nullptr, nullptr, add_screen, reinterpret_cast<LPARAM>(&screens));
  const WindowPlacement kept = load_host_config(host_config_file()).window.value_or(
      WindowPlacement{kWindowWidth, kWindowHeight, std::nullopt, std::nullopt, false});
  WindowPlacement& placement = state.placement;
  placement = placement_to_restore(kept, screens.areas, kWindowMinWidth, kWindowMinHeight);
  const SIZE size = outer_size(window, placement.width, placement.height);
  // Unless both coordinates are known, SWP_NOMOVE leaves the window where it already is.
  if (placement.x && placement.y) {
    SetWindowPos(window, nullptr, physical(*placement.x, screens.dpi), physical(*placement.y, screens.dpi), size.cx,
                 size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return placement.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
}

// A hidden window changes nothing, so the placement last seen on screen survives.
void follow_window_state(HWND window, WindowState& state) {
  if (!IsWindowVisible(window)) return;
  state.placement.maximized = maximized(window);
  // Maximised or minimised, the window updates just the flag; size and position stay those of its
  // normal state.
  if (IsZoomed(window) || IsIconic(window)) return;
  const UINT dpi = GetDpiForWindow(window);
  RECT outer;
  RECT inside;
  if (!GetWindowRect(window, &outer) || !GetClientRect(window, &inside)) return;
  state.placement.width = logical(inside.right, dpi);
  state.placement.height = logical(inside.bottom, dpi);
  state.placement.x = logical(outer.left, dpi);
  state.placement.y = logical(outer.top, dpi);
}

void save_window_state(const WindowState& state) {
  const WindowPlacement placement = state.placement;
  const auto keep = [&placement](HostConfig& config) { config.window = placement; };
  if (const auto error = update_host_config(host_config_file(), keep)) {
    std::fprintf(stderr, "the window's placement was not kept: %s\n", error->c_str());
  }
}

}  // namespace notepad::windows_shell
