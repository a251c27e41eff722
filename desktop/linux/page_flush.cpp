#include "page_flush.h"

#include "core/app_identity.h"
#include "core/page_flush.h"

namespace notepad::linux_shell {
namespace {

// A key no layout types and the page binds to nothing. The page knows it
// by its key code: the view names it "Unidentified".
constexpr guint kMarkerKeyval = GDK_KEY_F24;
constexpr gint32 kMarkerKeyCode = 135;

FlushAnswer read_answer(JSCValue* value) {
  return value && jsc_value_is_number(value) ? flush_answer(jsc_value_to_double(value)) : FlushAnswer::not_available;
}

void on_flushed(GObject* view, GAsyncResult* result, gpointer data) {
  auto* answered = static_cast<std::function<void(FlushAnswer)>*>(data);
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  const FlushAnswer answer = read_answer(value);
  if (value) g_object_unref(value);
  if (error) {
    g_printerr("%s: the page did not flush: %s\n", kPackageName.data(), error->message);
    g_error_free(error);
  }
  (*answered)(answer);
  delete answered;
}

guint16 hardware_keycode(GdkDisplay* display, guint keyval) {
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  guint16 code = 0;
  if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count) && count > 0) {
    code = static_cast<guint16>(keys[0].keycode);
  }
  g_free(keys);
  return code;
}

// Queued behind every key the window has passed to the view, through the
// same road (the input method included).
void send_marker_key(WebKitWebView* view, GdkWindow* window) {
  GdkDisplay* display = gdk_window_get_display(window);
  GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
  event->key.window = GDK_WINDOW(g_object_ref(window));
  event->key.send_event = TRUE;
  event->key.time = GDK_CURRENT_TIME;
  event->key.keyval = kMarkerKeyval;
  event->key.hardware_keycode = hardware_keycode(display, kMarkerKeyval);
  gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
  gtk_widget_event(GTK_WIDGET(view), event);
  gdk_event_free(event);
}

}  // namespace

void flush_page(WebKitWebView* view, std::function<void(FlushAnswer)> answered) {
  // GTK drops keys for a window no longer shown: a flush asked after the
  // window was hidden waits for no marker.
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view));
  const bool marked = window && gdk_window_is_viewable(window);
  GVariantDict arguments;
  g_variant_dict_init(&arguments, nullptr);
  if (marked) g_variant_dict_insert(&arguments, "markerKeyCode", "i", kMarkerKeyCode);
  webkit_web_view_call_async_javascript_function(view, kFlushFunctionBody.data(),
                                                 static_cast<gssize>(kFlushFunctionBody.size()),
                                                 g_variant_dict_end(&arguments), nullptr, nullptr, nullptr, on_flushed,
                                                 new std::function<void(FlushAnswer)>(std::move(answered)));
  // After the call: the page listens for the marker before it can arrive.
  if (marked) send_marker_key(view, window);
}

}  // namespace notepad::linux_shell
