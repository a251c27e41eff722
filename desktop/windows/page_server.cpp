#include "page_server.h"

#include <shlwapi.h>

#include "com_callback.h"
#include "core/app_identity.h"
#include "core/asset_table.h"
#include "wide_text.h"

namespace notepad::windows_shell {
namespace {

using Response = ComPtr<ICoreWebView2WebResourceResponse>;

// Empty when the runtime could not make it.
Response make_response(ICoreWebView2Environment* environment, IStream* content, int status, const wchar_t* reason,
                       const std::wstring& headers) {
  Response response;
  if (FAILED(environment->CreateWebResourceResponse(content, status, reason, headers.c_str(), &response))) return {};
  return response;
}

Response not_found(ICoreWebView2Environment* environment) {
  return make_response(environment, nullptr, 404, L"Not Found", L"");
}

std::string headers_for(const AssetAnswer& answer) {
  std::string headers = "Content-Type: " + std::string(answer.mime_type);
  if (!answer.policy.empty()) headers += "\r\nContent-Security-Policy: " + answer.policy;
  return headers;
}

// Empty when an embedded asset could not be made into an answer.
Response asset_response(ICoreWebView2Environment* environment, const std::string& path) {
  const AssetAnswer answer = answer_asset(path);
  if (answer.status == 404) return not_found(environment);
  if (answer.status != 200) return {};
  const auto& bytes = answer.body;
  ComPtr<IStream> content;
  content.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())));
  if (!content) return {};
  return make_response(environment, content.Get(), 200, L"OK", to_wide(headers_for(answer)));
}

// A request whose address cannot be read asks for nothing the app has.
Response answer_to(ICoreWebView2Environment* environment, ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  LPWSTR uri = nullptr;
  if (FAILED(args->get_Request(&request)) || !request || FAILED(request->get_Uri(&uri))) {
    return not_found(environment);
  }
  const std::string path = asset_path_of(to_utf8(take_co_string(uri)), kWindowsPageOrigin);
  return path.empty() ? not_found(environment) : asset_response(environment, path);
}

}  // namespace

std::string asset_path_of(std::string_view url, std::string_view origin) {
  if (url.substr(0, origin.size()) != origin || url.substr(origin.size(), 1) != "/") return {};
  const std::string_view rest = url.substr(origin.size());
  return std::string(rest.substr(0, rest.find_first_of("?#")));
}

// A request left without a response goes on to the network, and
// https://app.localhost is this machine: whatever listens there would answer
// on the page's origin. So every request gets the app's answer, and when that
// cannot be made, a 500 made here once, before the page loads.
HRESULT serve_page(ICoreWebView2* view, ICoreWebView2Environment* environment) {
  Response failed;
  HRESULT result = environment->CreateWebResourceResponse(nullptr, 500, L"Internal Server Error", L"", &failed);
  if (FAILED(result)) return result;
  const std::wstring filter = to_wide(kWindowsPageOrigin) + L"/*";
  result = view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  if (FAILED(result)) return result;
  ComPtr<ICoreWebView2Environment> env = environment;
  EventRegistrationToken token;
  return view->add_WebResourceRequested(
      callback<ICoreWebView2WebResourceRequestedEventHandler>(
          [env, failed](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
            const Response answer = answer_to(env.Get(), args);
            if (answer && SUCCEEDED(args->put_Response(answer.Get()))) return S_OK;
            return args->put_Response(failed.Get());
          })
          .Get(),
      &token);
}

}  // namespace notepad::windows_shell
