// `patrol` with the game side replaced by a test double, for the shell's end-to-end
// tests. The game's routines and words are defined here: each game step draws one
// sprite and one model through the front end and raises player 1's sight request (and,
// during netplay, logs the seed and both peripheral records), the first step moves on
// to the attract, and the routines that start and end the run write a line to the
// platform log. The stand-ins of the game's other routines record their first call
// in the platform log ("double reached=<name>").
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "lorvantis/ddraw/host.h"
#include "lorvantis/ddraw/picture.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/vreg.h"
#include "tests/support/stand_in.h"
#include "platform/win/runtime.h"
#include "lorvantis/ddraw/netplay.h"

namespace lorv {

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
RailCamera g_RailCamera;
uint16_t g_SceneryIndex = 0;
int32_t g_DataSet = 0;
uint8_t g_TitleStageChoice = 0;
uint16_t g_SceneResultsTimer = 0;

struct PlayerStats {
  int16_t words[7];
  void* rankingPlayer;
};
PlayerStats g_PlayerStats;
GameRecord g_GameRecord;
SaveFlags g_SaveFlags;
GunBlock g_GunBlocks[2];

// What the guns and weapons use of the game: recorded like the other stand-ins.
STAND_IN_FN(void, Opm_ApplyGunSettings, (GunContext * context))
STAND_IN_FN(void, Wave_Request, (uint32_t request))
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

namespace {
uint32_t g_steps = 0;
uint32_t g_softResets = 0;
}  // namespace

void Sys_Dispatch() {
  if (g_steps == 0) {
    // What the game's first screens would do: the display on (the flag that the
    // display blank routines keep) with the text-cell layer enabled, then on to the
    // attract (where netplay may start).
    g_DisplayOn = 1;
    Vreg_SetPlaneEnable(0x00170004);
    g_SystemMode = 8;
  }
  if (g_NetplayActive) {
    // What both sides of a netplay session must agree on in every step.
    auto hex = [](const PeripheralSlot& slot) {
      std::string out;
      const auto* b = reinterpret_cast<const uint8_t*>(&slot);
      char two[3];
      for (size_t i = 0; i < sizeof slot; ++i) {
        std::snprintf(two, sizeof two, "%02x", b[i]);
        out += two;
      }
      return out;
    };
    plat::logf("double", "net seed=%08x slot0=%s slot15=%s", g_RandomSeed, hex(g_PeripheralSlots[kPlayer1Slot]).c_str(),
               hex(g_PeripheralSlots[kPlayer2Slot]).c_str());
  }
  ++g_steps;
  ++g_PlayFrames;
  SpritePosition p{static_cast<float>(g_steps % 100) - 50.0f, 0.0f, 200.0f, 1.0f};
  PolygonAttribute a{0x0002, 0, 0, 0x7FFF};
  P3d_DrawSprite(&p, &a, static_cast<uint16_t>(g_steps * 64));
  g_SightRequests[0] = SightRequest{1, 100, 80};
}
void Sys_SoftReset() {
  ++g_softResets;
  plat::logf("double", "soft reset n=%u", g_softResets);
}
void Plr_ResetGameRecord() {}
void Ldr_Init() {
  // A seed of this process's own, so that a netplay guest is seen to take the host's.
  g_RandomSeed = 0x5EED0000u ^ static_cast<uint32_t>(getpid());
  plat::logf("double", "ldr init");
}
void Sav_LoadAtBoot() { plat::logf("double", "save loaded"); }
void Sav_Write() { plat::logf("double", "save written steps=%u", g_steps); }
void Sav_KeepForNetplay() {}
void Sav_RestoreAfterNetplay() {}
void Ldr_ReadDataFile(const char* fileName, void*) { plat::logf("double", "read %s", fileName); }
void Ldr_ReadFileAt(const char* fullPath, void*) { plat::logf("double", "read at %s", fullPath); }
uint8_t g_FixDataBuffer[328960];
uint8_t* g_TextureBuffers[2] = {nullptr, nullptr};
int32_t g_GameBuild = kBuildPatrol;
int16_t g_AreaTransition = 0;
void Ldr_FixData() { plat::logf("double", "fixed data"); }
STAND_IN(Ldr_ErrorScreen)
// The game's maths, from the front end's table as the game takes it.
float Mth_Sin(uint16_t angle) { return Mst_TableSin(angle); }
float Mth_Cos(uint16_t angle) { return Mst_TableCos(angle); }
float Mth_Tan(int16_t angle) { return Mst_TableSin(static_cast<uint16_t>(angle)) / Mst_TableCos(static_cast<uint16_t>(angle)); }
float Mth_MulF(float a, float b) { return a * b; }
float Mth_DivF(float a, float b) { return b / a; }

}  // namespace lorv

namespace {

std::set<std::string> g_reached;

void recordStandIn(const char* name) {
  if (g_reached.insert(name).second) plat::logf("double", "reached=%s", name);
}

}  // namespace

int WinMain(plat::win::HINSTANCE instance, plat::win::HINSTANCE previous, char* commandLine, int show) {
  standin::setHook(recordStandIn);
  return lorv::WinMain(instance, previous, commandLine, show);
}
