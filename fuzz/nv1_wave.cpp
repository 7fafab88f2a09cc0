// A RIFF WAVE effect through `patrolnv`'s loader (the mmio reader from byte 20 into
// the effect area, the list packed one file after another) and a play of each slot.
#include "content/lorvantis/wave.h"
#include "fuzz/support.h"
#include "content/lorvantis/wave_lists.h"
#include "lorvantis/nv1/wave.h"
#include "platform/win/user.h"

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  namespace cl = content::lorvantis;
  seeds.add("effect.wav", cl::defaultEffect("SHOT.WAV"));
  seeds.add("16bit.wav", cl::writeWave(1, 7500, 16, std::string(600, '\x10')));
  seeds.add("long.wav", cl::writeWave(1, 7500, 8, std::string(40, '\x80'), 0x7FFFFFFF));
}

void FuzzOne(const uint8_t* data, size_t size) {
  static bool open = [] {
    plat::win::WNDCLASSA wc{};
    wc.lpfnWndProc = plat::win::DefWindowProcA;
    wc.lpszClassName = "FuzzWave";
    plat::win::RegisterClassA(&wc);
    plat::win::HWND w = plat::win::CreateWindowExA(0, "FuzzWave", "wave", plat::win::WS_POPUP, 0, 0, 10, 10, nullptr,
                                                   nullptr, nullptr, nullptr);
    return lorv::Wout_Open(w) != 0;
  }();
  (void)open;
  fuzzsupport::writeFile("FUZZ.WAV", data, size);
  static const lorv::WaveListEntry list[] = {{0, "FUZZ.WAV"}, {1 | lorv::kWaveLoop, "FUZZ.WAV"}, {0xFF, nullptr}};
  lorv::Wout_StopAll();
  lorv::Wout_LoadList(lorv::g_WoutEffectArea, list);
  lorv::Wout_Play(0);
  lorv::Wout_Play(1);
  lorv::Wout_StopAll();
}
