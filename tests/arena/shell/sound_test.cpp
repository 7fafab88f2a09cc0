// The effect driver and the request layer: DirectSound start-up and its failure
// boxes, the banks into static buffers at their class frequencies, play and stop,
// voice sets and the dbuf sounds, the commands; the per-frame queue, the players'
// voices, the wave volume and the sound start and end.
#include <cstring>

#include "arena/machine/cpu.h"
#include "arena/shell/glue.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/cdaudio.h"
#include "arena/data/fdata.h"
#include "arena/shell/settings.h"
#include "platform/dsound/testing.h"
#include "platform/win/runtime.h"
#include "tests/arena/shell/sound_fixture.h"

namespace arenasound {
namespace {

using namespace arena;
using content::arena::SoundSample;
using content::arena::toneSound;

class SoundTest : public SoundFixture {
 protected:
  // DirectSound, then the banks (command 1).
  void startWithBanks() {
    ASSERT_EQ(Se_Command(0), 1);
    ASSERT_EQ(Se_Command(1), 1);
  }
};

// --- Driver ---------------------------------------------------------------------------

TEST_F(SoundTest, StartUpAndItsFailures) {
  EXPECT_EQ(Se_Command(0), 1);
  EXPECT_NE(g_DirectSound, nullptr);
  EXPECT_NE(g_PrimarySoundBuffer, nullptr);
  EXPECT_TRUE(boxes().empty());
  plat::dsound::testing::reset();
  resetGame();

  // No DirectSound: one box, then every command, play and voice set does nothing.
  plat::injectFailure("DirectSoundCreate", 1);
  EXPECT_EQ(Se_Command(0), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("caption=\"Critical Error\" text=\"Direct Sound Creation Failed\""), std::string::npos);
  writeStandardBanks();
  for (int c : {0, 1, 9, 255}) EXPECT_EQ(Se_Command(c), 0) << c;
  Se_LoadVoiceSet(2, 62);
  EXPECT_EQ(EffectSlotTable[62], nullptr);
  EXPECT_EQ(plat::dsound::testing::liveBuffers(), 0);
  EXPECT_EQ(boxes().size(), 1u);
  resetGame();

  // The primary buffer fails: its box, result 0.
  log_.clear();
  plat::injectFailure("CreateSoundBuffer", 1);
  EXPECT_EQ(Se_Command(0), 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_NE(boxes()[0].find("caption=\"Direct Sound Error\" text=\"Cannot create primary buffer\""), std::string::npos);
  plat::dsound::testing::reset();
  resetGame();

  // The cooperative level fails: result 0 without a box, and DirectSound stays.
  log_.clear();
  plat::injectFailure("IDirectSound::SetCooperativeLevel", 1);
  EXPECT_EQ(Se_Command(0), 0);
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(Se_Command(1), 1);
  EXPECT_NE(EffectRecords[0].buffer, nullptr);
}

TEST_F(SoundTest, TheBanksBecomeStaticBuffersAtTheirClassFrequencies) {
  writeStandardBanks();
  startWithBanks();
  EXPECT_TRUE(boxes().empty());
  for (int n = 0; n < kEffectCount; ++n) {
    SCOPED_TRACE(n);
    bool named = n < 72 || n > 75;
    EXPECT_EQ(EffectSlotTable[n], named ? &EffectRecords[n] : nullptr);
    if (!named) continue;
    ASSERT_NE(EffectRecords[n].buffer, nullptr);
    EXPECT_EQ(frequency(EffectRecords[n].buffer), SoundClassFrequency[SoundClassTable[n]]);
    EXPECT_EQ(EffectRecords[n].format->cbSize, 0);
  }
  // Whatever the rows say (11025 Hz), effect 0 plays at 8000 Hz; effect 11 is
  // effect 10's sound at 25000 Hz instead of 22000.
  EXPECT_EQ(frequency(EffectRecords[0].buffer), 8000u);
  EXPECT_EQ(EffectRecords[0].format->nSamplesPerSec, 11025u);
  EXPECT_EQ(frequency(EffectRecords[10].buffer), 22000u);
  EXPECT_EQ(frequency(EffectRecords[11].buffer), 25000u);
  EXPECT_EQ(EffectRecords[11].size, EffectRecords[10].size);
  EXPECT_STREQ(EffectRecords[11].name, "s011");
  EXPECT_STREQ(EffectRecords[27].name, "s029");
  EXPECT_STREQ(EffectRecords[60].name, "v087");
  EXPECT_STREQ(EffectRecords[77].name, "s052");
  // The 15 dbuf sounds at 22000 Hz; their block is gone, the buffers hold copies.
  for (const SoundRecord& r : DbufRecords) {
    ASSERT_NE(r.buffer, nullptr);
    EXPECT_EQ(frequency(r.buffer), 22000u);
  }
  EXPECT_EQ(plat::dsound::testing::liveBuffers(), 1 + 74 + 15);
}

TEST_F(SoundTest, MissingOrShortBanks) {
  // No snd_map.bin: every named effect reports its buffer; no dbuf file: no dbuf
  // sound, no box.
  startWithBanks();
  EXPECT_EQ(boxesWith("text=\"Cannot create new buffer\""), 74);
  EXPECT_EQ(boxes().size(), 74u);
  EXPECT_EQ(EffectRecords[0].buffer, nullptr);
  EXPECT_EQ(EffectRecords[0].size, 0u);
  EXPECT_EQ(DbufRecords[0].buffer, nullptr);
  Se_Command(255);
  resetGame();

  // A map without its samples: the effects exist and play silence.
  log_.clear();
  std::vector<SoundSample> rows(1, toneSound(500, 100));
  write("snd_map.bin", content::arena::writeSoundHeader(rows, 79));
  startWithBanks();
  ASSERT_NE(EffectRecords[0].buffer, nullptr);
  void* a;
  plat::win::DWORD n, n2;
  void* a2;
  ASSERT_EQ(EffectRecords[0].buffer->Lock(0, 4, &a, &n, &a2, &n2, 0), 0);
  EXPECT_EQ(std::memcmp(a, "\0\0\0\0", 4), 0);
  EffectRecords[0].buffer->Unlock(a, n, a2, n2);
  EXPECT_EQ(boxesWith("Cannot create new buffer"), 73);
}

// The bank block and the dbuf block are global memory blocks: one that cannot be
// allocated or locked leaves its sounds without samples, and they play silence
// (as from a bank file with no samples), with no box; the other block's sounds
// are untouched.
TEST_F(SoundTest, ABlockThatCannotBeHadLeavesItsSoundsSilent) {
  struct Case {
    const char* failure;
    int nth;            // 1 the bank block, 2 the dbuf block
    bool effectsSilent;
    bool dbufSilent;
  } cases[] = {
      {nullptr, 0, false, false},
      {"GlobalAlloc", 1, true, false},
      {"GlobalLock", 1, true, false},
      {"GlobalAlloc", 2, false, true},
      {"GlobalLock", 2, false, true},
  };
  // The first bytes of a sound's buffer are all zero.
  auto silent = [](const SoundRecord& r) {
    void* a = nullptr;
    void* a2 = nullptr;
    plat::win::DWORD n = 0, n2 = 0;
    if (!r.buffer || r.buffer->Lock(0, 64, &a, &n, &a2, &n2, 0) != 0) {
      ADD_FAILURE() << "no buffer to read";
      return false;
    }
    bool zero = true;
    for (plat::win::DWORD i = 0; i < n; ++i) zero = zero && static_cast<const uint8_t*>(a)[i] == 0;
    r.buffer->Unlock(a, n, a2, n2);
    return zero;
  };
  writeStandardBanks();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure ? std::string(c.failure) + "@" + std::to_string(c.nth) : "none");
    plat::dsound::testing::reset();
    resetGame();
    log_.clear();
    ASSERT_EQ(Se_Command(0), 1);
    if (c.failure) plat::injectFailure(c.failure, c.nth);
    EXPECT_EQ(Se_Command(1), 1);
    plat::clearInjectedFailures();
    EXPECT_TRUE(boxes().empty());
    ASSERT_NE(EffectRecords[0].buffer, nullptr);
    ASSERT_NE(DbufRecords[0].buffer, nullptr);
    EXPECT_EQ(silent(EffectRecords[0]), c.effectsSilent);
    EXPECT_EQ(silent(DbufRecords[0]), c.dbufSilent);
    Se_Command(255);
  }
}

TEST_F(SoundTest, RowsAreKeptInsideTheirBlock) {
  // Two rows whose sizes run past the 821,000-byte bank block: the first keeps
  // what fits, the one after it has no samples left and no sound.
  std::vector<SoundSample> rows(2);
  rows[0].samples.assign(820000, 0x80);
  rows[1].samples.assign(5000, 0x90);
  Bytes map = content::arena::writeSoundHeader(rows, 79);
  map[0] = 0xC0;  // row 0 claims 900,000 bytes (0x000DBBA0)
  map[1] = 0xBB;
  map[2] = 0x0D;
  map[3] = 0x00;
  write("snd_map.bin", map);
  write("snd_kv.bin", content::arena::writeSoundSamples(rows));
  startWithBanks();
  EXPECT_EQ(EffectRecords[0].size, kBankBlockBytes);
  ASSERT_NE(EffectRecords[0].buffer, nullptr);
  EXPECT_EQ(EffectRecords[1].buffer, nullptr);
  EXPECT_EQ(EffectRecords[1].size, 0u);
}

TEST_F(SoundTest, PlayingRestartsFromTheStartOnceAndStopOnlyStopsSoundingEffects) {
  writeStandardBanks();
  startWithBanks();
  g_GameSound = 1;
  Se_Play(3);
  EXPECT_EQ(plays(EffectRecords[3].buffer), 1);
  EXPECT_NE(log_.of("sound").back().find("loop=0"), std::string::npos);  // never loops
  advanceMs(50);
  plat::win::DWORD at = 0;
  EffectRecords[3].buffer->GetCurrentPosition(&at, nullptr);
  EXPECT_GT(at, 0u);
  Se_Play(3);  // sounding: started again from its beginning
  EffectRecords[3].buffer->GetCurrentPosition(&at, nullptr);
  EXPECT_EQ(at, 0u);
  EXPECT_EQ(plays(EffectRecords[3].buffer), 2);
  // Nothing for the unnamed effects, numbers outside 0-77, or game sound off.
  int before = allPlays();
  for (int n : {72, 73, 74, 75, -1, 78, 1000}) Se_Play(n);
  g_GameSound = 0;
  Se_Play(3);
  EXPECT_EQ(allPlays(), before);
  g_GameSound = 1;

  // Command 9 stops the half-played sound and leaves the one that never played.
  Se_Play(5);
  advanceMs(20);
  log_.clear();
  EXPECT_EQ(Se_Command(9), 1);
  std::vector<std::string> stops = log_.of("sound");
  EXPECT_EQ(stops.size(), 2u);  // effects 3 and 5, both under way
  EXPECT_TRUE(plat::dsound::testing::isPlaying(EffectRecords[5].buffer) == false);
  EffectRecords[5].buffer->GetCurrentPosition(&at, nullptr);
  EXPECT_EQ(at, 0u);
}

TEST_F(SoundTest, VoiceSetsFillTheirPlayersSlots) {
  writeStandardBanks();
  startWithBanks();
  Se_LoadVoiceSet(4, 62);  // DNR: four voices for the first player
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(EffectSlotTable[62 + 2 * i], &VoiceRecordsP1[i]) << i;
    ASSERT_NE(VoiceRecordsP1[i].buffer, nullptr);
    EXPECT_EQ(frequency(VoiceRecordsP1[i].buffer), 12000u);
  }
  // The slots beyond keep what they held: bank effect 70, and 72 empty.
  EXPECT_EQ(EffectSlotTable[70], &EffectRecords[70]);
  EXPECT_EQ(EffectSlotTable[72], nullptr);
  EXPECT_EQ(EffectSlotTable[63], &EffectRecords[63]);  // the second player's untouched

  // After a larger set, a smaller one leaves the larger one's released records.
  Se_LoadVoiceSet(1, 63);  // SRO: seven voices for the second player
  for (int i = 0; i < 7; ++i) EXPECT_EQ(EffectSlotTable[63 + 2 * i], &VoiceRecordsP2[i]) << i;
  Se_LoadVoiceSet(4, 63);
  EXPECT_EQ(EffectSlotTable[71], &VoiceRecordsP2[4]);
  EXPECT_EQ(VoiceRecordsP2[4].size, 0u);
  EXPECT_EQ(VoiceRecordsP2[4].buffer, nullptr);
  int before = allPlays();
  g_GameSound = 1;
  Se_Play(71);
  EXPECT_EQ(allPlays(), before);
  EXPECT_TRUE(boxes().empty());

  // A missing v_ file: each of the set's voices reports its buffer.
  std::remove(dir_->file("v_hol.bin").c_str());
  Snd_LoadVoiceSetP1(2 + 8);  // the set is taken modulo 8
  EXPECT_EQ(boxesWith("Cannot create new buffer"), 5);
}

TEST_F(SoundTest, RoundCallAndDbufSlots) {
  writeStandardBanks();
  startWithBanks();
  g_GameSound = 0;
  Snd_MapVoiceSlot(3);
  EXPECT_EQ(EffectSlotTable[61], &EffectRecords[61]);
  g_GameSound = 1;
  Snd_MapVoiceSlot(3);
  EXPECT_EQ(EffectSlotTable[61], &EffectRecords[64]);
  Snd_MapVoiceSlot(40);  // no such effect: ignored
  EXPECT_EQ(EffectSlotTable[61], &EffectRecords[64]);

  GameSettings.WaveSound = 1;
  Snd_PlayDbufSound(4);
  EXPECT_EQ(EffectSlotTable[62], &DbufRecords[4]);
  EXPECT_EQ(plays(DbufRecords[4].buffer), 1);
  GameSettings.WaveSound = 0;
  Snd_PlayDbufSound(5);
  EXPECT_EQ(EffectSlotTable[62], &DbufRecords[4]);
  EXPECT_EQ(plays(DbufRecords[5].buffer), 0);
}

TEST_F(SoundTest, CommandsThatExist) {
  writeStandardBanks();
  startWithBanks();
  for (int c : {6, 7, 8, 12, 100, 254, -1}) EXPECT_EQ(Se_Command(c), 0) << c;
  g_GameSound = 1;
  EXPECT_EQ(Se_Command(2), 1);  // effect 0 started
  EXPECT_EQ(plays(EffectRecords[0].buffer), 1);
  EXPECT_EQ(Se_Command(3), 1);
  EXPECT_EQ(Se_Command(5), 1);
  EXPECT_EQ(EffectSlotTable[62], &VoiceRecordsP1[0]);
  EXPECT_EQ(Se_Command(10), 1);
  EXPECT_EQ(g_SoundVolumeWord, 8000);  // the primary volume, then effect 0's frequency
  g_SoundVolumeWord = -600;
  EXPECT_EQ(Se_Command(11), 1);
  plat::win::LONG volume = 0;
  g_PrimarySoundBuffer->GetVolume(&volume);
  EXPECT_EQ(volume, -600);
  EXPECT_EQ(Se_Command(255), 1);
  EXPECT_EQ(plat::dsound::testing::liveBuffers(), 0);
  EXPECT_EQ(g_DirectSound, nullptr);
  EXPECT_EQ(Se_Command(1), 0);
  Se_Play(3);  // nothing left to play
}

TEST_F(SoundTest, LockFailuresAreShownByName) {
  struct Case {
    plat::win::HRESULT result;
    const char* text;
  } cases[] = {
      {plat::dsound::DSERR_GENERIC, "hr= DSERR_GENERIC"},
      {plat::dsound::DSERR_INVALIDCALL, "hr= DSERR_INVALIDCALL"},
      {plat::dsound::DSERR_ALREADYINITIALIZED, "hr= DSERR_ALREADYINITIALIZED"},
      {static_cast<plat::win::HRESULT>(0x88780123), "hr= Unknown Error(0x88780123)"},
  };
  char text[64];
  for (const Case& c : cases) {
    Se_LockResultText(text, c.result);
    EXPECT_STREQ(text, c.text);
  }
  ASSERT_EQ(Se_Command(0), 1);
  SoundRecord r{};
  static uint8_t samples[400];
  r.samples = samples;
  r.size = sizeof samples;
  r.format = static_cast<plat::mm::WAVEFORMATEX*>(std::malloc(sizeof(plat::mm::WAVEFORMATEX)));
  *r.format = plat::mm::WAVEFORMATEX{1, 1, 8000, 8000, 1, 8, 0};
  plat::dsound::testing::failNextLock(plat::dsound::DSERR_INVALIDPARAM);
  EXPECT_EQ(Se_CreateBuffer(&r, 0), plat::dsound::DSERR_INVALIDPARAM);
  EXPECT_EQ(r.buffer, nullptr);
  EXPECT_EQ(boxesWith("caption=\"Direct Sound\" text=\"hr= DSERR_INVALIDPARAM\""), 1);
  // Lost once: restored and locked again (its box shows the second result).
  plat::injectFailure("SoundBufferLost", 1);
  EXPECT_EQ(Se_CreateBuffer(&r, 0), 0);
  EXPECT_NE(r.buffer, nullptr);
  EXPECT_EQ(boxesWith("caption=\"Direct Sound\" text=\"hr=0 pbData="), 1);
  // Lost again after the restore: the creation fails.
  r.buffer->Release();
  plat::injectFailure("SoundBufferLost");
  EXPECT_EQ(Se_CreateBuffer(&r, 0), plat::dsound::DSERR_BUFFERLOST);
  EXPECT_EQ(boxesWith("caption=\"Direct Sound Error\" text=\"Lock Failed cbSize=400\""), 1);
  std::free(r.format);
}

// --- Requests -----------------------------------------------------------------------------

class RequestTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    writeStandardBanks();
    startWithBanks();
    g_GameSound = 1;
    GameSettings.WaveSound = 1;
    g_SoundState = 2;
    Sreq_VoiceTask();  // an empty queue
  }
  void queue(uint32_t effect) {
    Cpu.r[6] = effect;
    Sreq_QueueVoice();
  }
  void voice(uint32_t player, int32_t index) {
    Cpu.r[5] = player;
    Cpu.r[6] = static_cast<uint32_t>(index);
    Sreq_PlayerVoice();
  }
};

TEST_F(RequestTest, AtMostThreeDifferentEffectsAFrame) {
  queue(3);
  queue(3);
  EXPECT_EQ(plays(EffectRecords[3].buffer), 1);
  EXPECT_EQ(Cpu.r[4], 1u);  // channel 1
  queue(4);
  EXPECT_EQ(Cpu.r[4], 2u);
  queue(5);
  queue(6);  // a fourth: not played
  EXPECT_EQ(plays(EffectRecords[6].buffer), 0);
  EXPECT_EQ(Ram8(kVoiceQueueCount), 3);
  EXPECT_EQ(Ram8(kVoiceQueueEntries + 0), 3);
  EXPECT_EQ(Ram8(kVoiceQueueEntries + 2), 5);
  EXPECT_EQ(Ram8(kVoiceQueueEntries + 3), 0xFF);
  EXPECT_EQ(Ram8(kVoiceQueueRotation), 3);
  // Paused, the voice task leaves the queue: repeats stay blocked.
  SetRam32(wram::kPauseFlags, 1);
  Sreq_VoiceTask();
  queue(3);
  EXPECT_EQ(plays(EffectRecords[3].buffer), 1);
  // The next frame accepts them all again; the rotation goes on (channel 4, then 1).
  SetRam32(wram::kPauseFlags, 0);
  Sreq_VoiceTask();
  EXPECT_EQ(Ram8(kVoiceQueueCount), 0);
  queue(6);
  EXPECT_EQ(plays(EffectRecords[6].buffer), 1);
  EXPECT_EQ(Cpu.r[4], 4u);
  queue(3);
  EXPECT_EQ(plays(EffectRecords[3].buffer), 2);
  EXPECT_EQ(Cpu.r[4], 1u);
  EXPECT_EQ(Cpu.r[5], 0u);
  EXPECT_EQ(Cpu.r[7], 1u);
}

TEST_F(RequestTest, QueuedEffectsAndVoicesOnlyInSoundState2) {
  for (int32_t state : {-1, 0, 1, 3}) {
    g_SoundState = state;
    int before = allPlays();
    queue(3);
    voice(0, 1);
    EXPECT_EQ(allPlays(), before) << state;
    EXPECT_EQ(Ram8(kVoiceQueueCount), 0);
    EXPECT_EQ(Ram8(kVoiceQueuePlayerVoice), 0xFF);
    // A plain request plays in every state.
    Cpu.r[6] = 7;
    Sreq_Request();
    EXPECT_EQ(allPlays(), before + 1) << state;
  }
  // [Sound] WaveSound off silences the requests.
  g_SoundState = 2;
  GameSettings.WaveSound = 0;
  int before = allPlays();
  queue(9);
  Cpu.r[6] = 7;
  Sreq_Request();
  Snd_PlayEffect(0, 0, 7, 0);
  EXPECT_EQ(allPlays(), before);
}

TEST_F(RequestTest, PlayerVoices) {
  Se_LoadVoiceSet(1, 62);
  Se_LoadVoiceSet(2, 63);
  const uint32_t p1 = kFighterRecordP1, p2 = kFighterRecordP2;
  struct Case {
    uint32_t player;
    int16_t character;
    uint8_t hudFlag;
    int32_t opponentLife;
    int32_t index;
    uint32_t effect;
    uint8_t stored;
  } cases[] = {
      {0, 1, 1, 80, 6, 62 + 10, 5},  // SRO's voice 6 with the HUD flag: 5
      {0, 1, 1, 50, 6, 62 + 8, 4},   // and 4 when the opponent has 50 life or less
      {1, 1, 1, -3, 6, 63 + 8, 4},
      {0, 1, 0, 10, 6, 62 + 12, 6},  // flag clear: unchanged
      {0, 2, 1, 10, 6, 62 + 12, 6},  // another fighter: unchanged
      {1, 4, 0, 100, 2, 63 + 4, 2},
      {0, 1, 1, 10, 5, 62 + 10, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    Sreq_VoiceTask();
    SetRam16((c.player ? p2 : p1) + kFighterCharacterId, static_cast<uint16_t>(c.character));
    SetRam32((c.player ? p1 : p2) + 1260, static_cast<uint32_t>(c.opponentLife));
    SetRam8(kVoiceQueueHudFlag, c.hudFlag);
    voice(c.player, c.index);
    EXPECT_EQ(Cpu.r[6], c.effect);
    EXPECT_EQ(Cpu.r[4], 6 + c.player);
    EXPECT_EQ(Ram8(kVoiceQueuePlayerVoice + c.player), c.stored);
    EXPECT_EQ(plays(EffectSlotTable[c.effect]->buffer), 1);
    EffectSlotTable[c.effect]->buffer->Stop();
    log_.clear();
  }
  // A negative index plays nothing and leaves the byte.
  SetRam8(kVoiceQueuePlayerVoice, 3);
  voice(0, -1);
  EXPECT_EQ(Ram8(kVoiceQueuePlayerVoice), 3);
  EXPECT_EQ(allPlays(), 0);
}

TEST_F(RequestTest, TheVoiceTaskInstallsItself) {
  uint8_t record[16] = {};
  Cpu.r[14] = Addr(record);
  Sreq_VoiceTaskInit();
  EXPECT_EQ(Rd32(record + 4), RoutineWord(Sreq_VoiceTask));
  EXPECT_EQ(Sreq_AnyByteMatches(0x11223344, 0x55663377), 1);
  EXPECT_EQ(Sreq_AnyByteMatches(0x11223344, 0x44332211), 0);
}

TEST_F(RequestTest, WaveVolumeFollowsSeVolume) {
  struct Case {
    uint32_t saved;
    int32_t seVolume;
    uint32_t expected;
  } cases[] = {
      {0x12345678, 50, 0x12345678},
      {0x9C409C40, 100, 0xFFFFFFFF},  // 40000 x 10 is capped
      {0x9C409C40, 0, 0x0FA00FA0},    // 40000 x 0.1 = 4000
      {0x00009C40, 75, 0x0000FFFF},   // the channels apart: left 40000 x 3.16 capped, right 0
  };
  for (const Case& c : cases) {
    g_SavedWaveVolume = c.saved;
    g_AdjustValues[6] = c.seVolume;
    Snd_SetWaveVolume();
    plat::mm::DWORD v = 0;
    plat::mm::waveOutGetVolume(nullptr, &v);
    EXPECT_EQ(v, c.expected) << c.seVolume;
  }
}

TEST_F(RequestTest, InitSavesTheVolumesAndShutdownPutsThemBack) {
  plat::dsound::testing::reset();
  resetGame();
  plat::mm::waveOutSetVolume(nullptr, 0x80008000);
  plat::mm::auxSetVolume(0, 0x40004000);
  ASSERT_EQ(Se_Command(0), 1);
  GameSettings.SoundDeviceState = 7;
  GameSettings.WaveSound = 0;  // loading goes on regardless
  g_AdjustValues[6] = 100;
  Snd_Init();
  EXPECT_EQ(GameSettings.SoundDeviceState, 0);
  EXPECT_NE(EffectRecords[0].buffer, nullptr);
  EXPECT_EQ(g_SavedWaveVolume, 0x80008000u);
  EXPECT_EQ(g_SavedAuxVolume, 0x40004000u);
  plat::mm::DWORD v = 0;
  plat::mm::waveOutGetVolume(nullptr, &v);
  EXPECT_EQ(v, 0xFFFFFFFFu);
  Snd_LoadVoiceSetP2(3);
  EXPECT_EQ(EffectSlotTable[63], &VoiceRecordsP2[0]);
  g_CdMusic = 6;
  Snd_Shutdown();
  EXPECT_EQ(g_CdMusic, 0);  // the CD stopped
  EXPECT_EQ(plat::dsound::testing::liveBuffers(), 0);
  plat::mm::waveOutGetVolume(nullptr, &v);
  EXPECT_EQ(v, 0x80008000u);
  plat::mm::auxGetVolume(0, &v);
  EXPECT_EQ(v, 0x40004000u);
}

// The generated data set's banks load without a box and sound.
TEST_F(SoundTest, TheDataSetsBanksLoad) {
  for (const auto& f : content::arena::makeSoundBanks()) write(f.name, f.bytes);
  startWithBanks();
  for (int set = 0; set < 8; ++set) {
    Se_LoadVoiceSet(set, 62 + (set & 1));
    EXPECT_NE(((set & 1) ? VoiceRecordsP2 : VoiceRecordsP1)[VoiceSetCount[set] - 1].buffer, nullptr) << set;
  }
  EXPECT_TRUE(boxes().empty());
}

}  // namespace
}  // namespace arenasound
