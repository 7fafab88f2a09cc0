// A small program for the sound tests, shaped like the games' shells: a window,
// DirectSound with its primary buffer and one effect, and a loop that reads
// joystick 1 on every idle turn and restarts the effect when button 1 goes down.
#include <cmath>
#include <cstring>

#include "platform/dsound/dsound.h"
#include "platform/mm/mm.h"
#include "platform/win/runtime.h"
#include "platform/win/user.h"

using namespace plat::win;
using namespace plat::dsound;
using namespace plat::mm;

namespace {

// Sets up the window and the sound buffers in a fixed order, and each step that is checked has its
// own exit code from 3 to 8, so a failed run tells where it ended. The loop empties the message
// queue before it polls the joystick. Destroying the window posts the quit message that ends the
// loop and supplies the exit code.
LRESULT ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, char*, int show) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ProbeProc;
  wc.hInstance = instance;
  wc.lpszClassName = "SoundProbe";
  if (!RegisterClassA(&wc)) return 3;
  HWND hwnd = CreateWindowExA(0, "SoundProbe", "Sound probe", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, instance,
                              nullptr);
  if (!hwnd) return 4;
  ShowWindow(hwnd, show);
  UpdateWindow(hwnd);

  LPDIRECTSOUND ds = nullptr;
  if (DirectSoundCreate(nullptr, &ds, nullptr) != DS_OK) return 5;
  ds->SetCooperativeLevel(hwnd, DSSCL_NORMAL);
  DSBUFFERDESC primaryDesc{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  LPDIRECTSOUNDBUFFER primary = nullptr;
  if (ds->CreateSoundBuffer(&primaryDesc, &primary, nullptr) != DS_OK) return 6;
  static int16_t samples[2205];  // 100 ms of 1 kHz
  // One period is 22050 / 1000 = 22.05 samples, so 2205 samples hold exactly 100 periods and the
  // peak of 12000 fits in 16 bits.
  for (int i = 0; i < 2205; ++i) samples[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 1000 * i / 22050.0));
  WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), 0xE2, sizeof samples, 0, &format};
  LPDIRECTSOUNDBUFFER effect = nullptr;
  if (ds->CreateSoundBuffer(&desc, &effect, nullptr) != DS_OK) return 7;
  void* p1;
  void* p2;
  DWORD n1, n2;
  if (effect->Lock(0, sizeof samples, &p1, &n1, &p2, &n2, 0) != DS_OK) return 8;
  // The lock covers the whole buffer from offset 0, so it cannot wrap and the first part holds all
  // the samples.
  std::memcpy(p1, samples, n1);
  effect->Unlock(p1, n1, p2, n2);

  JOYINFOEX joy{};
  DWORD lastButtons = 0, lastX = 0;
  MSG msg;
  for (;;) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      continue;
    }
    joy.dwSize = sizeof joy;
    joy.dwFlags = JOY_RETURNALL;
    if (joyGetPosEx(JOYSTICKID1, &joy) != JOYERR_NOERROR) continue;
    // Both last values start at 0, so the first reading of a centred stick (x=32768) already
    // counts as a change and is logged.
    if (joy.dwButtons != lastButtons || joy.dwXpos != lastX) {
      plat::logf("probe", "joy x=%u buttons=%u", joy.dwXpos, joy.dwButtons);
      // Compares with the previous reading, so a button held while x moves does not restart the
      // effect. The last values may be updated only after this test.
      if ((joy.dwButtons & 1) && !(lastButtons & 1)) {
        effect->Stop();
        // Stopping keeps the play position, so without the rewind a restart would go on from the
        // middle.
        effect->SetCurrentPosition(0);
        effect->Play(0, 0, 0);
      }
      lastButtons = joy.dwButtons;
      lastX = joy.dwXpos;
    }
    timeGetTime();  // a frame's worth of pacing on the clock
  }
  effect->Release();
  primary->Release();
  ds->Release();
  return static_cast<int>(msg.wParam);
}
