// The HUD against the cell map: texts and numbers through the glyphs, the prompts,
// continue and game-over marks, player marks, the life gauge, the weapon gauges and the
// reload prompt, the boss radio captions, in both builds' cells.
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/netplay.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/game/system.h"
#include "tests/lorvantis/game/hud_fixture.h"

using namespace lorv;

namespace {

// Gives the tests a view of the transfer queue. Some of the display code writes to the map at once
// and some queues its work, which reaches the map or the colours only when Xfer_RunQueue is
// called. Tests of the second kind therefore look at the entries first, run the queue and then
// read the map.
class Hud : public gametest::HudTest {
 protected:
  // The transfer queue's entries of this step, in order.
  static int queued() { return g_TransferQueue.count; }
  static const TransferEntry& entry(int i) { return g_TransferQueue.entry[i]; }
};

// --- Text and numbers -------------------------------------------------------------------------------

TEST_F(Hud, CharactersPutTheirGlyphOrNothing) {
  // A letter's glyph is 251 + 2 x its place in the alphabet, so Z is 251 + 50 = 301, and a digit's
  // is 231 + 2 x its value, so 9 is 249. The marks sharing 307 are drawn with the blank glyph,
  // which differs from -1, where nothing is written.
  struct Case {
    char c;
    int area;  // -1: the cell is left as it was
  } cases[] = {{'A', 251}, {'Z', 301}, {'0', 231}, {'9', 249}, {'%', 305}, {'/', 309}, {'<', 1928}, {'>', 1930},
               {'"', 307}, {'#', 307}, {'@', 307}, {'?', 307}, {'.', 307}, {'!', -1},  {'a', -1},   {'[', -1},
               {'\x1f', -1}};
  for (const Case& c : cases) {
    // Both rows get a value no glyph produces, so a character that must write nothing can be told
    // from one that erases.
    g_CellMap[10 * 64 + 10] = g_CellMap[11 * 64 + 10] = 0x00777777;
    Osd_PutChar(c.c, Osd_Cell(10, 10), 0);
    if (c.area < 0) {
      EXPECT_EQ(g_CellMap[10 * 64 + 10], 0x00777777u) << c.c;
      EXPECT_EQ(g_CellMap[11 * 64 + 10], 0x00777777u) << c.c;
    } else {
      EXPECT_TRUE(blockAt(10, 10, c.area, 1, 2)) << c.c;
      EXPECT_EQ(paletteAt(10, 10), 13) << "palette 0 takes the glyph's own";
    }
  }
  // An explicit palette replaces the glyph's own; it is read on the lower row to show that both
  // halves take it.
  Osd_PutChar('B', Osd_Cell(10, 10), 14);
  EXPECT_EQ(paletteAt(11, 10), 14);
  Osd_PutChar(' ', Osd_Cell(10, 10), 14);
  EXPECT_TRUE(emptyArea(10, 10, 1, 2)) << "a space erases its 1x2 area";
}

TEST_F(Hud, StringsGoRightAndClearStringErasesTheirLength) {
  // The string mixes three cases: lower case and the exclamation mark write nothing but still take
  // up a column, and the space erases. S therefore lands at column 4 + 3 = 7.
  Osd_PutString("ok SCORE!", Osd_Cell(3, 4), 14);
  EXPECT_EQ(textAt(3, 4, 9), "   SCORE ");
  EXPECT_TRUE(blockAt(3, 7, 251 + 2 * 18, 1, 2)) << "a glyph is two rows high";
  // Only the length of the argument counts, not its characters: four columns from 6 take away S, C
  // and O at 7 to 9 and leave R and E.
  Osd_ClearString("1234", Osd_Cell(3, 6));
  EXPECT_EQ(textAt(3, 4, 9), "      RE ");
}

TEST_F(Hud, NumbersLeftRightAndBig) {
  // Zero must still give one digit rather than an empty field.
  Osd_PutNumber(0, Osd_Cell(2, 2), 0);
  EXPECT_EQ(textAt(2, 2, 3), "0  ");
  Osd_PutNumber(90210, Osd_Cell(4, 2), 0);
  EXPECT_EQ(textAt(4, 2, 6), "90210 ");
  // The cell names the last digit, so 4711 ending at column 10 starts at 7. The blanks read on
  // both sides show that no further digit is written.
  Osd_PutNumberRight(4711, Osd_Cell(6, 10), 14);
  EXPECT_EQ(textAt(6, 6, 6), " 4711 ") << "the last digit at the cell";
  Osd_PutNumberRight(99999999, Osd_Cell(8, 20), 0);
  EXPECT_EQ(textAt(8, 13, 8), "99999999");
  // Also right-aligned, with the units at column 10 and the hundreds at 8. A big digit's area cell
  // is 901 + 2 x its value, and palette 0 falls back to 5 here, not to the 13 of the small glyphs.
  Osd_BigNumber(305, Osd_Cell(10, 10), 0);
  EXPECT_EQ(areaAt(10, 10), 901 + 2 * 5);
  EXPECT_EQ(areaAt(10, 9), 901);
  EXPECT_EQ(areaAt(10, 8), 901 + 2 * 3);
  EXPECT_EQ(paletteAt(10, 8), 5);
}

TEST_F(Hud, PlayTimeReadsHoursMinutesSeconds) {
  // The time is in frames at 30 a second, so a minute is 1800 and an hour 108000. The extra 29
  // frames are short of a second and must be dropped, not rounded up to 5S.
  Osd_PutPlayTime(108000 * 2 + 1800 * 3 + 30 * 4 + 29, Osd_Cell(13, 29));
  EXPECT_EQ(textAt(13, 28, 11), " 2H  3M  4S");
  EXPECT_EQ(paletteAt(13, 29), 14);
  EXPECT_EQ(paletteAt(13, 30), 13) << "the letters with palette 0";
  // Two-digit values grow to the left and the letters keep their columns; an hour count of zero is
  // still shown.
  Osd_PutPlayTime(1800 * 59 + 30 * 59, Osd_Cell(15, 29));
  EXPECT_EQ(textAt(15, 28, 11), " 0H 59M 59S");
}

// --- Prompts -------------------------------------------------------------------------------------------

TEST_F(Hud, PressStartBlinksAndMovesDownInTheAttractOpening) {
  // 5 % 20 is 5, so the prompt is shown, and 21 % 20 is 1, so it is erased.
  g_StepCount = 5;
  Osd_PressStartBlink();
  EXPECT_EQ(textAt(22, 13, 18), "PRESS START BUTTON");
  g_StepCount = 21;
  Osd_PressStartBlink();
  EXPECT_TRUE(emptyArea(22, 13, 18, 2)) << "hidden while the step count % 20 < 2";
  // The attract mode together with game mode 3 is what moves the prompt from row 22 to row 24;
  // step 7 lies in the shown part of the blink.
  g_SystemMode = kSysAttract;
  g_GameMode = 3;
  g_StepCount = 7;
  Osd_PressStartBlink();
  EXPECT_EQ(textAt(24, 13, 18), "PRESS START BUTTON");
}

TEST_F(Hud, JoinPromptByCreditsFramesAndBuild) {
  // Credits of -1 invite the player just as 3 do, while 0 and -2 give the game-over text. Frames 0
  // to 19 fall in the shown part and 20 in the hidden one. The other build uses row 26 instead of
  // 27, with the columns unchanged.
  struct Case {
    int32_t build;
    int8_t credits;
    uint32_t frames;
    char player;
    int row, column;
    const char* text;
  } cases[] = {
      {kBuildPatrol, 3, 0, 1, 27, 4, "PRESS START"},   {kBuildPatrol, -1, 19, 2, 27, 28, "PRESS START"},
      {kBuildPatrol, 0, 0, 1, 27, 4, " GAME OVER "},   {kBuildPatrol, -2, 5, 2, 27, 28, " GAME OVER "},
      {kBuildPatrol, 3, 20, 1, 27, 4, "           "},  {kBuildPatrolNv, 3, 0, 1, 26, 4, "PRESS START"},
      {kBuildPatrolNv, 3, 0, 2, 26, 28, "PRESS START"},
  };
  for (const Case& c : cases) {
    Tcell_ClearMap();
    // Offset 5 is a blank in each of the expected texts, between the two words, so this leftover
    // cell proves that blanks are written too and do not let old contents show through.
    g_CellMap[c.row * 64 + c.column + 5] = 0x10000;
    g_GameBuild = c.build;
    g_GameRecord.credits = c.credits;
    g_PlayFrames = c.frames;
    Osd_JoinPrompt(c.player);
    EXPECT_EQ(textAt(c.row, c.column, 11), c.text) << int(c.credits) << " " << c.frames;
  }
}

TEST_F(Hud, CreditsLine) {
  // The line has a fixed width of 10 cells. Free play is -1, and 0 takes the singular like 1. The
  // shorter texts carry blanks, so that a wider one shown before leaves nothing behind.
  struct Case {
    int8_t credits;
    const char* text;  // at (26, 17), 10 cells
  } cases[] = {{-1, "FREE PLAY "}, {0, " CREDIT 0 "}, {1, " CREDIT 1 "}, {2, "CREDITS 2 "}, {12, "CREDITS 12"}};
  for (const Case& c : cases) {
    Tcell_ClearMap();
    g_GameRecord.credits = c.credits;
    Osd_Credits(1);
    EXPECT_EQ(textAt(26, 17, 10), c.text) << int(c.credits);
    // Read at column 18 because column 17 is blank in the singular texts, while the second cell
    // holds a letter in all five.
    EXPECT_EQ(paletteAt(26, 18), 14);
  }
  Tcell_ClearMap();
  g_CellMap[26 * 64 + 17] = 0x10000;
  g_GameRecord.credits = -3;
  Osd_Credits(1);
  EXPECT_EQ(g_CellMap[26 * 64 + 17], 0x10000u) << "another negative value changes nothing";
  // The line is put first so that the call with 0 has something to erase.
  g_GameRecord.credits = 5;
  Osd_Credits(1);
  Osd_Credits(0);
  EXPECT_TRUE(emptyArea(26, 17, 10, 2));
}

TEST_F(Hud, RankingModePromptBlinks) {
  // Frames 19 and 20 stand on either side of the blink's change. The two calls pass different
  // players, yet the prompt is put and erased at the same place.
  g_PlayFrames = 19;
  Osd_RankingModePrompt(&g_Player2);
  EXPECT_EQ(textAt(26, 16, 12), "RANKING MODE");
  g_PlayFrames = 20;
  Osd_RankingModePrompt(&g_Player1);
  EXPECT_TRUE(emptyArea(26, 16, 12, 2));
}

TEST_F(Hud, PausePromptBlinksWhilePausedAndHidesForXYZ) {
  g_Player1.state = kPlayerPlaying;
  g_PauseLatch = 4;
  // With step % 16 at 6 the prompt is in its shown part; the value 5 below is the last hidden one,
  // so the pair pins the boundary.
  g_StepCount = 6;
  Osd_PausePrompt();
  EXPECT_EQ(textAt(22, 19, 5), "PAUSE");
  g_StepCount = 5;
  Osd_PausePrompt();
  EXPECT_TRUE(emptyArea(22, 19, 5, 2)) << "hidden while step % 16 is 5 or less";
  g_StepCount = 6;
  // 0x70 is the three buttons together. The sight is switched on first so that the next checks can
  // tell hiding the prompt from hiding both.
  g_GunContexts[0].held = 0x70;
  g_SightRequests[0].show = 1;
  Osd_PausePrompt();
  EXPECT_TRUE(emptyArea(22, 19, 5, 2)) << "X, Y and Z held hide the prompt";
  EXPECT_EQ(g_SightRequests[0].show, 1);
  // 0x78 adds bit 3, the L button, to the same three.
  g_GunContexts[0].held = 0x78;
  Osd_PausePrompt();
  EXPECT_EQ(g_SightRequests[0].show, 0) << "with L the sight too";
  g_GunContexts[0].held = 0x78;
  g_Player1.state = kPlayerWaiting;
  Osd_PausePrompt();
  EXPECT_EQ(textAt(22, 19, 5), "PAUSE") << "only a playing player hides it";
  // Dropping the latch has to erase the prompt even though the step is still in the shown part, or
  // it would stay on the screen after the pause.
  g_PauseLatch = 0;
  Osd_PausePrompt();
  EXPECT_TRUE(emptyArea(22, 19, 5, 2));
}

TEST_F(Hud, BannerAndNetplayMark) {
  Osd_TitleBanner();
  EXPECT_TRUE(blockAt(27, 8, 1806, 28, 2));
  // Called once with netplay off to show that the mark stays away until the flag is set.
  Osd_NetplayMark();
  EXPECT_TRUE(emptyArea(0, 20, 4, 2));
  g_NetplayActive = 1;
  Osd_NetplayMark();
  EXPECT_TRUE(blockAt(0, 20, 3352, 4, 2));
  EXPECT_EQ(paletteAt(0, 20), 15);
}

// --- Continue and game over --------------------------------------------------------------------------------

TEST_F(Hud, ContinueCountdownAndLabel) {
  // No player means the centred countdown; a player moves it to his own side.
  struct Case {
    PlayerRecord* player;
    int row, column;
  } cases[] = {{nullptr, 13, 15}, {&g_Player1, 13, 4}, {&g_Player2, 13, 26}};
  for (const Case& c : cases) {
    Tcell_ClearMap();
    g_PlayFrames = 3;
    Osd_ContinueCountdown(c.player, 7);
    EXPECT_TRUE(blockAt(c.row, c.column, 1862, 13, 2));
    // A digit is a 2 x 2 block, so digits lie four area cells apart: 7 starts at 1888 + 28 = 1916,
    // right after the 13 columns of the label.
    EXPECT_TRUE(blockAt(c.row, c.column + 13, 1888 + 4 * 7, 2, 2));
    EXPECT_EQ(paletteAt(c.row, c.column + 13), 3);
    // On frame 2 a player's countdown is in its hidden part, while the centred one has to stay,
    // which is what the comparison with null expresses.
    g_PlayFrames = 2;
    Osd_ContinueCountdown(c.player, 7);
    EXPECT_EQ(emptyArea(c.row, c.column, 15, 2), c.player != nullptr) << "a player's countdown blinks";
    g_PlayFrames = 3;
    Osd_ContinueCountdown(c.player, -1);
    EXPECT_TRUE(emptyArea(c.row, c.column, 15, 2)) << "a negative digit erases";
    // The label call gets a digit as well but must leave the digit's place empty.
    Osd_ContinueLabel(c.player, 9);
    EXPECT_TRUE(blockAt(c.row, c.column, 1862, 13, 2));
    EXPECT_TRUE(emptyArea(c.row, c.column + 13, 2, 2)) << "the label only";
  }
}

TEST_F(Hud, GameOverMarksAndPlayerPanel) {
  Osd_GameOverMark(nullptr);
  EXPECT_TRUE(blockAt(12, 7, 1254, 31, 4));
  Osd_GameOverMark(&g_Player1);
  EXPECT_TRUE(blockAt(13, 3, 1774, 16, 2));
  Osd_GameOverMark(&g_Player2);
  EXPECT_TRUE(blockAt(13, 25, 1774, 16, 2));
  // Filling the whole map shows how far the erasing reaches as well as that it happens.
  for (uint32_t& c : g_CellMap) c = 0x10000;
  Osd_ClearPlayerPanel(&g_Player1);
  EXPECT_TRUE(emptyArea(4, 2, 7, 3));
  EXPECT_TRUE(emptyArea(6, 0, 22, 24));
  // A width of 22 from column 0 ends at 21, so column 22 has to survive. Player 2's area starts at
  // 23, and a wider erase for one player would cut into what lies between them.
  EXPECT_EQ(g_CellMap[6 * 64 + 22], 0x10000u);
  EXPECT_TRUE(emptyArea(3, 2, 14, 1)) << "and the score line";
  EXPECT_EQ(g_CellMap[3 * 64 + 16], 0x10000u);
  Osd_ClearPlayerPanel(&g_Player2);
  EXPECT_TRUE(emptyArea(4, 35, 7, 3));
  EXPECT_TRUE(emptyArea(6, 23, 22, 24));
}

// --- Player marks --------------------------------------------------------------------------------------------

TEST_F(Hud, JusticeMarkBlinksAndCountsDown) {
  // In stage 0 the mark is shown with either scenery tried; in stage 1 it is shown at scenery 42
  // and suppressed at 43, but the other build shows it there as well, at its own place. Language 1
  // picks another block of the same size.
  struct Case {
    int32_t build;
    uint8_t language;
    int16_t stage;
    uint16_t scenery;
    bool shown;
    int row, column, area;
  } cases[] = {
      {kBuildPatrol, 0, 0, 50, true, 5, 3, 925},   {kBuildPatrol, 1, 0, 0, true, 5, 3, 943},
      {kBuildPatrol, 0, 1, 42, true, 5, 3, 925},   {kBuildPatrol, 0, 1, 43, false, 5, 3, 925},
      {kBuildPatrolNv, 0, 1, 43, true, 7, 1, 925},
  };
  for (const Case& c : cases) {
    Tcell_ClearMap();
    g_GameBuild = c.build;
    g_SaveFlags.language = c.language;
    g_GameRecord.stage = c.stage;
    g_SceneryIndex = c.scenery;
    // 60 has bit 1 clear, 59 and 58 have it set and 57 has it clear again, so the mark is on for
    // two frames and off for two.
    g_Player1.justiceTimer = 60;  // bit 1 clear: erased
    Osd_JusticeShotMark(&g_Player1);
    EXPECT_EQ(g_Player1.justiceTimer, 59);
    EXPECT_TRUE(emptyArea(c.row, c.column, 9, 2));
    Osd_JusticeShotMark(&g_Player1);
    Osd_JusticeShotMark(&g_Player1);  // 58: bit 1 set
    // Checked for the suppressed case too: the timer runs down even when the mark is not drawn, so
    // its end does not depend on the scenery.
    EXPECT_EQ(g_Player1.justiceTimer, 57);
    EXPECT_EQ(blockAt(c.row, c.column, c.area, 9, 2), c.shown) << c.stage << " " << c.scenery;
  }
  // The last case left the other build selected, which would move the mark to another place.
  g_GameBuild = kBuildPatrol;
  // A timer at 0 must stay there; counting on would wrap it round and start the mark anew.
  g_Player2.justiceTimer = 0;
  Osd_JusticeShotMark(&g_Player2);
  EXPECT_EQ(g_Player2.justiceTimer, 0);
  g_Player2.justiceTimer = 3;
  g_GameRecord.stage = 0;
  Osd_JusticeShotMark(&g_Player2);
  EXPECT_TRUE(blockAt(5, 32, 925, 9, 2));
}

TEST_F(Hud, DamageMarksByKindAndPartner) {
  // Kind 64 is one row taller than the others, and kind 1 has palette 11 where the rest have 12.
  struct Case {
    uint8_t kind;
    int area, height, palette;
  } kinds[] = {{1, 961, 14, 11}, {8, 1970, 14, 12}, {4, 2166, 14, 12}, {64, 2362, 15, 12}};
  // A playing partner puts player 1's mark at column 6 on his side; without one it goes to the
  // centre, at column 14.
  g_Player2.state = kPlayerPlaying;
  for (const Case& k : kinds) {
    Tcell_ClearMap();
    g_Player1.damageKind = k.kind;
    Osd_ShowDamageMark(&g_Player1);
    EXPECT_TRUE(blockAt(7, 6, k.area, 14, k.height)) << int(k.kind);
    EXPECT_EQ(paletteAt(7, 6), k.palette);
  }
  Tcell_ClearMap();
  g_Player1.damageKind = 2;
  Osd_ShowDamageMark(&g_Player1);
  EXPECT_TRUE(emptyArea(0, 0, 64, 30)) << "other kinds show nothing";
  // The same rule from the other side: player 2's mark keeps to column 23 because player 1 is
  // playing.
  g_Player1.state = kPlayerPlaying;
  g_Player2.damageKind = 1;
  Osd_ShowDamageMark(&g_Player2);
  EXPECT_TRUE(blockAt(7, 23, 961, 14, 14));
  g_Player2.state = kPlayerNotPlaying;
  g_Player1.damageKind = 1;
  Osd_ShowDamageMark(&g_Player1);
  EXPECT_TRUE(blockAt(7, 14, 961, 14, 14)) << "centred without a partner";
  // Hiding erases 14 x 15 and brings back a blinking reload prompt.
  g_Player1.damageKind = 64;
  Osd_ShowDamageMark(&g_Player1);
  // The prompt covers rows 12 to 15 and columns 4 to 20, the mark columns 14 to 27 from row 7
  // down. Erasing the mark would thus cut away the prompt's right end unless it were put again,
  // and rows 7 to 11, above the prompt, must stay empty.
  g_GunContexts[0].reloadPrompt = 2;
  Osd_HideDamageMark(&g_Player1);
  EXPECT_TRUE(blockAt(12, 4, 95, 17, 4)) << "the reload prompt is put again";
  EXPECT_TRUE(emptyArea(7, 14, 14, 5));
}

TEST_F(Hud, PlayerLabelsBlinkUntilTheGunsWork) {
  g_Player1.state = kPlayerPlaying;
  g_Player2.state = kPlayerNotPlaying;
  // Flag 0 lets the labels blink: drawn at frame 32, erased at 44.
  g_GameRecord.labelFlag = 0;
  g_PlayFrames = 32;
  Osd_BlinkPlayerLabels();
  EXPECT_TRUE(blockAt(19, 6, 1157, 11, 2));
  EXPECT_TRUE(emptyArea(19, 27, 11, 2)) << "only playing players";
  g_PlayFrames = 44;
  Osd_BlinkPlayerLabels();
  EXPECT_TRUE(emptyArea(19, 6, 11, 2));
  g_PlayFrames = 48;
  Osd_BlinkPlayerLabels();
  // With the flag at 1 the call at frame 64 erases and moves the flag to 2; a further call at the
  // same frame must then draw nothing.
  g_GameRecord.labelFlag = 1;
  g_PlayFrames = 64;
  Osd_BlinkPlayerLabels();
  EXPECT_TRUE(emptyArea(19, 6, 11, 2));
  EXPECT_EQ(g_GameRecord.labelFlag, 2);
  Osd_BlinkPlayerLabels();
  EXPECT_TRUE(emptyArea(19, 6, 11, 2)) << "flag 2: nothing more";
}

TEST_F(Hud, LifeGaugeRedrawsOnChange) {
  // Up to five lives are shown as icons, more as one icon and a digit in the third place. Losing
  // one icon touches that place alone, so 5 to 4 gives ----. and 3 to 2 gives --.--. Going from 8
  // to 7 rewrites only the digit, while crossing between the two forms, as in 5 to 6 or 7 to 5,
  // redraws the row.
  struct Case {
    uint8_t shown, life;
    const char* places;  // the five icon places of player 1: I icon, digit, . empty, - untouched
  } cases[] = {
      {0, 5, "IIIII"}, {0, 3, "III--"}, {7, 5, "IIIII"}, {5, 4, "----."}, {3, 2, "--.--"},
      {5, 6, "I.6.."}, {6, 7, "I.7.."}, {8, 7, "--7--"}, {2, 8, "I.8.."},
  };
  for (const Case& c : cases) {
    // Start from five icons and a marker in the untouched places.
    Tcell_ClearMap();
    for (int i = 0; i < 5; ++i) {
      // The marker reads back as 9998 through areaAt, a number none of the gauge's blocks has, so
      // a place the gauge leaves alone can be told from one it draws again.
      for (int r = 0; r < 3; ++r) g_CellMap[(27 + r) * 64 + 6 + 2 * i] = 0x100000 | 9999;
    }
    g_Player1.lifeShown = c.shown;
    g_Player1.life = c.life;
    Osd_LifeGauge(&g_Player1);
    // The shown value has to catch up with the life, or the next call would take the same change
    // for a new one.
    EXPECT_EQ(g_Player1.lifeShown, c.life);
    for (int i = 0; i < 5; ++i) {
      const int col = 6 + 2 * i;
      const char want = c.places[i];
      if (want == 'I') {
        EXPECT_TRUE(blockAt(27, col, 17, 2, 3)) << int(c.shown) << "->" << int(c.life) << " place " << i;
        EXPECT_EQ(paletteAt(27, col), 1);
      } else if (want == '.') {
        EXPECT_TRUE(emptyArea(27, col, 2, 3)) << int(c.shown) << "->" << int(c.life) << " place " << i;
      } else if (want == '-') {
        // Read on the bottom row, which the three-row icons and erased places also cover.
        EXPECT_EQ(areaAt(29, col), 9998) << int(c.shown) << "->" << int(c.life) << " place " << i;
      } else {
        EXPECT_EQ(textAt(27, col, 1), std::string(1, want)) << int(c.shown) << "->" << int(c.life);
      }
    }
  }
  // Player 2 runs leftwards.
  Tcell_ClearMap();
  // Player 2's first icon is at column 36 and the next at 34, so the gauge empties towards his own
  // edge, with palette 2 for player 1's 1.
  g_Player2.lifeShown = 0;
  g_Player2.life = 2;
  Osd_LifeGauge(&g_Player2);
  EXPECT_TRUE(blockAt(27, 36, 17, 2, 3));
  EXPECT_TRUE(blockAt(27, 34, 17, 2, 3));
  EXPECT_EQ(paletteAt(27, 34), 2);
  EXPECT_TRUE(emptyArea(27, 32, 2, 3));
}

TEST_F(Hud, LifeGaugeBeatsFasterAsLifeRunsLow) {
  // The beat colours as the gauge's layout gives them (console 15-bit): B0..B5.
  const uint16_t kB[6][3] = {{0xfc00, 0xe4a5, 0xc063}, {0xec00, 0xd8a5, 0xb863}, {0xdc00, 0xd0a5, 0xb463},
                             {0xc800, 0xc4a5, 0xa863}, {0xb800, 0xb884, 0xa042}, {0xa400, 0xa084, 0x9821}};
  // Ten beat frames: B0, B1, B2, B3, B4, B5, B4, B3, B2, B1.
  const int kBeatColour[10] = {0, 1, 2, 3, 4, 5, 4, 3, 2, 1};
  // Rows where the three rules (life above 3: wrap at 40, frame c / 4; life 2 or 3:
  // wrap at 20, frame c / 2; life 1 or less: wrap at 10, frame c) give different
  // counters or frames, at each life next to a class boundary.
  struct Case {
    // Each call adds 2 to the beat, wraps it and then picks the frame. Life 5 from 10 gives 12 and
    // 12 / 4 = 3; life 3 from 10 gives 12 and 12 / 2 = 6; life 1 from 8 reaches 10 and wraps to 0.
    // Life 2 from 38 reaches 40, past its limit of 20, and still has to become 0, so the wrap
    // cannot be a test for equality.
    uint8_t life, beat;
    uint8_t beatAfter;
    int frame;
  } cases[] = {{9, 6, 8, 2},   {5, 2, 4, 1},   {5, 10, 12, 3}, {5, 34, 36, 9}, {4, 8, 10, 2},  {4, 18, 20, 5},
               {4, 38, 0, 0},  {3, 6, 8, 4},   {3, 10, 12, 6}, {3, 12, 14, 7}, {2, 6, 8, 4},   {2, 8, 10, 5},
               {2, 18, 0, 0},  {2, 38, 0, 0},  {1, 6, 8, 8},   {1, 8, 0, 0},   {1, 18, 0, 0},  {0, 4, 6, 6},
               {0, 10, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "life " << int(c.life) << ", beat " << int(c.beat));
    // Empties the queue so that entry 0 belongs to this case. Life and shown life are set equal
    // below, which keeps the gauge from being redrawn and leaves the beat as the one queued
    // transfer.
    Xfer_Reset();
    g_Player1.life = g_Player1.lifeShown = c.life;
    g_Player1.gaugeBeat = c.beat;
    Osd_LifeGauge(&g_Player1);
    EXPECT_EQ(g_Player1.gaugeBeat, c.beatAfter);
    ASSERT_EQ(queued(), 1);
    const auto* colours = static_cast<const uint16_t*>(entry(0).source);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(colours[i], kB[kBeatColour[c.frame]][i]) << "colour " << i;
    // Colour 17 is 1 x 16 + 1, the second entry of player 1's palette 1; three colours of two
    // bytes make the length of 6. Player 2's palette 2 gives 33.
    EXPECT_EQ(entry(0).destination, &g_PaletteRam.colours[17]);
    EXPECT_EQ(entry(0).length, 6);
  }
  Xfer_Reset();
  Osd_LifeGauge(&g_Player2);
  EXPECT_EQ(entry(0).destination, &g_PaletteRam.colours[33]);
  Xfer_Reset();
  g_GameBuild = kBuildPatrolNv;
  Osd_LifeGauge(&g_Player2);
  EXPECT_EQ(entry(0).destination, &g_PaletteRam.colours[33])
      << "the NV1 build beats entries 1-3 of text palette 2, which it keeps in colour RAM";
  // In colour RAM's console form: red (bits 10-14 of the beat colours) in bits 0-4.
  g_Player2.life = g_Player2.lifeShown = 5;
  // A beat of 0 goes to 2, and 2 / 4 is still frame 0, so the first colour set is expected.
  g_Player2.gaugeBeat = 0;
  Xfer_Reset();
  Osd_LifeGauge(&g_Player2);
  const auto* nv = static_cast<const uint16_t*>(entry(0).source);
  for (int i = 0; i < 3; ++i) {
    const uint16_t c = kB[0][i];
    // Red and blue change places and green, the middle five bits, stays. The top bit is masked off
    // and not compared: 0xfc00 has 31 in bits 10 to 14 and must come out with 31 in bits 0 to 4.
    EXPECT_EQ(nv[i] & 0x7FFF, ((c >> 10) & 31) | (c & 0x3E0) | ((c & 31) << 10)) << i;
  }
  EXPECT_EQ(nv[0] & 31, 31) << "the first beat colour is full red";
}

// --- Sights and weapons ----------------------------------------------------------------------------------------------

TEST_F(Hud, SightsAreRequestedAtTheScreenPositionLessFour) {
  // The second gun context must reach the second sight request and leave the first hidden.
  GunContext& g = g_GunContexts[1];
  g.screenX = 200;
  g.screenY = 100;
  Osd_ShowSight(&g);
  EXPECT_EQ(g_SightRequests[1].show, 1);
  EXPECT_EQ(g_SightRequests[1].x, 196);
  EXPECT_EQ(g_SightRequests[1].y, 96);
  EXPECT_EQ(g_SightRequests[0].show, 0);
  Osd_HideSight(&g);
  EXPECT_EQ(g_SightRequests[1].show, 0);
  // Filled with a nonzero value so that the zeros read afterwards must come from the clearing.
  std::memset(g_SightPatterns, 7, sizeof g_SightPatterns);
  Osd_ClearSightPatterns();
  for (const auto& p : g_SightPatterns) EXPECT_EQ(p[255], 0);
}

TEST_F(Hud, ColumnGaugesFillFromTheTop) {
  using Gauge = void (*)(GunContext*);
  // The first two gauges hold 3 and 6 rounds a cell, the third 6 in four wider cells. Fourteen
  // rounds at 3 a cell are four full cells, 721, and a last one with 2, 715. Eleven at 6 are one
  // full cell, 757, one with 5, 751, and three empty ones.
  struct Case {
    Gauge gauge;
    int player;  // 1 or 2
    int16_t bullets;
    int row, column, width;
    int cells[5];  // area cells from the top, 0 past the gauge
  } cases[] = {
      {Osd_AmmoGauge1, 1, 0, 19, 2, 3, {611, 611, 611, 611, 611}},
      {Osd_AmmoGauge1, 1, 3, 19, 2, 3, {605, 611, 611, 611, 611}},
      {Osd_AmmoGauge1, 1, 4, 19, 2, 3, {605, 593, 611, 611, 611}},
      {Osd_AmmoGauge1, 2, 14, 19, 39, 3, {721, 721, 721, 721, 715}},
      {Osd_AmmoGauge2, 1, 30, 18, 2, 3, {647, 647, 647, 647, 647}},
      {Osd_AmmoGauge2, 2, 11, 18, 39, 3, {757, 751, 611, 611, 611}},
      {Osd_AmmoGauge3, 1, 24, 19, 2, 4, {701, 701, 701, 701, 0}},
      {Osd_AmmoGauge3, 1, 1, 19, 2, 4, {661, 653, 653, 653, 0}},
      {Osd_AmmoGauge3, 2, 8, 19, 38, 4, {811, 779, 763, 763, 0}},
  };
  for (const Case& c : cases) {
    Tcell_ClearMap();
    GunContext& g = g_GunContexts[c.player - 1];
    g.bullets = c.bullets;
    // A step of 1 asks for a redraw, and drawing has to take it back to 0 so that the gauge is not
    // drawn again on each later call.
    g.gaugeState = 1;
    c.gauge(&g);
    EXPECT_EQ(g.gaugeState, 0);
    for (int i = 0; i < 5; ++i) {
      if (c.cells[i] == 0) {
        EXPECT_TRUE(emptyArea(c.row + 2 * i, c.column, c.width, 2));
        continue;
      }
      EXPECT_TRUE(blockAt(c.row + 2 * i, c.column, c.cells[i], c.width, 2))
          << "bullets " << c.bullets << " cell " << i << " shows " << areaAt(c.row + 2 * i, c.column);
      EXPECT_EQ(paletteAt(c.row + 2 * i, c.column), c.player == 1 ? 7 : 9);
    }
    // The round count follows: tens and units.
    const int row = 23, column = c.player == 1 ? 6 : 34;
    // A large digit is a 2 x 3 block, six area cells, so 14 rounds show 819 + 6 and 819 + 24.
    EXPECT_EQ(areaAt(row, column), 819 + 6 * (c.bullets / 10));
    EXPECT_EQ(areaAt(row, column + 2), 819 + 6 * (c.bullets % 10));
  }
  // With the gauge step at 0 nothing is drawn.
  Tcell_ClearMap();
  // The bullets are still set from the last case, so the empty map is due to the step alone.
  g_GunContexts[0].gaugeState = 0;
  Osd_AmmoGauge1(&g_GunContexts[0]);
  EXPECT_TRUE(emptyArea(0, 0, 64, 30));
}

TEST_F(Hud, RoundCountKeepsTheLeadingZeroAndIconRowsRunOutward) {
  GunContext& g = g_GunContexts[0];
  // A single digit keeps its tens place: 0 at column 6 and 7 at column 8.
  g.bullets = 7;
  Osd_RoundCount(&g);
  EXPECT_EQ(areaAt(23, 6), 819);
  EXPECT_EQ(areaAt(23, 8), 819 + 6 * 7);
  EXPECT_EQ(paletteAt(23, 6), 8);
  g_GunContexts[1].bullets = 99;
  Osd_RoundCount(&g_GunContexts[1]);
  EXPECT_EQ(areaAt(23, 34), 819 + 6 * 9);
  EXPECT_EQ(paletteAt(23, 34), 10);
  // Icon rows: one icon per bullet, the rest of the magazine erased.
  Tcell_ClearMap();
  // All six places of the row are filled beforehand; with 4 bullets the last two have to be
  // erased, or spent rounds would stay on the screen.
  for (int i = 0; i < 6; ++i) g_CellMap[24 * 64 + 3 + 2 * i] = 0x10000;
  g.weaponKind = 5;
  g.bullets = 4;
  g.gaugeState = 1;
  Osd_AmmoGauge4(&g);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(areaAt(24, 3 + 2 * i), i < 4 ? 581 : -1) << i;
  EXPECT_EQ(paletteAt(24, 3), 7);
  // Player 2's row starts at column 39 and runs to the left, so with 2 bullets column 35 is the
  // first empty place.
  GunContext& g2 = g_GunContexts[1];
  g2.weaponKind = 4;
  g2.bullets = 2;
  g2.gaugeState = 1;
  Osd_AmmoGauge5(&g2);
  EXPECT_TRUE(blockAt(24, 39, 575, 2, 3));
  EXPECT_TRUE(blockAt(24, 37, 575, 2, 3));
  EXPECT_TRUE(emptyArea(24, 35, 2, 3));
  EXPECT_EQ(paletteAt(24, 37), 9);
}

TEST_F(Hud, WeaponIconsByKindPlayerAndBuild) {
  // Player 1's icons start at column 6. Player 2's end at a common edge instead, column plus width
  // being 38 in each row: 31 + 7, 34 + 4, 30 + 8, 32 + 6. The other build puts the same icons two
  // rows higher.
  struct Case {
    int32_t build;
    int player;
    int8_t kind;
    int row, column, area, width;
  } cases[] = {
      {kBuildPatrol, 1, 1, 26, 6, 1932, 7},   {kBuildPatrol, 2, 1, 26, 31, 1932, 7},
      {kBuildPatrol, 2, 2, 26, 34, 1953, 4},  {kBuildPatrol, 2, 3, 26, 30, 1939, 8},
      {kBuildPatrol, 1, 4, 23, 6, 1957, 7},   {kBuildPatrol, 2, 4, 23, 31, 1957, 7},
      {kBuildPatrol, 2, 5, 23, 32, 1947, 6},  {kBuildPatrol, 2, 6, 26, 32, 1964, 6},
      {kBuildPatrolNv, 1, 3, 24, 6, 1939, 8}, {kBuildPatrolNv, 2, 5, 21, 32, 1947, 6},
  };
  for (const Case& c : cases) {
    Tcell_ClearMap();
    g_GameBuild = c.build;
    GunContext& g = g_GunContexts[c.player - 1];
    g.weaponKind = c.kind;
    Osd_WeaponIcon(&g);
    EXPECT_TRUE(blockAt(c.row, c.column, c.area, c.width, 1)) << int(c.kind) << " player " << c.player;
    // The erase must clear the icon whichever row its kind uses, so the whole map is checked
    // afterwards.
    Osd_EraseWeaponIcons(&g);
    EXPECT_TRUE(emptyArea(0, 0, 64, 30));
  }
  g_GunContexts[0].weaponKind = 0;
  Osd_WeaponIcon(&g_GunContexts[0]);
  EXPECT_TRUE(emptyArea(0, 0, 64, 30)) << "the handgun has no icon";
}

TEST_F(Hud, ClearWeaponGaugesErasesEveryGaugeOfThePlayer) {
  // Starting from a full map, the checks below cover the areas of the different gauges one by one,
  // whichever weapon is in hand, and then two cells outside them.
  for (uint32_t& c : g_CellMap) c = 0x10000;
  Osd_ClearWeaponGauges(&g_GunContexts[0]);
  EXPECT_TRUE(emptyArea(21, 1, 6, 6)) << "the revolver";
  EXPECT_TRUE(emptyArea(18, 2, 3, 11)) << "the narrow column";
  EXPECT_TRUE(emptyArea(19, 2, 4, 8)) << "the wide column";
  EXPECT_TRUE(emptyArea(24, 3, 12, 3)) << "the icon rows";
  EXPECT_TRUE(emptyArea(23, 6, 4, 3)) << "the round count";
  EXPECT_TRUE(emptyArea(26, 6, 8, 1)) << "the icons";
  EXPECT_EQ(g_CellMap[21 * 64 + 37], 0x10000u) << "player 2's stay";
  EXPECT_EQ(g_CellMap[12 * 64 + 4], 0x10000u) << "the reload prompt stays";
}

// The revolver's queued redraw after a shot leaves every heart of the life gauge whole,
// in both builds' cell layouts.
TEST_F(Hud, TheRevolversRedrawLeavesTheHeartsWhole) {
  for (uint8_t build : {kBuildPatrol, kBuildPatrolNv}) {
    g_GameBuild = build;
    Tcell_ClearMap();
    Xfer_Reset();
    // A shown life of 0 forces all five hearts to be drawn, and the queue is run at once so that
    // the revolver's entries come after them.
    g_Player1.lifeShown = 0;
    g_Player1.life = 5;
    Osd_LifeGauge(&g_Player1);
    Xfer_RunQueue();
    GunContext& g = g_GunContexts[0];
    g.bullets = 5;
    g.gaugeState = 1;
    // Four calls take the gauge from the shot back to rest and the fifth finds it idle. Running
    // the queue after each one lets an intermediate pose damage the hearts if its area overlapped
    // them.
    for (int step = 0; step < 5; ++step) {
      Osd_AmmoGauge0(&g);
      Xfer_RunQueue();
    }
    const HudCells& cells = Osd_Cells();
    for (int i = 0; i < 5; ++i) {
      // The layout gives a place as one index into a map 64 cells wide, so dividing by 64 gives
      // the row and the remainder the column. Taking it from the current build's layout lets the
      // same check serve both.
      const int place = cells.lifeFirst[0] + i * cells.lifeStep[0];
      EXPECT_TRUE(blockAt(place / 64, place % 64, 17, 2, 3)) << "build " << int(build) << " heart " << i;
    }
  }
  // Puts the usual build back after the loop has ended on the other one.
  g_GameBuild = kBuildPatrol;
}

TEST_F(Hud, RevolverAnimatesInQueuedStepsAfterAShot) {
  GunContext& g = g_GunContexts[0];
  g.bullets = 3;
  g.gaugeState = 0;
  Osd_AmmoGauge0(&g);
  EXPECT_EQ(queued(), 0) << "nothing while the step is 0";
  g.gaugeState = 1;  // the shot
  // Step 2: T0[3] = S5 into palette 7.
  Osd_AmmoGauge0(&g);
  ASSERT_EQ(queued(), 1);
  EXPECT_EQ(entry(0).kind, kTransferCopy);
  EXPECT_EQ(entry(0).source, kRevolverColourSets[5]);
  // A palette is 16 colours of two bytes, which gives both the offset of 7 * 16 and the length of
  // 32.
  EXPECT_EQ(entry(0).destination, &g_TextColourMap[7 * 16]);
  EXPECT_EQ(entry(0).length, 32);
  // The queue has to be run between steps; otherwise this entry would still be counted in the next
  // one.
  Xfer_RunQueue();
  Osd_AmmoGauge0(&g);  // step 3: nothing
  EXPECT_EQ(queued(), 0);
  // Step 4: blocks 3 and 4 (the turning cylinder), T1 = S3 into 7, T1' = S0 into 8.
  Osd_AmmoGauge0(&g);
  // Two block transfers and two colour sets. They are queued together so that the turned picture
  // and its colours arrive in the same run of the queue.
  ASSERT_EQ(queued(), 4);
  EXPECT_EQ(entry(0).kind, kTransferCells);
  EXPECT_EQ(entry(0).length, 8) << "block 3 with palette a";
  EXPECT_EQ(entry(1).length, 7) << "block 4 with palette b";
  EXPECT_EQ(entry(2).source, kRevolverColourSets[3]);
  EXPECT_EQ(entry(3).source, kRevolverColourSets[0]);
  EXPECT_EQ(entry(3).destination, &g_TextColourMap[8 * 16]);
  Xfer_RunQueue();
  // The turned cylinder is two upright halves of 3 x 6 side by side, the rest pose two flat halves
  // of 6 x 3 one above the other. Both fill the same 6 x 6 cells, so one replaces the other
  // without an erase.
  EXPECT_TRUE(blockAt(21, 4, 59, 3, 6));
  EXPECT_EQ(paletteAt(21, 4), 8);
  EXPECT_TRUE(blockAt(21, 1, 77, 3, 6));
  EXPECT_EQ(paletteAt(21, 1), 7);
  // Step 5: the rest pose, blocks 1 and 2, T2 = S1 into 7, T2' = S2 into 8; done.
  Osd_AmmoGauge0(&g);
  ASSERT_EQ(queued(), 4);
  EXPECT_EQ(entry(2).source, kRevolverColourSets[1]);
  EXPECT_EQ(entry(3).source, kRevolverColourSets[2]);
  Xfer_RunQueue();
  EXPECT_TRUE(blockAt(21, 1, 23, 6, 3));
  EXPECT_TRUE(blockAt(24, 1, 41, 6, 3));
  EXPECT_EQ(paletteAt(24, 1), 8);
  // Back at 0 the gauge is idle until the next shot sets it to 1.
  EXPECT_EQ(g.gaugeState, 0);
  // A weapon change (step 5) draws the rest pose at once; player 2 in palettes 9 and 10.
  GunContext& g2 = g_GunContexts[1];
  g2.bullets = 6;
  g2.gaugeState = 5;
  Osd_AmmoGauge0(&g2);
  ASSERT_EQ(queued(), 4);
  EXPECT_EQ(entry(2).destination, &g_TextColourMap[9 * 16]);
  EXPECT_EQ(entry(3).destination, &g_TextColourMap[10 * 16]);
  Xfer_RunQueue();
  EXPECT_TRUE(blockAt(21, 37, 503, 6, 3));
  EXPECT_TRUE(blockAt(24, 37, 521, 6, 3));
}

TEST_F(Hud, RevolverChamberSetsCountTheBulletsLeft) {
  // After the animation the two halves show R loaded chambers of six.
  auto loaded = [](const uint16_t* set) {
    int n = 0;
    // Each colour set describes three chambers, whose marker colours are entries 7, 10 and 13;
    // 0xb1 there counts as loaded. The two halves together give the six chambers.
    for (int group = 0; group < 3; ++group) n += set[7 + 3 * group] == 0xb1;
    return n;
  };
  for (int16_t r = 0; r <= 6; ++r) {
    GunContext& g = g_GunContexts[0];
    g.bullets = r;
    // Step 5 goes straight to the rest pose, so the final colour sets can be read without playing
    // the animation. They are entries 2 and 3, after the two blocks.
    g.gaugeState = 5;
    Xfer_Reset();
    Osd_AmmoGauge0(&g);
    ASSERT_EQ(queued(), 4);
    const int n = loaded(static_cast<const uint16_t*>(entry(2).source)) + loaded(static_cast<const uint16_t*>(entry(3).source));
    EXPECT_EQ(n, r);
  }
}

TEST_F(Hud, ReloadPromptBlinksAndShowsTheLightGunLine) {
  GunContext& g = g_GunContexts[0];
  // Blink values 2 to 4 show the prompt here and 7 and 8 hide it, with palette 14 for 4 and 13 for
  // 2 and 3. The extra line belongs to the light gun and is centred under the 17-column prompt: 15
  // wide it starts at column 5, 13 wide at column 6.
  struct Case {
    uint8_t blink;
    uint8_t device;
    uint8_t language;
    bool prompt;
    int palette;
    int lineColumn;  // 0: no line
  } cases[] = {
      {7, kKindPad, 0, false, 0, 0},        {8, kKindPad, 0, false, 0, 0},    {2, kKindPad, 0, true, 13, 0},
      {4, kKindPad, 0, true, 14, 0},        {4, kKindLightGun, 0, true, 14, 5}, {3, kKindLightGun, 1, true, 13, 6},
  };
  for (const Case& c : cases) {
    for (uint32_t& cell : g_CellMap) cell = 0;
    g.reloadPrompt = c.blink;
    g.deviceKind = c.device;
    g_SaveFlags.language = c.language;
    Osd_ReloadPrompt(&g, 1);
    EXPECT_EQ(blockAt(12, 4, 95, 17, 4), c.prompt) << int(c.blink);
    if (c.prompt) {
      EXPECT_EQ(paletteAt(12, 4), c.palette) << int(c.blink);
    }
    if (c.lineColumn) {
      EXPECT_TRUE(blockAt(16, c.lineColumn, c.language ? 1735 : 1378, c.language ? 13 : 15, 3));
    } else {
      EXPECT_TRUE(emptyArea(16, 4, 17, 3));
    }
  }
  Osd_ReloadPrompt(&g, 0);
  // Seven rows are the prompt's four and the line's three, so switching off removes both.
  EXPECT_TRUE(emptyArea(12, 4, 17, 7));
  // The area change holds it back, except at 150.
  g.reloadPrompt = 4;
  // Blink value 4 would show the prompt, so the empty place is due to the area change alone.
  g_AreaTransition = 120;
  Osd_ReloadPrompt(&g, 1);
  EXPECT_TRUE(emptyArea(12, 4, 17, 4));
  g_AreaTransition = 150;
  Osd_ReloadPrompt(&g, 1);
  EXPECT_TRUE(blockAt(12, 4, 95, 17, 4));
  g_AreaTransition = 0;
  g_GunContexts[1].reloadPrompt = 4;
  Osd_ReloadPrompt(&g_GunContexts[1], 1);
  EXPECT_TRUE(blockAt(12, 23, 95, 17, 4)) << "player 2's place";
  Osd_EraseReloadPrompt(&g_GunContexts[1]);
  EXPECT_TRUE(emptyArea(12, 23, 17, 7));
}

// --- Boss radio captions ------------------------------------------------------------------------------------------

TEST_F(Hud, CaptionsRunTheirScript) {
  g_SaveFlags.language = 0;
  // Selecting picks the script; each start then shows its next caption for the given number of
  // frames, counted down by the message step.
  Osd_SelectMessage(16);
  Osd_StartMessage(2);
  EXPECT_EQ(g_CaptionCountdown, 2);
  EXPECT_TRUE(blockAt(5, 11, 1649, 23, 2));
  ASSERT_EQ(queued(), 1);
  EXPECT_EQ(entry(0).source, kCaptionColourSets[1]);
  EXPECT_EQ(entry(0).destination, &g_TextColourMap[4 * 16]);
  Tcell_ClearMap();
  Osd_RedrawMessage();
  EXPECT_TRUE(blockAt(5, 11, 1649, 23, 2)) << "put again while it runs";
  // The first step takes the countdown from 2 to 1 and leaves the caption; the second reaches 0
  // and erases it.
  Osd_MessageStep();
  EXPECT_TRUE(blockAt(5, 11, 1649, 23, 2));
  Osd_MessageStep();
  EXPECT_TRUE(emptyArea(5, 11, 23, 2)) << "erased when its time is up";
  EXPECT_EQ(g_CaptionCountdown, 0);
  Osd_RedrawMessage();
  EXPECT_TRUE(emptyArea(5, 11, 23, 2));
  Osd_StartMessage(1);
  EXPECT_TRUE(blockAt(5, 17, 1695, 10, 2)) << "the next caption";
  Osd_MessageStep();
  // This start takes the third and last caption, so the next one runs into the end of the script
  // and its 5 frames must not become a countdown.
  Osd_StartMessage(1);
  Osd_MessageStep();
  Osd_StartMessage(5);
  EXPECT_EQ(g_CaptionCountdown, 0) << "the script's end starts nothing";
  // Any other message is message 4's script.
  Osd_SelectMessage(99);
  Osd_StartMessage(3);
  EXPECT_TRUE(blockAt(12, 3, 1451, 13, 2));
  Osd_SelectMessage(4);
  EXPECT_EQ(g_CaptionCountdown, 0) << "selecting clears the countdown";
}

TEST_F(Hud, CaptionsAreJapaneseOnlyAndPicturesInTheNvBuild) {
  g_SaveFlags.language = 1;
  Osd_SelectMessage(8);
  // Set after the selection, which clears the countdown. A value other than 0 and 40 shows that
  // the start neither resets it nor takes its own number.
  g_CaptionCountdown = 9;
  Osd_StartMessage(40);
  EXPECT_EQ(g_CaptionCountdown, 9) << "English leaves the countdown untouched";
  EXPECT_TRUE(emptyArea(5, 13, 17, 2));
  // The NV1 build only counts; its pictures are queued every frame.
  g_SaveFlags.language = 0;
  g_GameBuild = kBuildPatrolNv;
  // Static so that the lambda below can reach it without a capture; a lambda with captures could
  // not be stored as a plain function pointer.
  static std::vector<int> pictures;
  pictures.clear();
  g_HudPictureQueue = [](int32_t picture, int32_t, int32_t) { pictures.push_back(picture); };
  Osd_SelectMessage(8);
  Osd_StartMessage(2);
  EXPECT_EQ(g_CaptionCountdown, 2);
  EXPECT_TRUE(emptyArea(5, 13, 17, 2));
  EXPECT_EQ(queued(), 0);
  Osd_MessageStep();
  EXPECT_EQ(pictures, (std::vector<int>{8, 9}));
  Osd_RedrawMessage();
  EXPECT_TRUE(blockAt(5, 13, 1569, 17, 2)) << "the block comes with the redraw only";
}

// Every caption of the NV1 build's scripts queues its pictures (0 none) every frame it
// runs, centred over its cell block: the first on the block's rows (window line
// (row + 1) x 400 / 30), the second 36 lines lower.
TEST_F(Hud, NvCaptionPicturesSitOverTheirCellBlocks) {
  using Queued = std::vector<std::tuple<int, int, int>>;
  // The block for message 8 lies on row 5, so its first picture belongs at (5 + 1) x 400 / 30 = 80
  // and its second at 80 + 36 = 116.
  static Queued queued;
  g_GameBuild = kBuildPatrolNv;
  g_SaveFlags.language = 0;
  g_HudPictureQueue = [](int32_t picture, int32_t x, int32_t y) { queued.emplace_back(picture, x, y); };
  struct Case {
    uint8_t message;
    std::vector<Queued> captions;  // in script order
  };
  const Case cases[] = {
      {4,
       {{{1, 120, 209}}, {{2, 112, 209}}, {{3, 320, 156}}, {{4, 304, 156}}, {{5, 320, 156}},
        {{6, 336, 120}, {7, 336, 156}}}},
      {8, {{{8, 312, 80}, {9, 312, 116}}}},
      {32, {{{10, 328, 93}, {11, 328, 129}}}},
      {16, {{{12, 328, 80}, {13, 328, 116}}, {{14, 320, 80}}, {{15, 320, 80}}}},
  };
  for (const Case& c : cases) {
    Osd_SelectMessage(c.message);
    for (size_t i = 0; i < c.captions.size(); ++i) {
      // Each start moves on to the script's next caption, so the order of the expected lists
      // matters.
      Osd_StartMessage(2);
      for (int frame = 0; frame < 2; ++frame) {
        // Emptied before each step, so the comparison holds for one frame and a picture queued
        // twice or missing on the second frame is noticed.
        queued.clear();
        Osd_MessageStep();
        EXPECT_EQ(queued, c.captions[i]) << int(c.message) << " caption " << i << " frame " << frame;
      }
    }
    queued.clear();
    // One start more than the script has captions.
    Osd_StartMessage(2);
    Osd_MessageStep();
    EXPECT_TRUE(queued.empty()) << "the script's end shows nothing";
  }
  // patrol queues none.
  g_GameBuild = kBuildPatrol;
  // The hook is still set here, so the empty list shows that the build, and not a missing hook,
  // keeps the pictures away.
  Osd_SelectMessage(8);
  Osd_StartMessage(2);
  queued.clear();
  Osd_MessageStep();
  EXPECT_TRUE(queued.empty());
}

}  // namespace
