// The light-gun game replaced, for the tests and test programs of the platform side
// (front end, shell, screen, sound, netplay): the game's routines that the platform
// calls are recorded stand-ins (a test's CallRecorder sees them and can act in their
// place). The game's words are its own (lorvantis/game/words.cpp); the loader's
// buffers that the platform reads are empty here.
#include "tests/lorvantis/support/game_stand_in.h"

#include <set>
#include <string>

#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/peripheral.h"
#include "platform/win/runtime.h"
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
STAND_IN(Ldr_ReapplyTextureIndex)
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

RailCamera g_RailCamera;
uint8_t g_FixDataBuffer[328960];
uint8_t* g_TextureBuffers[2] = {nullptr, nullptr};

}  // namespace lorv

namespace lorvtest {

namespace {

std::set<std::string> g_reached;

void logOnce(const char* name) {
  if (g_reached.insert(name).second) plat::logf("double", "reached=%s", name);
}

}  // namespace

void logStandInsReached() { standin::setHook(logOnce); }

}  // namespace lorvtest
