// The in-fight HUD task: sprite records and round markers, the round start,
// the round timer with its time-out, the play-time clock records, the life
// bars, the press-start messages and caption requests, and the select screen's
// join message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "arena/display/sprites/sprites.h"
#include "arena/flow/blocks.h"
#include "arena/flow/captions.h"
#include "arena/flow/hud.h"
#include "arena/flow/play_clock.h"
#include "arena/machine/video_memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/sound.h"
#include "tests/arena/flow/view_fixture.h"

namespace arena::testing {
namespace {

constexpr uint32_t kHudRecord = 0x9685C;

int16_t width(int r) { return RdS16(reinterpret_cast<uint8_t*>(&HudSprites[r]) + 16); }
uint16_t character(int r) { return HudSprites[r].character; }

class HudTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    mode(11, 7);
    Hud_ResetSprites();
    SetRam32(vw::kRoundTimer, 1800);
    SetRam8(vw::kGameKind, 1);
    SetRam8(vw::kControlPlayers, 1);
    SetRam8(vw::kStageNumber, 1);
  }
  static void startHud() {
    Wr32(RamPtr(kHudRecord), 1);
    Cpu.r[14] = Addr(RamPtr(kHudRecord));
    Hud_TaskInit();
  }
  static void frame() {
    Cpu.r[14] = Addr(RamPtr(kHudRecord));
    Hud_Frame();
  }
};

TEST_F(HudTest, SpriteRecordsComeFromTheirTemplates) {
  for (int i = 0; i < kHudSpriteCount; ++i) {
    const HudDescriptor& d = HudTemplates[i];
    const uint8_t* r = reinterpret_cast<const uint8_t*>(&HudSprites[i]);
    EXPECT_EQ(RdS16(r + 12), d.x) << i;
    EXPECT_EQ(RdS16(r + 14), d.y) << i;
    EXPECT_EQ(RdS16(r + 16), d.width) << i;
    EXPECT_EQ(RdS16(r + 18), d.height) << i;
    EXPECT_EQ(character(i), d.character) << i;
  }
  EXPECT_EQ(RdS16(reinterpret_cast<uint8_t*>(&HudSprites[11]) + 12), 522);
  EXPECT_EQ(character(18), 11);
  EXPECT_EQ(character(19), 12);
}

TEST_F(HudTest, RoundMarkersForTheRoundsNeeded) {
  // Wins needed -> pairs of markers shown (7 and more show five).
  const int pairs[] = {0, 1, 2, 3, 4, 5, 6, 5, 5, 5};
  for (int n = 0; n <= 9; ++n) {
    SCOPED_TRACE(n);
    SetRam8(vw::kWinsNeeded, static_cast<uint8_t>(n));
    Hud_ResetMarkers();
    for (int r = 0; r < 12; ++r) {
      EXPECT_EQ(width(r), r / 2 < pairs[n] ? 12 : -1) << r;
      EXPECT_EQ(character(r), kHudCharEmptyMarker) << r;
    }
  }
}

TEST_F(HudTest, TheVoiceVariantFlag) {
  struct Case {
    uint8_t players;
    int8_t alternate;
    uint8_t streak;
    int32_t stageIndex;
    uint8_t flag;
  } cases[] = {
      {3, 0, 3, 1, 1}, {3, 0, 7, 1, 1}, {3, 0, 2, 1, 0}, {3, 0, 0, 4, 1},
      {1, 0, 3, 4, 0}, {3, 1, 3, 4, 0}, {3, -1, 11, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.streak));
    SetRam8(vw::kControlPlayers, c.players);
    SetRam8(vw::kTitleAlternate, static_cast<uint8_t>(c.alternate));
    SetRam8(vw::kWinStreakCount, c.streak);
    SetRam32(wram::kStageIndex, static_cast<uint32_t>(c.stageIndex));
    SetRam8(kVoiceQueueHudFlag, 7);
    Hud_ResetMarkers();
    EXPECT_EQ(Ram8(kVoiceQueueHudFlag), c.flag);
  }
}

TEST_F(HudTest, TheRoundStartSetsUpTheHud) {
  SetRam8(vw::kWinsNeeded, 3);
  Hud_ResetMarkers();
  Wr16(fighterRecord(0) + fighter::kCharacter, 3);
  Wr16(fighterRecord(1) + fighter::kCharacter, 8);
  SetRam8(vw::kWinCounts, 2);
  SetRam8(vw::kWinCounts + 1, 0);
  SetRam8(vw::kNewWinMarker, 2);
  SetRam8(vw::kTitleAlternate, 1);
  std::vector<uint8_t> before(PlaneMemory, PlaneMemory + kPlaneMemorySize);
  startHud();
  std::vector<uint8_t> after(PlaneMemory, PlaneMemory + kPlaneMemorySize);
  // Name plates of both characters into their slots, then the HUD graphics (row 6
  // on the second title variant, then 8): the same plane memory as those
  // transfers make from the state before.
  auto transfersMatch = [&](const std::vector<std::pair<int, int>>& into) {
    std::copy(before.begin(), before.end(), PlaneMemory);
    for (auto [dst, src] : into) {
      Cpu.r[4] = static_cast<uint32_t>(dst);
      Cpu.r[5] = static_cast<uint32_t>(src);
      Screen_RunTransferInto();
    }
    const bool same = std::equal(after.begin(), after.end(), PlaneMemory);
    std::copy(after.begin(), after.end(), PlaneMemory);
    return same;
  };
  EXPECT_TRUE(transfersMatch({{kNamePlateRowP1, NamePlatePatterns[3]}, {kNamePlateRowP2, NamePlatePatterns[8]}, {6, 6}, {8, 8}}));
  EXPECT_FALSE(transfersMatch({{kNamePlateRowP1, NamePlatePatterns[4]}, {kNamePlateRowP2, NamePlatePatterns[8]}, {6, 6}, {8, 8}}));
  EXPECT_FALSE(transfersMatch({{kNamePlateRowP1, NamePlatePatterns[3]}, {kNamePlateRowP2, NamePlatePatterns[8]}, {4, 4}, {8, 8}}));
  EXPECT_EQ(g_HudCharIds[0], 3);
  EXPECT_EQ(g_HudCharIds[1], 8);
  EXPECT_EQ(g_HiresHudRequest, 1u);
  // Player 1's two won rounds: markers 1 and 2 won, the rest empty.
  EXPECT_EQ(character(0), kHudCharWonMarker);
  EXPECT_EQ(character(2), kHudCharWonMarker);
  EXPECT_EQ(character(4), kHudCharEmptyMarker);
  EXPECT_EQ(character(1), kHudCharEmptyMarker);
  EXPECT_EQ(Ram8(vw::kNewWinMarker), 0);
  EXPECT_EQ(RamS32(vw::kLifeShown) > 0 && RamS32(vw::kLifeShown) <= 0x81, true);
  EXPECT_EQ(Rd32(RamPtr(kHudRecord) + 4), RoutineWord(&Hud_Frame));
}

TEST_F(HudTest, FlagsAndTheClockByGame) {
  struct Case {
    uint8_t kind, players, stage;
    uint32_t flags;  // before the first frame adds nothing more
    uint8_t timeShown;
  } cases[] = {
      {1, 1, 1, kHudDrawList | kHudNotPlaying | kHudClock, 1},  // arcade, one player
      {1, 3, 1, kHudDrawList | kHudNotPlaying, 0},              // two players
      {1, 2, 9, kHudDrawList | kHudNotPlaying, 0},              // the bonus stage
      {2, 1, 9, kHudDrawList | kHudClock, 1},                   // ranking mode
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind) * 100 + c.players * 10 + c.stage);
    SetRam8(vw::kGameKind, c.kind);
    SetRam8(vw::kControlPlayers, c.players);
    SetRam8(vw::kStageNumber, c.stage);
    startHud();
    EXPECT_EQ(Ram32(vw::kHudFlags), c.flags);
    EXPECT_EQ(g_HudTimeShown, c.timeShown);
    for (int r : {15, 16, 17, 19}) EXPECT_EQ(width(r), c.timeShown ? 0x15 : -1) << r;
  }
}

TEST_F(HudTest, TheRoundTimerShowsHundredthsAndTimesOut) {
  struct Case {
    int32_t timer;
    bool running;
    uint8_t digits[4];
    int32_t after;
    bool timeOut;
  } cases[] = {
      {0x7FFFFFFF, true, {9, 9, 9, 9}, 0x7FFFFFFE, false},
      {3001, true, {9, 9, 9, 9}, 3000, false},
      {3000, true, {9, 9, 9, 6}, 2999, false},  // 2999 x 100 / 30 = 9996
      {31, true, {0, 1, 0, 0}, 30, false},
      {30, false, {0, 1, 0, 0}, 30, false},      // stopped: the value stands
      {1, true, {0, 0, 0, 0}, 0, true},
      {-5, false, {0, 0, 0, 0}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer);
    startHud();
    SetRam32(vw::kGameState, 0);
    SetRam32(vw::kRoundTimer, static_cast<uint32_t>(c.timer));
    SetRam32(vw::kHudFlags, c.running ? kHudTimerRunning : 0);
    frame();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g_HudTimeDigits[i], c.digits[i]) << i;
    EXPECT_EQ(RamS32(vw::kRoundTimer), c.after);
    EXPECT_EQ((Ram32(vw::kGameState) & wram::kGameStateTimeUp) != 0, c.timeOut);
    if (c.timeOut) {
      EXPECT_EQ(Ram32(vw::kHudFlags) & kHudTimerRunning, 0u);
    }
  }
  // The play time counts only while the timer runs.
  Clock_ResetForTests();
  SetRam32(vw::kPlayTime, 0);
  SetRam32(vw::kRoundTimer, 100);
  SetRam32(vw::kHudFlags, kHudTimerRunning);
  frame();
  frame();
  SetRam32(vw::kHudFlags, 0);
  frame();
  EXPECT_EQ(Ram32(vw::kPlayTime), 7u);
}

TEST_F(HudTest, TheClockRecordsShowThePlayTime) {
  startHud();
  struct Case {
    uint32_t hundredths;
    int16_t widths[8];  // records 12-19
    int16_t chars[6];   // records 12-17 (character - 0x2F; blanks are -15)
  } cases[] = {
      {1234, {-1, -1, 0x15, 0x15, 0x15, 0x15, -1, 0x15}, {-15, -15, 2, 3, 4, 5}},
      {6543, {-1, 0x15, 0x15, 0x15, 0x15, 0x15, 0x15, 0x15}, {-15, 2, 1, 6, 5, 4}},
      {123456, {0x15, 0x15, 0x15, 0x15, 0x15, 0x15, 0x15, 0x15}, {3, 1, 4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hundredths);
    SetRam32(vw::kPlayTime, c.hundredths);
    SetRam32(vw::kHudFlags, kHudClock | kHudDrawList);
    frame();
    for (int r = 12; r < 20; ++r) EXPECT_EQ(width(r), c.widths[r - 12]) << r;
    for (int r = 12; r < 18; ++r) EXPECT_EQ(static_cast<int16_t>(character(r)), c.chars[r - 12]) << r;
  }
}

TEST_F(HudTest, LifeBarsCloseHalfTheGapAndFreezeAtATimeOut) {
  startHud();
  SetRam32(vw::kHudFlags, 0);
  setField(0, fighter::kLife, 100);
  setField(1, fighter::kLife, -7);
  // From the full bar of the round start's first frame (128).
  const int32_t bar1[] = {96, 80, 72, 68, 66, 65, 64, 64, 64};
  const int32_t bar2[] = {64, 32, 16, 8, 4, 2, 1, 0, 0};
  for (int f = 0; f < 9; ++f) {
    frame();
    EXPECT_EQ(RamS32(vw::kLifeShown), bar1[f]) << f;
    EXPECT_EQ(RamS32(vw::kLifeShown + 4), bar2[f]) << f;
    EXPECT_EQ(g_HudLifeShown[0], bar1[f]);
  }
  EXPECT_EQ(fighter::Field(fighterRecord(1), fighter::kLife), 0);  // a negative life written back as 0
  // A time-out freezes the bars.
  setField(0, fighter::kLife, 200);
  SetRam32(vw::kGameState, wram::kGameStateTimeUp);
  frame();
  EXPECT_EQ(RamS32(vw::kLifeShown), 64);
  // Rising again: the gap closes upward the same way.
  SetRam32(vw::kGameState, 0);
  frame();
  EXPECT_EQ(RamS32(vw::kLifeShown), 96);
}

TEST_F(HudTest, TheNewestMarkerBlinksEverySixteenFrames) {
  SetRam8(vw::kWinsNeeded, 3);
  Hud_ResetMarkers();
  startHud();
  SetRam32(vw::kHudFlags, kHudBlinkNewest);
  SetRam8(vw::kNewWinMarker + 1, 3);  // player 2's third marker: record 5
  std::vector<uint16_t> seen;
  for (int f = 0; f < 32; ++f) {
    frame();
    seen.push_back(character(5));
  }
  for (int f = 0; f < 32; ++f) {
    const int blink = f + 1;
    EXPECT_EQ(seen[f], (blink & 8) ? kHudCharEmptyMarker : kHudCharWonMarker) << f;
  }
  EXPECT_EQ(character(4), kHudCharEmptyMarker);
}

TEST_F(HudTest, MessagesAndTheSideCaption) {
  struct Case {
    const char* name;
    uint8_t players;
    int8_t alternate;
    uint32_t flags;
    uint8_t decision;
    uint32_t captionSide;  // at frames 1-14
    uint32_t block0;       // the block recorded at frame 1
    uint8_t kind0;
    uint32_t block32;      // at frame 33
  } cases[] = {
      {"player 2 alone", 2, 0, kHudNotPlaying, 0, 2, 0x10108, 4, 0x10108},
      {"player 1 alone", 1, 0, kHudNotPlaying, 0, 1, 0x10168, 4, 0x10168},
      {"player 1 alone, second title", 1, 1, kHudNotPlaying, 0, 1, 0x10168, 6, 0x10178},
      {"two players", 3, 0, kHudNotPlaying, 0, 0, 0, 0, 0},
      {"after the match, player 2 won", 3, 1, kHudAfterMatch, 2, 0, 0x11B08, 5, 0x11B18},
      {"after the match, player 1 won", 3, 0, kHudAfterMatch, 1, 0, 0x11A68, 3, 0x11A68},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startHud();
    SetRam8(vw::kControlPlayers, c.players);
    SetRam8(vw::kTitleAlternate, static_cast<uint8_t>(c.alternate));
    SetRam8(vw::kDecisionWinner, c.decision);
    SetRam32(vw::kHudFlags, c.flags);
    SetRam8(vw::kHudFrame, 0);
    SetRam8(vw::kHudMessageKind, 0);
    SetRam32(vw::kHudMessageBlock, 0);
    MatchCaption(kCaptionSide) = 0;
    for (int f = 1; f <= 33; ++f) {
      frame();
      const uint32_t block = Ram32(vw::kHudMessageBlock);
      const uint32_t at = block ? block - Addr(PlaneMemory) : 0;
      if (f == 1) {
        EXPECT_EQ(at, c.block0);
        EXPECT_EQ(Ram8(vw::kHudMessageKind), c.kind0);
      }
      if (f == 33) {
        EXPECT_EQ(at, c.block32);
      }
      // Off one frame in sixteen.
      EXPECT_EQ(MatchCaption(kCaptionSide), (f & 15) == 15 ? 0u : c.captionSide) << f;
    }
  }
  // The recorded message is blanked by the clear; the caption request goes
  // when the caller leaves T clear.
  SetRam8(vw::kControlPlayers, 1);
  SetRam32(vw::kHudFlags, kHudNotPlaying);
  frame();
  ASSERT_EQ(MatchCaption(kCaptionSide), 1u);
  uint8_t* block = Ptr(Ram32(vw::kHudMessageBlock));
  const uint8_t kind = Ram8(vw::kHudMessageKind);
  ASSERT_EQ(kind, 4);  // 16 x 1 cells
  for (int i = 0; i < 17; ++i) Wr32(block + 4 * i, 0x1234);
  Cpu.t = 1;
  Hud_ClearMessage();
  EXPECT_EQ(MatchCaption(kCaptionSide), 1u);
  Cpu.t = 0;
  Hud_ClearMessage();
  EXPECT_EQ(MatchCaption(kCaptionSide), 0u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Rd32(block + 4 * i), 0x40u) << i;  // blank cells
  EXPECT_EQ(Rd32(block + 4 * 16), 0x1234u);  // nothing past the block
}

TEST_F(HudTest, TheWinStreakCaption) {
  struct Case {
    uint8_t side, streak, players;
    uint32_t caption, count;
  } cases[] = {{0, 5, 3, 0, 0}, {1, 0, 3, 0, 0}, {1, 4, 3, 3, 4}, {2, 9, 3, 4, 9}, {2, 9, 1, 0, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.streak);
    MatchCaption(kCaptionSide) = 0;
    MatchCaption(kCaptionStreak) = 0;
    SetRam8(vw::kWinStreakSide, c.side);
    SetRam8(vw::kWinStreakCount, c.streak);
    SetRam8(vw::kControlPlayers, c.players);
    SetRam8(vw::kGameKind, 2);  // no not-playing message over it
    Wr32(RamPtr(kHudRecord), 1);
    Cpu.r[14] = Addr(RamPtr(kHudRecord));
    Hud_TaskInit();
    EXPECT_EQ(MatchCaption(kCaptionSide), c.caption);
    EXPECT_EQ(MatchCaption(kCaptionStreak), c.count);
  }
}

TEST_F(HudTest, DrawListNeedsTheActiveTaskAndItsFlag) {
  startHud();
  Spr_BuildSizeTables();
  // With nothing to draw into, count the glyphs through the frame-pending flag
  // the bridge clears on its first draw.
  struct Case {
    uint32_t active, flags;
    bool draws;
  } cases[] = {{1, kHudDrawList, true}, {0, kHudDrawList, false}, {1, 0, false}};
  for (const Case& c : cases) {
    Wr32(RamPtr(kHudRecord), c.active);
    SetRam32(vw::kHudFlags, c.flags);
    g_SpriteFramePending = 1;
    Hud_DrawList();
    EXPECT_EQ(g_SpriteFramePending == 0, c.draws);
  }
}

TEST_F(HudTest, TheSelectScreenJoinMessage) {
  for (int i = 0; i < 64; ++i) Wr32(PlaneMemory + 0x10100 + 4 * i, 0x1000u + static_cast<uint32_t>(i));
  auto cell = [](uint32_t offset) { return Rd32(g_MessageRowCopy + offset); };
  struct Case {
    uint32_t joined;
    uint32_t decided;
    bool blanksBoth;
    uint32_t block;  // offset into the row copy of the drawn message at frame 1
  } cases[] = {{1, 0, false, 0x58}, {2, 0, false, 0x8}, {0, 1, false, 0x58}, {3, 0, true, 0}, {1, 1, true, 0},
               {2, 3, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.joined * 10 + c.decided);
    SetRam32(vw::kJoinedPlayers, c.joined);
    SetRam32(vw::kSelectJoinWord, c.decided);
    SetRam8(vw::kHudFrame, 0);
    Hud_SelectJoinMessage();
    if (c.blanksBoth) {
      // Both halves blank (row 3: 16 cells), the rest of the row as copied.
      for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(cell(0x20 + 4 * i), 0x40u) << i;
        EXPECT_EQ(cell(0x160 + 4 * i), 0x40u) << i;
      }
      EXPECT_EQ(cell(0x1C), 0x1007u);
    } else {
      // The message block drawn over the copy (pattern row 3's cells), the
      // cell before it as copied.
      const uint32_t first = cell(c.block);
      EXPECT_NE(first, 0x1000u + c.block / 4);
      EXPECT_NE(first, 0x40u);
      if (c.block >= 4) {
        EXPECT_EQ(cell(c.block - 4), 0x1000u + c.block / 4 - 1);
      }
      EXPECT_EQ(Ram8(vw::kHudMessageKind), 3);
    }
  }
  // Every sixteenth frame the message is blanked instead.
  SetRam32(vw::kJoinedPlayers, 1);
  SetRam32(vw::kSelectJoinWord, 0);
  SetRam8(vw::kHudFrame, 14);
  Hud_SelectJoinMessage();
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(cell(0x58 + 4 * i), 0x40u) << i;
}

}  // namespace
}  // namespace arena::testing
