/*
 * Turns the hits of a frame into score, statistics and screen text. Res_Step runs a fixed chain:
 * the justice shot test marks a player, Res_PlayerStep scores that player's hit and redraws the
 * HUD from the record just changed, and the scene results run last. Each player's totals live in
 * the PlayerRecord and the ranking mode's in g_PlayerStats; the result panels and the ranking
 * sheet read them. The sheet needs one call of Res_RankingSheetInit and then repeated calls of
 * Res_RankingSheetStep, with g_RankingSheet keeping the place between them.
 */
#include "lorvantis/game/scoring.h"

#include <cstring>
#include <initializer_list>

#include "content/lorvantis/hud_blocks.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/game/player.h"
#include "lorvantis/game/rail.h"
#include "lorvantis/game/save.h"
#include "lorvantis/game/system.h"

namespace lorv {

const int16_t kComboBonus[10] = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18};

RankingSheet g_RankingSheet;
char g_RankingLine[40];
int32_t g_RankingRank = 0;

namespace {

namespace cl = content::lorvantis;

constexpr uint8_t kLabelPalette = 0;
constexpr uint8_t kNumberPalette = 14;
constexpr int32_t kAllScenes = 117;

bool nv() { return g_GameBuild == kBuildPatrolNv; }

// --- The ranking sheet's lines ------------------------------------------------------------------------------

const char* const kSheetTitle = "<LORVANTIS OFFICIAL RANKING RESULT>";
const char* const kSheetJapanese[10] = {
    "SCORE             12345678",    "TOTAL SHOTS           1234",  "EFFECTIVE HITS         123",
    "JUSTICE SHOTS          999",    "BODY COUNTS            999",  "1ST SHOT TIME AV.   99.999 SEC",
    "MISSION CLEAR RATE   100.0 %",  "TOTAL POINT          12345 PTS", "  AND YOUR RANK IS",
    "                  ",
};
const char* const kSheetEnglish[10] = {
    "SCORE             12345678",    "TOTAL SHOTS           1234",  "EFFECTIVE HITS         123",
    "BULLSEYE SHOTS         999",    "BODY COUNTS            999",  "1ST SHOT TIME AV.   99.999 SEC",
    "MISSION CLEAR RATE   100.0 %",  "TOTAL POINT          12345 PTS", "  AND YOUR RANK IS",
    "                  ",
};
// First cell of each line, at 64 cells to a row: 391 is row 6, column 7. A step of 128 leaves one
// free row and 192 leaves two.
constexpr int16_t kSheetCells[10] = {391, 519, 647, 775, 903, 1031, 1159, 1351, 1543, 1671};

// The colours of the rank symbol (text palette 7).
const uint16_t kRankColours[16] = {0x0000, 0x7FFF, 0x03FF, 0x02BF, 0x017F, 0x001F, 0x0015, 0x000C,
                                   0x7FE0, 0x7EA0, 0x7D60, 0x7C00, 0x5400, 0x3000, 0x6318, 0x4210};

PlayerRecord* rankedPlayer() { return g_PlayerStats.rankingPlayer ? g_PlayerStats.rankingPlayer : &g_Player1; }

void stageColourOffset() {
  const StageBackground& s = g_StageBackground;
  Vreg_SetColorOffset(s.lightR, s.lightG, s.lightB);
}

void darken() {
  g_ScreenFilter = 1;
  Vreg_SetColorOffset(-48, -48, -48);
}

// Goes back to the stage's own light rather than to zero, so the stage keeps its tint after
// darken().
void brighten() {
  stageColourOffset();
  g_ScreenFilter = 0;
}

// Starts inside the space string so that exactly count spaces come before its end; count must not
// exceed the string's length.
void blank(uint16_t cell, int count) {
  static const char kSpaces[] = "                                        ";
  Osd_PutString(kSpaces + (sizeof kSpaces - 1 - static_cast<size_t>(count)), cell, kLabelPalette);
}

// The cells of a panel's label lines, from its first cell.
constexpr int16_t kPanelLines[6] = {0, 193, 321, 449, 577, 705};
const char* const kPanelLabels[6] = {"PLAYER  ", "SCORE         ", "SHOTS         ", "HITS          ", "ACCURACY",
                                     "         . %"};

void clearPanel(PlayerRecord* p) {
  const int16_t d = p->number == 2 ? 536 : 517;
  for (int16_t line : kPanelLines) blank(static_cast<uint16_t>(d + line), 19);
}

uint8_t g_ResultsArea = 0;  // the area the scene results are of

// A block of the scoring display in the block-cell area.
CellBlock blockOf(const cl::HudBlock& b) {
  const uint32_t cells = static_cast<uint32_t>(b.width) * b.height;
  // A block that would run past the end of g_BlockCells is read from cell 0 instead.
  const uint16_t at = b.areaCell + cells <= static_cast<uint32_t>(kBlockCells) ? b.areaCell : 0;
  return CellBlock{&g_BlockCells[at], b.width, b.height, b.palette};
}

void setUpLine(int32_t n);

}  // namespace

// --- The frame's scoring ---------------------------------------------------------------------------------------

void Res_Step() {
  // Has to run before the players' steps: it sets justiceTimer to 60, and Res_ScoreShots knows a
  // justice shot by that exact value.
  Res_JusticeShotTest();
  for (PlayerRecord* p : {&g_Player1, &g_Player2}) {
    if (Plr_IsPlaying(p)) Res_PlayerStep(p);
  }
  Res_SceneResults();
}

// Takes an actor with no hits yet that was struck on part 4, or on part 7 when mirrored. If the
// hit carries both players' bits, player 2 gets the justice shot.
void Res_JusticeShotTest() {
  if (g_HitActorId >= kActorSlots) return;
  ActorRecord& a = g_Actors[g_HitActorId];
  if (a.hits != 0 || a.kind == 0 || a.deathStyle != 0 || a.fixedDeath != 0) return;
  if (a.previousState >= 15 && a.previousState <= 17) return;
  if (a.hitPart != (a.mirrored ? 7 : 4)) return;
  PlayerRecord& p = (a.hitFlags & 0x20) ? g_Player2 : g_Player1;
  p.justiceTimer = 60;
  a.shootable = 0;
}

void Res_PlayerStep(PlayerRecord* p) {
  Res_ScoreShots(p);
  Osd_JusticeShotMark(p);
  Res_ComboGauge(p);
  Res_ShowLastPoints(p);
  Osd_LifeGauge(p);
  Res_ClearScore(p);
  Res_ShowScore(p);
}

// Counts the trigger pull even when nothing was hit. The actor's hits field is read as the number
// of hits before this one, so 0 means a first hit.
void Res_ScoreShots(PlayerRecord* p) {
  if (p->gun && p->gun->shot) {
    ++p->shots;
    ++p->sceneShots;
  }
  ActorRecord* a = g_NearestHitActor;
  if (!a) return;
  PlayerStats& s = g_PlayerStats;
  if (a->kind == 0) {
    ++s.innocentShots;
    return;
  }
  // Player 1 gives 0x10 and player 2 gives 0x20, the bit Res_JusticeShotTest looks at.
  const uint8_t bit = static_cast<uint8_t>((p->number == 2 ? 2 : 1) << 4);
  if (!(a->hitFlags & bit)) return;
  // Uses the level from before this hit, since g_ComboLevel is raised further down: the hit that
  // completes a run of 50 still earns the old level's bonus.
  if (g_ComboLevel < 10) s.comboBonus = static_cast<int16_t>(s.comboBonus + kComboBonus[g_ComboLevel]);
  ++p->hits;
  ++p->sceneHits;
  if (p->multiplier != 9) {
    p->comboDisplay = 1;
    // Keeps hitsInARow between 0 and 49, which the gauge relies on. The multiplier rises before
    // the points are worked out, so the 50th hit is already scored at the new one.
    if (++p->hitsInARow == 50) {
      p->multiplierBlink = 60;
      p->hitsInARow = 0;
      ++p->multiplier;
      ++g_ComboLevel;
    }
  }
  if (a->hits == 0) ++s.bodyCounts;
  if (a->kind & 0x3C) return;  // bosses score through their own hit routines
  int32_t points;
  if (a->hits == 0) {
    if (a->aimFrames != 0) {
      ++s.firstShotCount;
      // The sum is kept at its largest value rather than wrapping to a negative time.
      const int32_t sum = s.firstShotTimeSum + g_LockFrames;
      s.firstShotTimeSum = static_cast<int16_t>(sum > 32767 ? 32767 : sum);
    }
    if (p->justiceTimer == 60) {
      ++s.justiceShots;
      points = 5000;
    } else {
      const RailCamera& c = g_RailCamera;
      if (c.mode == 1 && a->aimFrames != 0) {
        // t is d in tenths of sightFrames, and each tenth costs 100 points. With sightFrames 60,
        // turnLength 90 and turnCounter 48, d is 60 - 42 = 18, t is 3 and the hit is worth 700.
        const uint16_t d = static_cast<uint16_t>(a->sightFrames - (c.turnLength - c.turnCounter));
        const int32_t t = P3d_FloatToInt(static_cast<float>(d) / (0.1f * static_cast<float>(a->sightFrames)));
        // A t of 10 still earns 100. A larger t makes the points negative, and the range check
        // before Plr_AddScore then drops them.
        points = t == 10 ? 100 : 100 * (10 - t);
      } else {
        points = 500;
      }
      // Kept for the follow-up hits: after a first hit of 700 the second gives 1400, the third
      // 2100 and later ones a flat 100.
      a->firstHitPoints = static_cast<int16_t>(points);
    }
  } else if (a->hits == 1) {
    points = 2 * a->firstHitPoints;
  } else if (a->hits == 2) {
    points = 3 * a->firstHitPoints;
  } else {
    points = 100;
  }
  if (points > 0 && points <= 5000) {
    Plr_AddScore(p, static_cast<uint32_t>(points) * p->multiplier);
    // Plr_AddScore has just put the multiplied amount here; the plain points replace it because
    // the HUD shows the multiplier apart. A 700 hit at multiplier 3 adds 2100 and shows 700.
    p->lastPoints = static_cast<uint32_t>(points);
    p->lastPointsTimer = 60;
  }
}

uint32_t Plr_AddScore(PlayerRecord* p, uint32_t n) {
  if (!Plr_IsPlaying(p)) return p->score;
  p->lastPoints = n;
  // Summed in 64 bits so that the cap is compared with the true sum, not with one wrapped at 32
  // bits.
  const uint64_t sum = static_cast<uint64_t>(p->score) + n;
  p->score = sum > kScoreCap ? kScoreCap : static_cast<uint32_t>(sum);
  return p->score;
}

// Adds n as it is, without the multiplier, and leaves the combo run and the last-points timer
// alone.
void Plr_AddScoreAndHit(PlayerRecord* p, uint32_t n) {
  if (!Plr_IsPlaying(p)) return;
  Plr_AddScore(p, n);
  ++p->hits;
  ++p->sceneHits;
}

// --- The HUD fields ---------------------------------------------------------------------------------------------

void Res_ComboGauge(PlayerRecord* p) {
  if (p->comboDisplay != 1) return;
  const cl::HudBlocks& b = *cl::g_HudBlocks;
  // Player 2's gauge starts at its right-hand cell and fills leftwards, mirroring player 1's.
  const int step = p->number == 2 ? -1 : 1;
  // patrolnv's score takes two rows from cell 129 (162 for player 2), over the gauge's
  // cells: there the gauge runs on the free row under the score, above the last points.
  int32_t cell = (p->number == 2 ? 167 : 132) + (nv() ? 2 * 64 : 0);
  int blocks = 0;
  auto put = [&](const cl::HudBlock& block) {
    const CellBlock c = blockOf(block);
    Tcell_PutBlock(&c, static_cast<uint32_t>(cell), 0);
    cell += step;
    ++blocks;
  };
  // A block stands for 8 hits. A run of 21 gives two full blocks, comboPartial[4] for the other 5
  // and four empty ones; the longest run, 49, gives six full and one partial.
  for (int i = 0; i < p->hitsInARow / 8 && blocks < 7; ++i) put(b.comboFull);
  if (p->hitsInARow % 8 && blocks < 7) put(b.comboPartial[p->hitsInARow % 8 - 1]);
  while (blocks < 7) put(b.comboEmpty);
}

void Res_ShowLastPoints(PlayerRecord* p) {
  const bool two = p->number == 2;
  const int32_t base = two ? 31 : 2;
  // The multiplier's sign and number, and the last points' field.
  const int32_t signCell = nv() ? (two ? 326 + 33 : 326) : base + 198;
  const int32_t pointsCell = nv() ? (two ? 325 + 33 : 325) : base + 197;
  const int32_t fieldCell = nv() ? (two ? 321 + 33 : 321) : base + 193;
  // The count drops before it is tested, so the mark shows on odd counts. The last step, from 1 to
  // 0, blanks it and leaves nothing on the screen.
  if (p->multiplierBlink != 0) {
    --p->multiplierBlink;
    if (p->multiplierBlink & 1) {
      Osd_PutChar('X', static_cast<uint16_t>(signCell), kNumberPalette);
      Osd_BigNumber(p->multiplier, static_cast<uint16_t>(signCell + 2), 0);
    } else {
      blank(static_cast<uint16_t>(signCell), 3);
    }
  }
  // The number is written once, at 60, and stays in its cells until the timer reaches 1. The field
  // is blanked first so that a shorter number leaves no old digits.
  if (p->lastPointsTimer == 60) {
    blank(static_cast<uint16_t>(fieldCell), 5);
    Osd_PutNumberRight(static_cast<int32_t>(p->lastPoints), static_cast<uint16_t>(pointsCell), kNumberPalette);
  } else if (p->lastPointsTimer == 1) {
    blank(static_cast<uint16_t>(fieldCell), 5);
  }
  if (p->lastPointsTimer != 0) --p->lastPointsTimer;
}

void Res_ClearScore(PlayerRecord* p) {
  const bool two = p->number == 2;
  // These eight cells end at the cell Res_ShowScore passes on; kScoreCap keeps the score to eight
  // digits.
  blank(static_cast<uint16_t>(nv() ? (two ? 162 : 129) : (two ? 32 : 3)), 8);
}

void Res_ShowScore(PlayerRecord* p) {
  const bool two = p->number == 2;
  Osd_BigNumber(static_cast<int32_t>(p->score), static_cast<uint16_t>(nv() ? (two ? 169 : 136) : (two ? 39 : 10)), 0);
}

void Res_ShowScoreLabel(PlayerRecord* p) {
  const uint16_t cell = p->number == 2 ? 220 : 194;
  Osd_PutString("SCORE", cell, kLabelPalette);
  Osd_PutNumberRight(static_cast<int32_t>(p->score), static_cast<uint16_t>(cell + 13), kNumberPalette);
}

void Res_ClearScoreLabel(PlayerRecord* p) { blank(p->number == 2 ? 220 : 194, 14); }

// --- Result panels --------------------------------------------------------------------------------------------------

uint32_t Res_ShownAccuracy(uint32_t hits, uint32_t shots) {
  if (shots == 0) return 0;
  // Widened because hits * 1000 no longer fits 32 bits from 4294968 hits on. It rounds down: 7
  // hits of 9 shots give 777, shown as 77.7.
  const uint64_t a = static_cast<uint64_t>(hits) * 1000 / shots;
  return a > 1000 ? 1000 : static_cast<uint32_t>(a);
}

void Res_ResultPanel(PlayerRecord* p, bool stage) {
  const bool two = p->number == 2;
  const int16_t d = two ? 536 : 517;
  const int16_t b = two ? 19 : 0;
  // The labels go first because the numbers are written into their blank cells. Player 1's
  // accuracy label starts at 1222, so its point falls on 1231, between the whole part ending at
  // 1230 and the tenths at 1232.
  for (int i = 0; i < 6; ++i) Osd_PutString(kPanelLabels[i], static_cast<uint16_t>(d + kPanelLines[i]), kLabelPalette);
  const uint32_t shots = stage ? p->shots : p->sceneShots;
  const uint32_t hits = stage ? p->hits : p->sceneHits;
  Osd_PutNumber(p->number, static_cast<uint16_t>(b + 524), kNumberPalette);
  Osd_PutNumberRight(static_cast<int32_t>(p->score), static_cast<uint16_t>(b + 723), kNumberPalette);
  Osd_PutNumberRight(static_cast<int32_t>(shots), static_cast<uint16_t>(b + 851), kNumberPalette);
  Osd_PutNumberRight(static_cast<int32_t>(hits), static_cast<uint16_t>(b + 979), kNumberPalette);
  const uint32_t accuracy = Res_ShownAccuracy(hits, shots);
  Osd_PutNumberRight(static_cast<int32_t>(accuracy / 10), static_cast<uint16_t>(b + 1230), kNumberPalette);
  Osd_PutNumber(static_cast<int32_t>(accuracy % 10), static_cast<uint16_t>(b + 1232), kNumberPalette);
}

void Res_SceneResults() {
  if (g_AreaTransition <= 0) {
    g_SceneResultsTimer = 0;
    return;
  }
  // Noted at 170 but printed at 150, so a change of g_GameRecord.area in between does not alter
  // the number shown.
  if (g_AreaTransition == 170) g_ResultsArea = static_cast<uint8_t>(g_GameRecord.area);
  if (g_AreaTransition == 150) {
    Osd_PutString("SCENE   RESULTS", 334, kLabelPalette);
    Osd_PutNumber(g_ResultsArea + 1, 340, kNumberPalette);
    for (PlayerRecord* p : {&g_Player1, &g_Player2}) {
      if (Plr_IsPlaying(p)) Res_ResultPanel(p, false);
    }
    darken();
  }
  --g_AreaTransition;
  g_SceneResultsTimer = static_cast<uint16_t>(g_AreaTransition);
  if (g_AreaTransition == 0) {
    brighten();
    // Both players are reset, playing or not, so the panel of one who has stopped since 150 goes
    // too. Shots fired while the panels stood are dropped with the scene counts.
    for (PlayerRecord* p : {&g_Player1, &g_Player2}) {
      p->sceneShots = 0;
      p->sceneHits = 0;
      clearPanel(p);
    }
    blank(334, 15);
  }
}

// Reads g_ModeTimer without counting it down, unlike the scene results with their timer; the
// panels are drawn only on a call that sees 149.
void Res_StageResults() {
  if (g_ModeTimer == 149) {
    Osd_PutString("STAGE   RESULTS", 334, kLabelPalette);
    Osd_PutNumber(g_GameRecord.stage + 1, 340, kNumberPalette);
    for (PlayerRecord* p : {&g_Player1, &g_Player2}) {
      if (Plr_IsPlaying(p)) Res_ResultPanel(p, true);
    }
    darken();
  }
  if (g_ModeTimer <= 1) brighten();
}

// --- The ranking sheet ---------------------------------------------------------------------------------------------

void Res_FormatNumber(uint32_t value, char* text, int32_t width, bool blanked) {
  // Digits come from the low end, so a value too large for the width loses its high ones: 12345 at
  // width 3 gives 345. The buffer needs width + 1 characters.
  for (int32_t i = width - 1; i >= 0; --i) {
    text[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  text[width] = 0;
  if (!blanked) return;
  for (int32_t i = 0; i < width - 1 && text[i] == '0'; ++i) text[i] = ' ';
}

// Overwrites g_RankingSheet.total, so it must not run again after setUpLine has added the
// first-shot bonus to that field. Clearing 58 scenes gives c = 371 and all 117 give 750; with c =
// 750, 300 hits of 400 shots add 1125.
int32_t Res_TotalPoint() {
  const PlayerStats& s = g_PlayerStats;
  const PlayerRecord* p = rankedPlayer();
  int64_t total = s.bodyCounts;
  if (s.bodyCounts > 670) total += 1000;
  const int64_t c = static_cast<int64_t>(s.scenesCleared) * 750 / kAllScenes;
  total += c + static_cast<int64_t>(g_StagesCleared) * 2500 + static_cast<int64_t>(s.justiceShots) * 10;
  if (p->shots != 0) total += static_cast<int64_t>(p->hits) * c * 2 / p->shots;
  total += s.comboBonus + p->score / 10000;
  // Each further innocent costs 100 more than the one before: three take off 100 + 200 + 300 =
  // 600. The total can fall below zero.
  for (int64_t k = 1; k <= s.innocentShots; ++k) total -= 100 * k;
  g_RankingSheet.total = static_cast<int32_t>(total);
  return g_RankingSheet.total;
}

int32_t Res_RankOf(int32_t total, uint8_t life) {
  // Steps of 1000 below 9000 and of 1500 from there: 8999 gives 8, 9000 gives 9, 10500 gives 10
  // and 19500 gives 16.
  int32_t rank = total < 9000 ? total / 1000 : (total - 9000) / 1500 + 9;
  if (rank > 16) rank = total > 25000 && life == 8 ? 17 : 16;
  return rank;
}

namespace {

void rankFromPoints() {
  RankingSheet& r = g_RankingSheet;
  r.line = -1;
  g_ModeTimer = 30;
  // Must come before Res_RankOf: a total of -1000 or less would give a negative rank, which is
  // used below as an index.
  if (r.total < 0) r.total = 0;
  const uint16_t total = static_cast<uint16_t>(r.total > 65535 ? 65535 : r.total);
  if (total > g_Bookkeeping.highestPoint) g_Bookkeeping.highestPoint = total;
  // A lowestPoint of 0 counts as not set, so the next total replaces it whatever its size.
  if (g_Bookkeeping.lowestPoint == 0 || total < g_Bookkeeping.lowestPoint) g_Bookkeeping.lowestPoint = total;
  Xfer_QueueCopy(kRankColours, &g_TextColourMap[7 * 16], sizeof kRankColours);
  Wave_Request(0xA01100FFu);
  g_RankingRank = Res_RankOf(r.total, rankedPlayer()->life);
  const cl::HudBlocks& b = *cl::g_HudBlocks;
  const cl::HudBlock* pair = b.rank[g_RankingRank];
  for (int k = 0; k < 2; ++k) {
    const CellBlock c = blockOf(pair[k]);
    Tcell_PutBlock(&c, k == 0 ? 1500u : 1504u, 7);
  }
}

// Copies the template of line n and writes the numbers over its placeholder digits, which end at
// column 25. After the last line it goes on to the rank.
void setUpLine(int32_t n) {
  RankingSheet& r = g_RankingSheet;
  if (n >= 10) {
    rankFromPoints();
    return;
  }
  r.line = static_cast<int8_t>(n);
  r.cell = kSheetCells[n];
  std::strncpy(g_RankingLine, r.lines[n], sizeof g_RankingLine - 1);
  g_RankingLine[sizeof g_RankingLine - 1] = 0;
  r.cursor = g_RankingLine;
  const PlayerStats& s = g_PlayerStats;
  const PlayerRecord* p = rankedPlayer();
  char digits[12];
  auto field = [&](uint32_t value, int column, int width) {
    Res_FormatNumber(value, digits, width, true);
    std::memcpy(g_RankingLine + column, digits, static_cast<size_t>(width));
  };
  // Holds a count at the largest value its field can show, since Res_FormatNumber would drop the
  // high digits.
  auto atMost = [](uint32_t v, uint32_t cap) { return v > cap ? cap : v; };
  switch (n) {
    case 0: field(p->score, 18, 8); break;
    case 1: field(atMost(p->shots, 99999), 21, 5); break;
    case 2: field(atMost(p->hits, 99999), 21, 5); break;
    case 3: field(static_cast<uint32_t>(s.justiceShots > 0 ? s.justiceShots : 0), 22, 4); break;
    case 4: field(static_cast<uint32_t>(s.bodyCounts > 0 ? s.bodyCounts : 0), 22, 4); break;
    case 5: {
      const float average = s.firstShotCount > 0 && s.firstShotTimeSum > 0
                                ? static_cast<float>(s.firstShotTimeSum) / static_cast<float>(s.firstShotCount) / 30.0f
                                : 0.0f;
      if (average != 0.0f) r.total += P3d_FloatToInt(375.0f / average);
      const float shown = average > 99.9999f ? 99.9999f : average;
      const int32_t seconds = P3d_FloatToInt(shown);
      const int32_t millis = P3d_FloatToInt((shown - static_cast<float>(seconds)) * 1000.0f);
      field(static_cast<uint32_t>(seconds), 20, 2);
      g_RankingLine[22] = '.';
      Res_FormatNumber(static_cast<uint32_t>(millis), digits, 3, false);
      std::memcpy(g_RankingLine + 23, digits, 3);
      break;
    }
    case 6: {
      // Tenths of a percent: 58 scenes give 495, shown as 49.5.
      const int32_t rate = s.scenesCleared > 0 ? s.scenesCleared * 1000 / kAllScenes : 0;
      field(static_cast<uint32_t>(rate / 10), 21, 3);
      g_RankingLine[24] = '.';
      g_RankingLine[25] = static_cast<char>('0' + rate % 10);
      break;
    }
    case 7: field(static_cast<uint32_t>(r.total > 0 ? (r.total > 99999 ? 99999 : r.total) : 0), 21, 5); break;
    default: break;
  }
}

}  // namespace

void Res_RankingSheetInit() {
  RankingSheet& r = g_RankingSheet;
  r.lines = g_SaveFlags.language == 1 ? kSheetEnglish : kSheetJapanese;
  r.total = 0;
  Res_TotalPoint();
  setUpLine(0);
  Osd_PutString(kSheetTitle, 196, kNumberPalette);
}

void Res_RankingSheetStep() {
  // Even steps type a character without conditions. Odd steps type one only while a button in the
  // mask is held, which doubles the pace, and each uses up one count of g_ModeTimer; at 0 the
  // speed-up ends.
  if (g_StepCount & 1) {
    const uint16_t held = static_cast<uint16_t>(g_GunContexts[0].held | g_GunContexts[1].held);
    if (g_ModeTimer == 0 || !(held & 0x07F8)) return;
    --g_ModeTimer;
  }
  RankingSheet& r = g_RankingSheet;
  if (r.line < 0 || !r.cursor) return;
  const char c = *r.cursor;
  Osd_PutChar(c, static_cast<uint16_t>(r.cell), kNumberPalette);
  if (c != ' ') Wave_Request(0xA01104FFu);
  ++r.cell;
  ++r.cursor;
  if (*r.cursor == 0) setUpLine(r.line + 1);
}

}  // namespace lorv
