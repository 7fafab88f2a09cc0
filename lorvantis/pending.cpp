// Placeholders of `patrol` for the routines whose owners are not built yet (see
// pending.h and platform/win/pending.h). One line each; building the owner removes it.
//
// The game's placeholders are left out when LORVANTIS_GAME_DOUBLE is defined: the
// shell's end-to-end tests build the program with a test double of the game instead.
#include "lorvantis/pending.h"

#include "lorvantis/front/game.h"
#include "platform/win/pending.h"

namespace lorv {

// --- Cell map and transfer queue -----------------------------------------------------------
PENDING(Xfer_Reset)
PENDING(Xfer_RunQueue)

// --- PC input and gun contexts ---------------------------------------------------------------
PENDING(Gun_InitPeripherals)
PENDING(Gun_ClearContexts)
PENDING(Gun_ReadPeripherals)
PENDING(Gun_PollLightGunHardware)
PENDING_FN(uint16_t, Dev_ReadKeys, (int32_t player))

// --- Display start-up and stage background ------------------------------------------------------
PENDING(Bgp_InitDisplay)

// --- Screen pictures and display blank -------------------------------------------------------------
PENDING(Dd_Blank)
PENDING(Dd_DisplayOn)

// --- Netplay ---------------------------------------------------------------------------------------
PENDING(Net_NotifyFileLoad)

// --- Software back end -----------------------------------------------------------------------------
TextureEntry g_TextureTable[kTextureEntries];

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

// Storage only: the record's fields are the game's.
struct PlayerStats {
  int16_t words[8];
  void* rankedPlayer;
};
PlayerStats g_PlayerStats;
#endif

}  // namespace lorv
