// A RIFF WAVE effect through `patrol`'s loader (the mmio reader from byte 20, the
// canonical header, a static sound buffer of the data chunk's size) and a play.
#include "content/lorvantis/wave.h"
#include "fuzz/support.h"
#include "lorvantis/ddraw/host.h"
#include "lorvantis/ddraw/sound.h"
#include "platform/win/kernel.h"
#include "platform/win/user.h"
#include "content/lorvantis/wave_lists.h"

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  namespace cl = content::lorvantis;
  seeds.add("effect.wav", cl::defaultEffect("SHOT.WAV"));
  seeds.add("stereo.wav", cl::writeWave(2, 22050, 16, std::string(400, '\x10')));
  seeds.add("short.wav", cl::writeWave(1, 11025, 8, std::string(40, '\x80'), 100000));
}

void FuzzOne(const uint8_t* data, size_t size) {
  // The game window, as the program has it before it opens the sound.
  static bool ready = [] {
    plat::win::HINSTANCE instance = plat::win::GetModuleHandleA(nullptr);
    return lorv::Host_RegisterClass(instance) != 0 && lorv::Host_CreateWindow(instance, plat::win::SW_SHOW) == 1 &&
           lorv::Wave_Init(lorv::g_GameWindow) != 0;
  }();
  if (!ready) return;
  fuzzsupport::writeFile("FUZZ.WAV", data, size);
  static const lorv::WaveListEntry list[] = {{0, "FUZZ.WAV"}, {1 | lorv::kWaveLoop, "FUZZ.WAV"}, {0xFF, nullptr}};
  if (lorv::Wave_LoadList(list)) {
    lorv::Wave_Play(0);
    lorv::Wave_Play(1);
    lorv::Wave_StopAll();
  }
}
