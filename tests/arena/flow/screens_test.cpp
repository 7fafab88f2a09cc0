// The menu screens: the title's hidden sequences and chords, the mode select,
// the options and their effect on the rule tables, the ranking's insertion, name
// entry and letter ring, the versus records and their clearing, the team
// battle's bout counting, and the certification rank.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "arena/data/save.h"
#include "arena/display/display.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/overlay/overlay.h"
#include "arena/display/palette.h"
#include "arena/display/planes/text_cells.h"
#include "arena/display/sprites/chars.h"
#include "arena/fighters/record.h"
#include "arena/flow/captions.h"
#include "arena/flow/ending.h"
#include "arena/flow/options.h"
#include "arena/flow/options_mode.h"
#include "arena/flow/ranking.h"
#include "arena/flow/screen.h"
#include "arena/flow/screens_words.h"
#include "arena/flow/team_battle.h"
#include "arena/flow/team_match.h"
#include "arena/flow/title.h"
#include "arena/flow/watch_certify.h"
#include "arena/judge/judge_words.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/pads.h"
#include "arena/machine/video_memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/state.h"
#include "content/arena/menu_art.h"
#include "tests/arena/flow/data_folder.h"
#include "tests/arena/flow/flow_fixture.h"
#include "tests/support/process.h"

namespace arenaflow {
namespace {

using namespace arena;

constexpr uint16_t kUp = 0x1000, kDown = 0x2000, kLeft = 0x4000, kRight = 0x8000, kStart = 0x0800, kA = 0x0400,
                   kB = 0x0100, kC = 0x0200, kX = 0x0040, kY = 0x0020, kZ = 0x0010;

std::string readFileOr(const std::string& path) {
  return testsupport::fileExists(path) ? testsupport::readFile(path) : std::string();
}

class ScreensTest : public FlowTest {
 protected:
  // The screens load their files (the title's, VS_CG.BIN) from the data set.
  InDataFolder data_;
  void SetUp() override {
    FlowTest::SetUp();
    Title_ResetForTests();
    Team_ResetForTests();
    Cpu.r[4] = Addr(PlaneMemory + 0x10000);  // the menu cell map, as the title sets it
    Cpu.r[5] = 0;
    Cell_SetMap();
    release();
  }
  // Both pads idle.
  void release() {
    for (PadStateRecord& p : PadState) p = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  }
  // Player p newly presses `pressed` while holding `held` (active high).
  void pad(int p, uint16_t pressed, uint16_t held = 0) {
    const uint16_t h = static_cast<uint16_t>(held | pressed);
    PadState[p].current = static_cast<uint16_t>(~h);
    PadState[p].pressed = static_cast<uint16_t>(~pressed);
  }
};

// --- Title ---------------------------------------------------------------------------------------

TEST_F(ScreensTest, TitleSequencesChordsAndExits) {
  struct Step {
    int player;
    uint16_t pressed, held;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    uint32_t mode;       // MAIN_MODE after the last step
    uint8_t rankingFlag; // the save record's flag afterwards
    uint8_t driver;      // OptionsDriverFlag when a Start was taken
  } cases[] = {
      {"sequence A", {{1, kUp, 0}, {1, kUp, 0}, {1, kDown, 0}, {1, kDown, 0}, {1, kC, 0}}, 36, 0, 0},
      {"sequence B", {{1, kLeft, 0}, {1, kRight, 0}, {1, kLeft, 0}, {1, kRight, 0}}, 38, 0, 0},
      {"sequence C", {{1, kX, 0}, {1, kY, 0}, {1, kZ, 0}, {1, kX, 0}}, 40, 0, 0},
      {"a wrong press breaks A for good", {{1, kUp, 0}, {1, kA, 0}, {1, kUp, 0}, {1, kUp, 0}, {1, kDown, 0},
                                          {1, kDown, 0}, {1, kC, 0}}, 3, 0, 0},
      {"pad 1 never feeds a sequence", {{0, kLeft, 0}, {0, kRight, 0}, {0, kLeft, 0}, {0, kRight, 0}}, 3, 0, 0},
      {"Start on pad 1", {{0, kStart, 0}}, 4, 0, 0},
      {"Start on pad 2", {{1, kStart, 0}}, 4, 0, 1},
      {"pad 1's chord exactly", {{0, kStart, kTitleChordPad1}}, 4, 1, 0},
      {"pad 1's chord and one more button", {{0, kStart, kTitleChordPad1 | kX}}, 4, 0, 0},
      {"pad 2's chord with more buttons", {{1, kStart, kTitleChordPad2 | kUp | kB}}, 4, 1, 1},
      {"X, Y and Z together switch the variant", {{0, static_cast<uint16_t>(kX | kY | kZ), 0}}, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    SaveRankingModeFlag() = 0;
    MAIN_MODE = 2;
    Mode_TitleSetup();
    ASSERT_EQ(MAIN_MODE, 3u);
    for (const Step& s : c.steps) {
      release();
      pad(s.player, s.pressed, s.held);
      Mode_Title();
      if (MAIN_MODE != 3) break;
    }
    EXPECT_EQ(MAIN_MODE, c.mode);
    EXPECT_EQ(SaveRankingModeFlag(), c.rankingFlag);
    if (c.mode == 4) {
      EXPECT_EQ(g_OptionsDriverFlag, c.driver);
    }
  }
}

TEST_F(ScreensTest, TheTitleSetUpEndsThePcModesAndTheirAutomaticCamera) {
  // AUTO chosen in a team battle (the only place, with watch mode, whose F6
  // page shows the camera row): a later arcade game must not keep it.
  g_PcSubMode = 2;
  g_TeamState = 5;
  g_CameraAuto = 1;
  MAIN_MODE = 2;
  Mode_TitleSetup();
  EXPECT_EQ(g_PcSubMode, 0u);
  EXPECT_EQ(g_TeamState, 0u);
  EXPECT_EQ(g_CameraAuto, 0u);
}

TEST_F(ScreensTest, TitleWithoutAPressEndsInTheEndingAndTheCaptionBlinks) {
  MAIN_MODE = 2;
  Mode_TitleSetup();
  EXPECT_EQ(g_ModeTimer, 150);
  int shown = 0;
  for (int pass = 0; pass < 200 && MAIN_MODE == 3; ++pass) {
    Mode_Title();
    shown += ModeCaption(kModeCaptionOn) ? 1 : 0;
    g_ModeTimer = g_ModeTimer - 1;  // the main loop's count
  }
  EXPECT_EQ(MAIN_MODE, 6u);
  EXPECT_GT(shown, 60);
  EXPECT_LT(shown, 90);
}

TEST_F(ScreensTest, TheCountedButtonUnlocksInTheOptions) {
  MAIN_MODE = 2;
  Mode_TitleSetup();
  for (int i = 0; i < kUnlockBossCount; ++i) {
    release();
    pad(0, kTitleCountedButton);
    Mode_Title();
  }
  EXPECT_EQ(g_TitlePressCount, kUnlockBossCount);
  SaveBossUnlocked() = 0;
  Opt_ScreenSetup();
  EXPECT_EQ(SaveBossUnlocked(), 1);
  EXPECT_EQ(g_CharacterCount, 9);
  EXPECT_EQ(g_TitlePressCount, 0);
}

TEST_F(ScreensTest, ModeSelectCursorEntriesAndRanking) {
  struct Case {
    uint8_t rankingFlag;
    uint8_t cursor;
    uint16_t press;
    uint8_t cursorAfter;
    uint32_t mode;
    int8_t gameKind;
  } cases[] = {
      {0, 0, kUp, 0, 5, 0},   // no wrap at the top
      {0, 4, kDown, 4, 5, 0}, // WATCH MODE is the last without the flag
      {1, 4, kDown, 5, 5, 0}, // RANKING MODE with it
      {0, 0, kA, 0, 10, 1},   // ARCADE
      {0, 1, kC, 1, 10, 3},   // VS
      {0, 2, kStart, 2, 16, 0},
      {1, 5, kA, 5, 10, 2},   // RANKING MODE with its fixed rules
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.cursor) * 100 + c.press);
    SetUp();
    SaveRankingModeFlag() = c.rankingFlag;
    g_ModeCursor = c.cursor;
    MAIN_MODE = 5;
    g_GameKind = 0;
    pad(0, c.press);
    Mode_ModeSelect();
    EXPECT_EQ(g_ModeCursor, c.cursorAfter);
    EXPECT_EQ(MAIN_MODE, c.mode);
    EXPECT_EQ(g_GameKind, c.gameKind);
  }
  // The ranking mode's rules replace the options'.
  EXPECT_EQ(g_RuleRoundsToWin, 2);
  EXPECT_EQ(g_RuleTime, 900);
  EXPECT_EQ(g_RuleRingHalfSize, 0x70000);
  EXPECT_EQ(g_ControlPlayers, 1);
  // B then A in one frame: the chosen entry's mode wins.
  SetUp();
  g_ModeCursor = 0;
  MAIN_MODE = 5;
  pad(0, static_cast<uint16_t>(kA | kB));
  Mode_ModeSelect();
  EXPECT_EQ(MAIN_MODE, 10u);
}

// --- Options -------------------------------------------------------------------------------------

TEST_F(ScreensTest, OptionRowsValuesAndTheRuleTables) {
  Opt_SetDefaults();
  g_OptRowCount = 11;
  g_OptCursor = 0;
  g_OptionsDriverFlag = 0;
  auto step = [&](uint16_t press) {
    release();
    pad(0, press);
    Opt_ScreenLoop();
  };
  // Down from row 8 skips the hidden row 9; Down on row 10 (exit) stays.
  g_OptCursor = 8;
  step(kDown);
  EXPECT_EQ(g_OptCursor, 10);
  step(kDown);
  EXPECT_EQ(g_OptCursor, 10);
  step(kUp);
  EXPECT_EQ(g_OptCursor, 8);
  // Values clamp at their ends: computer level 0-3, continue 0-1.
  g_OptCursor = 3;
  for (int i = 0; i < 6; ++i) step(kRight);
  EXPECT_EQ(OptionBlockBytes()[3], 3);
  g_OptCursor = 4;
  for (int i = 0; i < 3; ++i) step(kRight);
  EXPECT_EQ(OptionBlockBytes()[4], 1);
  // Player 2 (not driving) changes his life on any row; player 1 only on row 0.
  g_OptCursor = 2;
  const uint8_t time = OptionBlockBytes()[2];
  release();
  pad(1, kRight);
  Opt_ScreenLoop();
  EXPECT_EQ(OptionBlockBytes()[kOptLifeP2], 3);
  EXPECT_EQ(OptionBlockBytes()[2], time);
  g_OptCursor = 0;
  step(kLeft);
  EXPECT_EQ(OptionBlockBytes()[kOptLifeP1], 1);
  // The new values reach the rules at the game start, and they are not standard.
  Opt_ApplyTables();
  Opt_CheckStandard();
  EXPECT_EQ(g_RuleLife[0], 160);
  EXPECT_EQ(g_RuleLife[1], 240);
  EXPECT_EQ(g_RuleCpuLevel, 3);
  EXPECT_EQ(g_RuleContinue, 0);
  EXPECT_EQ(g_OptionsNonStandard, 1);
  Opt_SetDefaults();
  Opt_CheckStandard();
  EXPECT_EQ(g_OptionsNonStandard, 0);
  // Start leaves for the game start.
  step(kStart);
  EXPECT_EQ(MAIN_MODE, 4u);
}

// --- Ranking -------------------------------------------------------------------------------------

class RankTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    Rank_ResetRecords();
    g_ControlPlayers = 1;
    g_RankPlayerChars[0] = 6;
  }
  int insert(int32_t time) {
    g_RankEntryTime = time;
    g_RankPlayerChars[0] = 6;
    Rank_InsertRecord();
    return g_RankInsertPos;
  }
};

TEST_F(RankTest, InsertionPlacesTiesBelowAndDropsTheLast) {
  struct Case {
    int32_t time;
    int position;
  } cases[] = {{100, 0}, {60000, 1}, {60001, 1}, {81000, 14}, {79500, 14}, {78000, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    SetUp();
    const RankRecord last = RankTable()[13];
    EXPECT_EQ(insert(c.time), c.position);
    EXPECT_EQ(g_RankPage, c.position / 5);
    EXPECT_EQ(RankTable()[c.position].time, c.time);
    EXPECT_EQ(RankTable()[c.position].character, 6);
    EXPECT_EQ(RankTable()[c.position].stages, 9);
    if (c.position < 14) {
      EXPECT_EQ(RankTable()[14].time, last.time);  // the old 15th fell off
    }
  }
}

TEST_F(RankTest, NameEntryLettersDeleteAndEnd) {
  insert(100);
  Rank_NameEntryStart();
  auto press = [&](int letter) {
    g_RankLetterIndex = static_cast<uint8_t>(letter);
    Rank_NameEntryPress();
  };
  press(0);  // delete at position 0 does nothing
  EXPECT_EQ(g_RankCursor, 0);
  press(2);  // A
  press(3);  // B
  press(4);  // C: the ring is sent to the end mark
  EXPECT_EQ(g_RankCursor, 3);
  EXPECT_EQ(g_RankLetterIndex, 1);
  press(5);  // a fourth letter is not written
  EXPECT_EQ(std::string(RankTable()[0].name, 4), std::string("ABC\0", 4));
  press(0);  // delete: "_" over the third
  EXPECT_EQ(g_RankCursor, 2);
  EXPECT_EQ(RankTable()[0].name[2], '_');
  Rank_NameEntryEnd();
  EXPECT_EQ(g_RankEntryState, 0xFF);
}

TEST_F(RankTest, AForbiddenNameIsReplaced) {
  insert(100);
  std::memcpy(RankTable()[0].name, RankForbiddenWords[2], 4);
  Rank_FilterName();
  bool replaced = false;
  for (const auto& r : RankReplacementNames) replaced = replaced || std::memcmp(RankTable()[0].name, r, 3) == 0;
  EXPECT_TRUE(replaced) << std::string(RankTable()[0].name, 3);
}

TEST_F(RankTest, TheRingStepsQueuesAndLocks) {
  uint8_t ring[128] = {};
  Cpu.r[14] = Addr(ring);
  Rank_RingTaskInit();
  using namespace ringrec;
  auto frame = [&](uint16_t press, uint16_t held = 0) {
    release();
    pad(0, press, held);
    Cpu.r[14] = Addr(ring);
    Rank_RingTask();
  };
  // A button held on through frames is one press: the ring takes the edge of
  // its own held word, not the pad's newly pressed word.
  for (int i = 0; i < 20; ++i) frame(0, kLeft);
  for (int i = 0; i < 20; ++i) frame(0);
  EXPECT_EQ(RdS32(ring + kAngle), 1 * 0x800);
  // Twelve taps of Left on every other frame: a step takes 8 frames, so three
  // start while they come; the queue holds eight and the last tap is lost.
  for (int i = 0; i < 12; ++i) {
    frame(kLeft);
    frame(0);
  }
  EXPECT_EQ(ring[kQueueCount], 8);
  for (int i = 0; i < 100; ++i) frame(0);
  EXPECT_EQ(RdS32(ring + kAngle), 12 * 0x800);
  EXPECT_EQ(RdS32(ring + kSpeed), 0);
  EXPECT_EQ(g_RankLetterIndex, RankRingSlots[12]);
  // One Right steps back one slot in 8 frames.
  frame(kRight);
  for (int i = 0; i < 7; ++i) frame(0);
  EXPECT_EQ(RdS32(ring + kAngle), 11 * 0x800);
  // The third letter locks the ring between the end and the delete marks.
  g_RankCursor = 2;
  frame(0);
  g_RankCursor = 3;
  frame(0);
  EXPECT_EQ(ring[kState], 1);
  EXPECT_EQ(g_RankLetterIndex, 1);  // the end mark
  frame(kLeft);
  for (int i = 0; i < 10; ++i) frame(0);
  EXPECT_EQ(g_RankLetterIndex, 0);  // the delete mark
  g_RankCursor = 2;
  frame(0);
  EXPECT_EQ(ring[kState], 0);
}

TEST_F(RankTest, TheEntryScreenDrawsTheRingAsTheLettersCharacters) {
  // The entry's set-up makes the screen a 2D screen, so the draw task turns the
  // ring's faces into sprites of their characters: one face per letter model on
  // the near side of the ring, each the character of the letter its slot holds,
  // upright and not mirrored; the letters on the far side, which would be seen
  // from behind, are not drawn.
  Disp_SetSizeParameters(40003);  // 640 x 480
  Chr_LoadTextureTable();
  g_ModeTimer = 0;
  Rank_EntryEnter();
  EXPECT_EQ(Ram8(wram::kScreen2D), 1);
  Geo_Reset3D();
  SetRam32(0x9EA30, 0);  // a frame on which the front letter shows
  uint8_t ring[128] = {};
  Cpu.r[14] = Addr(ring);
  Rank_RingTaskInit();
  Cpu.r[14] = Addr(ring);
  Rank_RingTask();
  const uint32_t count = Ram16(wram::kFloorList) / 2;
  std::map<uint32_t, const uint8_t*> faces;  // by character
  for (uint32_t i = 1; i <= count; ++i) {
    const uint32_t row = Ram16(wram::kFloorList + 2 * i);
    const uint8_t* r = Ptr(Ram32(wram::kRowsA + row * draw_row::kSize + draw_row::kRecord));
    faces[Rd16(r + draw_record::kCharacter)] = r;
  }
  EXPECT_EQ(faces.size(), count);  // one face per letter
  auto corner = [&](const uint8_t* r, int k) {
    const uint32_t w = Rd32(r + draw_record::kCorners + 4 * k);
    return std::pair<int, int>(static_cast<int16_t>(w & 0xFFFF), static_cast<int16_t>(w >> 16));
  };
  for (const auto& [c, r] : faces) {
    EXPECT_GE(c, 16u);
    EXPECT_LT(c, 48u);
    EXPECT_LT(corner(r, 0).first, corner(r, 1).first) << c;    // left to right: not mirrored
    EXPECT_LT(corner(r, 0).second, corner(r, 3).second) << c;  // top to bottom
  }
  const uint32_t base = content::arena::kRingLetterCharacter;
  // The front letter "A" (slot 0) and its neighbours "B" (slot 31) and "_" (slot 1).
  for (uint32_t letter : {2u, 3u, 29u}) EXPECT_EQ(faces.count(base + letter), 1u) << letter;
  // The far side: "Q" (slot 16, straight behind), "P" and "R" beside it, and
  // the letters near a quarter turn, seen edge-on or from behind.
  for (uint32_t letter : {17u, 18u, 19u, 10u, 26u}) EXPECT_EQ(faces.count(base + letter), 0u) << letter;
  EXPECT_LE(count, 16u);
  const uint8_t* front = faces.count(base + 2) ? faces[base + 2] : nullptr;
  ASSERT_NE(front, nullptr);
  EXPECT_GE(corner(front, 1).first - corner(front, 0).first, 24);  // big enough to read on 640 x 480
  // The letters are characters of the texture table.
  for (uint32_t c = 16; c < 48; ++c) EXPECT_NE(Ram32(kCharTable + 4 * c) & 0xFFFF, 0u) << c;
  // Leaving the entry ends the 2D screen.
  Rank_EntryFinish();
  EXPECT_EQ(Ram8(wram::kScreen2D), 0);
}

TEST_F(RankTest, TheRingShowsTheLetterThatAPressTakesAtItsFront) {
  // Wherever the ring stands, its nearest letter (the widest face, in the
  // middle of the screen) is the one that A, B or C would enter: the ring as
  // drawn and the letter the entry takes turn together.
  Disp_SetSizeParameters(40003);  // 640 x 480
  Chr_LoadTextureTable();
  g_ModeTimer = 0;
  Rank_EntryEnter();
  const uint32_t base = content::arena::kRingLetterCharacter;
  struct Case {
    int slot;
    const char* shows;
  } cases[] = {{0, "A"}, {31, "B"}, {29, "D"}, {20, "M"}, {2, "the end mark"}, {3, "the delete mark"}, {5, "?"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shows);
    Geo_Reset3D();
    SetRam32(0x9EA30, 0);  // a frame on which the front letter shows
    uint8_t ring[128] = {};
    Cpu.r[14] = Addr(ring);
    Rank_RingTaskInit();
    Wr32(ring + ringrec::kAngle, static_cast<uint32_t>(c.slot * 0x800));
    Cpu.r[14] = Addr(ring);
    Rank_RingTask();
    ASSERT_EQ(g_RankLetterIndex, RankRingSlots[c.slot]);
    uint32_t nearest = 0;
    int widest = 0, centre = 0;
    const uint32_t count = Ram16(wram::kFloorList) / 2;
    for (uint32_t i = 1; i <= count; ++i) {
      const uint32_t row = Ram16(wram::kFloorList + 2 * i);
      const uint8_t* r = Ptr(Ram32(wram::kRowsA + row * draw_row::kSize + draw_row::kRecord));
      const int left = static_cast<int16_t>(Rd32(r + draw_record::kCorners) & 0xFFFF);
      const int right = static_cast<int16_t>(Rd32(r + draw_record::kCorners + 4) & 0xFFFF);
      if (right - left > widest) {
        widest = right - left;
        nearest = Rd16(r + draw_record::kCharacter);
        centre = (left + right) / 2;
      }
    }
    EXPECT_EQ(nearest, base + g_RankLetterIndex);
    EXPECT_NEAR(centre, 320, 40);  // the middle of the screen
  }
  Rank_EntryFinish();
}

// --- Versus records ------------------------------------------------------------------------------

TEST_F(ScreensTest, ClearingTheVersusRecordsAlsoResetsTheRanking) {
  Rank_ResetRecords();
  SetVersusWins(0, 1, 2, 7);
  RankTable()[0].time = 5;
  g_OptionsSubMode = 4 * 4;
  // B keeps them.
  pad(0, kB);
  Opt_RecordsClearConfirm();
  EXPECT_EQ(VersusWins(0, 1, 2), 7);
  EXPECT_EQ(g_OptionsSubMode, 4 * 4);
  release();
  pad(0, kA);
  Opt_RecordsClearConfirm();
  EXPECT_EQ(VersusWins(0, 1, 2), 0);
  EXPECT_EQ(RankTable()[0].time, 60000);
  EXPECT_EQ(g_OptionsSubMode, 3 * 4);
}

TEST_F(ScreensTest, TheRecordsDetailDrawsTheRowsNamePortraitAndPalette) {
  // The detail screen of a record row draws that row's name picture on the
  // menu map (line 4, from column 2), its portrait on the text map (line 32)
  // and loads its palette into colour entries 256-511; a VS_CG.BIN without
  // these blocks draws none of them.
  Opt_LoadMenuGraphics();
  const uint32_t full = g_VsCgBytes;
  constexpr uint32_t kMarker = 0xABABABAB;
  auto cellAt = [](uint32_t map, int line, int column) { return Rd32(PlaneMemory + map + 256 * line + 4 * column); };
  auto detail = [&](int row, uint32_t fileBytes) {
    std::memset(PlaneMemory + 0x10000, 0xAB, 0x8000);
    std::memset(PlaneMemory + 0x18000, 0xAB, 0x8000);
    for (int i = 256; i < 512; ++i) SetColourEntry(i, 0x7777);
    g_VsCgBytes = fileBytes;
    g_RecordsCursor = static_cast<uint8_t>(row);
    Opt_RecordsDetailSetup();
    std::vector<uint32_t> name;
    for (int line = 4; line < 6; ++line) {
      for (int column = 2; column < 10; ++column) name.push_back(cellAt(0x10000, line, column));
    }
    return name;
  };
  const std::vector<uint32_t> renko = detail(0, full);
  int drawn = 0;
  for (uint32_t cell : renko) drawn += cell != kMarker && cell > 0x28C2 ? 1 : 0;
  EXPECT_GT(drawn, 4);  // the letters of RENKO
  int portrait = 0;
  for (int line = 32; line < 38; ++line) {
    for (int column = 0; column < 10; ++column) {
      const uint32_t cell = cellAt(0x18000, line, column);
      portrait += cell != kMarker && (cell & 0x100000) != 0 && (cell & 0xFFFF) >= 0x2000 ? 1 : 0;
    }
  }
  EXPECT_EQ(portrait, 60);
  for (int i = 0; i < 256; i += 51) EXPECT_EQ(Rd16(ColorRam + 2 * (256 + i)), i) << i;
  EXPECT_NE(detail(2, full), renko);  // OSK's name, not RENKO's
  // A file that ends before the detail blocks: none of them is drawn.
  const std::vector<uint32_t> none = detail(0, 0x6600);
  for (uint32_t cell : none) EXPECT_TRUE(cell == kMarker || cell <= 0x28C2) << cell;
  EXPECT_EQ(cellAt(0x18000, 32, 0), kMarker);
  EXPECT_EQ(Rd16(ColorRam + 2 * 300), 0x7777);
  g_VsCgBytes = full;
}

// --- Team battle ---------------------------------------------------------------------------------

TEST_F(ScreensTest, ThePairingBoardBetweenBoutsAndAtTheEnd) {
  // A bout over with both teams still holding members: the pairing of the next
  // bout is appended and the board comes back; a team out of members ends in the
  // final board with both result objects.
  g_TeamSize = 3;
  g_PcSubMode = 2;
  MAIN_MODE = 5;
  g_TeamPairCount = 1;
  g_TeamPairs[0][0] = g_TeamPairs[0][1] = 0;
  TeamMatch.shownDefeated[0] = 0;
  TeamMatch.shownDefeated[1] = 1;
  g_TeamState = 12;
  EXPECT_EQ(Team_MenuMachine(), 1);
  EXPECT_EQ(g_TeamState, 9u);
  ASSERT_EQ(g_TeamPairCount, 2);
  EXPECT_EQ(g_TeamPairs[1][0], 0);
  EXPECT_EQ(g_TeamPairs[1][1], 1);
  TeamMatch.shownDefeated[1] = 3;
  for (uint32_t k : {5u, 6u, 21u, 22u}) Team_AddObject(k);
  g_TeamState = 12;
  Team_MenuMachine();
  EXPECT_EQ(g_TeamState, 13u);
  EXPECT_EQ(g_TeamPairCount, 2);
  int results = 0, removed = 0;
  for (uint32_t o : TeamObjects) {
    results += (o == 25 || o == 26) ? 1 : 0;
    removed += (o == 5 || o == 6 || o == 21 || o == 22) ? 1 : 0;
  }
  EXPECT_EQ(results, 2);
  EXPECT_EQ(removed, 0);
}

TEST_F(ScreensTest, TheTeamMenusLightTheChosenOptionInTheTeamPalette) {
  // Each option picture has its own entries of the team palette; the option
  // under the cursor takes the bright list, the others the dim one (checked by
  // the frame colour, the list's second entry). The selection method's heading
  // is always bright.
  constexpr uint8_t kBright5 = 248, kDim5 = 168, kBright7 = 216, kDim7 = 136;
  struct Case {
    uint32_t state;
    int cursor;
    std::vector<std::pair<int, uint8_t>> frames;  // entry, its red
  } cases[] = {
      {1, 1, {{229, kDim5}, {234, kBright5}, {239, kDim5}}},
      {1, 2, {{229, kDim5}, {234, kDim5}, {239, kBright5}}},
      {2, 0, {{233, kBright7}, {240, kDim7}}},
      {2, 1, {{233, kDim7}, {240, kBright7}}},
      {3, 1, {{229, kDim5}, {234, kBright5}}},
      {4, 0, {{229, kBright5}, {234, kBright5}, {239, kDim5}}},
      {4, 1, {{229, kBright5}, {234, kDim5}, {239, kBright5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state * 10 + c.cursor);
    for (int i = 228; i <= 245; ++i) SelectPalette[i] = {1, 1, 1, 0};
    g_PcSubMode = 2;
    MAIN_MODE = 5;
    g_TeamKind = 0;
    g_TeamState = c.state;
    g_TeamMenuCursor = c.cursor;
    release();
    Team_MenuMachine();
    EXPECT_EQ(g_TeamState, c.state);  // nothing confirmed
    for (const auto& [entry, red] : c.frames) EXPECT_EQ(SelectPalette[entry].peRed, red) << entry;
  }
}

TEST_F(ScreensTest, TheHiddenSelectPressesCAndReadsPastTheTableAsNothing) {
  MAIN_MODE = 8;
  Team_SelectInput();
  MAIN_MODE = 9;
  int presses = 0;
  for (int frame = 0; frame < 60; ++frame) {
    Team_SelectInput();
    if ((~PadState[0].pressed & kC) != 0) ++presses;
  }
  EXPECT_GT(presses, 3);
  EXPECT_EQ(PadState[0].current, 0xFFFFu);  // the last row's end: no button
}

TEST_F(ScreensTest, AShortTeamDataFileEndsTheTeamBattleQuietly) {
  testsupport::TempDir dir("arenateam");
  testsupport::writeFile(dir.file("bankin_t.bmp"), readFileOr(dataSetFolder() + "/bankin_t.bmp"));
  testsupport::writeFile(dir.file("teamdata.bin"), std::string(1000, '\1'));
  char cwd[4096];
  const std::string previous = getcwd(cwd, sizeof cwd) ? cwd : "/";
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  g_PcSubMode = 2;
  g_TeamState = 15;
  MAIN_MODE = 5;
  EXPECT_EQ(Team_MenuMachine(), 0);
  EXPECT_EQ(g_PcSubMode, 0u);
  EXPECT_EQ(g_TeamState, 0u);
  EXPECT_EQ(g_TeamData, nullptr);
  ASSERT_EQ(chdir(previous.c_str()), 0);
}

// --- Certification -------------------------------------------------------------------------------

// --- Ending and ranking display ---------------------------------------------------------------

TEST_F(ScreensTest, TheEndingRedoesTheSceneSetUpAndPlacesAndMarksItsFighters) {
  Cpu.r[10] = Addr(g_TaskTable);
  Task_BuildList();
  g_SceneChangeRequest = 0;
  MAIN_MODE = 6;
  ASSERT_EQ(recoveryCode(End_Enter), 0);
  ASSERT_EQ(recoveryCode(End_Run), 0);  // the stage set-up, the pair set-up and its load
  EXPECT_EQ(g_SceneChangeRequest, 1u) << "the ending keeps the last stage's backdrop";
  ASSERT_EQ(SUB_MODE, 3u);
  for (int p = 0; p < 2; ++p) SetF32(FighterOf(p), fgt::kStatus, fgt::kSuKnockedOut | fgt::kSuMirrored);
  ASSERT_EQ(recoveryCode(End_Run), 0);  // the fighters placed, the scene's timeline begins
  ASSERT_EQ(SUB_MODE, 4u);
  for (int p = 0; p < 2; ++p) EXPECT_EQ(F32(FighterOf(p), fgt::kStatus), fgt::kSuTurnAllowed) << p;
  // Scene 1 queues player 1's requests at frames 90 and 95: the judge's event
  // flag marks the one queued while the fighter is below the floor.
  uint8_t* flag = JudgeEventFlag();
  ASSERT_NE(flag, nullptr);
  struct Case {
    int32_t frame, height;
    uint32_t request;
    uint8_t flag;
  } cases[] = {{90, 0, 0x39, 0}, {95, -1, 0x65, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    Wr8(flag, 0);
    SetFS32(FighterOf(0), fgt::kPosY, c.height);
    g_RoundTimer = c.frame;
    g_ModeTimer = 50;
    End_Timeline();
    EXPECT_EQ(F32(FighterOf(0), fgt::kQueued), c.request);
    EXPECT_EQ(Rd8(flag), c.flag);
  }
}

TEST_F(ScreensTest, TheRankingDisplayRedoesTheSceneSetUpAndMovesTheStageOnWhenItEnds) {
  Cpu.r[10] = Addr(g_TaskTable);
  Task_BuildList();
  g_SceneChangeRequest = 0;
  g_RankStage = 0;
  std::vector<int32_t> stages;
  for (int visit = 0; visit < 9; ++visit) {
    SCOPED_TRACE(visit);
    MAIN_MODE = 32;
    ASSERT_EQ(recoveryCode(Rank_DisplayEnter), 0);
    EXPECT_EQ(g_SceneChangeRequest, 1u) << "the display keeps the last stage's backdrop";
    g_SceneChangeRequest = 0;
    ASSERT_EQ(MAIN_MODE, 33u);
    release();
    pad(0, kStart);
    ASSERT_EQ(recoveryCode(Rank_DisplayRun), 0);
    EXPECT_EQ(MAIN_MODE, 29u);
    stages.push_back(g_StageId);
  }
  EXPECT_EQ(stages, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 1}));
}

TEST_F(ScreensTest, CertificationRanks) {
  struct Case {
    const char* name;
    int32_t character, time, stage;
    CertifyRecord record;
    int32_t rank, comment1;
  } cases[] = {
      {"stage 1", 0, 30000, 1, {0, 0, 0, 0, {}}, 0, 0},
      {"stage 7 passed", 0, 60000, 7, {0, 0, 7, 0, {}}, 6, 9},
      {"stage 8 not passed", 0, 60000, 8, {0, 0, 3, 0, {}}, 5, 2},
      {"all clear in three minutes, level -1", 0, 18000, 9, {-1, 0, 9, 1, {}}, 13, 3},
      {"all clear under three minutes, level -1", 0, 12000, 9, {-1, 0, 9, 1, {}}, 13, 12},
      {"all clear, level 2", 0, 12000, 9, {2, 0, 9, 1, {}}, 10, 12},
      {"a level past the tables", 0, 12000, 9, {20, 0, 9, 1, {}}, 0, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CertifyResult r = Pcs_Certify(c.character, c.time, c.stage, 0, c.record);
    EXPECT_EQ(r.rank, c.rank);
    EXPECT_EQ(r.comment1, c.comment1);
    EXPECT_EQ(r.average, 0);  // no graded stage
  }
  // A score of exactly 926 gives the top rank, 925 does not: an all clear
  // counts 70 x 10 + 100, five graded stages of grade 9 average 400 for
  // character 0, and half the seconds come off.
  CertifyRecord graded{0, 5, 9, 1, {9, 9, 9, 9, 9, 0, 0, 0}};
  const CertifyResult top = Pcs_Certify(0, 54800, 9, 0, graded);
  EXPECT_EQ(top.average, 400);
  EXPECT_EQ(top.score, 926);
  EXPECT_EQ(top.rank, 14);
  const CertifyResult below = Pcs_Certify(0, 55000, 9, 0, graded);
  EXPECT_EQ(below.score, 925);
  EXPECT_EQ(below.rank, 9);
}

}  // namespace
}  // namespace arenaflow
