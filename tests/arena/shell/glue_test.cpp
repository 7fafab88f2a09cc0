// Game-side glue: sound-state switches, voice sets, the system start, CD calls,
// observed through the sound and CD layers they drive.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "arena/display/sprites/chars.h"
#include "arena/machine/cpu.h"
#include "arena/shell/glue.h"
#include "arena/machine/memory.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"
#include "arena/machine/video_memory.h"
#include "arena/shell/cdaudio.h"
#include "arena/shell/settings.h"
#include "arena/shell/sound.h"
#include "platform/dsound/testing.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "tests/arena/support/arena_testing.h"
#include "arena/app/startup.h"
#include "arena/data/files.h"

namespace arena {
namespace {

using testing::CallRecorder;
using Names = std::vector<std::string>;

class GlueTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::resetArena(); }
  testing::TextureTableFolder textures_;  // the system start loads the texture table
  CallRecorder rec_;
};

// A sounding effect (effect 0, a static buffer of its own), so that the
// switches show whether they stop the effects.
void startEffect() {
  static uint8_t samples[8000];
  std::memset(samples, 128, sizeof samples);
  SoundRecord& r = EffectRecords[0];
  if (!r.buffer) {
    r.samples = samples;
    r.size = sizeof samples;
    r.format = static_cast<plat::mm::WAVEFORMATEX*>(std::malloc(sizeof(plat::mm::WAVEFORMATEX)));
    *r.format = plat::mm::WAVEFORMATEX{1, 1, 8000, 8000, 1, 8, 0};
    ASSERT_EQ(Se_CreateBuffer(&r, 0), 0);
    EffectSlotTable[0] = &r;
  }
  g_GameSound = 1;
  Se_Play(0);
  plat::clock::advanceUs(20000);  // under way: its play cursor has left 0
  ASSERT_TRUE(plat::dsound::testing::isPlaying(r.buffer));
}

TEST_F(GlueTest, SoundStateSwitches) {
  Se_Command(0);
  struct Case {
    void (*routine)();
    int32_t from;
    int32_t to;
    bool changes;  // effects stopped, the empty state hook given the state, the pads refreshed
  } cases[] = {
      {Sreq_SetSoundState0, -1, 0, true},  {Sreq_SetSoundState1, 0, 1, true}, {Sreq_SetSoundState2, 1, 2, true},
      {Sreq_SetSoundState2B, 1, 2, true},  {Sreq_SetSoundState3, 2, 3, true},
      // Switching to the state already current stops nothing and leaves the pads.
      {Sreq_SetSoundState2, 2, 2, false},  {Sreq_SetSoundState2B, 2, 2, false}, {Sreq_SetSoundState0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    startEffect();
    // The pad word held on the port reaches PadState when the pads are refreshed.
    Pads_ResetForTests();
    ConsolePadWords.port[0].pad = 0xFBFF;
    Cpu.r[4] = 0x55;
    g_SoundState = c.from;
    rec_.clear();
    c.routine();
    EXPECT_EQ(g_SoundState, c.to);
    EXPECT_EQ(plat::dsound::testing::isPlaying(EffectRecords[0].buffer), !c.changes);
    EXPECT_EQ(PadState[0].current == 0xFBFFu, c.changes);
    EXPECT_EQ(rec_.names(), Names{});
    // The state hook was given the new state in r4.
    EXPECT_EQ(Cpu.r[4], c.changes ? static_cast<uint32_t>(c.to) : 0x55u);
  }
  Sreq_ClearSoundState();
  EXPECT_EQ(g_SoundState, -1);
  g_SoundState = 2;
  Sreq_ClearSoundStateB();
  EXPECT_EQ(g_SoundState, -1);
  plat::dsound::testing::reset();
}

TEST_F(GlueTest, VoiceSetChoice) {
  Se_Command(0);
  struct Case {
    int32_t set, player;
    const char* trace;
    int slot;  // the first voice slot the set fills, or -1
  } cases[] = {
      {3, 0, "VOICESET:3,0\n", 62}, {7, 1, "VOICESET:7,1\n", 63}, {8, 0, "VOICESET:8,0\n", -1},
      {-1, 1, "VOICESET:-1,1\n", -1}, {2, 2, "VOICESET:2,2\n", -1},
  };
  static const char* const kFiles[8] = {"v_rnk.bin", "v_sro.bin", "v_hol.bin", "v_tav.bin",
                                        "v_dnr.bin", "v_lnn.bin", "v_osk.bin", "v_vun.bin"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    plat::testing::LogCapture log;
    for (SoundRecord*& s : EffectSlotTable) s = nullptr;
    Cpu.r[4] = 0;
    Snd_SelectVoiceSet(c.set, c.player);
    std::vector<std::string> opens = log.of("fileopen");
    if (c.slot < 0) {
      EXPECT_TRUE(opens.empty());
      if (c.set < 0 || c.set >= 8) {
        // Only the trace: its text was handed over in r4.
        EXPECT_STREQ(reinterpret_cast<const char*>(Ptr(Cpu.r[4])), c.trace);
      } else {
        EXPECT_EQ(static_cast<int32_t>(Cpu.r[4]), c.set);  // a set for no player
      }
    } else {
      ASSERT_EQ(opens.size(), 1u);
      EXPECT_NE(opens[0].find(kFiles[c.set]), std::string::npos) << opens[0];
      EXPECT_EQ(EffectSlotTable[c.slot], c.slot == 62 ? &VoiceRecordsP1[0] : &VoiceRecordsP2[0]);
      EXPECT_EQ(EffectSlotTable[c.slot == 62 ? 63 : 62], nullptr);
      EXPECT_EQ(static_cast<int32_t>(Cpu.r[4]), c.set);
    }
  }
  plat::dsound::testing::reset();
}

TEST_F(GlueTest, SystemStartAndCd) {
  ConsolePadWords.port[1].pad = 0xF7FF;
  Glue_SystemInit();
  // The texture table is loaded (its hook is reached) and registered.
  EXPECT_TRUE(rec_.names().empty());
  EXPECT_EQ(CharTableEntry(testing::TextureTableFolder::kChar), testing::TextureTableFolder::kEntry);
  EXPECT_EQ(PadState[1].current, 0xF7FFu);  // and the pads refreshed
  // The display start-up ran before them: the 704-dot display word and the
  // start-up sprite command list.
  EXPECT_EQ(Rd16(SclShadow + kSclDisplayMode), 0x8003);
  EXPECT_EQ(Ram16(0x4000), 9);
  EXPECT_EQ(g_DisplayRequest.bits, 0x80000003u);

  rec_.clear();
  GameSettings.CDAudio = 0;
  Glue_CdPlay(7, 7, 1);
  EXPECT_EQ(Cpu.r[4], 7u);
  EXPECT_EQ(Cpu.r[6], 1u);
  EXPECT_EQ(g_CdMusic, 7);  // remembered, though CD audio is off
  EXPECT_EQ(g_CdRepeat, 1);
  Glue_CdStop();
  EXPECT_EQ(g_CdMusic, 0);
  EXPECT_EQ(g_CdRepeat, 0);

  // The drive poll hands over its status buffer and reports its low 5 bits.
  EXPECT_EQ(Glue_CdStatus(), 0u);
  *Ptr(Cpu.r[4]) = 0xE5;  // the buffer the poll was handed
  EXPECT_EQ(Glue_CdStatus(), 0x05u);
  EXPECT_EQ(Cpu.r[0], 0u);

  const char* name = "KV_PRAVO_01";
  EXPECT_EQ(Glue_DataPath(name), name);
}

}  // namespace
}  // namespace arena
