#include "page_flush.h"

#include "core/app_identity.h"
#include "core/page_flush.h"

namespace notepad::linux_shell {
namespace {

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

}  // namespace

void flush_page(WebKitWebView* view, std::function<void(FlushAnswer)> answered) {
  webkit_web_view_call_async_javascript_function(view, kFlushFunctionBody.data(),
                                                 static_cast<gssize>(kFlushFunctionBody.size()), nullptr, nullptr,
                                                 nullptr, nullptr, on_flushed,
                                                 new std::function<void(FlushAnswer)>(std::move(answered)));
}

}  // namespace notepad::linux_shell
