// The light-gun game replaced, for the tests of the platform side (front end, shell,
// screen, sound, netplay): the game's routines that the platform calls are recorded
// placeholders (a test's PendingRecorder sees them and can act in their place), and
// the game's words are plain storage.
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/peripheral.h"
#include "platform/win/pending.h"

namespace lorv {

PENDING(Sys_Dispatch)
PENDING(Sys_SoftReset)
PENDING(Plr_ResetGameRecord)
PENDING(Ldr_Init)
PENDING(Sav_LoadAtBoot)
PENDING(Sav_Write)
PENDING(Sav_KeepForNetplay)
PENDING(Sav_RestoreAfterNetplay)
PENDING_FN(void, Ldr_ReadDataFile, (const char* fileName, void* destination))
PENDING_FN(void, Ldr_ReadFileAt, (const char* fullPath, void* destination))
PENDING(Plr_PauseStep)
PENDING(Ldr_FixData)
PENDING(Ldr_ErrorScreen)
PENDING(Ldr_CameraData)
PENDING(Ldr_ScrollSet)
PENDING(Ldr_SkySet)
PENDING(Ldr_ModelSetCommon)
PENDING(Ldr_ModelSet)
PENDING(Ldr_ModelSetSt3b)
PENDING(Ldr_EndingModels)
PENDING(Ldr_TextureCommon)
PENDING(Ldr_TextureSet)
PENDING(Ldr_TextureSt3b)
PENDING(Ldr_EndingTexture)
PENDING(Ldr_TextureTable)
PENDING_FN(void, Wave_Request, (uint32_t request))
PENDING_FN(float, Mth_Sin, (uint16_t angle))
PENDING_FN(float, Mth_Cos, (uint16_t angle))
PENDING_FN(float, Mth_Tan, (int16_t angle))
PENDING_FN(float, Mth_MulF, (float a, float b))
PENDING_FN(float, Mth_DivF, (float a, float b))
PENDING_FN(void, Opm_ApplyGunSettings, (GunContext * context))
PENDING_FN(void, Osd_ShowSight, (GunContext * context))
PENDING_FN(void, Osd_HideSight, (GunContext * context))
PENDING(Osd_ClearSightPatterns)
PENDING_FN(void, Osd_ReloadPrompt, (GunContext * context, int32_t show))
PENDING_FN(void, Osd_ClearWeaponGauges, (GunContext * context))
PENDING_FN(void, Osd_WeaponIcon, (GunContext * context))
PENDING_FN(void, Osd_RoundCount, (GunContext * context))
PENDING_FN(void, Osd_AmmoGauge0, (GunContext * context))
PENDING_FN(void, Osd_AmmoGauge1, (GunContext * context))
PENDING_FN(void, Osd_AmmoGauge2, (GunContext * context))
PENDING_FN(void, Osd_AmmoGauge3, (GunContext * context))
PENDING_FN(void, Osd_AmmoGauge4, (GunContext * context))
PENDING_FN(void, Osd_AmmoGauge5, (GunContext * context))

int32_t g_GameBuild = kBuildPatrol;
uint16_t g_SystemMode = 0;
uint16_t g_GameMode = 0;
uint16_t g_NextGameMode = 0;
uint16_t g_SavedSystemMode = 0;
uint32_t g_PlayFrames = 0;
int8_t g_PauseLatch = 0;
uint8_t g_OpeningMovieFlag = 0;
uint32_t g_RandomSeed = 0;
uint16_t g_ScreenFilter = 0;
uint16_t g_LogoPictureFlag = 0;
uint8_t g_MirrorOption = 0;
int32_t g_TextureSetIndex = 0;
int32_t g_ScrollSetIndex = 0;
int32_t g_SkySetIndex = 0;
int32_t g_DataSet = 0;
uint8_t g_TitleStageChoice = 0;
uint16_t g_SceneResultsTimer = 0;
uint16_t g_SceneryIndex = 0;
int16_t g_AreaTransition = 0;
RailCamera g_RailCamera;
uint8_t g_FixDataBuffer[328960];
uint8_t* g_TextureBuffers[2] = {nullptr, nullptr};

// Storage only: the record's fields are the game's.
struct PlayerStats {
  int16_t words[7];
  void* rankingPlayer;
};
PlayerStats g_PlayerStats;
GameRecord g_GameRecord;
SaveFlags g_SaveFlags;
GunBlock g_GunBlocks[2];

}  // namespace lorv
