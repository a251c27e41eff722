/*
 * Builds the script that makes the page store its edits, and turns the number it yields into a
 * FlushAnswer. Whether that number is awaited directly or comes back as a posted message,
 * flush_answer decides what it means.
 */
#include "page_flush.h"

#include "json.h"

namespace notepad {

const std::string_view kFlushFunctionBody = R"JS(
const page = window.__notepad;
if (!page || typeof page.flush !== "function") return -1;
if (typeof markerKeyCode === "number") {
  await new Promise((resolve) => {
    const done = () => {
      clearTimeout(timer);
      removeEventListener("keydown", seen, true);
      resolve();
    };
    const seen = (event) => {
      if (event.keyCode !== markerKeyCode) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      done();
    };
    const timer = setTimeout(done, 3000);
    addEventListener("keydown", seen, true);
  });
}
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

FlushAnswer flush_answer(double keys) {
  // Written as a negation so that NaN, for which keys >= 0 is false, ends here along with -1.
  if (!(keys >= 0)) return FlushAnswer::not_available;
  return keys == 0 ? FlushAnswer::stored : FlushAnswer::keys_arrived;
}

// The inner function is called with no argument, so markerKeyCode is undefined and the marker wait
// is skipped. A flush that rejects posts -1, as a page without one does.
std::string flush_report_script(std::string_view post) {
  return std::string("(function (post) {\n"
                     "  (async function (markerKeyCode) {")
      .append(kFlushFunctionBody)
      .append("})().then(\n"
              "    function (keys) { post(JSON.stringify({ flushed: keys })); },\n"
              "    function () { post(JSON.stringify({ flushed: -1 })); });\n"
              "})(")
      .append(post)
      .append(");");
}

std::optional<FlushAnswer> read_flush_report(std::string_view message) {
  // A report is a few bytes; a backup call is not read here at all.
  constexpr std::size_t kLongestReport = 64;
  if (message.size() > kLongestReport) return std::nullopt;
  const auto parsed = json::parse(message);
  // The size test keeps other messages apart: {"flushed":0,"id":1} gives nothing, while
  // {"flushed":-1} is a report and gives not_available.
  if (!parsed || !parsed->is_object() || parsed->size() != 1) return std::nullopt;
  const auto keys = parsed->find("flushed");
  if (keys == parsed->end() || !keys->is_number()) return std::nullopt;
  const double count = keys->get<double>();
  return flush_answer(count);
}

}  // namespace notepad
