// The DirectSound effect driver: start-up and shutdown, the bank files, one static
// buffer per sound at its class frequency, play and stop, voice sets, the dbuf
// sounds, the command switch and the failure boxes.
//
// Bank rows are trusted only as far as their blocks reach: a row whose samples
// would run past the end of its block (the 821,000-byte bank block, the
// 885,000-byte dbuf block, a player's 80,000-byte voice buffer) keeps only the
// bytes inside it, and a row that starts beyond the end has none.
#include <cstdlib>
#include <cstring>

#include "arena/shell/state.h"
#include "arena/shell/settings.h"
#include "arena/shell/sound.h"
#include "platform/win/kernel.h"
#include "platform/win/user.h"

namespace arena {

using namespace plat::dsound;
using plat::mm::WAVEFORMATEX;
using plat::win::DWORD;
using plat::win::HANDLE;
using plat::win::HGLOBAL;
using plat::win::HRESULT;

// Turns bank files into DirectSound buffers and plays them through a table of slots. A load reads
// rows of sizes and formats, finds where each row's samples start, fills sound records and copies
// the samples into static buffers; playing goes from slot number to record to buffer. Se_Command
// drives start, load, stop and release, and command 0 must have created the sound object before
// another command acts. Size 0 marks a record as empty for playing, stopping and releasing, so an
// effect or voice that fails to load is given that size and later calls pass it by.
SoundRecord PrimarySoundRecord;
SoundRecord EffectRecords[kEffectCount];
SoundRecord DbufRecords[kDbufCount];
// Record k holds the k-th present row of the voice file. Slots 62, 64, 66 and so on point here,
// slots 63, 65, 67 and so on into VoiceRecordsP2.
SoundRecord VoiceRecordsP1[kVoiceRows];
SoundRecord VoiceRecordsP2[kVoiceRows];
// Borrowed pointers into the record arrays. Releasing a record does not clear its slot; the size
// of 0 it leaves makes Se_Play and Se_StopPlaying skip the slot.
SoundRecord* EffectSlotTable[kEffectCount];
SoundBankEntry SoundBankMap[kBankMapRows];
// These point into g_bankBlock, so Se_FreeBank clears them together with the block.
uint8_t* SoundBankRowSamples[kBankMapRows];

// When Se_Init clears this, Se_Command returns 0 at its first test, command 0 included, so
// creation is not tried again while it stays 0.
uint32_t g_DirectSoundAvailable = 1;
int32_t g_SoundVolumeWord = 0;
IDirectSound* g_DirectSound = nullptr;
IDirectSoundBuffer* g_PrimarySoundBuffer = nullptr;

// clang-format off
const uint8_t SoundClassTable[96] = {
    1, 1, 1, 0, 0, 2, 2, 2, 2, 2,   // 0-9
    4, 5, 2, 1, 2, 2, 0, 0, 2, 2,   // 10-19
    2, 2, 2, 2, 3, 3, 3, 2, 2, 1,   // 20-29
    2, 2, 1, 1, 1, 1, 1, 2, 2, 2,   // 30-39
    2, 2, 2, 1, 1, 1, 1, 1, 1, 6,   // 40-49
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6,   // 50-59
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6,   // 60-69
    6, 6, 6, 6, 6, 6, 6, 6, 2, 2,   // 70-79
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,   // 80-89
    2, 2, 2, 2, 0, 0,               // 90-95
};
// clang-format on
const uint32_t SoundClassFrequency[7] = {6000, 8000, 12000, 12000, 22000, 25000, 15000};
// Bounds the loop of Se_LoadVoiceBank, so no count may exceed kVoiceRows (7).
const int VoiceSetCount[8] = {6, 7, 5, 5, 4, 5, 5, 5};

namespace {

// Both constants index SoundClassTable: position 5 is class 2, so voices run at 12000 Hz; position
// 10 is class 4, so dbuf sounds run at 22000 Hz.
constexpr int kVoicePosition = 5;
constexpr int kDbufPosition = 10;
constexpr uint32_t kGenericFailure = 0x80004005;

// Kept beside the address because unlocking and freeing a global block take the handle, not the
// pointer.
HGLOBAL g_bankHandle = nullptr;
uint8_t* g_bankBlock = nullptr;
// Voice samples stay here after a load, since the records' sample pointers lead into this buffer.
// Loading another set for the same player overwrites it.
uint8_t g_voiceBufferP1[kVoiceBufferBytes];
uint8_t g_voiceBufferP2[kVoiceBufferBytes];

// The flag alone is not enough: it is still 1 before Se_Init and after Se_Shutdown, when there is
// no sound object.
bool ready() { return g_DirectSoundAvailable && g_DirectSound; }

void box(const char* text, const char* caption) { plat::win::MessageBoxA(g_MainWindow, text, caption, plat::win::MB_OK); }

void clearRecord(SoundRecord* r) { std::memset(r, 0, sizeof *r); }

// A global block, moveable and zero-filled, locked; null when it cannot be had.
uint8_t* allocBlock(uint32_t bytes, HGLOBAL* handle) {
  *handle = plat::win::GlobalAlloc(plat::win::GMEM_MOVEABLE | plat::win::GMEM_ZEROINIT, bytes);
  if (!*handle) return nullptr;
  auto* p = static_cast<uint8_t*>(plat::win::GlobalLock(*handle));
  // A block that cannot be locked is given back at once, so a null result comes with a null handle
  // and a later freeBlock has nothing to free.
  if (!p) {
    plat::win::GlobalFree(*handle);
    *handle = nullptr;
  }
  return p;
}

// Accepts a null handle, and clears both pointers so that a second call does nothing.
void freeBlock(HGLOBAL* handle, uint8_t** block) {
  if (*handle) {
    plat::win::GlobalUnlock(*handle);
    plat::win::GlobalFree(*handle);
  }
  *handle = nullptr;
  *block = nullptr;
}

HANDLE openBank(const char* name) {
  return plat::win::CreateFileA(name, plat::win::GENERIC_READ, plat::win::FILE_SHARE_READ, nullptr,
                                plat::win::OPEN_EXISTING, 0, nullptr);
}
// CreateFileA reports failure with INVALID_HANDLE_VALUE rather than null, so a plain null test
// would miss it.
bool opened(HANDLE h) { return h != plat::win::INVALID_HANDLE_VALUE && h != nullptr; }

// Reads up to `bytes` bytes; what the file does not hold stays as it was.
void readInto(HANDLE file, void* into, uint32_t bytes) {
  // The count is not passed on. Where the target was zeroed first, a short header shows up as rows
  // of size 0, which count as absent sounds.
  DWORD got = 0;
  plat::win::ReadFile(file, into, bytes, &got, nullptr);
}

// The samples of each present row in order: row i's start is the sum of the
// sizes of the present rows before it. Sizes are cut to the block's end.
void placeRows(SoundBankEntry* rows, int count, uint8_t* block, uint32_t blockBytes, uint8_t** samples) {
  // 64 bits wide so that adding many 32-bit sizes cannot wrap. Example with an 821000-byte block
  // and sizes 500000, 0, 400000, 100: row 0 starts at 0, row 1 gets null, row 2 starts at 500000
  // and is cut to 321000, and row 3 would start at 900000, so its size becomes 0.
  uint64_t offset = 0;
  for (int i = 0; i < count; ++i) {
    samples[i] = nullptr;
    if (rows[i].bytes == 0) continue;
    uint64_t size = rows[i].bytes;
    if (offset >= blockBytes) {
      rows[i].bytes = 0;
      continue;
    }
    if (offset + size > blockBytes) rows[i].bytes = static_cast<uint32_t>(blockBytes - offset);
    // Without a block the row keeps its size but has no samples; Se_CreateBuffer then makes a
    // silent buffer of that size.
    samples[i] = block ? block + offset : nullptr;
    // The uncut size is added, so once a row has been cut, the present rows after it all land
    // beyond the end and are emptied instead of starting at a wrong place.
    offset += size;
  }
}

// The caller owns the result and gives it back with std::free. The 16 bytes from formatTag to
// bitsPerSample have the layout of the start of WAVEFORMATEX; cbSize is 0 because a PCM format has
// no extra bytes.
WAVEFORMATEX* newFormat(const SoundBankEntry& row) {
  auto* f = static_cast<WAVEFORMATEX*>(std::malloc(sizeof(WAVEFORMATEX)));
  if (!f) return nullptr;
  std::memcpy(f, &row.formatTag, 16);
  f->cbSize = 0;
  return f;
}

// The k-th present row of a header fills record k, as far as the records go.
void fillRecords(SoundBankEntry* rows, int rowCount, uint8_t* const* samples, SoundRecord* records, int recordCount) {
  // Counts filled records, not rows: if rows 0, 2 and 3 are present, they fill records 0, 1 and 2.
  // Rows emptied by placeRows count as absent. Old format pointers are overwritten, so the records
  // must have been released first.
  int k = 0;
  for (int i = 0; i < rowCount && k < recordCount; ++i) {
    if (rows[i].bytes == 0) continue;
    SoundRecord* r = &records[k++];
    WAVEFORMATEX* f = newFormat(rows[i]);
    if (!f) return;
    r->size = rows[i].bytes;
    r->format = f;
    r->samples = samples[i];
    r->playState[0] = r->playState[1] = 0;
  }
}

// A header of `rowCount` rows, then up to `blockBytes` of samples.
void readHeaderAndSamples(const char* name, SoundBankEntry* rows, int rowCount, uint8_t* block, uint32_t blockBytes) {
  // Zeroed before the file is opened, so that a missing file leaves a header with no sounds in it.
  std::memset(rows, 0, sizeof(SoundBankEntry) * rowCount);
  HANDLE f = openBank(name);
  if (!opened(f)) return;
  readInto(f, rows, sizeof(SoundBankEntry) * rowCount);
  // Continues where the header read stopped: byte 140 for the 7 rows of a voice file, byte 300 for
  // the 15 rows of the dbuf file. The row starts worked out by placeRows count from there.
  if (block) readInto(f, block, blockBytes);
  plat::win::CloseHandle(f);
}

}  // namespace

// --- Start-up -------------------------------------------------------------------------------

int Se_Init() {
  if (DirectSoundCreate(nullptr, &g_DirectSound, nullptr) != DS_OK) {
    g_DirectSound = nullptr;
    plat::win::MessageBoxA(g_MainWindow, "Direct Sound Creation Failed", "Critical Error", plat::win::MB_OK);
    g_DirectSoundAvailable = 0;
    return 0;
  }
  // The level is tied to a window, so g_MainWindow has to exist before the driver is started.
  if (g_DirectSound->SetCooperativeLevel(g_MainWindow, DSSCL_NORMAL) != DS_OK) return 0;
  return Se_CreatePrimary();
}

int Se_CreatePrimary() {
  PrimarySoundRecord.next = nullptr;
  // A primary buffer is described without size or format; DirectSound requires both to be left
  // zero here.
  DSBUFFERDESC d{};
  d.dwSize = sizeof d;
  d.dwFlags = DSBCAPS_PRIMARYBUFFER;
  if (g_DirectSound->CreateSoundBuffer(&d, &g_PrimarySoundBuffer, nullptr) != DS_OK) {
    g_PrimarySoundBuffer = nullptr;
    box("Cannot create primary buffer", "Direct Sound Error");
    return 0;
  }
  // The record shares the pointer and holds no reference of its own. Se_Shutdown releases the
  // buffer once, through g_PrimarySoundBuffer.
  PrimarySoundRecord.buffer = g_PrimarySoundBuffer;
  return 1;
}

// --- Banks ------------------------------------------------------------------------------------

void Se_LoadBank() {
  // Overwrites the old handle, so an earlier block has to be freed first; Se_Command calls
  // Se_FreeBank just before this.
  g_bankBlock = allocBlock(kBankBlockBytes, &g_bankHandle);
  std::memset(SoundBankMap, 0, sizeof SoundBankMap);
  HANDLE map = openBank("snd_map.bin");
  if (opened(map)) {
    readInto(map, SoundBankMap, sizeof SoundBankMap);
    plat::win::CloseHandle(map);
  }
  // This only works out addresses, so it can run before the samples are read. It covers rows 0 to
  // 77; row 78 gets a null start on its own below.
  placeRows(SoundBankMap, kEffectCount, g_bankBlock, kBankBlockBytes, SoundBankRowSamples);
  SoundBankRowSamples[kEffectCount] = nullptr;
  HANDLE data = openBank("snd_kv.bin");
  if (opened(data)) {
    if (g_bankBlock) readInto(data, g_bankBlock, kBankBlockBytes);
    plat::win::CloseHandle(data);
  }
}

// Effect records hold pointers into the block, so Se_Command releases them before it calls this.
void Se_FreeBank() {
  freeBlock(&g_bankHandle, &g_bankBlock);
  for (uint8_t*& p : SoundBankRowSamples) p = nullptr;
}

const char* Se_EffectName(int n) {
  // One static string per effect, so a returned name stays valid and is not overwritten by the
  // name of another effect.
  static char names[kEffectCount][5];
  // The number is the effect number shifted by a different amount in each range, then written with
  // three digits: effect 0 gives s001, 27 gives s029, 49 gives v051, 54 gives v058 and 76 gives
  // s051. Effects 10 and 11 both give s011.
  int number = 0;
  char kind = 's';
  if (n >= 0 && n <= 10) {
    number = n + 1;
  } else if (n == 11) {
    number = 11;
  } else if (n >= 12 && n <= 26) {
    number = n;
  } else if (n >= 27 && n <= 48) {
    number = n + 2;
  } else if (n >= 49 && n <= 53) {
    kind = 'v';
    number = n + 2;
  } else if (n >= 54 && n <= 60) {
    static const int kVoiceNumbers[] = {58, 59, 61, 62, 64, 65, 87};
    kind = 'v';
    number = kVoiceNumbers[n - 54];
  } else if (n >= 61 && n <= 71) {
    kind = 'v';
    number = n + 5;
  } else if (n == 76 || n == 77) {
    number = n - 25;
  } else {
    return nullptr;  // 72-75 and anything else have no name
  }
  names[n][0] = kind;
  names[n][1] = static_cast<char>('0' + number / 100);
  names[n][2] = static_cast<char>('0' + number / 10 % 10);
  names[n][3] = static_cast<char>('0' + number % 10);
  names[n][4] = 0;
  return names[n];
}

void Se_CreateEffect(SoundRecord* record, int n) {
  // The old pointers are dropped, not released, so the record must be empty on entry; Se_Command
  // releases the whole range first.
  record->samples = nullptr;
  record->format = nullptr;
  record->buffer = nullptr;
  // Effect 11 is effect 10's sound at another frequency.
  const int row = n == 11 ? 10 : n;
  record->size = SoundBankMap[row].bytes;
  record->format = newFormat(SoundBankMap[row]);
  record->samples = SoundBankRowSamples[row];
  record->playState[0] = record->playState[1] = 0;
  if (const char* name = Se_EffectName(n)) std::memcpy(record->name, name, 5);
  bool failed = false;
  if (!record->format) {
    box("Bad wave file or file too big to fit in memory", "Cannot load wave");
    failed = true;
  } else if (Se_CreateBuffer(record, n) != DS_OK) {
    box("Cannot create new buffer", "Direct Sound Error");
    failed = true;
  }
  if (failed) {
    // Left empty: playing or stopping it does nothing.
    Se_ReleaseBuffer(record);
    // Size 0 and null pointers go together: Se_ReleaseRange skips records of size 0, so a format
    // left here would not be freed later.
    std::free(record->format);
    record->format = nullptr;
    record->size = 0;
  }
}

void Se_LoadDbufSounds() {
  HGLOBAL handle = nullptr;
  // This block lives only for the length of the call, because each buffer receives a copy of its
  // samples.
  uint8_t* block = allocBlock(kDbufBlockBytes, &handle);
  SoundBankEntry rows[kDbufCount];
  uint8_t* samples[kDbufCount];
  readHeaderAndSamples("snd_dbuf.bin", rows, kDbufCount, block, kDbufBlockBytes);
  placeRows(rows, kDbufCount, block, kDbufBlockBytes, samples);
  fillRecords(rows, kDbufCount, samples, DbufRecords, kDbufCount);
  for (int i = 0; i < kDbufCount; ++i) {
    // Records from the failed one on may keep a size and format but have a null buffer, which
    // Se_Play tests separately. Se_ReleaseRange still frees their formats.
    if (Se_CreateBuffer(&DbufRecords[i], kDbufPosition) != DS_OK) break;  // the rest get no buffer
  }
  // The static buffers hold their own copies.
  for (SoundRecord& r : DbufRecords) r.samples = nullptr;
  freeBlock(&handle, &block);
}

// --- Buffers --------------------------------------------------------------------------------

void Se_LockResultText(char* out, HRESULT result) {
  struct Name {
    uint32_t code;
    const char* text;
  };
  static const Name kNames[] = {
      {0x80004005, "hr= DSERR_GENERIC"},       {0x80004001, "hr= DSERR_UNSUPPORTED"},
      {0x8007000E, "hr= DSERR_OUTOFMEMORY"},   {0x80040110, "hr= DSERR_NOAGGREGATION"},
      {0x80070057, "hr= DSERR_INVALIDPARAM"},  {0x8878000A, "hr= DSERR_ALLOCATED"},
      {0x8878001E, "hr= DSERR_CONTROLUNAVAIL"}, {0x88780032, "hr= DSERR_INVALIDCALL"},
      {0x88780046, "hr= DSERR_PRIOLEVELNEEDED"}, {0x88780064, "hr= DSERR_BADFORMAT"},
      {0x88780078, "hr= DSERR_NODRIVER"},      {0x88780082, "hr= DSERR_ALREADYINITIALIZED"},
  };
  for (const Name& n : kNames) {
    if (static_cast<uint32_t>(result) == n.code) {
      plat::win::wsprintfA(out, "%s", n.text);
      return;
    }
  }
  plat::win::wsprintfA(out, "hr= Unknown Error(0x%x)", static_cast<unsigned>(result));
}

// On success the record owns the new buffer; on failure its buffer is null and the caller must
// clean up the format and size.
HRESULT Se_CreateBuffer(SoundRecord* record, int position) {
  if (!g_DirectSound) return static_cast<HRESULT>(kGenericFailure);
  DSBUFFERDESC d{};
  d.dwSize = sizeof d;
  d.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
  d.dwBufferBytes = record->size;
  d.lpwfxFormat = record->format;
  IDirectSoundBuffer* buffer = nullptr;
  HRESULT hr = g_DirectSound->CreateSoundBuffer(&d, &buffer, nullptr);
  if (hr != DS_OK) {
    record->buffer = nullptr;
    return hr;
  }
  void* area = nullptr;
  DWORD areaBytes = 0;
  void* area2 = nullptr;
  DWORD areaBytes2 = 0;
  char text[64];
  hr = buffer->Lock(0, record->size, &area, &areaBytes, &area2, &areaBytes2, 0);
  // A lost buffer has no memory to lock until Restore has given it back, so the lock is tried once
  // more after that.
  if (hr == DSERR_BUFFERLOST) {
    buffer->Restore();
    hr = buffer->Lock(0, record->size, &area, &areaBytes, &area2, &areaBytes2, 0);
    if (hr == DSERR_BUFFERLOST) {
      plat::win::wsprintfA(text, "Lock Failed cbSize=%d", static_cast<int>(record->size));
      box(text, "Direct Sound Error");
    } else {
      plat::win::wsprintfA(text, "hr=%x pbData=%x", static_cast<unsigned>(hr),
                           static_cast<unsigned>(reinterpret_cast<uintptr_t>(area)));
      box(text, "Direct Sound");
    }
  } else if (hr != DS_OK) {
    Se_LockResultText(text, hr);
    box(text, "Direct Sound");
  }
  bool locked = hr == DS_OK;
  if (locked) {
    if (record->samples) {
      // The lock starts at offset 0 and spans the whole buffer, so it does not wrap: the first
      // area holds everything and the second stays unused.
      std::memcpy(area, record->samples, areaBytes);
    } else {
      std::memset(area, 0, areaBytes);  // no samples were read: silence
    }
    hr = buffer->Unlock(area, areaBytes, area2, areaBytes2);
    locked = false;
  }
  DSBCAPS caps{};
  // GetCaps requires the structure's size to be filled in beforehand.
  caps.dwSize = sizeof caps;
  // Each step runs only if the one before gave DS_OK, so hr keeps the first failure. Volume 0
  // means no attenuation, and pan 0 is the centre.
  if (hr == DS_OK) hr = buffer->SetVolume(0);
  if (hr == DS_OK) hr = buffer->SetPan(0);
  if (hr == DS_OK) hr = buffer->GetCaps(&caps);
  if (hr == DS_OK) {
    // The class frequency replaces the rate in the bank's format. Effects 10 and 11 share one row
    // of samples, but position 10 is class 4 (22000 Hz) and position 11 is class 5 (25000 Hz).
    // Positions outside the table use entry 0.
    int p = position >= 0 && position < 96 ? position : 0;
    hr = buffer->SetFrequency(SoundClassFrequency[SoundClassTable[p]]);
  }
  if (hr != DS_OK) {
    if (locked) buffer->Unlock(area, areaBytes, area2, areaBytes2);
    buffer->Release();
    record->buffer = nullptr;
    return hr;
  }
  record->hardware = (caps.dwFlags & DSBCAPS_LOCHARDWARE) ? 1 : 0;
  record->buffer = buffer;
  return DS_OK;
}

// Needs a record with a buffer; callers test this. Play on a sounding buffer would merely let it
// run on, so it is stopped and rewound first. The last 0 means no looping.
void Se_Restart(SoundRecord* record) {
  IDirectSoundBuffer* b = record->buffer;
  b->Stop();
  b->SetCurrentPosition(0);
  b->Play(0, 0, 0);
  record->playState[0] = 0;
}

void Se_StopRewind(SoundRecord* record) {
  record->buffer->Stop();
  record->buffer->SetCurrentPosition(0);
}

void Se_StopPlaying() {
  for (SoundRecord* r : EffectSlotTable) {
    if (!r || r->size == 0 || !r->buffer) continue;
    DWORD play = 0, write = 0;
    r->buffer->GetCurrentPosition(&play, &write);
    // A play cursor at 0 is taken as not sounding, and such a buffer is left alone.
    if (play != 0) Se_StopRewind(r);
  }
}

void Se_ReleaseBuffer(SoundRecord* record) {
  if (record->buffer) record->buffer->Release();
  record->buffer = nullptr;
}

void Se_ReleaseRange(SoundRecord* records, int count) {
  for (int i = 0; i < count; ++i) {
    SoundRecord* r = &records[i];
    // Size is the sole test for an empty record, which also makes a second release of the same
    // range do nothing.
    if (r->size == 0) continue;
    Se_ReleaseBuffer(r);
    std::free(r->format);
    r->format = nullptr;
    r->samples = nullptr;
    r->size = 0;
    r->next = nullptr;
  }
}

// --- Playing ---------------------------------------------------------------------------------

void Se_Play(int n) {
  // The range test has to come before the table is indexed; Sreq_PlayerVoice computes its number
  // without an upper limit.
  if (!ready() || g_GameSound != 1 || n < 0 || n >= kEffectCount) return;
  SoundRecord* r = EffectSlotTable[n];
  if (!r || r->size == 0 || !r->buffer) return;
  Se_Restart(r);
}

void Se_MapRoundSlot(int n) {
  if (!ready() || g_GameSound != 1) return;
  // Allows n from 0 to 16. With n = 0 the slot gets its own record back; 11 to 14 choose records
  // 72 to 75, which the bank load leaves empty, so the round call is then silent.
  if (n < 0 || 61 + n >= kEffectCount) return;
  EffectSlotTable[61] = &EffectRecords[61 + n];
}

void Se_PlayDbufSound(int n) {
  if (n < 0 || n >= kDbufCount) return;
  // Slot 62 is also the first player's voice 0. The dbuf record stays there until a bank or voice
  // load maps the slot again.
  EffectSlotTable[62] = &DbufRecords[n];
  Se_Play(62);
}

// --- Voices ------------------------------------------------------------------------------------

const char* Se_VoiceName(int set) {
  static const char* const kNames[8] = {"v_rnk.bin", "v_sro.bin", "v_hol.bin", "v_tav.bin",
                                        "v_dnr.bin", "v_lnn.bin", "v_osk.bin", "v_vun.bin"};
  // The mask keeps the index inside the eight names: set 9 reads the name of set 1.
  return kNames[set & 7];
}

void Se_LoadVoiceSet(int set, int firstSlot) {
  if (!ready()) return;
  Se_LoadVoiceBank(set, firstSlot);
}

void Se_LoadVoiceBank(int set, int firstSlot) {
  set &= 7;
  const bool first = firstSlot == 62;
  SoundRecord* records = first ? VoiceRecordsP1 : VoiceRecordsP2;
  uint8_t* buffer = first ? g_voiceBufferP1 : g_voiceBufferP2;
  // Must come before the new rows are read in: fillRecords overwrites the format pointers, and the
  // sample buffer is about to be reused.
  Se_ReleaseRange(records, kVoiceRows);
  SoundBankEntry rows[kVoiceRows];
  uint8_t* samples[kVoiceRows];
  readHeaderAndSamples(Se_VoiceName(set), rows, kVoiceRows, buffer, kVoiceBufferBytes);
  placeRows(rows, kVoiceRows, buffer, kVoiceBufferBytes, samples);
  fillRecords(rows, kVoiceRows, samples, records, kVoiceRows);
  for (int i = 0; i < VoiceSetCount[set]; ++i) {
    SoundRecord* r = &records[i];
    // A voice that fails is emptied but still mapped below, so its slot is silent instead of
    // playing an earlier sound. The loop goes on with the next voice.
    if (Se_CreateBuffer(r, kVoicePosition) != DS_OK) {
      box("Cannot create new buffer", "Direct Sound Error");
      Se_ReleaseBuffer(r);
      std::free(r->format);
      r->format = nullptr;
      r->size = 0;
    }
    // The players' slots alternate, hence the step of 2: set 1 with its 7 voices takes slots 62 to
    // 74 for the first player and 63 to 75 for the second.
    int slot = firstSlot + 2 * i;
    if (slot >= 0 && slot < kEffectCount) EffectSlotTable[slot] = r;
  }
}

// --- Shutdown -----------------------------------------------------------------------------------

void Se_Shutdown() {
  // Comes first because it finds the sounding buffers through the slots and records that are
  // emptied next.
  Se_StopPlaying();
  Se_ReleaseRange(EffectRecords, kEffectCount);
  Se_ReleaseRange(VoiceRecordsP1, kVoiceRows);
  Se_ReleaseRange(VoiceRecordsP2, kVoiceRows);
  Se_ReleaseRange(DbufRecords, kDbufCount);
  for (SoundRecord*& s : EffectSlotTable) s = nullptr;
  if (g_PrimarySoundBuffer) {
    g_PrimarySoundBuffer->Stop();
    g_PrimarySoundBuffer->Release();
    g_PrimarySoundBuffer = nullptr;
  }
  // The sound object goes last, after the buffers that were created from it.
  if (g_DirectSound) g_DirectSound->Release();
  g_DirectSound = nullptr;
  std::free(PrimarySoundRecord.format);
  // Only forgets the buffer pointer: the same buffer was released above, and a second Release
  // would be one too many.
  clearRecord(&PrimarySoundRecord);
}

// --- Commands ----------------------------------------------------------------------------------

int Se_Command(int command) {
  if (!g_DirectSoundAvailable) return 0;
  if (command != kSeInit && !g_DirectSound) return 0;  // not started, or shut down
  switch (command) {
    case kSeInit: return Se_Init();
    case kSeLoadBank:
      // Records are released before the bank block they point into is freed, and both before the
      // load overwrites the pointers. This lets the command be repeated.
      Se_ReleaseRange(EffectRecords, kEffectCount);
      Se_ReleaseRange(DbufRecords, kDbufCount);
      Se_FreeBank();
      Se_LoadBank();
      for (int n = 0; n < kEffectCount; ++n) {
        // Effects 72 to 75 have no name, so they get no buffer and their slots keep what they
        // held.
        if (!Se_EffectName(n)) continue;
        Se_CreateEffect(&EffectRecords[n], n);
        EffectSlotTable[n] = &EffectRecords[n];
      }
      Se_LoadDbufSounds();
      return 1;
    case kSeRestartAll:
      // The chain of records from effect record 0 (no record links to another).
      for (SoundRecord* r = &EffectRecords[0]; r; r = r->next) {
        if (r->size && r->buffer) Se_Restart(r);
      }
      return 1;
    case kSeStopRewindAll:
      for (SoundRecord* r = &EffectRecords[0]; r; r = r->next) {
        if (r->size && r->buffer) Se_StopRewind(r);
      }
      return 1;
    case kSeReleaseAll:
      Se_ReleaseRange(&PrimarySoundRecord, 1);
      Se_ReleaseRange(EffectRecords, kEffectCount);
      Se_ReleaseRange(DbufRecords, kDbufCount);
      return 1;
    case kSeLoadVoiceSet: Se_LoadVoiceSet(1, 62); return 1;
    case kSeStopPlaying: Se_StopPlaying(); return 1;
    case kSeSaveVolume: {
      plat::win::LONG volume = 0;
      if (g_PrimarySoundBuffer && g_PrimarySoundBuffer->GetVolume(&volume) == DS_OK) g_SoundVolumeWord = volume;
      DWORD frequency = 0;
      if (EffectRecords[0].buffer && EffectRecords[0].buffer->GetFrequency(&frequency) == DS_OK) {
        g_SoundVolumeWord = static_cast<int32_t>(frequency);
      }
      return 1;
    }
    case kSeRestoreVolume:
      if (g_PrimarySoundBuffer) g_PrimarySoundBuffer->SetVolume(g_SoundVolumeWord);
      return 1;
    case kSeShutdown:
      // Releases the records while the bank block still exists. The sound object is then null, so
      // command 0 is the only one that acts afterwards.
      Se_Shutdown();
      Se_FreeBank();
      return 1;
    default: return 0;
  }
}

void Se_ResetForTests() {
  for (SoundRecord* set : {EffectRecords, DbufRecords, VoiceRecordsP1, VoiceRecordsP2}) {
    // The arrays have different lengths, so the count is chosen by comparing the array's address.
    int n = set == EffectRecords ? kEffectCount : set == DbufRecords ? kDbufCount : kVoiceRows;
    for (int i = 0; i < n; ++i) {
      // Formats are freed whatever the size says, since clearing the record would lose the
      // pointer.
      std::free(set[i].format);
      clearRecord(&set[i]);
    }
  }
  std::free(PrimarySoundRecord.format);
  clearRecord(&PrimarySoundRecord);
  for (SoundRecord*& s : EffectSlotTable) s = nullptr;
  std::memset(SoundBankMap, 0, sizeof SoundBankMap);
  Se_FreeBank();
  g_DirectSoundAvailable = 1;
  g_SoundVolumeWord = 0;
  g_DirectSound = nullptr;
  g_PrimarySoundBuffer = nullptr;
}

}  // namespace arena
