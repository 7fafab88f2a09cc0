// Game-side glue: sound-state switches, voice sets, the system start, CD calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/display/chars.h"
#include "arena/machine/cpu.h"
#include "arena/machine/glue.h"
#include "arena/machine/memory.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"
#include "arena/machine/video_memory.h"
#include "tests/arena/support/arena_testing.h"

namespace arena {
namespace {

using testing::PendingRecorder;
using Names = std::vector<std::string>;

class GlueTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::resetArena(); }
  testing::TextureTableFolder textures_;  // the system start loads the texture table
  PendingRecorder rec_;
};

TEST_F(GlueTest, SoundStateSwitches) {
  // A switch refreshes the pads (Pad_UpdateAlias) between Sreq_EmptyHookG and
  // Sreq_EmptyHookB: the pad word held on the port reaches PadState there.
  struct Case {
    void (*routine)();
    int32_t from;
    int32_t to;
    Names calls;
    bool refreshesPads;
  } cases[] = {
      {Sreq_SetSoundState0, -1, 0, {"Sreq_EmptyHookF", "Snd_StopEffects", "Sreq_EmptyHookG", "Sreq_EmptyHookB"}, true},
      {Sreq_SetSoundState1, 0, 1, {"Sreq_EmptyHookF", "Snd_StopEffects", "Sreq_EmptyHookG", "Sreq_EmptyHookB"}, true},
      {Sreq_SetSoundState2, 1, 2, {"Sreq_EmptyHookF", "Snd_StopEffects", "Sreq_EmptyHookG"}, true},
      {Sreq_SetSoundState2B, 1, 2, {"Sreq_EmptyHookF", "Snd_StopEffects", "Sreq_EmptyHookG", "Sreq_EmptyHookB"}, true},
      {Sreq_SetSoundState3, 2, 3, {"Sreq_EmptyHookF", "Snd_StopEffects", "Sreq_EmptyHookG", "Sreq_EmptyHookB"}, true},
      // Switching to the state already current stops nothing and leaves the pads.
      {Sreq_SetSoundState2, 2, 2, {"Sreq_EmptyHookF"}, false},
      {Sreq_SetSoundState2B, 2, 2, {"Sreq_EmptyHookF", "Sreq_EmptyHookB"}, false},
      {Sreq_SetSoundState0, 0, 0, {"Sreq_EmptyHookF", "Sreq_EmptyHookB"}, false},
  };
  bool refreshedAtG = false, refreshedAtB = false;
  rec_.on("Sreq_EmptyHookG", [&] { refreshedAtG = PadState[0].current == 0xFBFFu; });
  rec_.on("Sreq_EmptyHookB", [&] { refreshedAtB = PadState[0].current == 0xFBFFu; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    Pads_ResetForTests();
    ConsolePadWords.port[0].pad = 0xFBFF;
    refreshedAtG = refreshedAtB = false;
    g_SoundState = c.from;
    rec_.clear();
    c.routine();
    EXPECT_EQ(g_SoundState, c.to);
    EXPECT_EQ(rec_.names(), c.calls);
    EXPECT_EQ(PadState[0].current == 0xFBFFu, c.refreshesPads);
    EXPECT_FALSE(refreshedAtG);
    if (rec_.count("Sreq_EmptyHookB") > 0) {
      EXPECT_EQ(refreshedAtB, c.refreshesPads);
    }
    if (c.from != c.to) {
      EXPECT_EQ(static_cast<int32_t>(rec_.of("Sreq_EmptyHookG")[0].r[4]), c.to);
    }
  }
  Sreq_ClearSoundState();
  EXPECT_EQ(g_SoundState, -1);
  g_SoundState = 2;
  Sreq_ClearSoundStateB();
  EXPECT_EQ(g_SoundState, -1);
}

TEST_F(GlueTest, VoiceSetChoice) {
  struct Case {
    int32_t set, player;
    const char* trace;
    Names calls;
  } cases[] = {
      {3, 0, "VOICESET:3,0\n", {"Snd_Trace", "Snd_LoadVoiceSetP1"}},
      {7, 1, "VOICESET:7,1\n", {"Snd_Trace", "Snd_LoadVoiceSetP2"}},
      {8, 0, "VOICESET:8,0\n", {"Snd_Trace"}},
      {-1, 1, "VOICESET:-1,1\n", {"Snd_Trace"}},
      {2, 2, "VOICESET:2,2\n", {"Snd_Trace"}},
  };
  for (const Case& c : cases) {
    rec_.clear();
    Snd_SelectVoiceSet(c.set, c.player);
    EXPECT_EQ(rec_.names(), c.calls) << c.trace;
    EXPECT_STREQ(reinterpret_cast<const char*>(Ptr(rec_.calls()[0].r[4])), c.trace);
    if (c.calls.size() == 2) {
      EXPECT_EQ(static_cast<int32_t>(rec_.calls()[1].r[4]), c.set);
    }
  }
}

TEST_F(GlueTest, SystemStartAndCd) {
  ConsolePadWords.port[1].pad = 0xF7FF;
  Glue_SystemInit();
  // The texture table is loaded (its hook is reached) and registered.
  EXPECT_EQ(rec_.sequence(), (Names{"Pcov_CharsLoadedHook"}));
  EXPECT_EQ(CharTableEntry(testing::TextureTableFolder::kChar), testing::TextureTableFolder::kEntry);
  EXPECT_EQ(PadState[1].current, 0xF7FFu);  // and the pads refreshed
  // The display start-up ran before them: the 704-dot display word and the
  // start-up sprite command list.
  EXPECT_EQ(Rd16(SclShadow + kSclDisplayMode), 0x8003);
  EXPECT_EQ(Ram16(0x4000), 9);
  EXPECT_EQ(g_DisplayRequest.bits, 0x80000003u);

  rec_.clear();
  Glue_CdPlay(7, 7, 1);
  ASSERT_EQ(rec_.names(), Names{"Cd_PlayMusic"});
  EXPECT_EQ(rec_.calls()[0].r[4], 7u);
  EXPECT_EQ(rec_.calls()[0].r[6], 1u);
  rec_.clear();
  Glue_CdStop();
  EXPECT_EQ(rec_.names(), Names{"Cd_Stop"});

  // The drive poll hands over its status buffer and reports its low 5 bits.
  EXPECT_EQ(Glue_CdStatus(), 0u);
  rec_.on("Cd_PollStatus", [] { *Ptr(Cpu.r[4]) = 0xE5; });
  EXPECT_EQ(Glue_CdStatus(), 0x05u);

  const char* name = "KV_PRAVO_01";
  EXPECT_EQ(Glue_DataPath(name), name);
}

}  // namespace
}  // namespace arena
