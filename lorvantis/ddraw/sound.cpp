/*
 * Plays effects by slot number through DirectSound, each slot holding its samples in a buffer of
 * its own. Wave_Init has to succeed first, since loading, playing and stopping all return early
 * while g_WaveAvailable is 0. Loading walks a list entry by entry: the file goes into one shared
 * staging array, its header is checked, and the samples are copied into a new buffer that then
 * replaces the slot's old one. The staging array is overwritten by the next load, so nothing may
 * keep a pointer into it.
 */
#include "lorvantis/ddraw/sound.h"

#include <cstdio>
#include <cstring>

#include "platform/mm/mmio.h"

namespace lorv {

using namespace plat::dsound;

int32_t g_WaveAvailable = 0;
IDirectSound* g_DirectSound = nullptr;
IDirectSoundBuffer* g_PrimarySoundBuffer = nullptr;
WaveSlot g_WaveSlots[kWaveSlots] = {};

namespace {

// The bytes of one file from byte 20 on (one load at a time).
uint8_t g_WaveFile[kWaveReadBytes];

constexpr uint32_t kFormatBytes = 16;
constexpr uint32_t kSamplesAt = kFormatBytes + 8;  // after the data chunk header

// Little-endian, as RIFF files store numbers: bytes 10 27 00 00 (hex) give 10000. The top byte is
// widened to unsigned first so that its shift cannot run into the sign bit of an int.
uint32_t readU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

bool validSlot(int32_t slot) { return slot >= 0 && slot < kWaveSlots; }

// Clears the loop flags as well as the buffers, leaving null pointers, so a second call releases
// nothing twice.
void releaseSlots() {
  for (WaveSlot& s : g_WaveSlots) {
    if (s.buffer) s.buffer->Release();
    s = WaveSlot{nullptr, 0};
  }
}

// Reads ".\<name>" from byte 20; the byte count, or -1 when the file cannot be opened
// or read.
long readWaveFile(const char* name) {
  char path[260];
  int n = std::snprintf(path, sizeof path, ".\\%s", name);
  // A name too long for the path is refused rather than opened truncated.
  if (n < 0 || static_cast<size_t>(n) >= sizeof path) return -1;
  plat::mm::HMMIO file = plat::mm::mmioOpen(path, nullptr, plat::mm::MMIO_READ);
  if (!file) return -1;
  long count = -1;
  // mmioSeek returns the new position, or -1 on failure, so anything but 20 leaves count at -1.
  if (plat::mm::mmioSeek(file, static_cast<plat::win::LONG>(kWaveSkipBytes), SEEK_SET) ==
      static_cast<plat::win::LONG>(kWaveSkipBytes)) {
    count = plat::mm::mmioRead(file, reinterpret_cast<char*>(g_WaveFile), static_cast<plat::win::LONG>(kWaveReadBytes));
  }
  plat::mm::mmioClose(file, 0);
  return count;
}

// Copies the samples into a new buffer's two lock regions; one retry after restoring
// a lost buffer.
bool fillBuffer(IDirectSoundBuffer* buffer, const uint8_t* samples, DWORD bytes) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    // Lock may hand back the range in two pieces when it wraps round the buffer's end; the second
    // piece then continues the samples where the first stopped.
    HRESULT r = buffer->Lock(0, bytes, &part1, &bytes1, &part2, &bytes2, 0);
    if (r == DSERR_BUFFERLOST) {
      buffer->Restore();
      continue;
    }
    if (r != DS_OK) return false;
    // The two lengths together are held to the requested size, so the copies never read past the
    // samples.
    if (bytes1 > bytes) bytes1 = bytes;
    if (bytes2 > bytes - bytes1) bytes2 = bytes - bytes1;
    std::memcpy(part1, samples, bytes1);
    if (part2 && bytes2) std::memcpy(part2, samples + bytes1, bytes2);
    buffer->Unlock(part1, bytes1, part2, bytes2);
    return true;
  }
  return false;
}

// One entry: false when the list must stop.
bool loadEntry(const WaveListEntry& entry) {
  // The low byte is the slot number; Wave_LoadList has already checked that it is below
  // kWaveSlots, so it indexes the array directly here.
  const int slot = static_cast<int>(entry.word & 0xFF);
  g_WaveSlots[slot].loop = (entry.word & kWaveLoop) ? 1 : 0;
  const long count = readWaveFile(entry.fileName);
  if (count < 0) return false;
  // The canonical header: the format, then the data chunk. The samples are what the
  // data chunk says, but never more than was read.
  if (count < static_cast<long>(kSamplesAt) || std::memcmp(g_WaveFile + kFormatBytes, "data", 4) != 0) return false;
  uint32_t bytes = readU32(g_WaveFile + kFormatBytes + 4);
  const uint32_t available = static_cast<uint32_t>(count) - kSamplesAt;
  // A file of 5,044 bytes gives a count of 5,024 and 5,000 available; a data chunk claiming 6,000
  // is cut to 5,000.
  if (bytes > available) bytes = available;
  WAVEFORMATEX format;
  std::memcpy(&format, g_WaveFile, kFormatBytes);
  // The 16 bytes copied from the file end just before cbSize, which would otherwise stay
  // uninitialised.
  format.cbSize = 0;
  DSBUFFERDESC desc{sizeof(DSBUFFERDESC), kWaveBufferFlags, bytes, 0, &format};
  IDirectSoundBuffer* buffer = nullptr;
  if (g_DirectSound->CreateSoundBuffer(&desc, &buffer, nullptr) != DS_OK || !buffer) return false;
  // The slot still holds its old buffer at this point, so a failure only has to release the new
  // one.
  if (!fillBuffer(buffer, g_WaveFile + kSamplesAt, bytes)) {
    buffer->Release();
    return false;
  }
  // A reloaded slot lets go of its old buffer.
  if (g_WaveSlots[slot].buffer) g_WaveSlots[slot].buffer->Release();
  g_WaveSlots[slot].buffer = buffer;
  return true;
}

}  // namespace

int32_t Wave_Init(plat::win::HWND window) {
  if (g_DirectSound) Wave_Shutdown();
  releaseSlots();
  g_WaveAvailable = 0;
  if (DirectSoundCreate(nullptr, &g_DirectSound, nullptr) != DS_OK || !g_DirectSound) {
    g_DirectSound = nullptr;
    return 0;
  }
  // DirectSound requires a primary buffer to be described with size 0 and no format.
  DSBUFFERDESC primary{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  if (g_DirectSound->SetCooperativeLevel(window, DSSCL_NORMAL) != DS_OK ||
      g_DirectSound->CreateSoundBuffer(&primary, &g_PrimarySoundBuffer, nullptr) != DS_OK) {
    g_PrimarySoundBuffer = nullptr;
    g_DirectSound->Release();
    g_DirectSound = nullptr;
    return 0;
  }
  g_WaveAvailable = 1;
  return 1;
}

void Wave_Shutdown() {
  if (!g_WaveAvailable && !g_DirectSound) return;
  // Buffers go before the DirectSound object that created them.
  releaseSlots();
  if (g_PrimarySoundBuffer) g_PrimarySoundBuffer->Release();
  g_PrimarySoundBuffer = nullptr;
  if (g_DirectSound) g_DirectSound->Release();
  g_DirectSound = nullptr;
  g_WaveAvailable = 0;
}

int32_t Wave_LoadList(const WaveListEntry* list) {
  if (!g_WaveAvailable || !list) return 0;
  // A list has no length: it ends at the first entry whose low byte is 80 or more, so every list
  // needs such an entry.
  for (const WaveListEntry* e = list; (e->word & 0xFF) < static_cast<uint32_t>(kWaveSlots); ++e) {
    if (!loadEntry(*e)) return 0;
  }
  return 1;
}

int32_t Wave_LoadStageSet(int32_t set) {
  if (!g_WaveAvailable) return 0;
  if (!Wave_LoadList(kWaveListCommon)) return 0;
  if (set >= 1 && set <= 4) return Wave_LoadList(kWaveListStages[set - 1]);
  return 1;
}

void Wave_Play(int32_t slot) {
  if (!g_WaveAvailable || !validSlot(slot)) return;
  IDirectSoundBuffer* b = g_WaveSlots[slot].buffer;
  if (!b) return;
  b->Stop();
  // Stop leaves the play position where it was, so without the rewind a repeated effect would
  // resume midway.
  b->SetCurrentPosition(0);
  b->Play(0, 0, g_WaveSlots[slot].loop ? DSBPLAY_LOOPING : 0);
}

void Wave_Stop(int32_t slot) {
  if (!g_WaveAvailable || !validSlot(slot)) return;
  if (IDirectSoundBuffer* b = g_WaveSlots[slot].buffer) b->Stop();
}

void Wave_StopAll() {
  for (int32_t slot = 0; slot < kWaveSlots; ++slot) Wave_Stop(slot);
}

}  // namespace lorv
