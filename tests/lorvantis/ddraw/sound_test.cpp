// The sound-effect player: DirectSound start and failure, the wave lists into the
// 80 slots, WAVE files that are short, lie about their size or are not canonical,
// restarting, looping and stopping slots, reloads and shutdown.
#include "lorvantis/ddraw/sound.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "content/lorvantis/wave.h"
#include "platform/dsound/testing.h"
#include "tests/lorvantis/ddraw/shell_fixture.h"

using namespace lorv;
using namespace plat::dsound;
namespace cl = content::lorvantis;

namespace {

// Each file gets samples of its own length, so a slot's buffer tells which file it
// holds: 100 bytes plus 7 per position of the name in this table.
std::vector<std::string> allNames() {
  // The set drops names that occur in more than one list and sorts the rest, so a file has one
  // position, and one size, however many lists name it.
  std::set<std::string> names;
  for (const WaveListEntry* list : {kWaveListCommon, kWaveListStage1, kWaveListStage2, kWaveListStage3, kWaveListStage4}) {
    // The low byte of the word is the slot number; a value of 80 or more ends the list.
    for (const WaveListEntry* e = list; (e->word & 0xFF) < 80; ++e) names.insert(e->fileName);
  }
  return {names.begin(), names.end()};
}

class Sound : public lorvtest::ShellTest {
 protected:
  void SetUp() override {
    lorvtest::ShellTest::SetUp();
    makeWindow();
    names_ = allNames();
    for (size_t i = 0; i < names_.size(); ++i) {
      // The first name gets 100 bytes, the second 107, the third 114. No two files share a size,
      // and none has size 0, which bytesOf returns for an empty slot.
      sizes_[names_[i]] = 100 + 7 * static_cast<uint32_t>(i);
      writeEffect(names_[i], sizes_[names_[i]]);
    }
  }
  void writeEffect(const std::string& name, uint32_t bytes) {
    std::string samples(bytes, '\0');
    // The pattern starts at the length of the name and rises by 3, wrapping within a byte.
    // "U-MAGNUM.wav" has 12 characters, so its samples begin 12, 15, 18. The common list test
    // computes the same formula to check a loaded buffer.
    for (uint32_t i = 0; i < bytes; ++i) samples[i] = static_cast<char>(i * 3 + name.size());
    write(name, cl::writeWave(1, 11025, 8, samples));
  }
  // The byte count of the slot's buffer, 0 without one.
  static uint32_t bytesOf(int slot) {
    IDirectSoundBuffer* b = g_WaveSlots[slot].buffer;
    if (!b) return 0;
    // DirectSound requires the structure's own size to be filled in before GetCaps.
    DSBCAPS caps{sizeof(DSBCAPS), 0, 0, 0, 0};
    b->GetCaps(&caps);
    return caps.dwBufferBytes;
  }
  // A name that is in no list makes at() throw. The [] operator would add it with size 0, which
  // would equal the bytesOf of an empty slot and let a misspelt name pass.
  uint32_t sizeOf(const char* name) { return sizes_.at(name); }
  // The slot must hold a buffer, since the pointer is used without a check.
  static DWORD playPosition(int slot) {
    DWORD play = 0, writeAt = 0;
    g_WaveSlots[slot].buffer->GetCurrentPosition(&play, &writeAt);
    return play;
  }

  std::vector<std::string> names_;
  std::map<std::string, uint32_t> sizes_;
};

TEST_F(Sound, WithoutDirectSoundTheGameIsSilent) {
  // The three failures strike at successive stages of the start, so the later ones leave objects
  // that Wave_Init has to release itself.
  for (const char* failure : {"DirectSoundCreate", "IDirectSound::SetCooperativeLevel", "CreateSoundBuffer"}) {
    plat::injectFailure(failure, 1);
    EXPECT_EQ(Wave_Init(g_GameWindow), 0) << failure;
    // The failures are lifted before the loads, so their refusal comes from the state Wave_Init
    // left and not from another failing DirectSound call.
    plat::clearInjectedFailures();
    EXPECT_EQ(g_WaveAvailable, 0);
    EXPECT_EQ(plat::dsound::testing::liveBuffers(), 0) << failure << ": nothing is left behind";
    EXPECT_EQ(Wave_LoadList(kWaveListCommon), 0);
    EXPECT_EQ(Wave_LoadStageSet(1), 0);
    log_.clear();
    Wave_Play(0);
    Wave_Stop(0);
    Wave_StopAll();
    Wave_Shutdown();
    EXPECT_TRUE(log_.of("sound").empty()) << failure;
    EXPECT_TRUE(log_.of("fileopen").empty()) << "no file is read";
  }
}

TEST_F(Sound, TheCommonListFillsItsSlotsWithTheSamplesOfItsFiles) {
  ASSERT_EQ(Wave_Init(g_GameWindow), 1);
  ASSERT_EQ(Wave_LoadList(kWaveListCommon), 1);
  std::set<int> named;
  for (const WaveListEntry* e = kWaveListCommon; (e->word & 0xFF) < 80; ++e) {
    const int slot = static_cast<int>(e->word & 0xFF);
    named.insert(slot);
    EXPECT_EQ(bytesOf(slot), sizeOf(e->fileName)) << slot << " " << e->fileName;
  }
  // This leaves 27 of the 80 slots empty. The live buffer counts in the reload test build on the
  // same 53.
  EXPECT_EQ(named.size(), 53u);
  for (int slot = 0; slot < kWaveSlots; ++slot) {
    if (!named.count(slot)) {
      EXPECT_EQ(g_WaveSlots[slot].buffer, nullptr) << slot;
    }
    EXPECT_EQ(g_WaveSlots[slot].loop, slot == 46 ? 1 : 0) << slot;
  }
  // The samples themselves, through both lock regions.
  IDirectSoundBuffer* b = g_WaveSlots[5].buffer;  // "U-MAGNUM.wav"
  void *p1, *p2;
  DWORD n1, n2;
  // A lock from offset 0 over the whole length does not wrap, so the first region holds every
  // sample and the loop over n1 covers the buffer.
  ASSERT_EQ(b->Lock(0, bytesOf(5), &p1, &n1, &p2, &n2, 0), DS_OK);
  const std::string name = "U-MAGNUM.wav";
  for (DWORD i = 0; i < n1; ++i) {
    ASSERT_EQ(static_cast<uint8_t*>(p1)[i], static_cast<uint8_t>(i * 3 + name.size())) << i;
  }
  b->Unlock(p1, n1, p2, n2);
  // Every file is read from the current folder.
  for (const std::string& l : log_.of("fileopen")) EXPECT_NE(l.find("name=\".\\\\"), std::string::npos) << l;
}

TEST_F(Sound, StageSetsLoadTheCommonListAndThenTheirOwn) {
  ASSERT_EQ(Wave_Init(g_GameWindow), 1);
  // Sets 0 and 7 have no list of their own and still succeed with the common sounds. The order of
  // loading shows in set 3: the common list puts HIT_S1.wav in slot 62, and the stage list then
  // replaces it with vodonts3.wav.
  struct Case {
    int32_t set;
    std::map<int, const char*> slots;  // slot: file expected in it
    std::set<int> loops;
    std::set<int> empty;
  } cases[] = {
      {0, {{0, "U-GUN01.wav"}, {62, "HIT_S1.wav"}}, {46}, {48, 64}},
      {7, {{0, "U-GUN01.wav"}}, {46}, {48}},
      {1, {{48, "CAR-TR02.wav"}, {62, "HIT_S1.wav"}, {61, "KO-S06.wav"}}, {46}, {50, 64}},
      {2, {{48, "C-BUL.wav"}, {50, "C-CRN.wav"}, {57, "HIT_S1.wav"}}, {46, 48, 50}, {49, 64}},
      {3, {{56, "FUNSUI01.wav"}, {62, "vodonts3.wav"}, {64, "HIT_S1.wav"}}, {46, 56}, {57}},
      {4, {{36, "A-F01.wav"}, {45, "ROBO-GUN.wav"}, {49, "CRN-0A.wav"}, {59, "CAR-BR01.wav"}}, {46, 49}, {50}},
  };
  for (const Case& c : cases) {
    // Loading leaves slots it does not name as they were, so without this the sounds and loop
    // flags of the previous set could show up in the next one's checks.
    Wave_Shutdown();
    ASSERT_EQ(Wave_Init(g_GameWindow), 1);
    EXPECT_EQ(Wave_LoadStageSet(c.set), 1) << c.set;
    for (const auto& [slot, file] : c.slots) EXPECT_EQ(bytesOf(slot), sizeOf(file)) << c.set << ": slot " << slot;
    for (int slot = 0; slot < kWaveSlots; ++slot) {
      EXPECT_EQ(g_WaveSlots[slot].loop, c.loops.count(slot) ? 1 : 0) << c.set << ": slot " << slot;
    }
    for (int slot : c.empty) EXPECT_EQ(g_WaveSlots[slot].buffer, nullptr) << c.set << ": slot " << slot;
  }
}

TEST_F(Sound, ALaterListKeepsTheSlotsItDoesNotName) {
  ASSERT_EQ(Wave_Init(g_GameWindow), 1);
  ASSERT_EQ(Wave_LoadStageSet(3), 1);
  ASSERT_EQ(Wave_LoadStageSet(1), 1);
  EXPECT_EQ(bytesOf(64), sizeOf("HIT_S1.wav")) << "stage set 3's slot 64 stays";
  EXPECT_EQ(bytesOf(65), sizeOf("HIT_S2.wav"));
  EXPECT_EQ(bytesOf(56), sizeOf("KO-S01.wav")) << "stage set 1 names slot 56 again";
  // Slot 56 looped under stage set 3, so a load has to clear the flag as well as set it.
  EXPECT_EQ(g_WaveSlots[56].loop, 0);
  EXPECT_EQ(bytesOf(62), sizeOf("HIT_S1.wav")) << "the common list took slot 62 back";
}

TEST_F(Sound, ABadFileStopsTheListAndKeepsWhatCameBefore) {
  // The header cut to 30 bytes is shorter than the canonical 44. The third case writes LIST over
  // the four bytes at offset 36, where a canonical file has its data tag, and leaves the length
  // unchanged.
  struct Case {
    const char* what;
    std::string bytes;  // for "WOOD-01.wav" (slot 12); empty: the file is missing
  } cases[] = {
      {"a missing file", ""},
      {"a file shorter than its header", cl::writeWave(1, 11025, 8, "").substr(0, 30)},
      {"a chunk before the data", [] {
         std::string w = cl::writeWave(1, 11025, 8, std::string(100, 'x'));
         return w.substr(0, 36) + "LIST" + w.substr(40);
       }()},
      {"no samples", cl::writeWave(1, 11025, 8, "")},
      {"a format the sound device does not play", cl::writeWave(1, 11025, 12, std::string(90, 'x'))},
  };
  for (const Case& c : cases) {
    Wave_Shutdown();
    ASSERT_EQ(Wave_Init(g_GameWindow), 1);
    // The previous case removed or spoiled this file, and the load below has to succeed to give
    // slot 12 a sound worth keeping.
    writeEffect("WOOD-01.wav", sizeOf("WOOD-01.wav"));
    ASSERT_EQ(Wave_LoadList(kWaveListCommon), 1);
    // The pointer is kept, not the size, so the check proves that the very same buffer stays in
    // the slot.
    IDirectSoundBuffer* before = g_WaveSlots[12].buffer;
    if (c.bytes.empty()) {
      std::remove(file("WOOD-01.wav").c_str());
    } else {
      write("WOOD-01.wav", c.bytes);
    }
    // Generated sizes are 100 plus a multiple of 7. Neither 333 (233 over) nor 444 (344 over)
    // fits, so these sizes cannot be mistaken for an original file.
    writeEffect("U-GUN01.wav", 333);  // slot 0 changes in the new load
    writeEffect("WOOD-02.wav", 444);  // slot 13 would change after slot 12
    EXPECT_EQ(Wave_LoadList(kWaveListCommon), 0) << c.what;
    EXPECT_EQ(bytesOf(0), 333u) << c.what << ": the slots before it have their new sounds";
    EXPECT_EQ(g_WaveSlots[12].buffer, before) << c.what << ": the failing slot keeps its sound";
    EXPECT_EQ(bytesOf(13), sizeOf("WOOD-02.wav")) << c.what << ": the list ended there";
    // Both files go back to their table sizes for the next case. Otherwise its first load would
    // already put 333 bytes in slot 0, and slot 13 would hold 444 where the old size is expected.
    writeEffect("U-GUN01.wav", sizeOf("U-GUN01.wav"));
    writeEffect("WOOD-02.wav", sizeOf("WOOD-02.wav"));
  }
  // A stage set whose common list fails loads nothing of its own.
  std::remove(file("HIT_S2.wav").c_str());
  Wave_Shutdown();
  ASSERT_EQ(Wave_Init(g_GameWindow), 1);
  EXPECT_EQ(Wave_LoadStageSet(1), 0);
  // Slot 48 is not in the common list and stage set 1 fills it with CAR-TR02.wav, so an empty slot
  // shows that the stage list was not reached.
  EXPECT_EQ(g_WaveSlots[48].buffer, nullptr);
}

TEST_F(Sound, TheSamplesAreWhatTheFileHoldsAtMost) {
  ASSERT_EQ(Wave_Init(g_GameWindow), 1);
  // The last argument of writeWave, where given, is the data size the header claims. The buffer
  // gets the smallest of the claimed size, the bytes present and 99976: a claim of 5000 over 100
  // bytes gives 100, a claim of 60 gives 60.
  struct Case {
    const char* what;
    std::string bytes;
    uint32_t expected;
  } cases[] = {
      {"a data size beyond the file", cl::writeWave(1, 11025, 8, std::string(100, 'x'), 5000), 100},
      {"a data size below the file", cl::writeWave(1, 11025, 8, std::string(100, 'x'), 60), 60},
      {"more than the player reads", cl::writeWave(1, 22050, 16, std::string(150000, 'x')), 99976},
  };
  for (const Case& c : cases) {
    write("U-GUN01.wav", c.bytes);
    Wave_LoadList(kWaveListCommon);
    EXPECT_EQ(bytesOf(0), c.expected) << c.what;
  }
}

TEST_F(Sound, PlayRestartsTheSlotAndLoopsWhereTheListSaysSo) {
  ASSERT_EQ(Wave_Init(g_GameWindow), 1);
  ASSERT_EQ(Wave_LoadList(kWaveListCommon), 1);
  IDirectSoundBuffer* shot = g_WaveSlots[1].buffer;
  Wave_Play(1);
  EXPECT_TRUE(plat::dsound::testing::isPlaying(shot));
  plat::clock::advanceUs(5000);  // 5 ms: about 55 bytes at 11025 Hz
  // The shortest generated file lasts about 9 ms, so after 5 ms the position has neither reached
  // the end nor wrapped.
  const DWORD later = playPosition(1);
  EXPECT_GT(later, 20u);
  Wave_Play(1);
  EXPECT_LT(playPosition(1), later) << "playing a playing slot starts it again";
  EXPECT_TRUE(plat::dsound::testing::isPlaying(shot));
  // Two seconds at 11025 Hz are 22050 bytes, while even a 400th name in the table would get only
  // 2893.
  plat::clock::advanceUs(2000000);
  EXPECT_FALSE(plat::dsound::testing::isPlaying(shot)) << "a one-shot ends";
  // Slot 46 loops until stopped.
  IDirectSoundBuffer* heli = g_WaveSlots[46].buffer;
  log_.clear();
  Wave_Play(46);
  // Wave_Play stops the buffer before starting it, even when the slot was not playing, so one call
  // logs two entries in this order.
  ASSERT_EQ(log_.of("sound").size(), 2u);
  EXPECT_NE(log_.of("sound")[0].find("stop buffer="), std::string::npos);
  EXPECT_NE(log_.of("sound")[1].find("loop=1"), std::string::npos);
  plat::clock::advanceUs(2000000);
  EXPECT_TRUE(plat::dsound::testing::isPlaying(heli));
  Wave_Stop(46);
  EXPECT_FALSE(plat::dsound::testing::isPlaying(heli));
  // StopAll.
  Wave_Play(46);
  Wave_Play(0);
  // The clock has not moved since the two plays, so the one-shot in slot 0 cannot have ended by
  // itself.
  Wave_StopAll();
  EXPECT_FALSE(plat::dsound::testing::isPlaying(heli));
  EXPECT_FALSE(plat::dsound::testing::isPlaying(g_WaveSlots[0].buffer));
  // Slots outside the 80, and slots never loaded, do nothing.
  log_.clear();
  // Both edges of the range are here, -1 and 80. The low 16 bits of 0x10000 are 0, so an index cut
  // to 16 bits would wrongly play slot 0, which is loaded.
  for (int32_t slot : {-1, 47, 80, 255, 0x10000}) {
    Wave_Play(slot);
    Wave_Stop(slot);
  }
  EXPECT_TRUE(log_.of("sound").empty());
}

TEST_F(Sound, ReloadsLetGoOfTheOldBuffersAndShutdownOfAll) {
  ASSERT_EQ(Wave_Init(g_GameWindow), 1);
  ASSERT_EQ(Wave_LoadList(kWaveListCommon), 1);
  const int live = plat::dsound::testing::liveBuffers();
  EXPECT_EQ(live, 53 + 1) << "the slots and the primary buffer";
  // If the old buffers were not released, this reload alone would add 53 to the count. With the
  // release it stays at 54, and stage set 2 brings it to 63.
  ASSERT_EQ(Wave_LoadList(kWaveListCommon), 1);
  ASSERT_EQ(Wave_LoadStageSet(2), 1);
  EXPECT_EQ(plat::dsound::testing::liveBuffers(), live + 9) << "stage set 2 fills nine slots the common list does not";
  Wave_Shutdown();
  EXPECT_EQ(plat::dsound::testing::liveBuffers(), 0);
  EXPECT_EQ(g_WaveAvailable, 0);
  // The pointers are cleared too, so a later play or stop finds an empty slot and not a released
  // buffer.
  for (const WaveSlot& s : g_WaveSlots) EXPECT_EQ(s.buffer, nullptr);
  // Back after the movie: a new sound object with empty slots.
  ASSERT_EQ(Wave_Init(g_GameWindow), 1);
  EXPECT_EQ(plat::dsound::testing::liveBuffers(), 1);
  log_.clear();
  Wave_Play(0);
  EXPECT_TRUE(log_.of("sound").empty()) << "an empty slot plays nothing";
  // A second start without a shutdown does not leave the first sound object behind.
  ASSERT_EQ(Wave_LoadList(kWaveListCommon), 1);
  ASSERT_EQ(Wave_Init(g_GameWindow), 1);
  // The count falls from 54 to 1: Wave_Init released the 53 slot buffers and the old primary
  // buffer before making the new one.
  EXPECT_EQ(plat::dsound::testing::liveBuffers(), 1);
}

}  // namespace
