/*
 * Gives the window and the web view the same colour, looked up by theme name: a CSS provider
 * paints the window, WebKit's background colour the view.
 */
#include "theme_background.h"

#include <cstdio>

#include "core/theme_colours.h"

namespace notepad::linux_shell {
namespace {

// One provider per window, replaced on each change of theme.
constexpr const char* kProviderKey = "notepad-theme-background";

void paint_window(GtkWidget* window, Colour colour) {
  char rule[64];
  std::snprintf(rule, sizeof rule, "window { background-color: #%02x%02x%02x; }", colour.red, colour.green,
                colour.blue);
  GtkStyleContext* style = gtk_widget_get_style_context(window);
  // Removed from the style context first, or the old providers would pile up there.
  if (auto* old = static_cast<GtkStyleProvider*>(g_object_get_data(G_OBJECT(window), kProviderKey))) {
    gtk_style_context_remove_provider(style, old);
  }
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, rule, -1, nullptr);
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(css), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The window takes over the reference from gtk_css_provider_new; setting the new entry releases
  // the previous provider.
  g_object_set_data_full(G_OBJECT(window), kProviderKey, css, g_object_unref);
}

}  // namespace

void paint_theme_background(GtkWidget* window, WebKitWebView* view, std::string_view theme) {
  const Colour colour = theme_background(theme);
  paint_window(window, colour);
  // GdkRGBA channels run from 0 to 1, so 51 becomes 0.2.
  const GdkRGBA rgba{colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, 1.0};
  webkit_web_view_set_background_color(view, &rgba);
}

}  // namespace notepad::linux_shell
