// The help viewer: topics by context from a help file in the current folder.
#include "platform/help/help.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/kernel.h"
#include "platform/win/testing.h"
#include "tests/support/process.h"

namespace {

TEST(Help, TopicsAreShownByContext) {
  plat::testing::resetPlatform();
  testsupport::TempDir dir("help");
  testsupport::writeFile(dir.file("lv.hlp"), "The contents.\n#101 Contents\nFirst topic.\r\nSecond line.\n#109 Address\nWrite to us.\n");
  ASSERT_TRUE(plat::win::SetCurrentDirectoryA(plat::win::WindowsPath(dir.path()).c_str()));
  plat::testing::LogCapture log;
  using namespace plat::help;
  struct Case {
    UINT command;
    DWORD data;
    const char* file;
    BOOL result;
    const char* box;  // the box shown: caption|text
  } cases[] = {
      {HELP_CONTEXT, 101, "lv.hlp", TRUE, "Contents\" text=\"First topic.\\nSecond line."},
      {HELP_CONTEXT, 109, "LV.HLP", TRUE, "Address\" text=\"Write to us."},
      {HELP_CONTEXT, 112, "lv.hlp", FALSE, "Help\" text=\"The topic does not exist."},
      {HELP_FINDER, 0, "lv.hlp", TRUE, "Contents\" text=\"The contents."},
      {HELP_CONTEXT, 101, "none.hlp", FALSE, "Help\" text=\"Cannot find the help file none.hlp."},
  };
  for (const Case& c : cases) {
    log.clear();
    EXPECT_EQ(WinHelpA(nullptr, c.file, c.command, c.data), c.result) << c.data;
    auto boxes = log.of("msgbox");
    ASSERT_EQ(boxes.size(), 1u) << c.data;
    EXPECT_NE(boxes[0].find(std::string("caption=\"") + c.box), std::string::npos) << boxes[0];
    EXPECT_EQ(log.of("help").size(), 1u);
  }
  log.clear();
  EXPECT_TRUE(WinHelpA(nullptr, "lv.hlp", HELP_QUIT, 0));
  EXPECT_TRUE(log.of("msgbox").empty());
}

}  // namespace
