/*
 * Runs commands by name through run_command, with a temporary folder standing in for the downloads
 * folder. A test's argument map becomes an ArgumentLookup, which the command table asks for each
 * key it needs. The tests then check both the Reply and what is on disk, since a refused call must
 * leave the folder empty as well as report an error.
 */
#include "core/command_table.h"

#include <gtest/gtest.h>

#include <map>

#include "temp_dir.h"

namespace notepad {
namespace {

using Kind = Argument::Kind;
using Args = std::map<std::string, Argument>;

class CommandTable : public ::testing::Test {
 protected:
  Reply call(std::string_view name, const Args& args) {
    return run_command(name, lookup(args), downloads.path());
  }

  // The lookup holds a reference to the map, so the map must outlive it; in call() it does, as
  // run_command returns before args goes away. A key not in the map gives a default Argument,
  // which the tests expect to be refused like a non-string one.
  static ArgumentLookup lookup(const Args& args) {
    return [&args](std::string_view key) {
      const auto found = args.find(std::string(key));
      return found == args.end() ? Argument{} : found->second;
    };
  }

  TempDir downloads;
};

// The tests' texts are literals, which outlive every call.
Argument text(std::string_view value) { return {Kind::string, value}; }
// Stands for a key that is present but holds something other than a string, as opposed to a key
// left out of the map.
const Argument kNumber{Kind::not_string, {}};

TEST_F(CommandTable, RoutesTheCommands) {
  const Reply saved = call("save_to_downloads", {{"data", text("[]")}, {"name", text("notepad_categories.json")}});
  ASSERT_TRUE(saved.ok) << saved.value;
  EXPECT_EQ(saved.value, (downloads.path() / "notepad_categories.json").string());
  const Reply loaded = call("load_from_downloads", {{"name", text("notepad_categories.json")}});
  ASSERT_TRUE(loaded.ok);
  EXPECT_EQ(loaded.value, "[]");
  const Reply updated = call("update_backup_notes", {{"written", text(R"([{"id":"a"}])")}, {"deleted", text("[]")},
                                                     {"order", text("")}, {"base", text("whole")}});
  ASSERT_TRUE(updated.ok) << updated.value;
  // The caller names no file for this command: the reply shows that it chose notepad_data.json
  // itself.
  EXPECT_EQ(updated.value, (downloads.path() / "notepad_data.json").string());
  EXPECT_EQ(downloads.read("notepad_data.json"), R"([{"id":"a"}])");
}

// Arguments that lack something, and the key the error must name. Where several are missing, it is
// the first in the command's checking order: save_to_downloads with no arguments names data, not
// name.
struct ArgumentCase {
  const char* command;
  Args args;
  const char* named_key;
};

TEST_F(CommandTable, MissingOrNonStringArgumentsFailBeforeTheCommandRuns) {
  const ArgumentCase cases[] = {
      {"save_to_downloads", {}, "data"},  // data is checked before name
      {"save_to_downloads", {{"name", text("a.json")}}, "data"},
      {"save_to_downloads", {{"data", kNumber}, {"name", text("a.json")}}, "data"},
      {"save_to_downloads", {{"data", text("x")}}, "name"},
      {"save_to_downloads", {{"data", text("x")}, {"name", kNumber}}, "name"},
      {"load_from_downloads", {}, "name"},
      {"load_from_downloads", {{"name", kNumber}}, "name"},
      {"update_backup_notes", {}, "written"},  // then deleted, order, base
      {"update_backup_notes", {{"written", text("[]")}, {"deleted", kNumber}}, "deleted"},
      {"update_backup_notes", {{"written", text("[]")}, {"deleted", text("[]")}, {"base", text("held")}}, "order"},
      {"update_backup_notes", {{"written", text("[]")}, {"deleted", text("[]")}, {"order", text("")}}, "base"},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.named_key);
    const Reply reply = call(c.command, c.args);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.value, argument_error_text(c.command, c.named_key));
    // Checked apart from argument_error_text, which builds the expected text too: if it stopped
    // naming the key, the comparison above would still pass.
    EXPECT_NE(reply.value.find(std::string("`") + c.named_key + "`"), std::string::npos);
  }
  EXPECT_EQ(downloads.entries(), 0u);
}

TEST_F(CommandTable, UnknownCommandIsNotFound) {
  for (const char* name : {"delete_everything", "", "Save_To_Downloads"}) {
    // These arguments would satisfy save_to_downloads, so only the name can be the cause of the
    // failure. "Save_To_Downloads" shows that names are matched with their case.
    const Reply reply = call(name, {{"data", text("x")}, {"name", text("a.json")}});
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.value, command_not_found_text(name));
  }
  EXPECT_EQ(downloads.entries(), 0u);
}

}  // namespace
}  // namespace notepad
