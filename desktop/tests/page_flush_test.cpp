/*
 * Checks how a page's flush report is read and how the script that asks for it is built. In the
 * table, an object whose sole member is a whole-number flushed gives an answer; a string value, a
 * second member, bare text or empty input gives nullopt.
 */
#include "core/page_flush.h"

#include <gtest/gtest.h>

namespace notepad {
namespace {

TEST(PageFlush, ReadsTheFlushReportAndNothingElse) {
  const std::pair<const char*, std::optional<FlushAnswer>> cases[] = {
      {R"({"flushed":0})", FlushAnswer::stored},
      {R"({ "flushed" : 3 })", FlushAnswer::keys_arrived},
      {R"({"flushed":-1})", FlushAnswer::not_available},
      {R"({"flushed":"0"})", std::nullopt},
      {R"({"flushed":0,"id":1})", std::nullopt},
      {R"({"id":1,"name":"load_from_downloads","args":{"name":"notepad_data.json"}})", std::nullopt},
      {"flushed", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [message, expected] : cases) {
    EXPECT_EQ(read_flush_report(message), expected) << message;
  }
  const std::string long_call = R"({"flushed":0,)" + std::string(100, ' ') + "}";
  EXPECT_EQ(read_flush_report(long_call), std::nullopt);
}

TEST(PageFlush, TheReportScriptAwaitsTheFlushAndPostsThroughTheShell) {
  // The argument must reappear as the closing call's argument, so that the wrapped function
  // receives the shell's own way of posting.
  const std::string script = flush_report_script("window.post");
  EXPECT_NE(script.find(kFlushFunctionBody), std::string::npos);
  EXPECT_NE(script.find("await page.flush()"), std::string::npos);
  EXPECT_TRUE(script.ends_with("})(window.post);"));
}

}  // namespace
}  // namespace notepad
