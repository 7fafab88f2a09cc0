// `patrol` with the game side replaced by a test double, for the shell's end-to-end
// tests. The routines that run the game are defined here: each game step draws one
// sprite and one model through the front end and raises player 1's sight request (and,
// during netplay, logs the seed and both peripheral records), the first step moves on
// to the attract, and the routines that start and end the run write a line to the
// platform log. The game's other routines are its stand-ins, whose first calls go to
// the platform log ("double reached=<name>"), and its maths the table maths.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "lorvantis/ddraw/host.h"
#include "lorvantis/ddraw/picture.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/vreg.h"
#include "tests/lorvantis/support/game_stand_in.h"
#include "platform/win/runtime.h"
#include "lorvantis/ddraw/netplay.h"
#include "lorvantis/game/system.h"

namespace lorv {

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
    g_SystemMode = kSysAttract;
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
void Ldr_FixData() { plat::logf("double", "fixed data"); }

}  // namespace lorv

int WinMain(plat::win::HINSTANCE instance, plat::win::HINSTANCE previous, char* commandLine, int show) {
  lorvtest::logStandInsReached();
  return lorv::WinMain(instance, previous, commandLine, show);
}
