// The replay recorder and the replay scene: a round recorded frame by frame
// through the fighters' store and the replay task, the replay window, and the
// playback that restores every recorded fighter state in order; the scene that
// replays each stage of a course.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "arena/display/planes/text_cells.h"
#include "arena/fighters/parts.h"
#include "arena/flow/overlays.h"
#include "arena/flow/replay.h"
#include "arena/shell/glue.h"
#include "arena/shell/sound.h"
#include "tests/arena/flow/data_folder.h"
#include "tests/arena/flow/match_fixture.h"

namespace arenaflow {
namespace {

using namespace arena;

// The fighter state of frame `n` of a recorded round, as the fighters' own
// logic would have left it.
struct State {
  uint32_t status, move, frame, length, x, y, z, facing, weight;
  uint8_t kind, flags;
  bool operator==(const State&) const = default;
};
State stateOf(int player, int n) {
  const uint32_t p = static_cast<uint32_t>(player);
  const uint32_t k = static_cast<uint32_t>(n);
  return {0x1000u * p + (k & 0x7F), 190 + k % 3, 1 + k % 40, 40, 0x10000u * k + p, 0x800u * p, 0x20000u - k, (0x100u * k) & 0xFFFF,
          (k * 0x111u) & 0xFFFF, static_cast<uint8_t>(k % 8), static_cast<uint8_t>((k + p) % 2)};
}
void setState(int player, const State& s) {
  uint8_t* f = FighterOf(player);
  SetF32(f, fgt::kStatus, s.status);
  SetF32(f, fgt::kMove, s.move);
  SetF32(f, fgt::kFrame, s.frame);
  SetF32(f, fgt::kMoveLength, s.length);
  SetF32(f, fgt::kPosX, s.x);
  SetF32(f, fgt::kPosY, s.y);
  SetF32(f, fgt::kPosZ, s.z);
  SetF32(f, fgt::kFacing, s.facing);
  SetF32(f, fgt::kPoseLayerWeight, s.weight);
  SetF8(f, fgt::kPoseLayerKind, s.kind);
  SetF8(f, fgt::kLayerFlags, s.flags);
}
State stateNow(int player) {
  const uint8_t* f = FighterOf(player);
  return {F32(f, fgt::kStatus), F32(f, fgt::kMove), F32(f, fgt::kFrame), F32(f, fgt::kMoveLength),
          F32(f, fgt::kPosX),   F32(f, fgt::kPosY), F32(f, fgt::kPosZ),  F32(f, fgt::kFacing),
          F32(f, fgt::kPoseLayerWeight), F8(f, fgt::kPoseLayerKind), F8(f, fgt::kLayerFlags)};
}

class ReplayTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    g_SoundState = 2;
    g_StageNumber = 3;
    // The common motions in place, as the start-up loads and lays them out: the
    // playback re-decodes the restored moves' poses.
    InDataFolder folder;
    Ld_LoadCommonMotions();
    Ld_LayoutCommon();
  }
  static void syncBoth() {
    for (int p = 0; p < 2; ++p) {
      Cpu.r[14] = Addr(FighterOf(p));
      Rpl_SyncFighter();
    }
  }
  static void setCues(int n) {
    for (uint32_t i = 0; i < 4; ++i) SetRam8(kVoiceQueueEntries + i, static_cast<uint8_t>(n % 5 == 0 ? 20 + i : 0xFF));
    SetRam8(kVoiceQueuePlayerVoice, static_cast<uint8_t>(n % 3 == 0 ? n % 7 : 0xFF));
    SetRam8(kVoiceQueuePlayerVoice + 1, 0xFF);
  }
  // A round of `frames` recorded frames, as the fight and its post-knock-out
  // time record them: each frame the fighters' stores, then the replay task.
  void record(int frames) {
    g_GameState = wram::kGameStateRecording;
    g_ReplayFrameIndex = 0;
    for (int n = 0; n < frames; ++n) {
      setState(0, stateOf(0, n));
      setState(1, stateOf(1, n));
      syncBoth();
      setCues(n);
      Rpl_RecordFrame();
    }
    g_GameState &= ~wram::kGameStateRecording;
  }
  // The replay decision after a knock-out with the recorded time: the window
  // and the playback bit.
  void decide(int frames) {
    g_RoundOutcome = 1;
    g_RoundEndKind = 1;
    g_RoundTimer = g_RuleTime - (frames - 45);
    SUB_MODE = 10;
    Match_ReplayDecide();
  }
};

TEST_F(ReplayTest, PlaybackGivesTheRecordedStatesInOrder) {
  struct Case {
    int frames;
    int32_t first, count;
  } cases[] = {{40, 0, 40}, {300, 30, 90}, {90, 0, 90}, {1, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    SetUp();
    record(c.frames);
    decide(c.frames);
    ASSERT_EQ(SUB_MODE, 11u);
    EXPECT_NE(g_GameState & wram::kGameStatePlayback, 0u);
    EXPECT_EQ(RdS32(Rpl_Header(3)), c.first);
    EXPECT_EQ(RdS32(Rpl_Header(3) + 4), c.count);
    EXPECT_EQ(g_SubModeTimer, c.count);
    EXPECT_EQ(g_ReplayFrameIndex, c.first);
    // The playback: the same states, the oldest recorded frame still in the
    // ring first, and the recorded player voices requested again.
    const int firstRecorded = c.frames - c.count;
    for (int k = 0; k < c.count; ++k) {
      const int n = firstRecorded + k;
      setState(0, stateOf(0, 999));
      setState(1, stateOf(1, 999));
      syncBoth();
      ASSERT_EQ(stateNow(0), stateOf(0, n)) << "frame " << n;
      ASSERT_EQ(stateNow(1), stateOf(1, n)) << "frame " << n;
      // The pose is decoded again from the restored move and frame.
      const uint8_t* pose = FighterOf(0) + fgt::kDecodedPose;
      ASSERT_NE(std::count(pose, pose + fgt::kPoseBytes, 0), static_cast<long>(fgt::kPoseBytes)) << n;
      std::memset(FighterOf(0) + fgt::kDecodedPose, 0, fgt::kPoseBytes);
      SetRam8(kVoiceQueuePlayerVoice, 0xFF);
      Rpl_RecordFrame();
      EXPECT_EQ(RamS8(kVoiceQueuePlayerVoice), n % 3 == 0 ? n % 7 : -1) << n;
    }
  }
}

TEST_F(ReplayTest, PauseAndSoundState) {
  record(5);
  const uint8_t* frame5 = Rpl_Frame(3, 5);
  ASSERT_NE(frame5, nullptr);
  // Paused: nothing written and the index stands still.
  g_GameState = wram::kGameStateRecording;
  g_PauseFlags = 1;
  g_ReplayFrameIndex = 5;
  setState(0, stateOf(0, 77));
  syncBoth();
  Rpl_RecordFrame();
  EXPECT_EQ(g_ReplayFrameIndex, 5);
  EXPECT_EQ(Rd32(frame5 + rpl::kPosX), 0u);
  // In playback with the sound state other than 2 no voice is requested, but
  // the index moves on.
  g_PauseFlags = 0;
  g_GameState = wram::kGameStatePlayback;
  g_SoundState = 1;
  g_ReplayFrameIndex = 3;  // frame 3 has a player voice
  SetRam8(kVoiceQueuePlayerVoice, 0xFF);
  Rpl_RecordFrame();
  EXPECT_EQ(RamS8(kVoiceQueuePlayerVoice), -1);
  EXPECT_EQ(g_ReplayFrameIndex, 4);
  // Neither bit: nothing, the index stands still.
  g_GameState = 0;
  Rpl_RecordFrame();
  EXPECT_EQ(g_ReplayFrameIndex, 4);
  // The ring wraps at 90.
  g_GameState = wram::kGameStateRecording;
  g_ReplayFrameIndex = 89;
  Rpl_RecordFrame();
  EXPECT_EQ(g_ReplayFrameIndex, 0);
}

TEST_F(ReplayTest, TheAttachedObject) {
  uint8_t* object = HeadPieceOf(0);
  ASSERT_NE(object, nullptr);
  // Without a head piece off, bytes 36-39 of the half are left as they were.
  g_GameState = wram::kGameStateRecording;
  g_ReplayFrameIndex = 0;
  uint8_t* half = Rpl_Frame(3, 0);
  Wr16(half + rpl::kObjectA, 0x1111);
  Wr16(half + rpl::kObjectB, 0x2222);
  Wr16(object + 0x74, 0x3333);
  Wr16(object + 0x76, 0x4444);
  setState(0, stateOf(0, 1));
  Cpu.r[14] = Addr(FighterOf(0));
  Rpl_SyncFighter();
  EXPECT_EQ(Rd16(half + rpl::kObjectA), 0x1111);
  // With it off they are recorded ...
  OrF32(FighterOf(0), fgt::kStatus, fgt::kSuHeadPieceOff);
  Rpl_SyncFighter();
  EXPECT_EQ(Rd16(half + rpl::kObjectA), 0x3333);
  EXPECT_EQ(Rd16(half + rpl::kObjectB), 0x4444);
  // ... and restored into a piece that is not held, marked as the replay's.
  g_GameState = wram::kGameStatePlayback;
  Wr16(object + 0x74, 0);
  Wr16(object + 0x76, 0);
  Wr32(object + 0x38, 0);
  Rpl_SyncFighter();
  EXPECT_EQ(Rd16(object + 0x74), 0x3333);
  EXPECT_EQ(Rd16(object + 0x76), 0x4444);
  EXPECT_NE(Rd32(object + 0x38) & 0x10000000u, 0u);
  // A held piece only loses that mark.
  Wr32(object + 0x38, 0x50000000);
  Wr16(object + 0x74, 9);
  Rpl_SyncFighter();
  EXPECT_EQ(Rd32(object + 0x38), 0x40000000u);
  EXPECT_EQ(Rd16(object + 0x74), 9);
}

TEST_F(ReplayTest, BuffersHeadersAndTheTask) {
  Rpl_InitBuffers();
  for (int i = 0; i < kReplayStages; ++i) {
    EXPECT_EQ(g_ReplayBuffers[i], Addr(g_ReplayArea) + 8008u * static_cast<uint32_t>(i));
    EXPECT_EQ(g_ReplayFrameCounts[i], 90);
  }
  for (uint8_t b : g_ReplayHeaders) ASSERT_EQ(b, 0xFF);
  EXPECT_EQ(Rpl_Header(0), nullptr);
  EXPECT_EQ(Rpl_Header(10), nullptr);
  int32_t character, variant;
  Rpl_DecodeCharacter(-13, &character, &variant);
  EXPECT_EQ(character, 3);
  EXPECT_EQ(variant, -1);
  Rpl_DecodeCharacter(-1, &character, &variant);  // a header no round wrote
  EXPECT_EQ(character, 0);
  EXPECT_EQ(variant, 0);
  // The task's entry installs the frame routine and runs it.
  uint8_t* task = TaskRecordOfRow(9);
  g_GameState = wram::kGameStateRecording;
  g_ReplayFrameIndex = 0;
  Cpu.r[14] = Addr(task);
  Rpl_TaskEntry();
  EXPECT_EQ(Rd32(task + kTaskRoutine), RoutineWord(Rpl_RecordFrame));
  EXPECT_EQ(g_ReplayFrameIndex, 1);
}

TEST_F(ReplayTest, SkippingTheReplay) {
  // During the match the skip goes straight to the next round; at match end it
  // jumps to the last recorded frame and the round result follows.
  record(300);
  decide(300);
  g_RoundWins[0] = 1;
  press(0, 0x0800);
  pass();
  EXPECT_EQ(SUB_MODE, 2u);
  EXPECT_EQ(g_GameState & wram::kGameStatePlayback, 0u);
  SetUp();
  record(300);
  decide(300);
  g_RoundWins[0] = 2;
  g_GameState |= wram::kGameStateMatchOver;
  press(0, 0x0800);
  pass();
  EXPECT_EQ(SUB_MODE, 11u);
  EXPECT_EQ(g_ReplayFrameIndex, 29);  // the frame before the window's first
  pass();
  EXPECT_EQ(SUB_MODE, 12u);
  // The caption blinks every 4 frames while the replay plays.
  SetUp();
  record(40);
  decide(40);
  std::string blink;
  for (int i = 0; i < 12; ++i) {
    pass();
    blink += caption(kCaptionBig) == kBigReplay ? 'R' : '-';
  }
  EXPECT_EQ(blink, "-RRRR----RRR");
}

// --- The replay scene ------------------------------------------------------------------------------

class ReplaySceneTest : public MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    folder_.reset();  // a test that sets up again leaves the folder first
    folder_ = std::make_unique<InDataFolder>();
    g_PlayKind = 1;
    for (int stage = 1; stage <= 9; ++stage) {
      uint8_t* h = Rpl_Header(stage);
      Wr32(h, 0);
      Wr32(h + 4, static_cast<uint32_t>(10 + stage));
      Wr16(h + 8, static_cast<uint16_t>(stage % 8));
      Wr16(h + 10, static_cast<uint16_t>(stage == 4 ? -13 : 7));
      Wr32(h + 12, 0x60000);
    }
  }
  void TearDown() override { folder_.reset(); }
  // Passes of main mode 23 until it ends; the stages that played, in order.
  std::vector<int> play(int limit = 2000) {
    std::vector<int> stages;
    for (int i = 0; i < limit && MAIN_MODE == 23; ++i) {
      if (SUB_MODE == 2 && (stages.empty() || stages.back() != g_StageNumber)) stages.push_back(g_StageNumber);
      Cpu.r[13] = Addr(PadState);
      Rpl_SceneRun();
      if ((g_PauseFlags & 1u) == 0) g_SubModeTimer -= 1;
    }
    return stages;
  }
  std::unique_ptr<InDataFolder> folder_;
};

TEST_F(ReplaySceneTest, ACourseFromStage1ReplaysEveryStage) {
  g_RuleStartStage = 1;
  MAIN_MODE = 22;
  ASSERT_EQ(recoveryCode(Rpl_SceneEnter), 0);
  EXPECT_EQ(MAIN_MODE, 23u);
  EXPECT_EQ(SUB_MODE, 2u);  // caption and set-up ran in the same pass
  EXPECT_EQ(g_SoundState, 1);
  EXPECT_NE(g_GameState & wram::kGameStatePlayback, 0u);
  EXPECT_EQ(g_SubModeTimer, 11);
  EXPECT_EQ(g_RingHalfSize, 0x60000);
  EXPECT_EQ(g_EndPicturesLoaded, 1u);  // the caption files, for the scene's length
  std::vector<int> stages = {1};
  int code = recoveryCode([&] {
    const std::vector<int> more = play();
    stages.insert(stages.end(), more.begin() + (more.empty() || more[0] != 1 ? 0 : 1), more.end());
  });
  ASSERT_EQ(code, 0);
  EXPECT_EQ(stages, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(MAIN_MODE, 12u);
  EXPECT_EQ(g_GameState & wram::kGameStatePlayback, 0u);
  EXPECT_EQ(g_FightActive, 0);
  EXPECT_EQ(g_EndPicturesLoaded, 0u);
}

TEST_F(ReplaySceneTest, ACourseFromStage9ReplaysTheBonusRoundOnly) {
  g_RuleStartStage = 9;
  g_StageNumber = 9;
  MAIN_MODE = 22;
  ASSERT_EQ(recoveryCode(Rpl_SceneEnter), 0);
  EXPECT_EQ(g_StageNumber, 9);
  // "REPLAY_BONUS_STAGE": its first big character R (frame 'R' - 48) at row 24, column 4.
  const CellPatternRow big = Screen_PatternRow(12);
  EXPECT_EQ(Rd32(Ptr(TextCell(24, 4))), 0x4001C4u + static_cast<uint32_t>(ConRdS16(Ptr(big.source + 8 * ('R' - 48)))));
  EXPECT_EQ(g_SubModeTimer, 19);
  std::vector<int> stages;
  ASSERT_EQ(recoveryCode([&] { stages = play(); }), 0);
  EXPECT_EQ(MAIN_MODE, 12u);
  // The bonus caption is cleared at the end.
  EXPECT_EQ(Rd32(Ptr(TextCell(24, 4))), 0x4001C4u + static_cast<uint32_t>(ConRdS16(Ptr(big.source + 8 * ('_' - 48)))));
}

TEST_F(ReplaySceneTest, HeadersDecideTheFightersAndTheLength) {
  g_RuleStartStage = 4;
  g_StageNumber = 4;
  Wr32(Rpl_Header(4) + 4, 0);  // nothing to play: the round ends in its own pass
  MAIN_MODE = 22;
  ASSERT_EQ(recoveryCode(Rpl_SceneEnter), 0);
  // Stage 4's header: player 2 is character 3 in the second colour.
  // Its round already ended: the scene is at stage 5's caption.
  EXPECT_EQ(g_StageNumber, 5);
  EXPECT_EQ(SUB_MODE, 0u);
  // A header that no round wrote plays nothing and sets up character 0.
  std::memset(Rpl_Header(5), 0xFF, 16);
  ASSERT_EQ(recoveryCode([] { Rpl_SceneRun(); }), 0);
  EXPECT_EQ(g_StageNumber, 6);
  EXPECT_EQ(FS16(FighterOf(0), fgt::kCharacter), 0);
  EXPECT_EQ(FS16(FighterOf(1), fgt::kCharacter), 0);
  // Stage 6's header is read on the next pass.
  ASSERT_EQ(recoveryCode([] { Rpl_SceneRun(); }), 0);
  EXPECT_EQ(FS16(FighterOf(0), fgt::kCharacter), 6);
  EXPECT_EQ(FS16(FighterOf(1), fgt::kCharacter), 7);
}

TEST_F(ReplaySceneTest, TheDebugPauseAndOneFrameSteps) {
  g_RuleStartStage = 9;
  g_StageNumber = 9;
  g_RuleDebug = 1;
  MAIN_MODE = 22;
  ASSERT_EQ(recoveryCode(Rpl_SceneEnter), 0);
  const int32_t timer = g_SubModeTimer;
  press(0, 0x0010);
  Rpl_SceneRun();
  EXPECT_EQ(g_PauseFlags & 1u, 1u);
  std::string text;
  for (int c = 0; c < 5; ++c) text += static_cast<char>((Rd32(Ptr(TextCell(26, 20 + c))) >> 1) & 0x7F);
  EXPECT_EQ(text, "PAUSE");
  releasePads();
  Rpl_SceneRun();
  EXPECT_EQ(g_PauseFlags & 1u, 1u);
  // X steps one pass: this pass runs, the next pauses again.
  press(0, 0x0040);
  Rpl_SceneRun();
  EXPECT_EQ(g_PauseFlags, 2u);
  releasePads();
  Rpl_SceneRun();
  EXPECT_EQ(g_PauseFlags & 1u, 1u);
  press(0, 0x0010);
  Rpl_SceneRun();
  EXPECT_EQ(g_PauseFlags & 1u, 0u);
  EXPECT_EQ(g_SubModeTimer, timer);
}

TEST_F(ReplaySceneTest, TheReloadAfterTheTaskWalk) {
  g_ReplayReloadRequest = 2;
  Rpl_ReloadAfterReplay();
  EXPECT_EQ(g_ReplayReloadRequest, 0u);
  g_ReplayReloadRequest = 1;
  g_StageNumber = 3;
  Wr32(WorkRam + 0x9E598, 7);  // the ending's pending-read word
  Rpl_ReloadAfterReplay();
  EXPECT_EQ(Ram32(0x9E598), 0u);  // asked the loader: nothing pending
  EXPECT_EQ(g_ReplayReloadRequest, 0u);
  // Game_CopyBlock: a plain copy.
  alignas(4) static uint8_t from[8] = {1, 2, 3, 4, 5, 6, 7, 8}, to[8] = {};
  Cpu.r[4] = Addr(to);
  Cpu.r[5] = Addr(from);
  Cpu.r[6] = 6;
  Game_CopyBlock();
  EXPECT_EQ(to[5], 6);
  EXPECT_EQ(to[6], 0);
}

}  // namespace
}  // namespace arenaflow
