// The game mode machine: while the system mode is the game's frame (10), one step of
// the GameMode per game step walks a game from its start through stage select, the
// stage's title card, loading, play, pause, stage clear, continue, game over, the
// ending, the ranking sheet and name entry, back to the logo. Also the play frame's
// fixed order of work and the frozen drawing of the still screens.
#pragma once

#include <cstdint>

#include "lorvantis/front/game.h"

namespace lorv {

using GmHandler = void (*)();
constexpr int kGameModeSlots = 24;

constexpr uint16_t kGmStart = 0;
constexpr uint16_t kGmStageSelectInit = 1;
constexpr uint16_t kGmStageSelect = 2;
constexpr uint16_t kGmStageLoad = 3;
constexpr uint16_t kGmPlay = 4;
constexpr uint16_t kGmStageClearInit = 5;
constexpr uint16_t kGmStageClear = 6;
constexpr uint16_t kGmContinueInit = 7;
constexpr uint16_t kGmContinue = 8;
constexpr uint16_t kGmGameOverInit = 9;
constexpr uint16_t kGmGameOver = 10;
constexpr uint16_t kGmPause = 11;
constexpr uint16_t kGmBackToLogo = 12;
constexpr uint16_t kGmEndingInit = 13;
constexpr uint16_t kGmEnding = 14;
constexpr uint16_t kGmWaitLoadList = 15;
constexpr uint16_t kGmTitleCardInit = 16;
constexpr uint16_t kGmTitleCard = 17;
constexpr uint16_t kGmBossSceneInit = 18;
constexpr uint16_t kGmBossScene = 19;
constexpr uint16_t kGmNameEntryInit = 20;
constexpr uint16_t kGmNameEntry = 21;
constexpr uint16_t kGmRankingSheetInit = 22;
constexpr uint16_t kGmRankingSheet = 23;

extern uint8_t g_StagesCleared;
extern uint8_t g_ClearOrder[3];    // per stage: the count at the moment it was cleared
extern uint8_t g_GameOverSkip;     // Start ended the game over early
extern int16_t g_SavedColourOffset[3];
extern int16_t g_TitleCardOffset;  // the title card's window offset
extern uint8_t g_ComboLevel;       // the game-wide combo level of the scoring (1 at game start)
extern uint8_t g_BossSceneFlag;    // the last boss scene follows the third stage
extern uint8_t g_HitActorId;       // the actor that took this frame's hit, 0xFF none

const GmHandler* Gm_HandlerTable();
void Sys_GameStep();

void Gm_Start();
void Gm_StageLoad();
void Gm_StageSetup();
void Gm_Play();
void Gm_StageClearInit();
void Gm_StageClear();
void Gm_ContinueInit();
void Gm_Continue();
void Gm_GameOverInit();
void Gm_GameOver();
void Gm_Pause();
void Gm_BackToLogo();
void Gm_WaitLoadList();
void Gm_TitleCardInit();
void Gm_TitleCard();
void Gm_DrawTitleCard();
void Gm_BossSceneInit();
void Gm_RankingSheetInit();
void Gm_RankingSheet();
void Gm_DrawFrozen();
// The frame's shots: the nearest of the hit actor, the hit stage object and the hit
// scenery target takes the hit (the cover rule).
void Gm_NearestTarget();
void Plr_ApplyActorHit(struct ActorRecord* actor);
// The saved colour offset set and applied.
void Gm_SetSavedColourOffset(int16_t r, int16_t g, int16_t b);

}  // namespace lorv
