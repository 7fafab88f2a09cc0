// The text select menu and the opening.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "arena/display/palette.h"
#include "arena/display/planes/text_cells.h"
#include "arena/flow/opening.h"
#include "arena/flow/screen.h"
#include "arena/flow/text_menu.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"
#include "arena/shell/state.h"
#include "tests/arena/flow/flow_fixture.h"

namespace arenaflow {
namespace {

using namespace arena;

constexpr uint16_t kUp = 0x1000, kDown = 0x2000, kLeft = 0x4000, kRight = 0x8000, kStart = 0x0800, kA = 0x0400,
                   kB = 0x0100, kC = 0x0200;

// --- Text select menu ----------------------------------------------------------------------------

class MenuTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    Cpu.r[4] = Addr(PlaneMemory + 0x10000);
    Cpu.r[5] = 0;
    Cell_SetMap();
    g_SelectableCount = 8;
    MAIN_MODE = 27;
  }
  // One frame of main mode 28 with `p1`, `p2` newly pressed.
  void frame(uint16_t p1 = 0, uint16_t p2 = 0) {
    PadState[0].pressed = 0xFFFFFFFFu & ~static_cast<uint32_t>(p1);
    PadState[1].pressed = 0xFFFFFFFFu & ~static_cast<uint32_t>(p2);
    Menu_Run();
  }
  // The text of `count` cells at row, column, and the palette of the first.
  static std::string text(int row, int column, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>((Rd32(Ptr(TextCell(row, column + i))) & 0xFFFF) >> 1);
    return s;
  }
  static uint32_t palette(int row, int column) { return Rd32(Ptr(TextCell(row, column))) >> 20; }
};

TEST_F(MenuTest, TheScreenItsTextsAndPalettes) {
  g_MenuStage[0] = 2;
  g_MenuStage[1] = 7;
  Menu_Enter();
  EXPECT_EQ(MAIN_MODE, 28u);
  EXPECT_EQ(g_DisplayRequest.bits, 0x40000000u);
  EXPECT_EQ(text(2, 11, 18), " CHARACTER SELECT ");
  EXPECT_EQ(palette(2, 11), 6u);
  EXPECT_EQ(text(2, 7, 4), std::string("\x12\x16\x16\x13"));
  EXPECT_EQ(text(2, 29, 4), std::string("\x12\x16\x16\x13"));
  EXPECT_EQ(text(4, 6, 2), "1P");
  EXPECT_EQ(text(4, 31, 2), "2P");
  EXPECT_EQ(text(18, 13, 14), " STAGE SELECT ");
  EXPECT_EQ(text(20, 3, 12), "LINNE  STAGE");
  EXPECT_EQ(text(20, 26, 12), "RENKO  STAGE");
  EXPECT_EQ(palette(20, 3), 5u);
  EXPECT_EQ(ColourEntry(1282), 11);
  EXPECT_EQ(ColourEntry(1538), 13);
  EXPECT_EQ(ColourEntry(1800), 18);
  frame();
  EXPECT_EQ(text(6, 5, 6), "RENKO ");
  EXPECT_EQ(text(13, 30, 6), "DORIN ");
  EXPECT_EQ(Rd32(Ptr(TextCell(14, 5))), 0u);  // no ninth name with 8 fighters
}

TEST_F(MenuTest, CursorsWrapOverTheFightersOffered) {
  struct Case {
    uint8_t count;
    int16_t start;
    uint16_t press;
    int16_t end;
  } cases[] = {
      {8, 7, kDown, 0}, {8, 0, kUp, 7}, {9, 7, kDown, 8}, {9, 8, kDown, 0}, {9, 0, kUp, 8}, {8, 3, kDown, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.count) << " " << c.start);
    g_SelectableCount = c.count;
    g_MenuCursor[0] = c.start;
    Menu_Enter();
    frame(c.press);
    EXPECT_EQ(g_MenuCursor[0], c.end);
    EXPECT_EQ(g_MenuBlink[0], 20);
  }
  // A cursor kept from a visit when the boss was offered comes back to the
  // first name when it is not.
  g_SelectableCount = 8;
  g_MenuCursor[1] = 8;
  Menu_Enter();
  EXPECT_EQ(g_MenuCursor[1], 0);
}

TEST_F(MenuTest, ChoosingUndoingAndTheMatchThatFollows) {
  g_MenuCursor[0] = 7;  // DORIN
  g_MenuCursor[1] = 0;
  g_MenuStage[0] = 6;
  g_MenuStage[1] = 6;
  Menu_Enter();
  frame(kC, kA);  // both choose a fighter: player 1 in the second colour
  EXPECT_EQ(g_MenuPhase[0], 1);
  EXPECT_EQ(g_MenuVariant[0], 1);
  EXPECT_EQ(g_MenuVariant[1], 0);
  frame(kRight, kLeft);  // stages 7 and 5
  EXPECT_EQ(g_MenuStage[0], 7);
  EXPECT_EQ(g_MenuStage[1], 5);
  frame(0, kC);  // player 2 decides ...
  EXPECT_EQ(g_MenuDecided[1], 1);
  frame(0, kB);  // ... and goes back to the fighters
  EXPECT_EQ(g_MenuPhase[1], 0);
  EXPECT_EQ(g_MenuDecided[1], 0);
  frame(kStart, 0);
  frame();
  frame();
  EXPECT_EQ(MAIN_MODE, 28u);  // player 1's decision alone does not finish
  frame(0, kA);
  frame(0, kA);
  ASSERT_EQ(g_MenuDecided[1], 1);
  // The frame counter's bit 2 picks whose stage is played.
  const bool firstStage = (g_MenuFrame + 1) & 4;
  frame();
  EXPECT_EQ(MAIN_MODE, 11u);
  EXPECT_EQ(SUB_MODE, 0u);
  EXPECT_EQ(g_SelectResult[0], 0x104);
  EXPECT_EQ(g_SelectResult[1], 0);
  EXPECT_EQ(g_VersusStageCounter, firstStage ? 6 : 4);
  EXPECT_EQ(Rd32(Ptr(TextCell(23, 3))) >> 20, 4u);  // the plate
}

TEST_F(MenuTest, TheBossInTheSecondColourAndTheStageOfEachPlayer) {
  g_SelectableCount = 9;
  g_MenuCursor[0] = 8;
  g_MenuCursor[1] = 8;
  for (int frameBit : {0, 1}) {
    SCOPED_TRACE(frameBit);
    g_MenuStage[0] = 7;  // RENKO's stage: stage 8
    g_MenuStage[1] = 0;
    Menu_Enter();
    frame(kC, kA);
    frame(kA, 0);
    // The finish comes in a frame whose counter has bit 2 set or clear.
    while (((g_MenuFrame + 2) & 4) != (frameBit ? 4 : 0)) frame();
    frame(0, kA);
    ASSERT_EQ(MAIN_MODE, 28u);
    frame();
    ASSERT_EQ(MAIN_MODE, 11u);
    EXPECT_EQ(g_SelectResult[0], 0x20);
    EXPECT_EQ(g_SelectResult[1], 16);
    // The match set-up adds one and plays stage (counter AND 7) + 1.
    EXPECT_EQ(((g_VersusStageCounter + 1) & 7) + 1, frameBit ? 8 : 1);
  }
}

// --- Opening -------------------------------------------------------------------------------------------

class OpeningTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    for (auto& p : PadState) p.current = p.pressed = 0xFFFFFFFF;
  }
  void press(int player, bool held) {
    PadState[player].pressed &= ~0x800u;
    if (held) PadState[player].current &= ~0x800u;
  }
  void release() {
    for (auto& p : PadState) p.current = p.pressed = 0xFFFFFFFF;
  }
  // Modes 29 and 30, then frames of main mode 31 until the logo; how many.
  int runToTheLogo(const std::function<void(int)>& each = nullptr) {
    MAIN_MODE = 29;
    Opening_Enter();
    EXPECT_EQ(MAIN_MODE, 30u);
    Opening_Unpack();
    EXPECT_EQ(MAIN_MODE, 31u);
    int frames = 0;
    while (MAIN_MODE == 31 && frames < 1000) {
      if (each) each(frames);
      Opening_Fade();
      ++frames;
    }
    return frames;
  }
  static uint16_t target(int picture, int entry) {
    return ConRd16(PlaneMemory + 0x68000 + OpeningPalettes[picture] + 2 * static_cast<uint32_t>(entry));
  }
};

TEST_F(OpeningTest, TwoPicturesThenTheLogo) {
  int switchedAt = -1;
  bool unfadedGroupKept = true, fadedIn = false;
  const int frames = runToTheLogo([&](int f) {
    if (switchedAt < 0 && g_OpeningPicture == 2) switchedAt = f;
    if (f == 100) {
      // Picture 1 fades groups 0 and 2 in and never touches entries 272-287.
      for (int e = 272; e < 288; ++e) unfadedGroupKept &= ColourEntry(e) == 0x77BD;
      fadedIn = ColourEntry(256 + 15) == target(1, 15) && ColourEntry(288 + 15) == target(1, 47);
    }
  });
  EXPECT_EQ(switchedAt, 121);
  EXPECT_EQ(frames, 121 + 81);
  EXPECT_TRUE(unfadedGroupKept);
  EXPECT_TRUE(fadedIn);
  EXPECT_EQ(MAIN_MODE, 1u);
  EXPECT_EQ(g_DisplayRequest.bits, 0x80000000u);
  EXPECT_EQ(g_PcPictureSwitch, 1u);
  EXPECT_EQ(g_PresentEnabled, 1u);
  // Picture 2's group 0 (entries 512-527) is never faded in.
  EXPECT_EQ(ColourEntry(512), 0x77BD);
}

TEST_F(OpeningTest, StartCutsItShort) {
  // Pressed (and held) in picture 1: its timer jumps to 100, picture 2 starts at
  // 72 and ends on its ninth frame; the skip stops picture 2's own test.
  int picture2Frames = 0;
  const int frames = runToTheLogo([&](int f) {
    if (f == 10) press(0, true);
    if (g_OpeningPicture == 2) ++picture2Frames;
  });
  EXPECT_EQ(frames, 10 + 21 + 9);
  EXPECT_EQ(picture2Frames, 9);
  // Held in picture 2 only: its timer jumps to 75, the end comes on the fifth
  // frame after the press.
  SetUp();
  int pressedAt = -1;
  const int frames2 = runToTheLogo([&](int f) {
    if (g_OpeningPicture == 2 && pressedAt < 0) {
      pressedAt = f;
      PadState[1].current &= ~0x800u;
    }
  });
  EXPECT_EQ(frames2 - pressedAt, 6);
}

TEST_F(OpeningTest, TheUnpackedPictures) {
  MAIN_MODE = 29;
  Opening_Enter();
  Opening_Unpack();
  EXPECT_EQ(g_DisplayRequest.bits, 0x40000000u);
  for (int e : {256, 303, 512, 559}) EXPECT_EQ(ColourEntry(e), 0x77BD) << e;
  for (int8_t level : g_LogoFade) EXPECT_EQ(level, 29);
  // Every cell of both maps: palette 1 or 2 and a character of its picture.
  for (uint32_t m = 0; m < 2; ++m) {
    const uint32_t base = m == 0 ? 0x2000 : 0x2200;  // character units of 0x40000 and 0x44000
    int inked = 0;
    for (uint32_t i = 0; i < 2048; ++i) {
      const uint32_t cell = Rd32(PlaneMemory + 0x18000 + 0x2000 * m + 4 * i);
      ASSERT_EQ(cell >> 16, m == 0 ? 0x10u : 0x20u) << i;
      const uint32_t unit = cell & 0xFFFF;
      ASSERT_GE(unit, base) << i;
      ASSERT_LT(unit, base + 0x200) << i;
      const uint8_t* chars = PlaneMemory + 32 * unit;
      for (int k = 0; k < 64; ++k) {
        if (chars[k] != 0) {
          ++inked;
          break;
        }
      }
    }
    // The letters cover some of the cells, not all of them.
    EXPECT_GT(inked, 30) << m;
    EXPECT_LT(inked, 1000) << m;
  }
}

TEST_F(OpeningTest, FadeSteps) {
  // A target component above 29 is reached on the first step.
  alignas(4) static uint8_t bright[4];
  ConWr16(bright, 0x7FFF);  // all 31
  SetColourEntry(600, 0x77BD);
  g_OpeningFadeA = 0;
  g_OpeningFadeB = 0;
  Cpu.r[4] = Addr(bright);
  Cpu.r[5] = 1;
  Cpu.r[6] = Addr(ColorRam + 2 * 600);
  Cpu.r[9] = static_cast<uint32_t>(-2);
  Opening_FadeToPalette();
  EXPECT_EQ(ColourEntry(600), 0x7FFF);
  EXPECT_EQ(g_OpeningFadeB, 1);  // at most six components were not done
  // With every component done the fade moves on: A to B, then B ends.
  g_OpeningFadeA = 1;
  Opening_FadeToPalette();
  EXPECT_EQ(g_OpeningFadeA, 0);
  EXPECT_EQ(g_OpeningFadeB, 1);
  Opening_FadeToPalette();
  EXPECT_EQ(g_OpeningFadeB, 0);
  // The PC levels follow the first entry; the fade-out caps levels 1 and 3.
  g_LogoFade[0] = g_LogoFade[1] = 20;
  Cpu.r[6] = Addr(ColorRam + 2 * 256);
  Cpu.r[9] = static_cast<uint32_t>(-3);
  Opening_FadeToPalette();
  EXPECT_EQ(g_LogoFade[0], 17);
  EXPECT_EQ(g_LogoFade[1], 20);
  g_LogoFade[0] = 28;
  g_LogoFade[1] = 28;
  Cpu.r[4] = 29;
  Cpu.r[5] = 1;
  Cpu.r[9] = 2;
  g_OpeningFadeOut = 1;
  SetColourEntry(256, 0x77BD);
  Opening_FadeToLevel();
  EXPECT_EQ(g_LogoFade[0], 30);  // level 0 may pass 29
  EXPECT_EQ(g_LogoFade[1], 29);
  EXPECT_EQ(g_OpeningFadeOut, 0);
  // While the second group still fades, the fade-out waits.
  SetUp();
  int fadeOutStartedAt = -1;
  runToTheLogo([&](int f) {
    if (f == 103) {
      g_OpeningFadeB = 1;
      SetColourEntry(288, 0x3DEF);  // grey 15: three steps above its target
    }
    if (f > 103 && f < 121 && fadeOutStartedAt < 0 && ColourEntry(300) != target(1, 44)) fadeOutStartedAt = f;
  });
  EXPECT_GT(fadeOutStartedAt, 104);
}

}  // namespace
}  // namespace arenaflow
