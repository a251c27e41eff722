/*
 * Exercises the command that updates the notes file from small changes instead of the whole list.
 * A "whole" update or a successful read of the notes file puts a list in the session, and a "held"
 * update then applies written records, deletions and an order to it and writes the file. The
 * session is the state the calls share, so their order matters. The tests also pin down what
 * empties it: a failed write, a read without a usable list, a full save of the file, and a call
 * for another folder.
 */
#include "core/backup_notes_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace notepad {
namespace {

// A record as the page writes one; the title tells versions apart.
std::string note(const std::string& id, const std::string& title = "t") {
  // The values go in unescaped, so ids and titles must be free of quotes and backslashes. For
  // example, note("b", "B2") has the id b, the title B2 and the content <div>B2</div>.
  return R"({"id":")" + id + R"(","title":")" + title + R"(","content":"<div>)" + title + R"(</div>"})";
}

std::string list(const std::vector<std::string>& items) {
  std::string text = "[";
  // A text longer than the opening bracket already has an item and needs a comma first. No items
  // gives "[]".
  for (const std::string& item : items) text += (text.size() > 1 ? "," : "") + item;
  return text + "]";
}

std::string ids(const std::vector<std::string>& items) {
  std::vector<std::string> quoted;
  for (const std::string& id : items) quoted.push_back("\"" + id + "\"");
  return list(quoted);
}

// Two ways to call the command: whole() replaces the list, held() changes the one in the session.
// An empty order text means no order is given. The session lasts for one test, so a held update
// works only after something in the same test has filled it.
class BackupNotes : public ::testing::Test {
 protected:
  Reply whole(const std::vector<std::string>& records) { return update(list(records), "[]", "", "whole"); }
  Reply held(const std::vector<std::string>& written, const std::vector<std::string>& deleted = {},
             std::string order = "") {
    return update(list(written), ids(deleted), order, "held");
  }
  Reply update(std::string_view written, std::string_view deleted, std::string_view order, std::string_view base) {
    return update_backup_notes(written, deleted, order, base, folder, session);
  }
  std::string file() const { return downloads.read("notepad_data.json"); }

  TempDir downloads;
  DownloadsFolder folder = downloads.path();
  BackupSession session;
};

TEST_F(BackupNotes, UpdatesOnAWholeListWriteWhatTheFinalListWouldBeWrittenAs) {
  ASSERT_TRUE(whole({note("a"), note("b"), note("c")}).ok);
  EXPECT_EQ(file(), list({note("a"), note("b"), note("c")}));
  struct Step {
    const char* label;
    std::vector<std::string> written, deleted;
    std::string order;
    std::vector<std::string> file;
  };
  // Each step starts from the list the step before it left, so they cannot be reordered. Deletions
  // apply first, then written records: a known id is replaced in place, a new one goes to the
  // front. The order comes last. In the "deleted and written again" step, b, c, x, y, n loses c
  // and y, and c then returns as a new record, giving c, b, x, n.
  const Step steps[] = {
      {"a changed record keeps its place", {note("b", "B2")}, {}, "", {note("a"), note("b", "B2"), note("c")}},
      {"a new record goes first", {note("n")}, {}, "", {note("n"), note("a"), note("b", "B2"), note("c")}},
      {"a deletion", {}, {"a"}, "", {note("n"), note("b", "B2"), note("c")}},
      {"an order", {}, {}, ids({"c", "n", "b"}), {note("c"), note("n"), note("b", "B2")}},
      {"new ones the order leaves out go first; ids not held are passed over",
       {note("x"), note("y")}, {}, ids({"c", "gone", "y", "n", "b"}),
       {note("x"), note("c"), note("y"), note("n"), note("b", "B2")}},
      {"held ones the order leaves out stay, after it", {}, {}, ids({"b", "c"}),
       {note("b", "B2"), note("c"), note("x"), note("y"), note("n")}},
      {"deleted and written again", {note("c", "C2")}, {"c", "y", "never held"}, "",
       {note("c", "C2"), note("b", "B2"), note("x"), note("n")}},
      {"an id once in the order, the record written last wins", {note("b", "B3"), note("b", "B4")}, {},
       ids({"n", "n", "b", "x", "c"}), {note("n"), note("b", "B4"), note("x"), note("c", "C2")}},
      {"nothing changed", {}, {}, "", {note("n"), note("b", "B4"), note("x"), note("c", "C2")}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.label);
    const Reply reply = held(step.written, step.deleted, step.order);
    ASSERT_TRUE(reply.ok) << reply.value;
    EXPECT_EQ(file(), list(step.file));
  }
  EXPECT_EQ(downloads.entries(), 1u) << "no temporary file left behind";
}

TEST_F(BackupNotes, AnswersAsASaveOfTheFileAndItsWritesAreTheHostsOwn) {
  // The first look learns the empty folder. The file created after it would count as a change if
  // the update did not record its own write.
  EXPECT_FALSE(session.own_writes.take_changes(downloads.path()));
  const Reply reply = whole({note("a")});
  ASSERT_TRUE(reply.ok);
  EXPECT_EQ(reply.value, (downloads.path() / "notepad_data.json").string());
  ASSERT_TRUE(held({note("b")}).ok);
  EXPECT_FALSE(session.own_writes.take_changes(downloads.path()));
}

TEST_F(BackupNotes, AHeldUpdateNeedsAListHeldForTheFolder) {
  downloads.write("notepad_data.json", "[]");
  // The file on disk is a valid empty list, but it is not read to make up for a missing one: the
  // page has to send or load the whole list first.
  const Reply unseeded = held({note("a")});
  EXPECT_FALSE(unseeded.ok);
  EXPECT_EQ(unseeded.value, kNoNotesHeldText);
  EXPECT_EQ(file(), "[]") << "the file is left as it was";

  ASSERT_TRUE(whole({note("a")}).ok);
  TempDir other;
  const DownloadsFolder moved = other.path();
  // The session holds a list for one folder at a time. Asking for another is refused and also
  // drops the list, so the next update for the first folder fails too.
  const Reply elsewhere = update_backup_notes(list({note("b")}), "[]", "", "held", moved, session);
  EXPECT_EQ(elsewhere.value, kNoNotesHeldText) << "another folder";
  EXPECT_EQ(held({note("b")}).value, kNoNotesHeldText) << "what was held for the first is dropped";
  EXPECT_EQ(file(), list({note("a")}));
}

TEST_F(BackupNotes, AFailedWriteLeavesNothingHeld) {
  ASSERT_TRUE(whole({note("a")}).ok);
  std::filesystem::remove(downloads.path() / "notepad_data.json");
  // A folder under the file's name cannot be replaced by a file, so the write fails.
  std::filesystem::create_directory(downloads.path() / "notepad_data.json");
  EXPECT_FALSE(held({note("b")}).ok);
  // With the obstacle gone a write could succeed again, so the refusal that follows comes from the
  // dropped list.
  std::filesystem::remove(downloads.path() / "notepad_data.json");
  EXPECT_EQ(held({note("c")}).value, kNoNotesHeldText);
}

TEST_F(BackupNotes, AReadOfTheNotesFileIsWhatIsHeldAfterIt) {
  // Blanks and escapes another writer may use stay as they are in records not written.
  const std::string theirs = "\"\\u9752\\u79be\"";
  // Another writer's layout: a blank inside the first record, and blanks and a line break between
  // records. The update keeps the first record's text exactly, escapes included, but writes the
  // list's own brackets and commas without blanks.
  const std::string file_text = "[ {\"id\":\"a\", \"title\":" + theirs + "} ,\n" + note("b") + "]";
  downloads.write("notepad_data.json", file_text);
  const Reply loaded = load_holding_notes("notepad_data.json", folder, session);
  ASSERT_TRUE(loaded.ok);
  EXPECT_EQ(loaded.value, file_text);
  ASSERT_TRUE(held({note("b", "B2")}).ok);
  EXPECT_EQ(file(), "[{\"id\":\"a\", \"title\":" + theirs + "}," + note("b", "B2") + "]");

  // This file does not exist, so the read fails, yet the notes list stays: only the notes file's
  // own name matters.
  EXPECT_FALSE(load_holding_notes("notepad_categories.json", folder, session).ok);
  EXPECT_TRUE(held({note("c")}).ok) << "a read of another file changes nothing held";
}

TEST_F(BackupNotes, AReadThatGivesNoListOfNoteRecordsLeavesNothingHeld) {
  const char* files[] = {"{\"id\":\"a\"}", "[{\"id\":\"a\"},{\"title\":\"no id\"}]", "[{\"id\":5}]", "[\"a\"]",
                         "not json", "[{\"id\":\"a\"}", ""};
  for (const char* text : files) {
    SCOPED_TRACE(text);
    // Seeds the session anew in each round, so that the refusal shows this read emptied it and not
    // an earlier one.
    ASSERT_TRUE(whole({note("a")}).ok);
    downloads.write("notepad_data.json", text);
    // The read itself succeeds and hands the text to the page. Whether the text is a list of
    // records with string ids only decides what is held.
    ASSERT_TRUE(load_holding_notes("notepad_data.json", folder, session).ok);
    EXPECT_EQ(held({note("b")}).value, kNoNotesHeldText);
    EXPECT_EQ(file(), text);
  }
  ASSERT_TRUE(whole({note("a")}).ok);
  std::filesystem::remove(downloads.path() / "notepad_data.json");
  EXPECT_FALSE(load_holding_notes("notepad_data.json", folder, session).ok);
  EXPECT_EQ(held({note("b")}).value, kNoNotesHeldText) << "a file that could not be read";
}

TEST_F(BackupNotes, ASaveOfTheWholeNotesFileLeavesNothingHeld) {
  ASSERT_TRUE(whole({note("a")}).ok);
  ASSERT_TRUE(save_forgetting_notes("[]", "notepad_categories.json", folder, session).ok);
  ASSERT_TRUE(held({note("b")}).ok);
  // Dropped even though the text saved is a proper list: this way of saving does not take over its
  // content. The save of the categories before it left the list alone.
  ASSERT_TRUE(save_forgetting_notes(list({note("c")}), "notepad_data.json", folder, session).ok);
  EXPECT_EQ(held({note("d")}).value, kNoNotesHeldText);
}

TEST_F(BackupNotes, MalformedArgumentsAreRefusedAndChangeNothing) {
  ASSERT_TRUE(whole({note("a"), note("b")}).ok);
  const std::string before = file();
  struct Case {
    std::string written, deleted, order, base;
    const char* key;
  };
  // Each case has one bad argument, and key names the one the error must blame. Among them are
  // trailing commas, a missing comma, text after the list, an empty id and ids that are not
  // strings. The record whose title is "]" lacks an id, and its bracket must not be taken for the
  // end of the list.
  const Case cases[] = {
      {"[]", "[]", "", "partial", "base"},
      {"", "[]", "", "held", "written"},
      {"{\"id\":\"a\"}", "[]", "", "held", "written"},
      {"[{\"id\":\"a\"},]", "[]", "", "held", "written"},
      {"[{\"id\":\"a\"}]]", "[]", "", "held", "written"},
      {"[{\"id\":\"a\",}]", "[]", "", "held", "written"},
      {"[{\"id\":\"a\"} {\"id\":\"b\"}]", "[]", "", "held", "written"},
      {"[{\"id\":\"\"}]", "[]", "", "held", "written"},
      {"[{\"id\":[\"a\"]}]", "[]", "", "whole", "written"},
      {"[{\"title\":\"]\"}]", "[]", "", "whole", "written"},
      {"[]", "", "", "held", "deleted"},
      {"[]", "[1]", "", "held", "deleted"},
      {"[]", "\"a\"", "", "held", "deleted"},
      {"[]", "[]", "[\"a\",null]", "held", "order"},
      {"[]", "[]", "{}", "held", "order"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written + " " + c.deleted + " " + c.order + " " + c.base);
    const Reply reply = update(c.written, c.deleted, c.order, c.base);
    EXPECT_FALSE(reply.ok);
    const std::string named = std::string("invalid args `") + c.key + "` for command `update_backup_notes`: ";
    // Searching backwards from position 0 can only match at the start, so this checks the prefix
    // and leaves the detail after it open.
    EXPECT_EQ(reply.value.rfind(named, 0), 0u) << reply.value;
  }
  EXPECT_EQ(file(), before);
  // A refused call must not have touched the session: c goes in front of a and b as if none of the
  // cases had run.
  ASSERT_TRUE(held({note("c")}).ok) << "what is held is kept";
  EXPECT_EQ(file(), list({note("c"), note("a"), note("b")}));
}

TEST_F(BackupNotes, RecordsHoldingBracketsQuotesAndLoneSurrogatesAreKeptAsWritten) {
  // Counting brackets without following strings and escapes would cut this record short. The lone
  // surrogate has no UTF-8 form, so decoding the record and writing it out again would change it;
  // it survives only as the text it came in.
  const std::string tricky = R"({"id":"q","content":"]},[{\"\\\"]\\","half":"\ud83d"})";
  ASSERT_TRUE(whole({note("a"), tricky}).ok);
  ASSERT_TRUE(held({note("a", "A2")}).ok);
  EXPECT_EQ(file(), list({note("a", "A2"), tricky}));
}

}  // namespace
}  // namespace notepad
