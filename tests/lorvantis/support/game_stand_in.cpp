// The light-gun game replaced, for the tests of the platform side (front end, shell,
// screen, sound, netplay): the game's routines that the platform calls are recorded
// stand-ins (a test's CallRecorder sees them and can act in their place), and
// the game's words are plain storage.
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/peripheral.h"
#include "tests/support/stand_in.h"

namespace lorv {

STAND_IN(Sys_Dispatch)
STAND_IN(Sys_SoftReset)
STAND_IN(Plr_ResetGameRecord)
STAND_IN(Ldr_Init)
STAND_IN(Sav_LoadAtBoot)
STAND_IN(Sav_Write)
STAND_IN(Sav_KeepForNetplay)
STAND_IN(Sav_RestoreAfterNetplay)
STAND_IN_FN(void, Ldr_ReadDataFile, (const char* fileName, void* destination))
STAND_IN_FN(void, Ldr_ReadFileAt, (const char* fullPath, void* destination))
STAND_IN(Plr_PauseStep)
STAND_IN(Ldr_FixData)
STAND_IN(Ldr_ErrorScreen)
STAND_IN(Ldr_CameraData)
STAND_IN(Ldr_ScrollSet)
STAND_IN(Ldr_SkySet)
STAND_IN(Ldr_ModelSetCommon)
STAND_IN(Ldr_ModelSet)
STAND_IN(Ldr_ModelSetSt3b)
STAND_IN(Ldr_EndingModels)
STAND_IN(Ldr_TextureCommon)
STAND_IN(Ldr_TextureSet)
STAND_IN(Ldr_TextureSt3b)
STAND_IN(Ldr_EndingTexture)
STAND_IN(Ldr_TextureTable)
STAND_IN_FN(void, Wave_Request, (uint32_t request))
STAND_IN_FN(float, Mth_Sin, (uint16_t angle))
STAND_IN_FN(float, Mth_Cos, (uint16_t angle))
STAND_IN_FN(float, Mth_Tan, (int16_t angle))
STAND_IN_FN(float, Mth_MulF, (float a, float b))
STAND_IN_FN(float, Mth_DivF, (float a, float b))
STAND_IN_FN(void, Opm_ApplyGunSettings, (GunContext * context))
STAND_IN_FN(void, Osd_ShowSight, (GunContext * context))
STAND_IN_FN(void, Osd_HideSight, (GunContext * context))
STAND_IN(Osd_ClearSightPatterns)
STAND_IN_FN(void, Osd_ReloadPrompt, (GunContext * context, int32_t show))
STAND_IN_FN(void, Osd_ClearWeaponGauges, (GunContext * context))
STAND_IN_FN(void, Osd_WeaponIcon, (GunContext * context))
STAND_IN_FN(void, Osd_RoundCount, (GunContext * context))
STAND_IN_FN(void, Osd_AmmoGauge0, (GunContext * context))
STAND_IN_FN(void, Osd_AmmoGauge1, (GunContext * context))
STAND_IN_FN(void, Osd_AmmoGauge2, (GunContext * context))
STAND_IN_FN(void, Osd_AmmoGauge3, (GunContext * context))
STAND_IN_FN(void, Osd_AmmoGauge4, (GunContext * context))
STAND_IN_FN(void, Osd_AmmoGauge5, (GunContext * context))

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
