// The help viewer: topics by context from a help file in the current folder.
#include "platform/help/help.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/kernel.h"
#include "platform/win/testing.h"
#include "tests/support/process.h"

namespace {

using namespace plat::help;

// Writes a small help file, makes its folder the current one and looks topics up by bare file
// name, first directly and then through the call that programs use. The table pairs each command
// and context number with the caption and text expected, or with a failure. The folder must be
// current before the first lookup, since no path is given.
TEST(Help, TopicsComeFromTheHelpFileByContext) {
  plat::testing::resetPlatform();
  testsupport::TempDir dir("help");
  // Text before the first # line is the contents topic; one line ends in CR LF to show that the CR
  // is dropped.
  testsupport::writeFile(dir.file("lv.hlp"),
                         "The contents.\n#101 Contents\nFirst topic.\r\nSecond line.\n#109 Address\nWrite to us.\n");
  ASSERT_TRUE(plat::win::SetCurrentDirectoryA(plat::win::WindowsPath(dir.path()).c_str()));
  struct Case {
    UINT command;
    unsigned long data;
    const char* file;
    bool found;
    const char* caption;
    const char* text;
  } cases[] = {
      {HELP_CONTEXT, 101, "lv.hlp", true, "Contents", "First topic.\nSecond line."},
      {HELP_CONTEXT, 109, "LV.HLP", true, "Address", "Write to us."},
      {HELP_CONTEXT, 112, "lv.hlp", false, "", ""},
      {HELP_FINDER, 0, "lv.hlp", true, "Contents", "The contents."},
      {HELP_HELPONHELP, 0, "lv.hlp", false, "", ""},
      {HELP_CONTEXT, 101, "none.hlp", false, "", ""},
  };
  for (const Case& c : cases) {
    std::string caption, text;
    EXPECT_EQ(HelpTopic(c.file, c.command, c.data, &caption, &text), c.found) << c.data;
    // A failed lookup is checked by its result alone.
    if (!c.found) continue;
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(text, c.text);
  }
  plat::testing::LogCapture log;
  EXPECT_TRUE(WinHelpA(nullptr, "lv.hlp", HELP_CONTEXT, 109));
  // A missing file still gives a true result and its own log line.
  EXPECT_TRUE(WinHelpA(nullptr, "none.hlp", HELP_CONTEXT, 5));
  ASSERT_EQ(log.of("help").size(), 2u);
  EXPECT_NE(log.of("help")[0].find("file=\"lv.hlp\" command=1 context=109"), std::string::npos);
}

}  // namespace
