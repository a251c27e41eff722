/*
 * Checks which names count as plain file names, with one table of refusals and one of near misses
 * that must pass. The same results are expected on each system the tests run on.
 */
#include "core/plain_file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace notepad {
namespace {

TEST(PlainFileNames, RefusesWhatWindowsReadsAMeaningIntoOnEverySystem) {
  const std::string refused[] = {
      "notepad_data.json:stream", "a:b", ":", "C:x.json", "c:\\x.json",         // streams and drives
      "CON", "con", "Con.json", "PRN.txt", "aux.tar.gz", "NUL", "nul.json",     // devices, any extension
      "NUL .json", "con  ", "COM1", "com9.json", "COM0.txt", "LPT1", "lpt9.x",  // spaces before the dot
      "COM\xc2\xb9", "lpt\xc2\xb3.json",                                        // COM¹, LPT³
      "notepad_data.json.", "notepad_data.json ", "name. . ", "...",            // dropped endings
  };
  for (const std::string& name : refused) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(is_plain_file_name(name));
  }
}

TEST(PlainFileNames, AcceptsNamesThatOnlyLookLikeThem) {
  // A device name counts when it is the whole part before the first dot: console.json merely
  // begins with CON, com10.json has two digits, lpt.json has none, while aux.tar.gz above is
  // refused.
  const std::string accepted[] = {
      "notepad_data.json", "notepad_categories.json", "a..b.json", ".hidden", "console.json",
      "nul_backup.json",   "CONx.txt",  "com10.json", "lpt.json", "COM\xc2\xb9x.json", "auxiliary",
      " leading space.json", "记事本备份.json",
  };
  for (const std::string& name : accepted) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(is_plain_file_name(name));
  }
}

}  // namespace
}  // namespace notepad
