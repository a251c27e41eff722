/*
 * Builds the WebKitWebContext the page runs in and answers requests for its custom scheme.
 * start_sandbox_check launches a trial process; create_web_context later waits for it and turns
 * the sandbox on only if it succeeded. Requests for the scheme then go to serve_asset, which turns
 * an AssetAnswer into a WebKit response or an error.
 */
#include "web_context.h"

#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "core/app_identity.h"
#include "core/asset_table.h"
#include "downloads.h"
#include "tuning.h"

namespace notepad::linux_shell {
namespace {

// WebKit keeps its own copy of the error, so it is freed here. The code is the same for each
// failure; only the message differs.
void fail_request(WebKitURISchemeRequest* request, const char* message) {
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, message);
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

void add_page_policy(WebKitURISchemeResponse* response, const std::string& policy) {
  if (policy.empty()) return;
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", policy.c_str());
  // The response takes ownership of the headers, so they are not freed here.
  webkit_uri_scheme_response_set_http_headers(response, headers);
}

void serve_asset(WebKitURISchemeRequest* request, gpointer) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  AssetAnswer answer = answer_asset(path ? path : "");
  if (answer.status == 404) return fail_request(request, "not found");
  if (answer.status != 200) return fail_request(request, "corrupt asset");
  // WebKit reads the stream after this function has returned, so the body moves to the heap and
  // its GBytes deletes it. Response, stream and bytes each keep the next alive, which is why the
  // references can be dropped below.
  auto* owned = new std::string(std::move(answer.body));
  const gsize length = owned->size();
  GBytes* body = g_bytes_new_with_free_func(owned->data(), length,
                                            [](gpointer data) { delete static_cast<std::string*>(data); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  const std::string mime_type(answer.mime_type);
  webkit_uri_scheme_response_set_content_type(response, mime_type.c_str());
  add_page_policy(response, answer.policy);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(body);
}

gchar* app_dir(const char* base) {
  return g_build_filename(base, kAppId.data(), nullptr);
}

WebKitWebsiteDataManager* create_data_manager() {
  const std::string data_dir = profile_folder();
  gchar* cache_dir = app_dir(g_get_user_cache_dir());
  auto* manager = WEBKIT_WEBSITE_DATA_MANAGER(webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir, nullptr));
  g_free(cache_dir);
  return manager;
}

bool sandbox_check_passed(GPid check) {
  if (!check) return false;
  int status = 0;
  pid_t ended;
  // Blocks until the trial ends; a wait interrupted by a signal says nothing about it and is
  // repeated.
  do {
    ended = waitpid(check, &status, 0);
  } while (ended < 0 && errno == EINTR);
  g_spawn_close_pid(check);
  // Only exit status 0 passes; a trial that was killed counts as failed.
  return ended == check && g_spawn_check_wait_status(status, nullptr);
}

}  // namespace

GPid start_sandbox_check() {
  gchar* bwrap = g_find_program_in_path("bwrap");
  if (!bwrap) return 0;
  // Runs `true` with the root bound read-only in new user and process namespaces, so success shows
  // that bwrap can set these up here.
  const gchar* argv[] = {bwrap, "--ro-bind", "/", "/", "--unshare-user", "--unshare-pid", "true", nullptr};
  GPid check = 0;
  // DO_NOT_REAP_CHILD leaves the child to the waitpid in sandbox_check_passed; otherwise its exit
  // status would be lost.
  const bool started = g_spawn_async(
      nullptr, const_cast<gchar**>(argv), nullptr,
      static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
      nullptr, nullptr, &check, nullptr);
  g_free(bwrap);
  return started ? check : 0;
}

std::string profile_folder() {
  gchar* dir = app_dir(g_get_user_data_dir());
  std::string folder(dir);
  g_free(dir);
  return folder;
}

WebKitWebContext* create_web_context(GPid sandbox_check) {
  WebKitWebsiteDataManager* manager = create_data_manager();
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  webkit_web_context_set_cache_model(context, kCacheModel);
  // Decided here because the sandbox has to be set before the context starts a web process.
  if (sandbox_check_passed(sandbox_check)) {
    webkit_web_context_set_sandbox_enabled(context, TRUE);
  } else {
    std::fprintf(stderr, "%s: the web process sandbox is not available on this system; running without it\n",
                 kPackageName.data());
  }
  webkit_web_context_register_uri_scheme(context, kPageScheme.data(), serve_asset, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kPageScheme.data());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kPageScheme.data());
  watch_downloads(context);
  return context;
}

}  // namespace notepad::linux_shell
