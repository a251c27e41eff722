#include "page_flush.h"

#include "core/app_identity.h"

namespace notepad::linux_shell {
namespace {

// Counts the key events the page handles while it flushes: keys queued in
// WebKit before the close reach the page only now, and the edit they make
// needs another flush. -1: the page offers no flush.
constexpr const char* kFlushBody = R"JS(
const page = window.__notepad;
if (!page || typeof page.flush !== "function") return -1;
let keys = 0;
const count = () => { keys += 1; };
addEventListener("keydown", count, true);
addEventListener("keyup", count, true);
try {
  await page.flush();
} finally {
  removeEventListener("keydown", count, true);
  removeEventListener("keyup", count, true);
}
return keys;
)JS";

FlushAnswer read_answer(JSCValue* value) {
  if (!value || !jsc_value_is_number(value)) return FlushAnswer::not_available;
  const gint32 keys = jsc_value_to_int32(value);
  if (keys < 0) return FlushAnswer::not_available;
  return keys == 0 ? FlushAnswer::stored : FlushAnswer::keys_arrived;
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

}  // namespace

void flush_page(WebKitWebView* view, std::function<void(FlushAnswer)> answered) {
  webkit_web_view_call_async_javascript_function(view, kFlushBody, -1, nullptr, nullptr, nullptr, nullptr, on_flushed,
                                                 new std::function<void(FlushAnswer)>(std::move(answered)));
}

}  // namespace notepad::linux_shell
