// The input history ring and the follow-ups it feeds, the buffered request, the
// get-up choice, the Guard cancel and the wait while a move cannot be interrupted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/fighters/actions.h"
#include "arena/fighters/control.h"
#include "arena/fighters/record.h"
#include "arena/fighters/select_move.h"
#include "tests/arena/fighters/control_fixture.h"

namespace arena {
namespace {

using testing::EntryMove;
using testing::PadBits;

constexpr uint32_t Shift(uint32_t slot) { return Command(kActShift, slot); }

class FollowUpTest : public testing::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    faceRight(p1());
    SetF32(p1(), fgt::kMove, 600);
    SetFS32(p1(), fgt::kFrame, 5);
  }
  // The current move offers slot k: follow-up move 700 + k up to frame `last`.
  void offer(uint32_t slot, int16_t last) {
    SetF16(p1(), fgt::kFollowUps + 2 * slot, static_cast<uint16_t>(700 + slot));
    SetF16(p1(), fgt::kFollowUpFrames + 2 * slot, static_cast<uint16_t>(last));
    OrF32(p1(), fgt::kStatus, fgt::kSuFollowUps);
  }
  uint32_t press(const std::string& s) {
    frame(0);
    return frame(PadBits(s));
  }
  bool chainOpen() { return TestF32(p1(), fgt::kStatus, fgt::kSuFollowUps); }
};

TEST_F(FollowUpTest, EachCommandToItsSlotWithTheFallbacks) {
  struct Case {
    const char* press;
    std::vector<uint32_t> offered;
    uint32_t request;  // 0: the chain dropped
  };
  const Case cases[] = {
      {"P", {2}, Shift(2)},
      {"R+P", {2}, Shift(2)},         // forward Punch falls back to slot 2
      {"R+P", {2, 3}, Shift(3)},
      {"L+P", {2}, 0},                // back Punch has no fallback: the chain ends
      {"L+P", {4}, Shift(4)},
      {"D+P", {5}, Shift(5)},
      {"DL+P", {5}, Shift(5)},
      {"DL+P", {5, 7}, Shift(7)},
      {"DR+P", {5, 6}, Shift(6)},
      {"U+P", {8}, Shift(8)},
      {"UR+P", {8, 9}, Shift(9)},
      {"UL+P", {8, 10}, Shift(10)},
      {"P+G", {20}, Shift(20)},
      {"K", {11}, Shift(11)},
      {"R+K", {11, 12}, Shift(12)},
      {"L+K", {13}, Shift(13)},
      {"D+K", {14}, Shift(14)},
      {"DR+K", {14, 15}, Shift(15)},
      {"DL+K", {14, 16}, Shift(16)},
      {"U+K", {17}, Shift(17)},
      {"UR+K", {17, 18}, Shift(18)},
      {"UL+K", {17, 19}, Shift(19)},
      {"K+G", {21}, Shift(21)},
      {"P+K", {2, 11}, 0},            // Punch and Kick end the chain
      {"G", {2}, 0},                  // so does Guard alone
      {"U", {28}, Shift(28)},
      {"D", {29}, Shift(29)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    SetUp();
    for (uint32_t s : c.offered) offer(s, 20);
    uint32_t r = press(c.press);
    if (c.request) {
      EXPECT_EQ(r, c.request);
      EXPECT_TRUE(chainOpen());
    } else {
      EXPECT_NE(CommandIndex(r), static_cast<uint32_t>(kActShift));
      EXPECT_FALSE(chainOpen());
      EXPECT_EQ(F8(p1(), fgt::kHistoryRead), F8(p1(), fgt::kHistoryWrite));
    }
    TearDown();
  }
}

TEST_F(FollowUpTest, TapsAreDirectionCommandsOfTheirOwn) {
  struct Case {
    std::vector<std::string> frames;
    std::vector<uint32_t> offered;
    uint32_t request;
  };
  const Case cases[] = {
      {{"R"}, {22}, Shift(22)},          {{"L"}, {25}, Shift(25)},
      {{"R", "-", "R"}, {22}, Shift(22)},  // tapped twice: forward, quickly
      {{"UR"}, {23}, Shift(23)},         {{"DR"}, {24}, Shift(24)},
      {{"UL"}, {26}, Shift(26)},         {{"DL"}, {27}, Shift(27)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames.back());
    SetUp();
    for (uint32_t s : c.offered) offer(s, 20);
    uint32_t r = 0;
    frame(0);
    for (const std::string& s : c.frames) r = frame(PadBits(s));
    EXPECT_EQ(r, c.request);
    TearDown();
  }
  // A direction whose slot is not offered is used up without ending the chain.
  SetUp();
  offer(2, 20);
  EXPECT_NE(CommandIndex(press("R")), static_cast<uint32_t>(kActShift));
  EXPECT_TRUE(chainOpen());
  EXPECT_EQ(press("P"), Shift(2));
}

TEST_F(FollowUpTest, ALatePunchEndsTheChainAndATimelyOneAfterItDoesNothing) {
  offer(2, 5);
  SetFS32(p1(), fgt::kFrame, 6);
  press("P");
  EXPECT_FALSE(chainOpen());
  SetFS32(p1(), fgt::kFrame, 3);
  EXPECT_NE(press("P"), Shift(2));
  // Within the window, the last frame included.
  SetUp();
  offer(2, 5);
  EXPECT_EQ(press("P"), Shift(2));
}

TEST_F(FollowUpTest, PressesWhileAFollowUpIsArmedWaitForTheNextMove) {
  offer(2, 20);
  offer(3, 20);
  SetF8(p1(), fgt::kArmedFrame, 10);  // armed: the ring is written but not read
  SetF8(p1(), fgt::kArmedSlot, 2);
  EXPECT_NE(press("P"), Shift(2));
  EXPECT_NE(press("R+P"), Shift(3));
  // The next move offers the slots again: one command read per frame, in order.
  SetF8(p1(), fgt::kArmedFrame, 0);
  EXPECT_EQ(frame(0), Shift(2));
  EXPECT_EQ(frame(0), Shift(3));  // the forward Punch, read a frame later as it was pressed
}

TEST_F(FollowUpTest, TheHistoryRingWrapsAndAnOverrunReadsAsEmpty) {
  offer(2, 200);
  SetF8(p1(), fgt::kArmedFrame, 10);
  // 32 frames written while armed: the write index comes round to the read index.
  for (int i = 0; i < 31; ++i) frame(0);
  frame(PadBits("P"));
  EXPECT_EQ(F8(p1(), fgt::kHistoryWrite), 0);
  EXPECT_EQ(F8(p1(), fgt::kHistoryRead), 0);
  SetF8(p1(), fgt::kArmedFrame, 0);
  // The entries written over are gone with the press: the ring reads empty.
  EXPECT_NE(frame(0), Shift(2));
  // Indices a byte out of the ring stay inside it.
  SetF8(p1(), fgt::kHistoryWrite, 0xF3);
  SetF8(p1(), fgt::kHistoryRead, 0xF3);
  frame(PadBits("P"));
  EXPECT_LT(F8(p1(), fgt::kHistoryWrite), 32);
  EXPECT_LT(F8(p1(), fgt::kHistoryRead), 32);
}

TEST_F(FollowUpTest, WithoutFollowUpsTheRingStaysEmpty) {
  press("P");
  press("K");
  EXPECT_EQ(F8(p1(), fgt::kHistoryWrite), 0);
  EXPECT_EQ(F8(p1(), fgt::kHistoryRead), 0);
}

TEST_F(FollowUpTest, GuardAloneDropsTheChainAndCancelsInTheWindow) {
  offer(2, 20);
  offer(5, 20);
  SetF8(p1(), fgt::kArmedSlot, 5);
  SetF8(p1(), fgt::kArmedFrame, 12);
  SetF32(p1(), fgt::kBufferedRequest, 0x1234);
  SetF8(p1(), fgt::kByte7024, 6);
  EXPECT_EQ(press("G"), Command(kActCancel));
  EXPECT_EQ(F32(p1(), fgt::kBufferedRequest), 0u);
  EXPECT_EQ(F8(p1(), fgt::kArmedFrame), 0);
  // Past the cancel window: no cancel (the guard of the ground choice instead).
  SetFS32(p1(), fgt::kFrame, 7);
  EXPECT_EQ(press("G"), Command(kActHGuard));
  // A cancel byte of 0xFF allows any frame; an armed slot below 2 stays armed.
  SetF8(p1(), fgt::kByte7024, 0xFF);
  SetFS32(p1(), fgt::kFrame, 200);
  SetF8(p1(), fgt::kArmedSlot, 1);
  SetF8(p1(), fgt::kArmedFrame, 9);
  EXPECT_EQ(press("G"), Command(kActCancel));
  EXPECT_EQ(F8(p1(), fgt::kArmedFrame), 9);
}

TEST_F(FollowUpTest, TheBufferedRequestAfterALandedAttack) {
  struct Case {
    uint8_t attackClass;
    const char* press;
    int character;
    uint32_t situation;
    uint32_t opponentMove;
    uint32_t buffered;
  };
  const Case cases[] = {
      {1, "K+G", 0, 0, 0, EntryMove(134)},  {1, "DK+G", 0, 0, 0, EntryMove(135)},
      {1, "LK+G", 0, 0, 0, 0},              // back held: nothing
      {2, "P", 0, 0, 0, EntryMove(136)},     {2, "K+G", 0, 0, 0, 0},
      {3, "P", 3, 0x10000000, 112, Command(kActNage, 113)},
      {3, "P", 3, 0x30000000, 112, 0},       // behind the opponent
      {3, "P", 2, 0x10000000, 112, 0},       // character 3 only
      {3, "K+G", 3, 0, 0, EntryMove(134)},
      {4, "K+G", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "class " << int(c.attackClass) << " " << c.press);
    SetUp();
    SetF16(p1(), fgt::kCharacter, static_cast<uint16_t>(c.character));
    numberedMoveList(p1());
    SetF32(p1(), fgt::kSituation, c.situation);
    SetF32(p2(), fgt::kMove, c.opponentMove);
    SetF8(p1(), fgt::kAttackClass, c.attackClass);
    OrF32(p1(), fgt::kStatus, fgt::kSuAttackLanded);
    OrF32(p1(), fgt::kState, fgt::kStAttackRunning);  // the attack still runs: the buffer waits
    SetF16(p1(), fgt::kAgeLeft, 3);  // back pressed 3 frames ago
    frame(0);
    uint32_t r = frame(PadBits(c.press));
    EXPECT_EQ(F32(p1(), fgt::kBufferedRequest), c.buffered);
    EXPECT_EQ(r, 0u);  // nothing while the move cannot be interrupted
    // Released once it can.
    if (c.buffered) {
      ClearF32(p1(), fgt::kState, fgt::kStAttackRunning);
      ClearF32(p1(), fgt::kStatus, fgt::kSuAttackLanded);
      EXPECT_EQ(frame(0), c.buffered);
      EXPECT_EQ(F32(p1(), fgt::kBufferedRequest), 0u);
    }
    TearDown();
  }
  // A buffered follow-up does not wait; the lock drops the buffer.
  SetUp();
  SetF32(p1(), fgt::kBufferedRequest, Shift(11));
  OrF32(p1(), fgt::kState, fgt::kStAttackRunning);
  EXPECT_EQ(frame(0), Shift(11));
  SetF32(p1(), fgt::kBufferedRequest, EntryMove(3));
  OrF32(p1(), fgt::kStatus, fgt::kSuLocked);
  frame(0);
  EXPECT_EQ(F32(p1(), fgt::kBufferedRequest), 0u);
  EXPECT_EQ(F8(p1(), fgt::kAttackClass), 1);
}

TEST_F(FollowUpTest, GettingUpByTheButtonOrDirection) {
  struct Case {
    const char* press;
    bool locked;
    uint32_t request;
  };
  const Case cases[] = {
      {"-", false, 0},
      {"G", false, Command(kActRise, 0, 4)},    {"K", false, Command(kActRise, 0, 6)},
      {"DK", false, Command(kActRise, 0, 5)},   {"U", false, Command(kActRise, 0, 3)},
      {"L", false, Command(kActRise, 0, 7)},    {"R", false, Command(kActRise, 0, 8)},
      {"P", false, 0},
      {"P", true, Command(kActRise, 1, 1)},     {"R", true, Command(kActRise, 1, 1)},
      {"-", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.press << (c.locked ? " locked" : ""));
    SetUp();
    SetF32(p1(), fgt::kAction, Command(kActRise));
    if (c.locked) OrF32(p1(), fgt::kStatus, fgt::kSuLocked);
    EXPECT_EQ(press(c.press), c.request);
    TearDown();
  }
  // While bit 0x10000 of the move state is set nothing is chosen.
  SetUp();
  SetF32(p1(), fgt::kAction, Command(kActRise));
  OrF32(p1(), fgt::kState, fgt::kStEndAtLanding);
  EXPECT_EQ(press("G"), 0u);
}

}  // namespace
}  // namespace arena
