// Placeholders of `patrol` for the routines whose owners are not built yet (see
// pending.h and platform/win/pending.h). One line each; building the owner removes it.
//
// The game's placeholders are left out when LORVANTIS_GAME_DOUBLE is defined: the
// shell's end-to-end tests build the program with a test double of the game instead.
#include "lorvantis/pending.h"

#include "lorvantis/front/game.h"
#include "platform/win/pending.h"

namespace lorv {

// --- Help --------------------------------------------------------------------------------------------
PENDING_FN(plat::win::BOOL, WinHelpA,
           (plat::win::HWND window, const char* helpFile, plat::win::UINT command, plat::win::DWORD data))

// --- The texture loaders' buffers ---------------------------------------------------------------------
uint8_t* g_TextureBuffers[2] = {nullptr, nullptr};

#ifndef LORVANTIS_GAME_DOUBLE
// --- The game ------------------------------------------------------------------------------------
PENDING(Sys_Dispatch)
PENDING(Sys_SoftReset)
PENDING(Plr_ResetGameRecord)
PENDING(Ldr_Init)
PENDING(Sav_LoadAtBoot)
PENDING(Sav_Write)
PENDING(Sav_KeepForNetplay)
PENDING(Sav_RestoreAfterNetplay)
PENDING(Avi_StopOpening)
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
PENDING_FN(void, Opm_ApplyGunSettings, (GunContext * context))
PENDING(Avi_StartOpening)
PENDING_FN(void, Wave_Request, (uint32_t request))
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
PENDING_FN(float, Mth_Sin, (uint16_t angle))
PENDING_FN(float, Mth_Cos, (uint16_t angle))
PENDING_FN(float, Mth_Tan, (uint16_t angle))
PENDING_FN(float, Mth_MulF, (float a, float b))
PENDING_FN(float, Mth_DivF, (float a, float b))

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
uint8_t g_FixDataBuffer[328960];
RailCamera g_RailCamera;
uint16_t g_SceneryIndex = 0;
int32_t g_DataSet = 0;
uint8_t g_TitleStageChoice = 0;
uint16_t g_SceneResultsTimer = 0;

// Storage only: the record's fields are the game's.
struct PlayerStats {
  int16_t words[8];
  void* rankedPlayer;
};
PlayerStats g_PlayerStats;
GameRecord g_GameRecord;
SaveFlags g_SaveFlags;
GunBlock g_GunBlocks[2];
#endif

}  // namespace lorv
