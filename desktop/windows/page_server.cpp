#include "page_server.h"

#include <shlwapi.h>

#include "com_callback.h"
#include "core/app_identity.h"
#include "core/asset_table.h"
#include "wide_text.h"

namespace notepad::windows_shell {
namespace {

ComPtr<ICoreWebView2WebResourceResponse> not_found(ICoreWebView2Environment* environment) {
  ComPtr<ICoreWebView2WebResourceResponse> response;
  environment->CreateWebResourceResponse(nullptr, 404, L"Not Found", L"", &response);
  return response;
}

// A page's policy is built beside it (asset PATH.csp.txt) and served as its
// Content-Security-Policy header: only the page's own script runs.
std::string headers_for(const Asset& asset, const std::string& path) {
  std::string headers = "Content-Type: " + std::string(asset.mime_type);
  const Asset* policy = find_asset(path + ".csp.txt");
  if (auto text = policy ? decode_asset(*policy) : std::nullopt) {
    headers += "\r\nContent-Security-Policy: " + *text;
  }
  return headers;
}

ComPtr<ICoreWebView2WebResourceResponse> respond(ICoreWebView2Environment* environment, const std::string& path) {
  const Asset* asset = find_asset(path);
  const auto bytes = asset ? decode_asset(*asset) : std::nullopt;
  if (!bytes) return not_found(environment);
  ComPtr<IStream> content;
  content.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes->data()), static_cast<UINT>(bytes->size())));
  if (!content) return not_found(environment);
  ComPtr<ICoreWebView2WebResourceResponse> response;
  environment->CreateWebResourceResponse(content.Get(), 200, L"OK", to_wide(headers_for(*asset, path)).c_str(),
                                         &response);
  return response;
}

}  // namespace

std::string asset_path_of(std::string_view url, std::string_view origin) {
  if (url.substr(0, origin.size()) != origin || url.substr(origin.size(), 1) != "/") return {};
  const std::string_view rest = url.substr(origin.size());
  return std::string(rest.substr(0, rest.find_first_of("?#")));
}

HRESULT serve_page(ICoreWebView2* view, ICoreWebView2Environment* environment) {
  const std::wstring filter = to_wide(kWindowsPageOrigin) + L"/*";
  HRESULT result = view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  if (FAILED(result)) return result;
  ComPtr<ICoreWebView2Environment> env = environment;
  EventRegistrationToken token;
  return view->add_WebResourceRequested(
      callback<ICoreWebView2WebResourceRequestedEventHandler>(
          [env](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
            ComPtr<ICoreWebView2WebResourceRequest> request;
            LPWSTR uri = nullptr;
            if (FAILED(args->get_Request(&request)) || FAILED(request->get_Uri(&uri))) return S_OK;
            const std::string path = asset_path_of(to_utf8(take_co_string(uri)), kWindowsPageOrigin);
            const auto response = path.empty() ? not_found(env.Get()) : respond(env.Get(), path);
            return args->put_Response(response.Get());
          })
          .Get(),
      &token);
}

}  // namespace notepad::windows_shell
