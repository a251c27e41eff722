/*
 * Sends JSON messages through the bridge as the page would and checks the JSON that comes back. A
 * message is parsed, its command found by name and run, and the result wrapped with the call's id,
 * a success flag and a string. Text must cross unchanged both ways, and broken or very deep
 * messages must get an answer too. The later tests run messages as jobs, which must keep the
 * message bytes alive and share one session. The last covers the quoting used for JSON strings.
 */
#include "core/bridge_messages.h"

#include <gtest/gtest.h>

#include "core/command_table.h"
#include "core/json.h"
#include "temp_dir.h"

namespace notepad {
namespace {

// The id is kept as JSON text, so a number reads "7" and a missing one "null". An empty id means
// send() could not read the answer.
struct Answer {
  std::string id;
  bool ok;
  std::string value;
};

class BridgeMessages : public ::testing::Test {
 protected:
  // The outcome is either an answer text or a call meant for the window. These tests expect text
  // alone, so a window call counts as a failure. EXPECT does not leave the function, hence the
  // early returns before anything is used that may not be there.
  Answer send(std::string_view message) {
    const MessageOutcome outcome = handle_message(message, downloads.path());
    const auto* text_answer = std::get_if<std::string>(&outcome);
    EXPECT_TRUE(text_answer) << "a window call: " << message;
    if (!text_answer) return {};
    const std::string& text = *text_answer;
    const auto answer = json::parse(text);
    EXPECT_TRUE(answer) << "the answer is not JSON: " << text;
    if (!answer) return {};
    const bool complete = answer->contains("id") && answer->contains("ok") && answer->contains("value");
    EXPECT_TRUE(complete && answer->at("value").is_string()) << text;
    if (!complete) return {};
    return {answer->at("id").dump(), answer->at("ok") == true, answer->at("value").get<std::string>()};
  }

  TempDir downloads;
};

TEST_F(BridgeMessages, ACallIsAnsweredUnderItsIdWithTheCommandsString) {
  const Answer saved = send(R"({"id":7,"name":"save_to_downloads","args":{"data":"[]","name":"notepad_categories.json"}})");
  EXPECT_EQ(saved.id, "7");
  EXPECT_TRUE(saved.ok) << saved.value;
  EXPECT_EQ(saved.value, (downloads.path() / "notepad_categories.json").string());
  // The keys come in another order than in the first message: nothing may depend on the id or the
  // name coming first.
  const Answer loaded = send(R"({"args":{"name":"notepad_categories.json"},"name":"load_from_downloads","id":8})");
  EXPECT_EQ(loaded.id, "8");
  EXPECT_TRUE(loaded.ok);
  EXPECT_EQ(loaded.value, "[]");
}

// What JSON.stringify writes for the page's strings reaches the file as the
// page's characters in UTF-8, and comes back the same way.
TEST_F(BridgeMessages, TextCrossesUnchangedBothWays) {
  const std::pair<const char*, std::string> cases[] = {
      {R"(青禾 \"记事\" \\ \/ \n\t)", "青禾 \"记事\" \\ / \n\t"},
      {R"(\u9752\u79be)", "青禾"},
      {R"(\ud83d\udcdd note)", "\xF0\x9F\x93\x9D note"},
      {R"(a\u0000b\u001f)", std::string("a\0b\x1f", 4)},
      {R"(lone \ud83d and \udcdd)", "lone \xEF\xBF\xBD and \xEF\xBF\xBD"},
      {R"(\udcdd\ud83d)", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {R"(\ud83d\u0041 \ud83d\ud83d\udcdd)", "\xEF\xBF\xBD" "A \xEF\xBF\xBD\xF0\x9F\x93\x9D"},
      {R"(\\ud83d \\\ud83d)", "\\ud83d \\\xEF\xBF\xBD"},  // an escaped backslash, then text
      {"", ""},
  };
  for (const auto& [escaped, bytes] : cases) {
    SCOPED_TRACE(escaped);
    const Answer saved = send(std::string(R"({"id":1,"name":"save_to_downloads","args":{"data":")") + escaped +
                              R"(","name":"t.json"}})");
    ASSERT_TRUE(saved.ok) << saved.value;
    EXPECT_EQ(downloads.read("t.json"), bytes);
    const Answer loaded = send(R"({"id":2,"name":"load_from_downloads","args":{"name":"t.json"}})");
    ASSERT_TRUE(loaded.ok) << loaded.value;
    EXPECT_EQ(loaded.value, bytes);
  }
}

TEST_F(BridgeMessages, RefusedCallsAnswerWithTheErrorUnderTheirId) {
  // Arguments are checked in order, so with both missing it is "data" that is named. Absent args,
  // or args that are not an object, count as having none. A call without a name is treated as an
  // unknown command with an empty name, and still answered under its id.
  const std::pair<const char*, std::string> cases[] = {
      {R"({"id":3,"name":"save_to_downloads","args":{}})", argument_error_text("save_to_downloads", "data")},
      {R"({"id":3,"name":"save_to_downloads"})", argument_error_text("save_to_downloads", "data")},
      {R"({"id":3,"name":"save_to_downloads","args":"data"})", argument_error_text("save_to_downloads", "data")},
      {R"({"id":3,"name":"save_to_downloads","args":{"data":"x","name":5}})",
       argument_error_text("save_to_downloads", "name")},
      {R"({"id":3,"name":"save_to_downloads","args":{"data":null,"name":"a"}})",
       argument_error_text("save_to_downloads", "data")},
      {R"({"id":3,"name":"load_from_downloads","args":{"name":["a"]}})",
       argument_error_text("load_from_downloads", "name")},
      {R"({"id":3,"name":"save_to_downloads","args":{"data":"x","name":"a\u0000b"}})", std::string(kInvalidNameText)},
      {R"({"id":3,"name":"save_to_downloads","args":{"data":"x","name":"../a"}})", std::string(kInvalidNameText)},
      {R"({"id":3,"name":"delete_everything","args":{}})", command_not_found_text("delete_everything")},
      {R"({"id":3,"args":{}})", command_not_found_text("")},
  };
  for (const auto& [message, error] : cases) {
    SCOPED_TRACE(message);
    const Answer answer = send(message);
    EXPECT_EQ(answer.id, "3");
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, error);
  }
  EXPECT_EQ(downloads.entries(), 0u);
}

TEST_F(BridgeMessages, AMessageThatIsNoCallIsAnsweredWithoutAnId) {
  // Opened 100,000 levels deep and never closed, so it is broken as well as deep.
  const std::string too_deep = std::string(R"({"id":1,"name":"x","args":)") + std::string(100'000, '[');
  for (const std::string& message :
       {std::string(""), std::string("null"), std::string("[1]"), std::string(R"({"id":"1","name":"x"})"),
        std::string(R"({"name":"load_from_downloads","args":{"name":"a"}})"), std::string(R"({"id":1,"name":"x")"),
        std::string(R"({"id":1,"name":"x"} trailing)"), std::string("{\"id\":1,\"name\":\"a\nb\"}"),
        std::string(R"({"id":01,"name":"x"})"), std::string(R"({"id":1,"name":"\x"})"), too_deep}) {
    // Cut short, or the deep message would fill the output.
    SCOPED_TRACE(message.substr(0, 60));
    const Answer answer = send(message);
    // Several of these messages hold a readable id before the point where they break, yet none of
    // it is used: a message counts only if it parses to its end and its id is a number.
    EXPECT_EQ(answer.id, "null");
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, invalid_message_text());
  }
}

// The reader keeps no stack per level: a call nested far deeper than the
// page's is read, not a crash.
TEST_F(BridgeMessages, ADeeplyNestedCallIsAnsweredUnderItsId) {
  constexpr std::size_t kDepth = 100'000;
  const std::string message =
      R"({"id":5,"name":"x","args":)" + std::string(kDepth, '[') + std::string(kDepth, ']') + "}";
  const Answer answer = send(message);
  EXPECT_EQ(answer.id, "5");
  // The command is unknown, so this text can only come after the nested args have been read
  // through to the closing brace.
  EXPECT_EQ(answer.value, command_not_found_text("x"));
}

// A job runs on what it was given when made: the folder its maker looked up
// on its own thread, and the message's bytes, kept alive by their owner.
TEST_F(BridgeMessages, AJobRunsOnWhatItTookWhenMade) {
  TempDir moved;
  std::filesystem::path folder = downloads.path();
  auto message = std::make_shared<std::string>(R"({"id":4,"name":"save_to_downloads","args":{"data":"issued","name":"a.json"}})");
  // The message goes in twice, as the text to read and as the owner that keeps that text alive.
  auto job = message_job(*message, message, folder);
  folder = moved.path();
  // Drops the test's own hold on the message before the job runs, leaving the job's as the only
  // one. The folder variable changed above for the same reason: the save must still land in
  // downloads.
  message.reset();
  const auto answer = json::parse(std::get<std::string>(job()));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->at("ok"), true);
  EXPECT_EQ(downloads.read("a.json"), "issued");
  EXPECT_EQ(moved.entries(), 0u);
}

// The jobs of one bridge share what the backup commands keep: a page's
// update of the notes applies to the list its earlier message wrote.
TEST_F(BridgeMessages, JobsKeepTheNotesListBetweenMessages) {
  auto session = std::make_shared<BackupSession>();
  const auto run = [&](std::string text) {
    // Each message has its own buffer, gone once its job is done. What the second call knows of
    // the first can only come from the session.
    auto message = std::make_shared<std::string>(std::move(text));
    return std::get<std::string>(message_job(*message, message, downloads.path(), session)());
  };
  run(R"({"id":1,"name":"update_backup_notes","args":{"written":"[{\"id\":\"a\"}]","deleted":"[]","order":"","base":"whole"}})");
  const std::string answer =
      run(R"({"id":2,"name":"update_backup_notes","args":{"written":"[{\"id\":\"b\"}]","deleted":"[]","order":"","base":"held"}})");
  EXPECT_NE(answer.find("\"ok\":true"), std::string::npos) << answer;
  // The record b is new to the held list, so it goes in front of a. Without a shared session the
  // second call would have been refused.
  EXPECT_EQ(downloads.read("notepad_data.json"), R"([{"id":"b"},{"id":"a"}])");
}

TEST(Json, QuotedTextParsesBackToItself) {
  // The string with a NUL is given its length, 4, so that the bytes after the NUL are tested too.
  const std::string cases[] = {"", "plain", "\"\\/\b\f\n\r\t", std::string("\0\x01\x1f\x7f", 4), "青禾记事 \xF0\x9F\x93\x9D",
                               "\u2028\u2029"};
  for (const std::string& text : cases) {
    const auto parsed = json::parse(json::quote(text));
    ASSERT_TRUE(parsed) << json::quote(text);
    EXPECT_EQ(*parsed, text);
  }
  // Kept apart from the cases above because it does not come back as it was: the bad byte is
  // replaced, and its neighbours a and b stay.
  EXPECT_EQ(json::quote("a\xFF" "b"), "\"a\xEF\xBF\xBD" "b\"") << "invalid UTF-8 becomes U+FFFD";
}

}  // namespace
}  // namespace notepad
