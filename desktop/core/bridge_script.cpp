#include "bridge_script.h"

namespace notepad {
namespace {

// Arguments are written out up front, so that one that cannot cross to the
// host (a cycle, a BigInt) rejects at once instead of leaving the promise
// pending; a function inside them is left out and the host names it
// missing. Errors reach the page as their message string.
constexpr std::string_view kBridgeHead = R"JS((function (connect) {
  "use strict";
  var waiting = new Map();
  var lastId = 0;
  function message(error) {
    return error && typeof error.message === "string" ? error.message : String(error);
  }
  function settle(id, ok, value) {
    var call = waiting.get(id);
    if (!call) return;
    waiting.delete(id);
    (ok ? call.resolve : call.reject)(value);
  }
  function receive(text) {
    var answer;
    try {
      answer = JSON.parse(text);
    } catch (error) {
      return;
    }
    if (answer && typeof answer === "object") settle(answer.id, answer.ok === true, String(answer.value));
  }
  var send = connect(receive);
  function invoke(name, args) {
    var id = ++lastId;
    var text;
    try {
      text = JSON.stringify({ id: id, name: String(name), args: args === undefined ? {} : args });
    } catch (error) {
      return Promise.reject(message(error));
    }
    return new Promise(function (resolve, reject) {
      waiting.set(id, { resolve: resolve, reject: reject });
      send(text, function (error) { settle(id, false, message(error)); });
    });
  }
  Object.defineProperty(window, "__notepadHost", {
    value: Object.freeze({ invoke: invoke }),
    writable: false,
    configurable: false,
    enumerable: false
  });
})()JS";

}  // namespace

std::string bridge_script(std::string_view connect) {
  return std::string(kBridgeHead).append(connect).append(");");
}

}  // namespace notepad
