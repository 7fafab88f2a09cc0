// Scoring and results: the justice shot, each player's shots and hits of the frame with
// the combo multiplier and the points by reaction speed, the statistics of the ranking
// mode, the score, combo gauge, multiplier and last points on the HUD, the SCENE and
// STAGE RESULTS panels, and the official ranking sheet with its total point and rank.
#pragma once

#include <cstdint>

#include "lorvantis/front/loop.h"

namespace lorv {

// Combo bonus by combo level 0-9.
extern const int16_t kComboBonus[10];

// The ranking sheet being typed.
struct RankingSheet {
  int16_t cell;
  const char* const* lines;
  const char* cursor;
  int32_t total;
  int8_t line;  // -1 finished
};
extern RankingSheet g_RankingSheet;
// The text of the line being typed (its numbers written in).
extern char g_RankingLine[40];
extern int32_t g_RankingRank;  // the rank the sheet ended with

constexpr uint32_t kScoreCap = 99999999;

void Res_Step();
void Res_JusticeShotTest();
void Res_PlayerStep(PlayerRecord* player);
void Res_ScoreShots(PlayerRecord* player);
void Res_ComboGauge(PlayerRecord* player);
void Res_ShowLastPoints(PlayerRecord* player);
void Res_ClearScore(PlayerRecord* player);
void Res_ShowScore(PlayerRecord* player);
uint32_t Plr_AddScore(PlayerRecord* player, uint32_t points);
void Plr_AddScoreAndHit(PlayerRecord* player, uint32_t points);
void Res_SceneResults();
void Res_StageResults();
void Res_ResultPanel(PlayerRecord* player, bool stage);
// The accuracy a result screen shows, in tenths of a percent: hits x 1000 / shots (0
// without shots), at most 1000. One shot can count more than one hit (a boss's
// projectile or flyer and the boss behind it), so the hits can outnumber the shots;
// the counts themselves stay as they are for the total point and the ranking sheet.
uint32_t Res_ShownAccuracy(uint32_t hits, uint32_t shots);
void Res_ShowScoreLabel(PlayerRecord* player);
void Res_ClearScoreLabel(PlayerRecord* player);
void Res_RankingSheetInit();
void Res_RankingSheetStep();
int32_t Res_TotalPoint();
// The rank of a total (0-17) by the player's life.
int32_t Res_RankOf(int32_t total, uint8_t life);
// Writes `width` characters and a terminating 0: zero-padded digits, or with `blank`
// leading zeros as spaces (a value of 0 shows one "0" at the right).
void Res_FormatNumber(uint32_t value, char* text, int32_t width, bool blank);

}  // namespace lorv
