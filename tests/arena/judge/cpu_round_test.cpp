// A round between two computer fighters on the generated data, from the fight
// state: every frame the judge task, then the second processor's set (the
// computer opponents, the control, the fighters' actions and updates), with the
// round clock running as the fight HUD runs it. The round must end by knock-out,
// ring out or time up within the round's time, the result must agree with the
// lives, the same seed must give the same frames, and over many seeds no round
// may stall or leave a fighter outside the ring without a ring out.
//
// The fight state is entered by this test (the task rows the match flow starts,
// the fighters placed as the round start places them, main mode 11 in its fight
// state); every frame the match flow's pass (Match_Run) follows, and the round's
// end, its kind and its winner are the match flow's own judgement.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "arena/data/fdata.h"
#include "arena/data/files.h"
#include "arena/data/loaders.h"
#include "arena/display/geom/draw_task.h"
#include "arena/display/geom/matrix.h"
#include "arena/fighters/control.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/record.h"
#include "arena/flow/match.h"
#include "arena/judge/ai_scripts.h"
#include "arena/judge/judge_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/pads.h"
#include "arena/machine/workram_map.h"
#include "content/arena/dataset.h"
#include "content/arena/fighter_content.h"
#include "content/arena/moveset.h"
#include "content/arena/tables.h"
#include "tests/arena/support/arena_testing.h"

namespace arena {
namespace {

constexpr int32_t kRingHalfSize = 0x40000;
constexpr int32_t kRoundFrames = 1800;  // the round time of the longest rule (60 s)
constexpr int kFallFrames = 30;          // frames outside the ring before the fall must have ended it

struct Round {
  int kind = 0;     // 1 knock-out, 2 ring out, 3 time up
  int winner = 0;   // 1, 2, or 3 for a draw
  int frames = 0;
  int32_t life[2] = {0, 0};
  bool leftRingUnflagged = false;
  int distinctMoves[2] = {0, 0};
  std::vector<uint64_t> hashes;
};

// The generated data set in a folder of its own, the current folder while the
// tests run.
class DataFolder {
 public:
  DataFolder() {
    path_ = std::filesystem::temp_directory_path().string() + "/arena-round-XXXXXX";
    if (!mkdtemp(path_.data())) return;
    std::string error;
    ok_ = content::arena::writeDataSet(path_, &error);
    previous_ = std::filesystem::current_path().string();
  }
  ~DataFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  bool enter() { return ok_ && chdir(path_.c_str()) == 0; }
  void leave() {
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) return;
  }

 private:
  std::string path_, previous_;
  bool ok_ = false;
};

uint64_t fnv(uint64_t h, uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    h ^= (v >> (8 * i)) & 0xFF;
    h *= 1099511628211ull;
  }
  return h;
}

class CpuRound : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { folder_ = new DataFolder; }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(folder_->enter()); }
  void TearDown() override { folder_->leave(); }

  // Enters the fight state of a round between characters c1 and c2 on `stage`,
  // both sides the computer at `level`: the fighters' data loaded from the data
  // set, the fighters set up by their control tasks' entries, placed as a round
  // start places them, and the rows of a fighting round started.
  void enterFight(uint16_t seed, int stage, int level, int c1, int c2, bool computer1 = true, bool computer2 = true) {
    testing::resetArena();
    Mtx_ResetForTests();
    content::arena::restoreBuiltinTables();
    content::arena::restoreBuiltinMoveTables();
    content::arena::restoreBuiltinFighterContent();
    Fdat_ResetForTests();
    Cpu.r[15] = Addr(WorkRam + kMainStackTop);
    Cpu.r[10] = Addr(&TaskCreationTable);
    Task_BuildList();
    SetRam8(wram::kComputerFlags, computer1 ? 1 : 0);
    SetRam8(wram::kComputerFlags + 1, computer2 ? 1 : 0);
    SetRam8(wram::kStageNumber, static_cast<uint8_t>(stage));
    SetRam8(wram::kAiLevel, static_cast<uint8_t>(level));
    SetRam8(wram::kPlayKind, 3);
    SetRam8(wram::kRoundNumber, 1);
    SetRam32(wram::kRingHalfSize, kRingHalfSize);
    // The characters and their motions from the data set.
    SetF16(FighterP1(), fgt::kCharacter, static_cast<uint16_t>(c1));
    SetF16(FighterP2(), fgt::kCharacter, static_cast<uint16_t>(c2));
    Ld_LoadCommonMotions();
    Ld_LayoutCommon();
    Ld_SetFighterSlots(c1, 0, c2, 0);
    Ld_UpdateMotions();
    Ld_LayoutP1();
    Ld_LayoutP2();
    // The control tasks' entries set the fighters up; the round start places them.
    for (int p = 0; p < 2; ++p) {
      uint8_t* row = RamPtr(p ? 0x91B74 : 0x91B64);
      Cpu.r[14] = Addr(row);
      RoutineAt(Rd32(row + kTaskRoutine))();
      PlaceFighter(FighterOf(p), p);
      SetRam32(wram::kMaxLife + 4u * p, 100);
      SetLife(FighterOf(p), 100);
    }
    SetRam32(wram::kRoundTimer, kRoundFrames);
    for (PadStateRecord& pad : PadState) pad = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    g_RandomSeed = seed;
    // The rows the match flow starts for a round: the judge and the second
    // processor's set (the computer opponents, the control, the fighters).
    for (uint32_t row : {0x90040u, 0x91B54u, 0x91B64u, 0x91B74u, 0x91B84u, 0x93BE0u, 0x95C3Cu, 0x95C4Cu})
      SetRam32(row + kTaskActive, 1);
    SetRam8(wram::kFightActive, 1);
    // The match in its fight state (the control tasks take input), as the fight
    // start leaves it.
    SetRam32(wram::kMainMode, 11);
    SetRam32(wram::kSubMode, 7);
    SetRam8(wram::kRoundOutcome, 0);
    SetRam8(wram::kRoundEndKind, 0);
    SetRam8(wram::kRoundWinner, 0);
  }

  // One frame of the fight (the round clock as the fight HUD keeps it), then the
  // match flow's pass with both pads released.
  void frame() {
    uint8_t* judge = RamPtr(kJudgeRecordOffset);
    Cpu.r[14] = Addr(judge);
    RoutineAt(Rd32(judge + kTaskRoutine))();
    Cpu.r[14] = Addr(RamPtr(0x90000));
    Task_RunSlaveSet();
    SetRam32(wram::kGameFrameCounter, Ram32(wram::kGameFrameCounter) + 1);
    int32_t timer = RamS32(wram::kRoundTimer);
    if (timer > 0 && --timer == 0) SetRam32(wram::kGameState, Ram32(wram::kGameState) | wram::kGameStateTimeUp);
    SetRam32(wram::kRoundTimer, static_cast<uint32_t>(timer));
    for (int p = 0; p < 2; ++p) {
      const int32_t life = std::max(0, Life(FighterOf(p)));
      SetRam32(wram::kLifeGauge + 4u * p, static_cast<uint32_t>(life * 128 / 100));
    }
    if (Ram32(wram::kMainMode) == 11 && Ram32(wram::kSubMode) == 7) {
      Cpu.r[13] = Addr(PadState);
      Match_Run();
    }
  }

  // The fight to its end, judged by the match flow.
  Round fight(uint16_t seed, int stage, int level, int c1, int c2) {
    enterFight(seed, stage, level, c1, c2);
    Round r;
    std::set<uint32_t> moves[2];
    int outsideFrames[2] = {0, 0};
    uint64_t h = 1469598103934665603ull;
    for (r.frames = 1; r.frames <= kRoundFrames + 1; ++r.frames) {
      frame();
      for (int p = 0; p < 2; ++p) {
        const uint8_t* f = FighterOf(p);
        // Where it is and how it fares, and what the computer decided: its virtual
        // pad, its script and state, and the requests and actions they led to.
        for (uint32_t off : {fgt::kPosX, fgt::kPosY, fgt::kPosZ, fgt::kLife, fgt::kRequest, fgt::kAction, fgt::kQueued,
                             fgt::kMove, fgt::kFrame})
          h = fnv(h, F32(f, off));
        // The script by its place in the script data (its address moves from run to run).
        const uint32_t script = F32(f, ai::kScript);
        h = fnv(h, script ? uint32_t(script - Addr(AiScriptData)) : 0xFFFFFFFFu);
        h = fnv(h, (uint32_t(F16(f, ai::kPadHeld)) << 16) | F16(f, ai::kPadNew));
        h = fnv(h, (uint32_t(F8(f, ai::kState)) << 16) | (uint32_t(F8(f, ai::kSubState)) << 8) | F8(f, ai::kWait));
        moves[p].insert(MoveNumber(f));
        // A fighter that runs, slides or is thrown off the ring falls for some
        // frames before the outside ground knocks it out; one that stays outside
        // longer without a ring out has been left there.
        const bool outside = std::abs(PosX(f)) > kRingHalfSize + 0x8000 || std::abs(PosZ(f)) > kRingHalfSize + 0x8000;
        if (outside && !(Status(f) & (fgt::kSuRingOut | fgt::kSuKnockedOut))) {
          if (++outsideFrames[p] > kFallFrames) r.leftRingUnflagged = true;
        } else {
          outsideFrames[p] = 0;
        }
      }
      r.hashes.push_back(h);
      // The fight state hands over to the judgement, which the next pass's
      // handler runs before that pass's tasks.
      if (Ram32(wram::kSubMode) == 7) continue;
      if (Ram32(wram::kSubMode) == 8) {
        Cpu.r[13] = Addr(PadState);
        Match_Run();
      }
      for (int p = 0; p < 2; ++p) r.life[p] = Life(FighterOf(p));
      r.kind = Ram8(wram::kRoundEndKind);
      r.winner = Ram8(wram::kRoundOutcome);
      break;
    }
    for (int p = 0; p < 2; ++p) r.distinctMoves[p] = static_cast<int>(moves[p].size());
    return r;
  }

  static DataFolder* folder_;
};

DataFolder* CpuRound::folder_ = nullptr;

TEST_F(CpuRound, ARoundEndsWithAResultThatAgreesWithTheLives) {
  const Round r = fight(0x1234, 5, 3, 0, 3);
  ASSERT_TRUE(r.kind == 1 || r.kind == 2 || r.kind == 3) << "no end within " << kRoundFrames << " frames";
  EXPECT_LE(r.frames, kRoundFrames);
  switch (r.kind) {
    case 1:  // the knocked-out side has no life left, the winner has
      if (r.winner != 3) {
        EXPECT_LE(r.life[2 - r.winner], 0);
        EXPECT_GT(r.life[r.winner - 1], 0);
      }
      break;
    case 2:  // out of the ring with life left
      EXPECT_GT(std::min(r.life[0], r.life[1]), 0);
      break;
    case 3: {  // the side with more life takes it
      const int byLife = r.life[0] > r.life[1] ? 1 : r.life[1] > r.life[0] ? 2 : 3;
      EXPECT_EQ(r.winner, byLife);
      break;
    }
  }
  EXPECT_FALSE(r.leftRingUnflagged);
}

TEST_F(CpuRound, TheSameSeedGivesTheSameFrames) {
  const Round a = fight(0x0BAD, 7, 2, 2, 5);
  const Round b = fight(0x0BAD, 7, 2, 2, 5);
  ASSERT_EQ(a.hashes.size(), b.hashes.size());
  EXPECT_EQ(a.hashes, b.hashes);
  EXPECT_EQ(a.kind, b.kind);
  const Round c = fight(0x0BAE, 7, 2, 2, 5);
  EXPECT_NE(a.hashes, c.hashes);  // the seed matters
}

// One seeded round, frame by frame, as it was recorded: the per-frame hash covers
// each side's virtual pad, script, state, requests and actions, so a change in any
// decision of the computer opponent (or in what a fighter does with it) shows. When
// a change is meant, the round's new values are printed to record here.
TEST_F(CpuRound, ASeededRoundPlaysAsRecorded) {
  struct Recorded {
    int frame;
    uint64_t hash;
  };
  const Recorded kRecorded[] = {{60, 0x95765e537c3b366aull}, {300, 0x58700ce9c017b190ull}, {500, 0x63026368e7be46b5ull}};
  constexpr int kEndFrame = 559, kEndKind = 1, kWinner = 1;
  constexpr uint64_t kEndHash = 0xd8ef226b2ff104a9ull;
  const Round r = fight(0x2B1D, 3, 3, 6, 1);
  ASSERT_FALSE(r.hashes.empty());
  std::ostringstream now;
  now << std::hex << "end frame " << std::dec << r.frames << ", kind " << r.kind << ", winner " << r.winner
      << std::hex << ", hash 0x" << r.hashes.back() << "ull;";
  for (const Recorded& k : kRecorded) {
    if (static_cast<size_t>(k.frame) <= r.hashes.size())
      now << " frame " << std::dec << k.frame << ": 0x" << std::hex << r.hashes[static_cast<size_t>(k.frame) - 1] << "ull";
  }
  for (const Recorded& k : kRecorded) {
    ASSERT_LE(static_cast<size_t>(k.frame), r.hashes.size()) << now.str();
    EXPECT_EQ(r.hashes[static_cast<size_t>(k.frame) - 1], k.hash) << "frame " << k.frame << "; now " << now.str();
  }
  EXPECT_EQ(r.frames, kEndFrame) << now.str();
  EXPECT_EQ(r.kind, kEndKind) << now.str();
  EXPECT_EQ(r.winner, kWinner) << now.str();
  EXPECT_EQ(r.hashes.back(), kEndHash) << now.str();
}

// A hundred seeded rounds over every stage, level and character, each to its end;
// together they play as recorded: the hash of all their frames (each round's last
// per-frame hash) is the one recorded, so a change in a decision that only some
// stage, level or character makes shows too.
TEST_F(CpuRound, HundredSeededRoundsAllEndWithoutStallingOrLeavingTheRing) {
  constexpr uint64_t kRecorded = 0x02041f47a4cdd9deull;
  int kinds[4] = {0, 0, 0, 0};
  uint64_t all = 1469598103934665603ull;
  for (int i = 0; i < 100; ++i) {
    const int stage = 1 + i % 9, level = i % 4, c1 = i % 8, c2 = (i * 3 + 1) % 8;
    const Round r = fight(static_cast<uint16_t>(0x9E37 * (i + 1)), stage, level, c1, c2);
    ASSERT_TRUE(r.kind >= 1 && r.kind <= 3) << "round " << i << " did not end";
    ASSERT_LE(r.frames, kRoundFrames) << "round " << i;
    EXPECT_FALSE(r.leftRingUnflagged) << "round " << i;
    // Both fighters did something: at least a few different moves each.
    EXPECT_GE(r.distinctMoves[0], 3) << "round " << i << " player 1 stalled";
    EXPECT_GE(r.distinctMoves[1], 3) << "round " << i << " player 2 stalled";
    ++kinds[r.kind];
    all = fnv(fnv(all, static_cast<uint32_t>(r.hashes.back())), static_cast<uint32_t>(r.hashes.back() >> 32));
  }
  // Not every round runs the clock out.
  EXPECT_GT(kinds[1] + kinds[2], 0);
  EXPECT_EQ(all, kRecorded) << "the hundred rounds now play as 0x" << std::hex << all << "ull";
}

// The computer's virtual pad reaches its fighter through the player's road: a
// human pressing, frame by frame, what the computer opponent pressed makes the
// fighter do exactly what it did (the same input words, moves and frames). The
// computer also switches the special-command detection (+6100 bit 0x1000) for
// the frame; the human run is given the same switch.
TEST_F(CpuRound, TheVirtualPadReachesTheFighterAsAPlayersPadDoes) {
  struct Frame {
    uint16_t held, pressed;
    uint32_t move, frameInMove;
    int32_t x, z;
  };
  // The computer drives player 1; player 2 stands, a human pressing nothing.
  enterFight(0x5151, 6, 3, 1, 4, true, false);
  std::vector<Frame> computer;
  std::vector<uint16_t> virtualHeld;
  std::vector<uint32_t> commandsOff;
  std::set<uint32_t> moves;
  for (int i = 0; i < 600; ++i) {
    frame();
    const uint8_t* f = FighterP1();
    virtualHeld.push_back(F16(f, ai::kPadHeld));
    commandsOff.push_back(Status(f) & fgt::kSuNoCommands);
    computer.push_back({F16(f, fgt::kPadHeld), F16(f, fgt::kPadNew), MoveNumber(f), F32(f, fgt::kFrame), PosX(f), PosZ(f)});
    moves.insert(MoveNumber(f));
  }
  ASSERT_GE(moves.size(), 4u);  // the computer did fight
  // The same round with a human on player 1's pad (active low, the default layout).
  enterFight(0x5151, 6, 3, 1, 4, false, false);
  SetRam8(wram::kPadMode1, 0);
  for (int i = 0; i < 600; ++i) {
    PadState[0].current = 0xFFFFu & ~static_cast<uint32_t>(virtualHeld[static_cast<size_t>(i)]);
    SetStatus(FighterP1(), (Status(FighterP1()) & ~fgt::kSuNoCommands) | commandsOff[static_cast<size_t>(i)]);
    frame();
    const uint8_t* f = FighterP1();
    const Frame& c = computer[static_cast<size_t>(i)];
    ASSERT_EQ(F16(f, fgt::kPadHeld), c.held) << "frame " << i;
    ASSERT_EQ(F16(f, fgt::kPadNew), c.pressed) << "frame " << i;
    ASSERT_EQ(MoveNumber(f), c.move) << "frame " << i;
    ASSERT_EQ(F32(f, fgt::kFrame), c.frameInMove) << "frame " << i;
    ASSERT_EQ(PosX(f), c.x) << "frame " << i;
    ASSERT_EQ(PosZ(f), c.z) << "frame " << i;
  }
}

}  // namespace
}  // namespace arena
