#include "lorvantis/game/sound.h"

#include "lorvantis/front/game.h"
#include "lorvantis/front/services.h"

namespace lorv {

void Wave_Request(uint32_t request) {
  if (((request >> 16) & 0xFF) == 0x11) {
    const int32_t slot = static_cast<int32_t>((request >> 8) & 0xFF);
    if (request & 1) {
      Wave_Play(slot);
    } else {
      Wave_Stop(slot - 1);
    }
    return;
  }
  // Every other word is a driver command. The DirectDraw build's driver stops all
  // effects for each of them; the wave-device player of the NV1 build knows only the
  // stop-all word.
  if (g_GameBuild == kBuildPatrolNv && request != kSoundStopAll) return;
  Wave_StopAll();
}

void Wave_PrepareLoad() {}
void Wave_FinishLoad() {}

}  // namespace lorv
