// How a shell learns that the page's saves are done before it quits: the
// page's window.__notepad.flush() resolves once the pending edit is in local
// storage and both backup writes have been answered. The shell awaits it
// (close_sequence.h keeps the bounded wait for a page that never answers).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "close_sequence.h"

namespace notepad {

// The body of an async script function that awaits the page's flush and
// returns how many key events the page handled meanwhile (keys queued in the
// web view before the close reach the page only now, and their edit needs
// another flush), or -1 if the page offers no flush.
//
// Its argument `markerKeyCode`, when set, is the DOM key code of a key the
// shell sends to the web view right after calling the function. The view hands keys to the page one
// at a time, in order, so once the page sees the marker every key typed
// before the close has been handled; the flush waits for it first, at most
// 3 s, and the page never acts on the marker itself.
extern const std::string_view kFlushFunctionBody;

// What the function's result means.
FlushAnswer flush_answer(double keys);

// For a web view that cannot await a script's promise: a script that runs
// the flush (without a marker) and posts its result as the message {"flushed":N} through
// `post`, a script function expression taking one text.
std::string flush_report_script(std::string_view post);

// The answer a message of flush_report_script holds, or nothing if the
// message is anything else (a bridge call).
std::optional<FlushAnswer> read_flush_report(std::string_view message);

}  // namespace notepad
