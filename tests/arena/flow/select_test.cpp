// The select screen: the cursor tasks of rows 12 and 13 driven frame by frame
// through the pads (in the order of a pass: row 12, row 13, then the draw task's
// Sel_DrawFrame, which counts the timer), the results they commit, and the
// objects the drawing shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "arena/display/sprites/sprites.h"
#include "arena/flow/select_cursor.h"
#include "arena/flow/select_draw.h"
#include "arena/flow/startup.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/pads.h"
#include "tests/arena/flow/flow_fixture.h"

namespace arenaflow {
namespace {

using namespace arena;

constexpr uint16_t kUp = 0x1000, kDown = 0x2000, kLeft = 0x4000, kRight = 0x8000, kStart = 0x0800, kA = 0x0400,
                   kB = 0x0100, kC = 0x0200;

std::vector<int> g_drawn;
void recordDraw(int object) { g_drawn.push_back(object); }

class SelectTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    Cpu.r[10] = Addr(g_TaskTable);
    Task_BuildList();
    SelDraw_ResetForTests();
    g_SelDrawObject = recordDraw;
    g_drawn.clear();
    for (int i = 0; i < 2; ++i) {
      g_SelectResult[static_cast<uint32_t>(i)] = -1;
      PadState[i].current = 0xFFFFFFFF;
    }
  }
  void TearDown() override { SelDraw_ResetForTests(); }

  uint8_t* record(int side) { return Ptr(Ram32(side ? wram::kHandleRow13 : wram::kHandleRow12)); }
  // The screen as main mode 8 opens it: both tasks started, the screen up.
  void open(int playMode, int playKind) {
    g_PlayMode = static_cast<int8_t>(playMode);
    g_PlayKind = static_cast<int8_t>(playKind);
    if (playMode != 3) g_SelJoined = playKind;
    for (int side = 0; side < 2; ++side) {
      Wr32(record(side) + kTaskRoutine, RoutineWord(side ? Sel_P2TaskStart : Sel_P1TaskStart));
      Wr32(record(side) + kTaskActive, 1);
    }
    g_SelRunning = 1;
    frame();  // the tasks' first run: reset and set-up
  }
  void runTask(int side) {
    if (Rd32(record(side) + kTaskActive) == 0) return;
    Cpu.r[14] = Addr(record(side));
    RoutineAt(Rd32(record(side) + kTaskRoutine))();
  }
  // One pass: both pads hold `p1` and `p2` (active high here).
  void frame(uint16_t p1 = 0, uint16_t p2 = 0) {
    PadState[0].current = 0xFFFFFFFFu & ~static_cast<uint32_t>(p1);
    PadState[1].current = 0xFFFFFFFFu & ~static_cast<uint32_t>(p2);
    runTask(0);
    runTask(1);
    Sel_DrawFrame();
  }
  // A press of one frame, then a frame with nothing held.
  void tap(uint16_t p1, uint16_t p2 = 0) {
    frame(p1, p2);
    frame();
  }
  void idle(int frames) {
    for (int i = 0; i < frames; ++i) frame();
  }
  // Frames until the results are committed (at most `limit`).
  int untilCommitted(int limit = 800) {
    for (int i = 0; i < limit; ++i) {
      if (g_SelFinished == 1) return i;
      frame();
    }
    return -1;
  }
};

TEST_F(SelectTest, NobodyPressesAnything) {
  open(3, 3);
  EXPECT_EQ(g_SelJoined, 3);
  // 19 timer steps of 30 frames, then the 15-frame animation.
  const int frames = untilCommitted();
  EXPECT_GE(frames, 19 * 30);
  EXPECT_LE(frames, 19 * 30 + 20);
  EXPECT_EQ(g_SelectResult[0], 0);  // RENKO
  EXPECT_EQ(g_SelectResult[1], 4);  // DORIN
  EXPECT_EQ(g_PlayKind, 3);
  EXPECT_EQ(g_ComputerFlags[0], 0);
  EXPECT_EQ(g_ComputerFlags[1], 0);
}

TEST_F(SelectTest, APlayerAloneChoosesAndTheOtherSideBecomesTheComputer) {
  open(1, 1);
  frame();  // the screen's first counted frame takes no input
  tap(kRight);
  tap(kRight);
  tap(kA);
  ASSERT_GE(untilCommitted(40), 0);
  EXPECT_EQ(g_SelectResult[0], 6);   // slot 2: OSK
  EXPECT_EQ(g_SelectResult[1], -1);  // untouched
  EXPECT_EQ(g_ComputerFlags[0], 0);
  EXPECT_EQ(g_ComputerFlags[1], 1);
  EXPECT_EQ(g_PlayKind, 1);
  // A confirm by the last joined side ends the timer at once.
  EXPECT_EQ(g_SelTimer, 0);
}

TEST_F(SelectTest, CursorMoves) {
  struct Case {
    std::vector<uint16_t> presses;
    int32_t result;
  } cases[] = {
      {{kLeft}, 4},                    // slot 0 wraps to 7: DORIN
      {{kRight, kRight, kLeft}, 7},    // slot 1: VUN
      {{static_cast<uint16_t>(kLeft | kRight)}, 0},  // no net move
      {{static_cast<uint16_t>(kA | kRight)}, 7},     // confirm and move: the moved slot
      {{kRight, static_cast<uint16_t>(kC | kLeft)}, 0},
      {{kB}, 0},
      {{kUp, kDown, kRight, kStart, kB}, 7},  // up, down and Start move nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result);
    SetUp();
    open(1, 1);
    frame();
    for (uint16_t p : c.presses) tap(p);
    if (g_SelDecidedBits == 0) tap(kA);
    ASSERT_GE(untilCommitted(40), 0);
    EXPECT_EQ(g_SelectResult[0], c.result);
  }
}

TEST_F(SelectTest, TheSecondCursorOnTheFirstsSlotTakesTheSecondColour) {
  open(3, 3);
  frame();
  tap(0, kRight);  // player 2: slot 7 to 0, where player 1 stands
  EXPECT_EQ(g_SelSharedSlot, 1);
  EXPECT_EQ(g_SelCursor[1], 8);
  tap(kA, kA);
  ASSERT_GE(untilCommitted(40), 0);
  EXPECT_EQ(g_SelectResult[0], 0);
  EXPECT_EQ(g_SelectResult[1], 0x100);
}

TEST_F(SelectTest, JoiningAndTheRankingMode) {
  // Arcade with player 1: player 2's Start joins (effects 11 and 13), the
  // timer restarts.
  open(1, 1);
  idle(65);
  EXPECT_EQ(g_SelTimer, 17);
  recorder_.clear();
  tap(0, kStart);
  EXPECT_EQ(g_SelJoined, 3);
  EXPECT_EQ(g_SelTimer, 19);
  EXPECT_EQ(g_SelPosition[1], 7);
  // Ranking mode: the second pad's Start does nothing.
  SetUp();
  open(2, 1);
  frame();
  tap(0, kStart);
  EXPECT_EQ(g_SelJoined, 1);
  tap(kA);
  ASSERT_GE(untilCommitted(40), 0);
  EXPECT_EQ(g_ComputerFlags[1], 1);
}

TEST_F(SelectTest, AJoinAfterTheCommitUndoesIt) {
  open(1, 1);
  frame();
  tap(kA);
  ASSERT_GE(untilCommitted(40), 0);
  g_SelExitDelay = 12;
  tap(0, kStart);
  EXPECT_EQ(g_SelFinished, 0);
  EXPECT_EQ(g_SelExitDelay, 0);
  EXPECT_EQ(g_SelTimer, 19);
  EXPECT_EQ(g_SelAllDone, 0);
  // Player 1 stays decided; player 2 chooses, and both results are written.
  tap(0, kLeft);
  tap(0, kA);
  ASSERT_GE(untilCommitted(40), 0);
  EXPECT_EQ(g_SelectResult[0], 0);
  EXPECT_EQ(g_SelectResult[1], 5);  // slot 7 to 6: LINNE
}

TEST_F(SelectTest, TheHiddenSequenceRequestsTheBoss) {
  open(1, 1);
  frame();
  for (uint16_t p : SelectHiddenSequence) tap(p);
  frame();
  tap(kSelectHiddenClose);
  ASSERT_GE(untilCommitted(40), 0);
  EXPECT_EQ(g_SelectResult[0], 0x10);  // RENKO's slot with the boss request, first colour
  // Without the sequence the same press only confirms.
  SetUp();
  open(1, 1);
  frame();
  tap(kSelectHiddenClose);
  ASSERT_GE(untilCommitted(40), 0);
  EXPECT_EQ(g_SelectResult[0], 0);
}

TEST_F(SelectTest, AfterAMatchTheWinnerKeepsItsFighter) {
  // A two-player match in arcade mode (a challenger's) won by player 1.
  g_SelectResult[0] = 0x103;  // TAVO, second colour
  g_SelectResult[1] = 2;      // HOLGAR
  g_SelAfterMatch = 1;
  g_RoundWinner = 1;
  open(1, 3);
  EXPECT_EQ(g_SelCursor[0], 11);
  EXPECT_EQ(g_SelDecidedBits, 1);
  frame();
  tap(kLeft, kRight);  // the winner's presses do nothing; player 2 goes from slot 4 to 5
  tap(0, kA);
  ASSERT_GE(untilCommitted(40), 0);
  EXPECT_EQ(g_SelectResult[0], 0x103);
  EXPECT_EQ(g_SelectResult[1], 1);  // SIRO
}

TEST_F(SelectTest, ResultsEncodeAndDecode) {
  struct Case {
    int32_t index, boss, result;
  } cases[] = {
      {0, 0, 0}, {7, 0, 4}, {8, 0, 0x100}, {13, 0, 0x101}, {3, 1, 0x13}, {12, 2, 0x122},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SelEncode(c.index, c.boss), c.result) << c.index;
    int32_t boss = 0;
    EXPECT_EQ(SelDecode(c.result, &boss), c.index) << c.result;
    EXPECT_EQ(boss, c.boss);
  }
}

// --- Drawing -----------------------------------------------------------------------------------------

TEST_F(SelectTest, TimerDigits) {
  struct Case {
    int32_t timer;
    int16_t tens, units;
  } cases[] = {{19, 47, 55}, {10, 47, 46}, {9, 46, 55}, {0, 46, 46}};
  for (const Case& c : cases) {
    g_SelTimer = c.timer;
    Sel_SetTimerDigits();
    EXPECT_EQ(Sel_ObjectKind(kSelTimerTens), c.tens) << c.timer;
    EXPECT_EQ(Sel_ObjectKind(kSelTimerUnits), c.units) << c.timer;
  }
}

TEST_F(SelectTest, NothingIsDrawnOrCountedWithoutACursor) {
  g_SelRunning = 1;
  g_SelJoined = 3;
  g_SelCursor[0] = -1;
  g_SelCursor[1] = -1;
  g_SelTimer = 19;
  Sel_DrawFrame();
  EXPECT_TRUE(g_drawn.empty());
  EXPECT_EQ(g_SelTimerFrames, 0);
  g_SelCursor[1] = 7;
  Sel_DrawFrame();
  EXPECT_FALSE(g_drawn.empty());
  EXPECT_EQ(g_SelTimerFrames, 1);
}

TEST_F(SelectTest, LayoutsDrawTheirLists) {
  const std::vector<int> slots = {kSelSlot0, kSelSlot0 + 1, kSelSlot0 + 2, kSelSlot0 + 3,
                                  kSelSlot0 + 4, kSelSlot0 + 5, kSelSlot0 + 6, kSelSlot0 + 7};
  struct Case {
    int32_t joined;
    std::vector<int> after;  // what follows the title and the slot row
  } cases[] = {
      {1, {kSelPortraitP1, kSelPartAP1, kSelFrameP1, kSelSidePicture, kSelBigPicture, kSelPlateP1, kSelLeftPanel,
           kSelTimerUnits, kSelTimerTens}},
      {2, {kSelPortraitP2, kSelPartAP2, kSelFrameP2, kSelSidePicture, kSelBigPicture, kSelPlateP2, kSelRightPanel,
           kSelTimerUnits, kSelTimerTens}},
      {3, {kSelPortraitP1, kSelPortraitP2, kSelPartAP1, kSelPartAP2, kSelFrameP1, kSelFrameP2, kSelCentreMark,
           kSelPlateP1, kSelPlateP2, kSelLeftPanel, kSelRightPanel, kSelTimerUnits, kSelTimerTens}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.joined);
    g_drawn.clear();
    g_SelRunning = 1;
    g_PlayMode = 2;  // no join prompt
    g_SelJoined = c.joined;
    g_SelCursor[0] = 0;
    g_SelCursor[1] = 7;
    g_SelPartFlags[0] = 1;
    g_SelPartFlags[1] = 1;
    g_SelSharedSlot = 0;
    g_SelDecided[0] = g_SelDecided[1] = 1;
    Sel_DrawFrame();
    std::vector<int> expect = {kSelTitle};
    expect.insert(expect.end(), slots.begin(), slots.end());
    expect.insert(expect.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(g_drawn, expect);
  }
  // One player's layouts place the pictures at their quads.
  g_SelJoined = 2;
  Sel_DrawFrame();
  EXPECT_EQ(Sel_ObjectX(kSelBigPicture, 0), 175);
  EXPECT_EQ(Sel_ObjectY(kSelBigPicture, 2), 326);
  EXPECT_EQ(Sel_ObjectX(kSelSidePicture, 1), 163);
}

TEST_F(SelectTest, CursorFramesBlink) {
  // Both cursors on one slot, nobody decided: after the counter's reset player
  // 2's frame shows for counts 1-4, player 1's for 5-9, neither at 10.
  g_SelRunning = 1;
  g_PlayMode = 2;
  g_SelJoined = 3;
  g_SelCursor[0] = 0;
  g_SelCursor[1] = 8;
  g_SelSharedSlot = 1;
  g_SelDecidedBits = 0;
  g_SelBlink = 0;
  std::string seen;
  for (int i = 0; i < 21; ++i) {
    g_drawn.clear();
    Sel_DrawFrame();
    const bool p1 = std::find(g_drawn.begin(), g_drawn.end(), int(kSelFrameP1)) != g_drawn.end();
    const bool p2 = std::find(g_drawn.begin(), g_drawn.end(), int(kSelFrameP2)) != g_drawn.end();
    seen += p1 ? '1' : p2 ? '2' : '-';
  }
  EXPECT_EQ(seen, "222211111-222211111-2");
  // Not shared: each frame blinks on its own (shown at counts below 6), and a
  // decided side's frame always shows.
  g_SelSharedSlot = 0;
  g_SelBlink = 7;
  g_SelDecided[0] = 1;
  g_SelDecided[1] = 0;
  g_drawn.clear();
  Sel_DrawFrame();
  EXPECT_NE(std::find(g_drawn.begin(), g_drawn.end(), int(kSelFrameP1)), g_drawn.end());
  EXPECT_EQ(std::find(g_drawn.begin(), g_drawn.end(), int(kSelFrameP2)), g_drawn.end());
  EXPECT_EQ(Sel_ObjectKind(kSelFrameP1), 33);
  // Both decided on one slot: both frames in kind 37.
  g_SelSharedSlot = 1;
  g_SelDecidedBits = 3;
  Sel_DrawFrame();
  EXPECT_EQ(Sel_ObjectKind(kSelFrameP1), 37);
  EXPECT_EQ(Sel_ObjectKind(kSelFrameP2), 37);
}

TEST_F(SelectTest, TheDecidedAnimation) {
  // Cursor index 6 (slot 6) shows definitions 28, 29, 30, 31 in its first frames;
  // index 8 animates like index 0.
  struct Case {
    int index;
    std::vector<int> definitions;
  } cases[] = {{6, {28, 29, 30, 31, 31}}, {8, {0, 0, 0, 1, 1}}, {0, {0, 0, 0, 1, 1}}, {13, {47, 47, 47, 48, 48}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    for (int frameNumber = 1; frameNumber <= 5; ++frameNumber) {
      g_SelActiveSide = 0;
      Cpu.r[4] = static_cast<uint32_t>(frameNumber);
      Cpu.r[5] = static_cast<uint32_t>(c.index);
      Sel_SetPortraitFrame();
      const int part = (c.index & 7) == 5 ? kSelPartBP1 : kSelPartAP1;
      EXPECT_EQ(Sel_ObjectKind(part), part == kSelPartBP1 ? 26 : 25);
      EXPECT_EQ(PortraitFrameTable[static_cast<size_t>(g_PortraitSelector[0])], c.definitions[frameNumber - 1]);
    }
    // Frame 0: the still part kind.
    Cpu.r[4] = 0;
    Sel_SetPortraitFrame();
    const int part = (c.index & 7) == 5 ? kSelPartBP1 : kSelPartAP1;
    EXPECT_EQ(Sel_ObjectKind(part), part == kSelPartBP1 ? StillPartBKind[c.index] : StillPartAKind[c.index]);
  }
}

}  // namespace
}  // namespace arenaflow
