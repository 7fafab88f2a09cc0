#include "lorvantis/nv1/wave.h"

#include <cstdio>
#include <cstring>

#include "lorvantis/front/services.h"
#include "content/lorvantis/wave_lists.h"
#include "platform/win/kernel.h"
#include "platform/mm/mmio.h"

namespace lorv {

using namespace plat::mm;

const float g_WoutBaseRate = 7500.0f;
int32_t g_WoutCount = 0;
HWAVEOUT g_WoutHandles[kWoutHandles] = {};
WAVEHDR* g_WoutHeaders[kWoutHandles] = {};
int32_t g_WoutOwner[kWoutHandles] = {};
const uint8_t* g_WoutEffects[kEffectSlots] = {};
uint32_t g_WoutEffectBytes[kEffectSlots] = {};
int32_t g_WoutEffectLoops[kEffectSlots] = {};
uint8_t g_WoutEffectArea[kWoutEffectAreaBytes];

namespace {

plat::win::HGLOBAL g_HeaderMemory[kWoutHandles] = {};

// The effect record: the WAVE file from byte 20 on.
constexpr uint32_t kEffectBits = 14;     // u16 bits per sample
constexpr uint32_t kEffectRate = 4;      // u32 samples a second
constexpr uint32_t kEffectLength = 20;   // u32 sample bytes
constexpr uint32_t kEffectSamples = 24;  // the samples

uint32_t readU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// A handle that is open and whose header is idle (no data).
bool idle(int handle) { return g_WoutHeaders[handle] && g_WoutHeaders[handle]->lpData == nullptr; }

WAVEHDR* allocateHeader(int index) {
  g_HeaderMemory[index] = plat::win::GlobalAlloc(plat::win::GMEM_SHARE | plat::win::GMEM_MOVEABLE, sizeof(WAVEHDR));
  if (!g_HeaderMemory[index]) return nullptr;
  auto* h = static_cast<WAVEHDR*>(plat::win::GlobalLock(g_HeaderMemory[index]));
  if (h) std::memset(h, 0, sizeof *h);
  return h;
}

void freeHeader(int index) {
  if (!g_HeaderMemory[index]) return;
  plat::win::GlobalUnlock(g_HeaderMemory[index]);
  plat::win::GlobalFree(g_HeaderMemory[index]);
  g_HeaderMemory[index] = nullptr;
  g_WoutHeaders[index] = nullptr;
}

bool openHandle(int index, plat::win::HWND window, const WAVEFORMATEX& format) {
  g_WoutHeaders[index] = allocateHeader(index);
  if (!g_WoutHeaders[index]) return false;
  if (waveOutOpen(&g_WoutHandles[index], 0, &format, reinterpret_cast<DWORD_PTR>(window), 0, CALLBACK_WINDOW) !=
      MMSYSERR_NOERROR) {
    g_WoutHandles[index] = nullptr;
    freeHeader(index);
    return false;
  }
  return true;
}

// Reads ".\<name>" from byte 20 into at most `room` bytes of `area`; the bytes read
// (0 when the file cannot be opened).
uint32_t readEffect(const char* name, uint8_t* area, uint32_t room) {
  char path[260];
  int n = std::snprintf(path, sizeof path, "%s%s", ".\\", name);
  if (n < 0 || static_cast<size_t>(n) >= sizeof path) return 0;
  HMMIO file = mmioOpen(path, nullptr, MMIO_READ);
  if (!file) return 0;
  uint32_t got = 0;
  if (mmioSeek(file, static_cast<plat::win::LONG>(kEffectSkipBytes), SEEK_SET) ==
      static_cast<plat::win::LONG>(kEffectSkipBytes)) {
    const uint32_t want = room < kEffectReadBytes ? room : kEffectReadBytes;
    plat::win::LONG r = mmioRead(file, reinterpret_cast<char*>(area), static_cast<plat::win::LONG>(want));
    if (r > 0) got = static_cast<uint32_t>(r);
  }
  mmioClose(file, 0);
  return got;
}

}  // namespace

uint8_t* Wout_LoadList(uint8_t* area, const WaveListEntry* list) {
  for (const WaveListEntry* e = list; e && (e->word & 0xFF) < static_cast<uint32_t>(kEffectSlots); ++e) {
    const int slot = static_cast<int>(e->word & 0xFF);
    g_WoutEffects[slot] = area;
    g_WoutEffectLoops[slot] = (e->word & kWaveLoop) ? 1 : 0;
    const uint32_t room = static_cast<uint32_t>(g_WoutEffectArea + kWoutEffectAreaBytes - area);
    g_WoutEffectBytes[slot] = readEffect(e->fileName, area, room);
    area += g_WoutEffectBytes[slot];
  }
  return area;
}

int32_t Wout_LoadStageSet(int32_t set) {
  // The area is about to be overwritten: nothing may go on playing from it.
  Wout_StopAll();
  for (int slot = 0; slot < kEffectSlots; ++slot) {
    g_WoutEffects[slot] = g_WoutEffectArea;
    g_WoutEffectBytes[slot] = 0;
  }
  uint8_t* next = Wout_LoadList(g_WoutEffectArea, kWaveListCommon);
  if (set >= 1 && set <= 4) Wout_LoadList(next, kWaveListStages[set - 1]);
  return g_WoutCount > 0 ? 1 : 0;
}

int32_t Wout_Open(plat::win::HWND window) {
  WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 7500, 7500, 1, 16, 0};
  g_WoutCount = 0;
  if (!openHandle(0, window, format)) return 0;
  if (waveOutMessage(g_WoutHandles[0], kWaveMessageHello, kWoutHelloParam, 0) == MMSYSERR_NOTSUPPORTED) return 0;
  format.wBitsPerSample = 8;
  g_WoutCount = kWoutHandles;
  for (int i = 1; i < kWoutHandles; ++i) {
    if (!openHandle(i, window, format)) {
      g_WoutCount = i;
      break;
    }
    waveOutMessage(g_WoutHandles[i], kWaveMessageHello, kWoutHelloParam, 0);
  }
  return 1;
}

void Wout_Close() {
  // The handle that answered "not the card" stays open too: close it with the rest.
  const int count = g_WoutCount > 0 ? g_WoutCount : (g_WoutHandles[0] ? 1 : 0);
  for (int i = 0; i < count; ++i) {
    if (!g_WoutHandles[i]) continue;
    waveOutReset(g_WoutHandles[i]);
    if (g_WoutHeaders[i] && g_WoutHeaders[i]->lpData) {
      waveOutUnprepareHeader(g_WoutHandles[i], g_WoutHeaders[i], sizeof(WAVEHDR));
      g_WoutHeaders[i]->lpData = nullptr;
    }
    waveOutClose(g_WoutHandles[i]);
    g_WoutHandles[i] = nullptr;
    freeHeader(i);
  }
  g_WoutCount = 0;
}

void Wout_Play(int32_t slot) {
  if (slot < 0 || slot >= kEffectSlots || g_WoutCount <= 0) return;
  const uint8_t* e = g_WoutEffects[slot];
  // A missing or short file has no samples to play.
  if (!e || g_WoutEffectBytes[slot] < kEffectSamples) return;
  int handle = -1;
  if (readU16(e + kEffectBits) == 16) {
    // The 16-bit handle has no idle test: a playing effect gives way to the new one.
    handle = 0;
    if (!idle(0)) {
      waveOutReset(g_WoutHandles[0]);
      waveOutUnprepareHeader(g_WoutHandles[0], g_WoutHeaders[0], sizeof(WAVEHDR));
      g_WoutHeaders[0]->lpData = nullptr;
    }
  } else {
    for (int i = 1; i < g_WoutCount; ++i) {
      if (idle(i)) {
        handle = i;
        break;
      }
    }
    if (handle < 0) return;
  }
  WAVEHDR* h = g_WoutHeaders[handle];
  // The samples are what the data chunk says, but never more than the file gave.
  uint32_t length = readU32(e + kEffectLength);
  if (length > g_WoutEffectBytes[slot] - kEffectSamples) length = g_WoutEffectBytes[slot] - kEffectSamples;
  h->lpData = reinterpret_cast<plat::win::LPSTR>(const_cast<uint8_t*>(e + kEffectSamples));
  h->dwBufferLength = length;
  h->dwBytesRecorded = length;
  if (g_WoutEffectLoops[slot]) {
    h->dwFlags |= WHDR_BEGINLOOP | WHDR_ENDLOOP;
    h->dwLoops = kWoutLoops;
  } else {
    h->dwFlags &= ~(WHDR_BEGINLOOP | WHDR_ENDLOOP);
  }
  g_WoutOwner[handle] = slot;
  // The rate relative to the card's, in 16.16, truncated (a rate beyond 32 bits is held at the top).
  const double rate = static_cast<double>(readU32(e + kEffectRate)) / g_WoutBaseRate * 65536.0;
  const uint32_t relative = rate >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(rate);
  waveOutMessage(g_WoutHandles[handle], kWaveMessageSetRate, static_cast<DWORD_PTR>(relative), 0);
  if (waveOutPrepareHeader(g_WoutHandles[handle], h, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
    h->lpData = nullptr;
    return;
  }
  if (waveOutWrite(g_WoutHandles[handle], h, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
    waveOutUnprepareHeader(g_WoutHandles[handle], h, sizeof(WAVEHDR));
    h->lpData = nullptr;
  }
}

void Wout_Stop(int32_t slot) {
  for (int i = 0; i < g_WoutCount; ++i) {
    if (g_WoutOwner[i] == slot && g_WoutHeaders[i] && g_WoutHeaders[i]->lpData) waveOutReset(g_WoutHandles[i]);
  }
}

void Wout_StopAll() {
  for (int i = 0; i < g_WoutCount; ++i) waveOutReset(g_WoutHandles[i]);
}

void Wout_HeaderDone(plat::win::WPARAM, plat::win::LPARAM header) {
  auto* h = reinterpret_cast<WAVEHDR*>(header);
  for (int i = 0; i < kWoutHandles; ++i) {
    if (g_WoutHeaders[i] != h || !g_WoutHandles[i]) continue;
    // A header that was written again since it was returned is playing: the late
    // notice is not about it.
    if (!(h->dwFlags & WHDR_DONE) || (h->dwFlags & WHDR_INQUEUE)) return;
    waveOutUnprepareHeader(g_WoutHandles[i], h, sizeof(WAVEHDR));
    h->lpData = nullptr;
    return;
  }
}

// --- The game's sound services --------------------------------------------------------------
void Wave_Play(int32_t slot) { Wout_Play(slot); }
void Wave_Stop(int32_t slot) { Wout_Stop(slot); }
void Wave_StopAll() { Wout_StopAll(); }
int32_t Wave_LoadStageSet(int32_t set) { return Wout_LoadStageSet(set); }

}  // namespace lorv
