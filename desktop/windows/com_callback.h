// A WebView2 handler interface answered by a C++ function: one template for
// every handler, since each has a single Invoke.
#pragma once

#include <wrl/client.h>

#include <atomic>
#include <functional>
#include <utility>

#include "webview2_interfaces.h"

namespace notepad::windows_shell {

using Microsoft::WRL::ComPtr;

// The default argument is the member pointer type of Invoke. The specialization below matches it
// to get the argument types, so a caller names the interface alone.
template <class Interface, class Invoke = decltype(&Interface::Invoke)>
class Callback;

template <class Interface, class... Args>
class Callback<Interface, HRESULT (STDMETHODCALLTYPE Interface::*)(Args...)> final : public Interface {
 public:
  using Function = std::function<HRESULT(Args...)>;

  static ComPtr<Interface> make(Function function) {
    ComPtr<Interface> handler;
    // The count starts at one and Attach takes that reference over. Assigning the pointer would
    // add a second, and the handler would never be freed.
    handler.Attach(new Callback(std::move(function)));
    return handler;
  }

  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_(args...); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (riid != IID_IUnknown && riid != Interface::iid) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<Interface*>(this);
    // By COM's rule a pointer handed out carries its own reference, which the caller releases.
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The result is kept in a local because the object may be gone once the count has dropped.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  explicit Callback(Function function) : function_(std::move(function)) {}

  Function function_;
  std::atomic<ULONG> references_{1};
};

template <class Interface>
ComPtr<Interface> callback(typename Callback<Interface>::Function function) {
  return Callback<Interface>::make(std::move(function));
}

}  // namespace notepad::windows_shell
