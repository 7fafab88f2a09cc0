// The players and the game record: the GameRecord of the running game (stage, area,
// scene, option copies, lock-on state), the statistics record both players share, and
// the player lifecycle (not playing, playing, waiting to continue, out) with joining,
// life loss, the continue and leave countdowns and the pause test.
#pragma once

#include <cstdint>

#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"

namespace lorv {

// The game's shot and hit statistics; the scoring step counts into it and the ranking
// sheet reads it.
struct PlayerStats {
  int16_t bodyCounts;        // hits that were an actor's first hit
  int16_t innocentShots;
  int16_t firstShotTimeSum;  // the rail camera's lock frame counter at each such first hit
  int16_t firstShotCount;
  int16_t justiceShots;
  int16_t scenesCleared;
  int16_t comboBonus;
  PlayerRecord* rankingPlayer;  // the one player of a ranking-mode game
};
static_assert(sizeof(PlayerStats) == 20, "the record layout needs 4-byte pointers");

constexpr int16_t kContinueFrames = 330;
constexpr int16_t kLeaveFrames = 90;

extern int16_t g_ContinueCountdown;
extern int16_t g_LeaveCountdown;
extern uint8_t g_RankingModeGame;  // the running game is a ranking-mode game

PlayerRecord* Plr_Of(int32_t number);  // 1 or 2
inline bool Plr_IsPlaying(const PlayerRecord* p) { return (p->state & kPlayerPlaying) != 0; }

void Plr_ResetForGame();
void Plr_ResetScores();
void Plr_ResetScore(PlayerRecord* player);
void Plr_ResetForStage();
void Plr_ResetPlayersForStage();
void Plr_ResetPlayerForStage(PlayerRecord* player);
void Plr_CountPlayers();
void Plr_Join(PlayerRecord* player);
void Plr_LinkRankingPlayer(PlayerRecord* player);
void Plr_TickDamageTimers();
void Plr_LifeTestAll();
void Plr_LifeTest(PlayerRecord* player);
void Plr_LeaveTick();
void Plr_JoinTest();
void Plr_OfferJoin(PlayerRecord* player);
void Plr_ContinueDispatch();
void Plr_ContinueStep(PlayerRecord* player);
void Plr_ContinueSpeedUp(PlayerRecord* player);
void Plr_ContinueTest(PlayerRecord* player);
void Plr_PauseTestAll();
void Plr_PauseTest(PlayerRecord* player);
// The credits allow a join or a continue (neither 0 nor -2).
bool Plr_CreditsAllow();

}  // namespace lorv
