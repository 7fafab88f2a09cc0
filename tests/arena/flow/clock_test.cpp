// The play-time clock: 4, 3, 3 hundredths a frame, and the time strings.
#include <gtest/gtest.h>

#include <string>

#include "arena/flow/view_words.h"
#include "arena/flow/play_clock.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "tests/arena/support/arena_testing.h"

namespace arena::testing {
namespace {

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override { resetArena(); }
};

TEST_F(ClockTest, FramesAddFourThreeThreeHundredths) {
  SetRam32(vw::kPlayTime, 0);
  const uint32_t steps[] = {4, 3, 3, 4, 3, 3, 4};
  uint32_t total = 0;
  for (uint32_t s : steps) {
    Hud_TickPlayTime();
    total += s;
    EXPECT_EQ(Ram32(vw::kPlayTime), total);
  }
  // Thirty frames are one second, and the phase runs on across a reset of the
  // time (the round start does not reset it).
  SetRam32(vw::kPlayTime, 0);
  for (int f = 0; f < 30; ++f) Hud_TickPlayTime();
  EXPECT_EQ(Ram32(vw::kPlayTime), 100u);
  Hud_TickPlayTime();
  EXPECT_EQ(Ram32(vw::kPlayTime), 103u);
}

TEST_F(ClockTest, TimeStrings) {
  struct Case {
    uint32_t hundredths;
    const char* text;
  } cases[] = {
      {0, "   000"},        {1, "   001"},        {99, "   099"},      {100, "   100"},
      {999, "   999"},      {1000, "  1000"},     {1234, "  1234"},   {5999, "  5999"},
      {6000, " 10000"},     {6543, " 10543"},     {60000, "100000"},  {359999, "595999"},
      {599999, "995999"},   {600000, "995999"},   {0xFFFFFFFF, "995999"},  // a negative time
      {123456, "203456"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hundredths);
    SetRam32(vw::kPlayTime, c.hundredths);
    Hud_FormatPlayTime();
    EXPECT_EQ(std::string(TimeTextPtr), c.text);
    Clock_ResetForTests();
    Cpu.r[6] = c.hundredths;
    Hud_FormatTime();
    EXPECT_EQ(std::string(TimeText), c.text);
  }
}

}  // namespace
}  // namespace arena::testing
