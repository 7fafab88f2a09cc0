// Hair and cloth chains: building, settling under gravity, the spheres, the
// floor, the freeze while lying, the round-end rule, and the head pieces.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "arena/data/save.h"
#include "arena/fighters/chains.h"
#include "arena/fighters/move_step.h"
#include "arena/fighters/moves.h"
#include "arena/fighters/parts.h"
#include "arena/fighters/record.h"
#include "arena/fighters/skeleton.h"
#include "arena/machine/cpu.h"
#include "arena/machine/workram_map.h"
#include "tests/arena/fighters/fighter_fixture.h"

namespace arena {
namespace {

class ChainTest : public testing::FighterTest {
 protected:
  void SetUp() override {
    FighterTest::SetUp();
    testing::SetUpCamera();
  }
  // Player p of character c standing in its stance at x.
  void stand(int p, int c, int32_t x) {
    testing::SetUpFighter(p, c, 0, x, p ? 0x4000 : -0x4000);
    testing::LoadMotions(CharacterId(p1()), CharacterId(p2()));
    uint8_t* f = FighterOf(p);
    StartMove(f, MoveSlot(f, 0));
    UpdatePose(f);
    BuildJoints(f, p + 1);
  }
  uint8_t* node(int p, int slot) { return ChainRecordOf(p) + chain::kNodes + chain::kNodeBytes * slot; }
  int32_t nodeCoord(int p, int slot, int axis) { return RdS32(node(p, slot) + 4u * axis); }
  void build(int p) {
    Cpu.r[14] = Addr(ChainRecordOf(p));
    if (p == 0) {
      Chain_ClearP1();
      Chain_InitP1();
    } else {
      Chain_ClearP2();
      Chain_InitP2();
    }
  }
  void stepChains(int p, int frames) {
    for (int i = 0; i < frames; ++i) {
      Cpu.r[14] = Addr(ChainRecordOf(p));
      if (p == 0) Chain_StepP1(); else Chain_StepP2();
    }
  }
};

TEST_F(ChainTest, ACharacterWithoutChainsHasNoNodes) {
  stand(0, 2, 0);  // HOL
  std::memset(ChainRecordOf(0), 0x5A, chain::kRecordBytes);
  build(0);
  for (uint32_t off = 12; off < chain::kRecordBytes; off += 4) ASSERT_EQ(Rd32(ChainRecordOf(0) + off), 0u) << off;
  const uint32_t before = testing::FacesInList(0);
  stepChains(0, 5);
  EXPECT_EQ(testing::FacesInList(0), before);
}

TEST_F(ChainTest, HairSettlesHangingDownAtItsRestLength) {
  stand(0, 0, 0);  // RNK: a hair chain and two cloth flaps
  build(0);
  const CharacterChains& set = kCharacterChains[0];
  stepChains(0, 200);
  int slot = 0;
  for (int c = 0; c < set.count; ++c) {
    SCOPED_TRACE(c);
    const ChainDef& d = set.chains[c];
    for (int n = 1; n <= d.further; ++n) {
      const int a = slot + n - 1, b = slot + n;
      int32_t dx = nodeCoord(0, b, 0) - nodeCoord(0, a, 0);
      int32_t dy = nodeCoord(0, b, 1) - nodeCoord(0, a, 1);
      int32_t dz = nodeCoord(0, b, 2) - nodeCoord(0, a, 2);
      // Each segment at its rest length as the approximate length measures it.
      EXPECT_NEAR(ChainApproxLength(dx, dy, dz), d.restLength, 6);
      // Hanging: every node below the one before it, never through the floor.
      EXPECT_LT(dy, 0);
      EXPECT_GT(nodeCoord(0, b, 1), -0x100);
      EXPECT_LT(std::abs(dz), std::abs(dy));
      // At rest: what is left of the velocity is three quarters of the gravity
      // step and of the push along x, which the length rule takes back each frame.
      EXPECT_NEAR(RdS32(node(0, b) + chain::kVel), 60, 40);
      EXPECT_NEAR(RdS32(node(0, b) + chain::kVel + 4), -768, 64);
    }
    slot += 1 + d.further;
  }
  // Every segment was drawn, each frame.
  EXPECT_GT(testing::FacesInList(0), 0u);
}

TEST_F(ChainTest, NodesArePushedOutOfTheBodySpheres) {
  stand(0, 0, 0);
  stand(1, 0, 0x20000);
  // Each player's first cloth flap (root in slot 4, first node in slot 5) hung one
  // unit above the hips with a rest length of one unit; the node put just beside
  // joint 0, inside both radii. The sphere pushes it out along +x to its radius
  // (player 1: the node's 16000; player 2: always 0x3B00), then the length rule
  // puts it one rest length from the root along the line to the pushed point.
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    build(p);
    const uint8_t* f = FighterOf(p);
    uint8_t* root = node(p, 4);
    uint8_t* n = node(p, 5);
    Wr32(root + chain::kAttach, static_cast<uint32_t>(-0x10000));
    Wr32(root + chain::kAttach + 4, 0);
    Wr32(root + chain::kAttach + 8, 0);
    Wr32(root + chain::kRestLength, 0x10000);
    const int32_t j[3] = {JointX(f, 0), JointY(f, 0), JointZ(f, 0)};
    Wr32(n, static_cast<uint32_t>(j[0] + 0x400));
    Wr32(n + 4, static_cast<uint32_t>(j[1]));
    Wr32(n + 8, static_cast<uint32_t>(j[2]));
    std::memset(n + chain::kVel, 0, 12);
    stepChains(p, 1);
    const int32_t radius = p == 0 ? 16000 : 0x3B00;
    const int32_t r[3] = {nodeCoord(p, 4, 0), nodeCoord(p, 4, 1), nodeCoord(p, 4, 2)};
    const int32_t d[3] = {j[0] + radius - r[0], j[1] - r[1], j[2] - r[2]};
    const double k = static_cast<double>(static_cast<float>(0x10000) / static_cast<float>(ChainApproxLength(d[0], d[1], d[2])));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(nodeCoord(p, 5, i), r[i] + std::lround(d[i] * k), 2) << i;
  }
}

TEST_F(ChainTest, TheFloorHoldsNodesAndHalvesTheirSpeed) {
  stand(0, 0, 0);
  build(0);
  // The last hair node far below the floor, falling.
  uint8_t* n = node(0, 3);
  Wr32(n + 4, static_cast<uint32_t>(-0x30000));
  Wr32(n + chain::kVel + 4, static_cast<uint32_t>(-0x1000));
  stepChains(0, 1);
  EXPECT_EQ(RdS32(n + chain::kOnFloor), 1);
  // Outside the ring (a joint on the outer ground) the floor is at -0.5.
  SetF32(p1(), fgt::kOuterMask, 1);
  Wr32(n + 4, static_cast<uint32_t>(-0x30000));
  stepChains(0, 1);
  EXPECT_EQ(RdS32(n + chain::kOnFloor), 1);
  SetF32(p1(), fgt::kOuterMask, 0);
}

TEST_F(ChainTest, LyingStillForMoreThanThirtyFramesFreezesTheChains) {
  stand(0, 0, 0);
  build(0);
  stepChains(0, 3);
  SetF32(p1(), fgt::kFloorMask, 0xF001);
  stepChains(0, 31);
  EXPECT_EQ(RdS32(ChainRecordOf(0) + chain::kFloorCounter), 31);
  uint8_t before[chain::kRecordBytes];
  std::memcpy(before, ChainRecordOf(0), sizeof before);
  stepChains(0, 1);  // the 32nd: frozen
  EXPECT_EQ(std::memcmp(before + chain::kNodes, ChainRecordOf(0) + chain::kNodes, 15 * chain::kNodeBytes), 0);
  SetF32(p1(), fgt::kFloorMask, 0xF000);  // not above 0xF000: the counter restarts
  stepChains(0, 1);
  EXPECT_EQ(RdS32(ChainRecordOf(0) + chain::kFloorCounter), 0);
}

TEST_F(ChainTest, AtTheRoundEndOnlyTheWinnersChainsMove) {
  testing::SetUpCamera(0xA0000);
  stand(0, 0, -0x8000);
  stand(1, 0, 0x8000);
  build(0);
  build(1);
  SetRam32(wram::kSubMode, 13);
  SetRam8(fight::kRoundWinner, 2);
  uint8_t before[chain::kRecordBytes];
  std::memcpy(before, ChainRecordOf(0), sizeof before);
  const uint32_t a = testing::FacesInList(0), b = testing::FacesInList(1);
  stepChains(0, 3);
  stepChains(1, 3);
  EXPECT_EQ(std::memcmp(before, ChainRecordOf(0), sizeof before), 0);
  EXPECT_EQ(testing::FacesInList(0), a);
  EXPECT_GT(testing::FacesInList(1), b);
}

TEST_F(ChainTest, ApproximateLength) {
  EXPECT_EQ(ChainApproxLength(100, 40, 20), 130);
  EXPECT_EQ(ChainApproxLength(-40, 100, 20), 130);
  EXPECT_EQ(ChainApproxLength(20, 40, -100), 130);
  EXPECT_EQ(ChainApproxLength(0, 0, 0), 0);
}

// --- Head pieces ---------------------------------------------------------------------------

class HeadPieceTest : public ChainTest {
 protected:
  void SetUp() override {
    ChainTest::SetUp();
    stand(0, 1, -0x18000);  // SRO wears one
    stand(1, 0, 0x18000);
    SaveRecord()[kSaveFlag229] = 1;
    std::memset(judge_, 0, sizeof judge_);
    SetRam32(kJudgeHandle, Addr(judge_));
    Wr32(judge_ + kJudgeAttackWordP1, 0x4);
    SetRam8(fight::kStageNumber, 3);
    // The owner's feet out of the piece's way (the tests move the opponent's).
    for (int j : {12, 15}) {
      SetFS32(p1(), fgt::kJoints + 12u * j, 0xA0000);
      SetFS32(p1(), fgt::kJoints + 12u * j + 8, 0xA0000);
    }
    piece_ = HeadPieceOf(0);
    std::memset(piece_, 0, head::kBytes);
    Cpu.r[14] = Addr(piece_);
    Fgt_HeadPieceTaskP1();
  }
  void TearDown() override {
    SetRam32(kJudgeHandle, 0);
    ChainTest::TearDown();
  }
  bool knockOff() { return KnockOffHeadPiece(p1()); }
  void steps(int n) {
    for (int i = 0; i < n; ++i) HeadPieceStep(piece_);
  }
  int32_t pos(int axis) const { return RdS32(piece_ + head::kPos + 4u * axis); }

  alignas(4) uint8_t judge_[5172];
  uint8_t* piece_ = nullptr;
};

TEST_F(HeadPieceTest, KnockOffConditions) {
  struct Case {
    const char* what;
    uint16_t character;
    uint8_t save;
    uint32_t attack, flags;
    bool off;
  } cases[] = {
      {"SRO, a hit of bits 1-8", 1, 1, 0x4, 0, true},
      {"VUN", 7, 1, 0x100, 0, true},
      {"RNK never", 0, 1, 0x4, 0, false},
      {"the save byte not 1", 1, 0, 0x4, 0, false},
      {"an attack word without bits 1-8", 1, 1, 0x201, 0, false},
      {"already released this round", 1, 1, 0x4, head::kReleasedThisRound, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetF16(p1(), fgt::kCharacter, c.character);
    ClearF32(p1(), fgt::kStatus, fgt::kSuHeadPieceOff);
    SaveRecord()[kSaveFlag229] = c.save;
    Wr32(judge_ + kJudgeAttackWordP1, c.attack);
    SetF32(piece_, head::kFlags, c.flags);
    EXPECT_EQ(knockOff(), c.off);
    EXPECT_EQ(TestF32(p1(), fgt::kStatus, fgt::kSuHeadPieceOff), c.off);
    if (c.off) {
      EXPECT_TRUE(TestF32(piece_, head::kFlags, head::kReleased | head::kReleasedThisRound));
      EXPECT_NE(F32(p1(), fgt::kHeadPartList), 0u);
      EXPECT_EQ(F32(piece_, head::kOwner), Addr(p1()));
    }
  }
}

TEST_F(HeadPieceTest, StraightUpItLandsBouncesAndRests) {
  SetFS32(p1(), fgt::kKnockVelY, 0x2000);
  ASSERT_TRUE(knockOff());
  const int32_t x0 = RdS32(piece_ + head::kStart), z0 = RdS32(piece_ + head::kStart + 8);
  EXPECT_EQ(x0, JointX(p1(), 2));
  EXPECT_EQ(RdS32(piece_ + head::kStart + 4), JointY(p1(), 2) + 0x4CCC);
  // The release row of the stage keeps what the replay needs.
  EXPECT_EQ(Low32(kHeadPieceRows + 32 * 2 + 4), F32(piece_, head::kVel + 4));
  int frames = 0;
  while (FS16(piece_, head::kBounce) == -1 && frames < 200) {
    steps(1);
    ++frames;
  }
  ASSERT_LT(frames, 200);
  EXPECT_EQ(FS16(piece_, head::kBounce), 13);  // landed and bounced once in the same frame
  EXPECT_EQ(pos(1), 0);
  steps(13);
  EXPECT_EQ(FS16(piece_, head::kBounce), 0);
  steps(5);
  EXPECT_NEAR(pos(0), x0, 0x20);  // the folded bounce offset is along y only
  EXPECT_NEAR(pos(2), z0, 0x20);
  EXPECT_EQ(RdS32(piece_ + head::kBounceOffset + 4), 0);
}

TEST_F(HeadPieceTest, TheSpinFollowsItsTable) {
  SetFS32(p1(), fgt::kKnockVelY, 0x8000);
  ASSERT_TRUE(knockOff());
  const int32_t rate = RdS32(piece_ + head::kSpinRate);
  steps(1);
  EXPECT_EQ(RdS32(piece_ + head::kRot), static_cast<int32_t>(static_cast<uint32_t>(rate) * 1024u) >> 10);
  steps(9);
  EXPECT_EQ(RdS32(piece_ + head::kRot), static_cast<int32_t>(static_cast<uint32_t>(rate) * 9341u) >> 10);
}

TEST_F(HeadPieceTest, FeetKickOrFlattenThePiece) {
  SetFS32(p1(), fgt::kKnockVelY, 0);
  ASSERT_TRUE(knockOff());
  SetF16(piece_, head::kBounce, 0);  // at rest
  const int32_t px = pos(0), pz = pos(2);
  Wr32(piece_ + head::kPos + 4, 0);
  // Player 2's foot 0.1 away in x: a kick away from the foot.
  SetFS32(p2(), fgt::kJoints + 12 * 12, px - 0x1999);
  SetFS32(p2(), fgt::kJoints + 12 * 12 + 4, 0x1000);
  SetFS32(p2(), fgt::kJoints + 12 * 12 + 8, pz);
  steps(1);
  EXPECT_GT(RdS32(piece_ + head::kSlideSpeed), 0);
  EXPECT_GT(pos(0), px);  // slid away from the foot
  // A foot of a jumping fighter flattens it.
  SetF32(p2(), fgt::kState, fgt::kStJump);
  SetFS32(p2(), fgt::kJoints + 12 * 12, pos(0));
  SetFS32(p2(), fgt::kJoints + 12 * 12 + 8, pos(2));
  steps(1);
  EXPECT_TRUE(TestF32(piece_, head::kFlags, head::kFlattened));
  // The slide dies out by 0x42F a frame.
  int32_t speed = RdS32(piece_ + head::kSlideSpeed);
  steps(1);
  EXPECT_EQ(RdS32(piece_ + head::kSlideSpeed), speed > 0x42F ? speed - 0x42F : 0);
}

TEST_F(HeadPieceTest, SlidingOverTheEdgeFallsAgain) {
  SetFS32(p1(), fgt::kKnockVelY, 0);
  ASSERT_TRUE(knockOff());
  SetF16(piece_, head::kBounce, 0);
  Wr32(piece_ + head::kPos, static_cast<uint32_t>(RamS32(fight::kRingHalfSize) - 0x100));
  Wr32(piece_ + head::kPos + 4, 0);
  SetFS32(piece_, head::kSlideSpeed, 0x2000);
  SetFS32(piece_, head::kSlideDirection, -0x4000);  // toward +x
  steps(1);
  EXPECT_EQ(FS16(piece_, head::kBounce), -1);
  EXPECT_EQ(RdS32(piece_ + head::kSpinRate), 0x1110);
}

}  // namespace
}  // namespace arena
