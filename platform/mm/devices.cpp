// The millisecond clock and the volumes of the wave output and auxiliary lines.
#include <cstdint>

#include "platform/mm/mixer.h"
#include "platform/mm/mm.h"
#include "platform/mm/testing.h"
#include "platform/mm/waveout.h"
#include "platform/win/runtime.h"

namespace plat::mm {

namespace {

constexpr DWORD kFull = 0xFFFFFFFF;
DWORD g_waveVolume = kFull;
DWORD g_auxVolume = kFull;

// A wave output "handle" may be a device id; the only device is 0.
MMRESULT checkWaveDevice(HWAVEOUT device) {
  uintptr_t id = reinterpret_cast<uintptr_t>(device);
  if (id == 0 || isWaveOutHandle(device)) return MMSYSERR_NOERROR;
  return id < 16 ? MMSYSERR_BADDEVICEID : MMSYSERR_INVALHANDLE;
}

void applyWaveVolume() {
  // The volume word scales the amplitude: 0xFFFF is the samples as they are.
  plat::mixer::setMasterGain((g_waveVolume & 0xFFFF) / 65535.0, (g_waveVolume >> 16) / 65535.0);
}

// The auxiliary device 0 is the line CD audio plays on.
void applyAuxVolume() { plat::mixer::setAuxGain((g_auxVolume & 0xFFFF) / 65535.0, (g_auxVolume >> 16) / 65535.0); }

}  // namespace

DWORD timeGetTime() { return plat::clock::nowMs(); }

MMRESULT waveOutGetVolume(HWAVEOUT device, DWORD* volume) {
  if (MMRESULT r = checkWaveDevice(device)) return r;
  if (!volume) return MMSYSERR_INVALPARAM;
  *volume = g_waveVolume;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume) {
  if (MMRESULT r = checkWaveDevice(device)) return r;
  g_waveVolume = volume;
  applyWaveVolume();
  plat::logf("volume", "wave left=%u right=%u", volume & 0xFFFF, volume >> 16);
  return MMSYSERR_NOERROR;
}

MMRESULT auxGetVolume(UINT device, DWORD* volume) {
  if (device != 0) return MMSYSERR_BADDEVICEID;
  if (!volume) return MMSYSERR_INVALPARAM;
  *volume = g_auxVolume;
  return MMSYSERR_NOERROR;
}

MMRESULT auxSetVolume(UINT device, DWORD volume) {
  if (device != 0) return MMSYSERR_BADDEVICEID;
  g_auxVolume = volume;
  applyAuxVolume();
  plat::logf("volume", "aux left=%u right=%u", volume & 0xFFFF, volume >> 16);
  return MMSYSERR_NOERROR;
}

namespace testing {

void reset() {
  resetJoysticks();
  resetMci();
  resetWaveOut();
  g_waveVolume = kFull;
  g_auxVolume = kFull;
  applyWaveVolume();
  applyAuxVolume();
}

}  // namespace testing

}  // namespace plat::mm
