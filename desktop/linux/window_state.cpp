/*
 * Restores the window's size, position and maximised state from the host configuration and follows
 * their changes. restore_window_state makes a WindowState, places the window and connects the
 * handlers that update it; save_window_state writes it back and free_window_state deletes it. The
 * handlers hold a bare pointer, so the state may be freed only once the window emits no more of
 * these events.
 */
#include "window_state.h"

#include <gdk/gdkx.h>

#include <cstdio>
#include <vector>

#include "core/app_identity.h"
#include "core/host_config.h"
#include "core/window_placement.h"

namespace notepad::linux_shell {

struct WindowState {
  WindowPlacement placement;
  bool position_known = false;  // only X11 tells a window where it is
  // Neither maximised, full screen nor tiled to a screen edge: a size to keep.
  bool normal = true;
};

namespace {

// The work areas of the monitors, the primary first.
std::vector<ScreenArea> screen_areas(GdkDisplay* display) {
  std::vector<ScreenArea> areas;
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    const ScreenArea screen{area.x, area.y, area.width, area.height};
    // With no primary monitor GDK gives null, nothing matches, and the areas keep the display's
    // order.
    if (monitor == primary) areas.insert(areas.begin(), screen);
    else areas.push_back(screen);
  }
  return areas;
}

// Moves and resizes of the normal window are the placement to come back to.
gboolean on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer data) {
  auto* state = static_cast<WindowState*>(data);
  // A maximised or tiled window has a size set by the screen; recording it would lose the one to
  // return to.
  if (!state->normal) return FALSE;
  GtkWindow* window = GTK_WINDOW(widget);
  gtk_window_get_size(window, &state->placement.width, &state->placement.height);
  if (state->position_known) {
    int x = 0;
    int y = 0;
    gtk_window_get_position(window, &x, &y);
    state->placement.x = x;
    state->placement.y = y;
  }
  return FALSE;
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* state = static_cast<WindowState*>(data);
  const GdkWindowState now = event->new_window_state;
  // Recorded apart from the size: an 800x600 window that is then maximised is kept as 800x600 with
  // the flag set.
  state->placement.maximized = now & GDK_WINDOW_STATE_MAXIMIZED;
  state->normal = !(now & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED));
  return FALSE;
}

}  // namespace

WindowState* restore_window_state(GtkWindow* window) {
  auto* state = new WindowState;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  state->position_known = GDK_IS_X11_DISPLAY(display);
  // Without a kept placement the default size is used and no position.
  const WindowPlacement kept = load_host_config(host_config_file()).window.value_or(
      WindowPlacement{kWindowWidth, kWindowHeight, std::nullopt, std::nullopt, false});
  WindowPlacement& placement = state->placement;
  placement = placement_to_restore(kept, screen_areas(display), kWindowMinWidth, kWindowMinHeight);
  gtk_window_set_default_size(window, placement.width, placement.height);
  if (placement.x && placement.y && state->position_known) gtk_window_move(window, *placement.x, *placement.y);
  if (placement.maximized) gtk_window_maximize(window);
  // Drops a position kept from an X11 session, which on_configure could not update here and the
  // next save would write back.
  if (!state->position_known) placement.x = placement.y = std::nullopt;
  g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), state);
  g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), state);
  return state;
}

void save_window_state(const WindowState* state) {
  const WindowPlacement placement = state->placement;
  // Changes just the window entry of the configuration it is handed.
  const auto keep = [&placement](HostConfig& config) { config.window = placement; };
  if (const auto error = update_host_config(host_config_file(), keep)) {
    std::fprintf(stderr, "the window's placement was not kept: %s\n", error->c_str());
  }
}

void free_window_state(WindowState* state) {
  delete state;
}

}  // namespace notepad::linux_shell
