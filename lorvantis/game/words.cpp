// The game's words that the platform reads and writes (declared in
// lorvantis/front/game.h), and the frame's hit candidates (lorvantis/game/actor.h).
#include "lorvantis/front/game.h"
#include "lorvantis/game/actor.h"
#include "lorvantis/game/player.h"

namespace lorv {

// Defines the shared words and records of the game in one place, with no logic of its own, so what
// counts here are the start values that hold until other code writes them.
int32_t g_GameBuild = kBuildPatrol;
uint16_t g_SystemMode = 0;
uint16_t g_GameMode = 0;
uint16_t g_NextGameMode = 0;
uint16_t g_SavedSystemMode = 0;
uint32_t g_PlayFrames = 0;
int8_t g_PauseLatch = 0;
uint8_t g_MovieTurn = 0;
uint32_t g_RandomSeed = 0;
uint16_t g_ScreenFilter = 0;
uint16_t g_LogoPictureFlag = 0;
uint8_t g_MirrorMode = 0;
int32_t g_TextureSetIndex = 0;
int32_t g_ScrollSetIndex = 0;
int32_t g_SkySetIndex = 0;
int32_t g_DataSet = 0;
uint8_t g_TitleStageChoice = 0;
uint16_t g_SceneResultsTimer = 0;
uint16_t g_SceneryIndex = 0;
int16_t g_AreaTransition = 0;

PlayerStats g_PlayerStats;
GameRecord g_GameRecord;
SaveFlags g_SaveFlags = {0, 1, 0, 0, 1, 0, 1};
// Both blocks start out the same; a changed default belongs in each of them.
GunBlock g_GunBlocks[2] = {{2, 5, 9, 0, 0x0400, 0x0200, 0x0100, 33, 7}, {2, 5, 9, 0, 0x0400, 0x0200, 0x0100, 33, 7}};

ActorRecord g_Actors[kActorSlots];
ActorRecord* g_NearestHitActor = nullptr;
// Only a start value: no distance is below 0, so Enm_UpdateAll raises it before it looks for hits.
float g_NearestHitActorDistance = 0;
uint8_t g_SobNearestHit = 0xFF;
float g_SobNearestHitDistance = 0;
uint8_t* g_SobNearestHitFlags = nullptr;
HitTarget* g_NearestTarget = nullptr;
float g_NearestTargetDistance = 0;

}  // namespace lorv
