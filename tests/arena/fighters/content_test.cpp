// This build's move set through the real engine: every character stands on
// both feet, walks, crouches, strikes, lies and mirrors as a body should; the
// move lists and the move table name what they should.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "arena/fighters/actions.h"
#include "arena/fighters/command_table.h"
#include "arena/fighters/move_step.h"
#include "arena/fighters/moves.h"
#include "arena/fighters/motion.h"
#include "arena/fighters/record.h"
#include "arena/fighters/skeleton.h"
#include "content/arena/move_numbers.h"
#include "content/arena/moveset.h"
#include "content/arena/poses.h"
#include "tests/arena/fighters/fighter_fixture.h"

namespace arena {
namespace {

namespace mv = content::arena::mv;

constexpr double kUnit = 65536.0;

class MoveSetTest : public testing::FighterTest {
 protected:
  // Character c (player 1, facing +z) in move m at frame f, its joints built.
  void pose(int c, uint32_t m, int frame, bool mirrored = false) {
    testing::SetUpFighter(0, c, 0, 0, 0);
    testing::LoadMotions(c, c);
    f_ = p1();
    StartMove(f_, m);
    if (mirrored) OrF32(f_, fgt::kStatus, fgt::kSuMirrored);
    SetFS32(f_, fgt::kFrame, frame);
    UpdatePose(f_);
    BuildJoints(f_, 1);
  }

 public:
  // Joint j's position in units.
  double y(int j) const { return JointY(f_, j) / kUnit; }
  double z(int j) const { return JointZ(f_, j) / kUnit; }
  double x(int j) const { return JointX(f_, j) / kUnit; }

 protected:
  uint8_t* f_ = nullptr;
};

TEST_F(MoveSetTest, EveryCharacterStandsOnBothFeet) {
  for (int c = 0; c < 9; ++c) {
    SCOPED_TRACE(c);
    for (uint32_t m : {static_cast<uint32_t>(mv::kOwnMoves[c][0]), static_cast<uint32_t>(mv::kNeutral)}) {
      pose(c, m, 1);
      // The pose layer's look comes in over the first frames; take both ends.
      for (int frames = 0; frames < 12; ++frames) {
        SetFS32(f_, fgt::kFrame, 1 + frames);
        UpdatePose(f_);
      }
      BuildJoints(f_, 1);
      const double ankle = content::arena::kRigAnkleHeight / kUnit;
      EXPECT_NEAR(y(12), ankle, 0.03) << "move " << m;
      EXPECT_NEAR(y(15), ankle, 0.03) << "move " << m;
      EXPECT_GT(y(0), 0.85);
      EXPECT_LT(y(0), 1.15);
      EXPECT_GT(y(2), 1.2);  // the head on top
      // The hands before the chest, the feet apart front to back.
      EXPECT_GT(z(5), 0.1);
      EXPECT_GT(z(8), 0.1);
      EXPECT_GT(std::fabs(z(12) - z(15)), 0.2);
    }
  }
}

TEST_F(MoveSetTest, WalksCarryTheRootAndCrouchesGoDown) {
  struct Case {
    int move;
    double distance;  // forward over the move
  } cases[] = {{mv::kWalkFar, 0.5}, {mv::kWalkNear, 0.34}, {mv::kWalkBack, -0.4}, {mv::kStepIn, 0.45},
               {mv::kBackStep, -0.45}, {mv::kRun, 0.8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    const content::arena::MoveRecordDesc& r = content::arena::builtinMove(c.move);
    EXPECT_TRUE(r.flags & fgt::kStCarryRoot);
    pose(0, static_cast<uint32_t>(c.move), r.length);
    EXPECT_NEAR(FS32(f_, fgt::kRootDispZ) / kUnit, c.distance, 0.01);
    // The supporting foot stays on the floor all along.
    for (int frame = 1; frame <= r.length; ++frame) {
      SetFS32(f_, fgt::kFrame, frame);
      UpdatePose(f_);
      BuildJoints(f_, 1);
      EXPECT_LT(std::min(y(12), y(15)), 0.12) << frame;
    }
  }
  pose(3, static_cast<uint32_t>(mv::kCrouch), 1);
  const double crouched = y(2);
  pose(3, static_cast<uint32_t>(mv::kOwnMoves[3][0]), 1);
  EXPECT_GT(y(2) - crouched, 0.3);
  pose(3, static_cast<uint32_t>(mv::kLying), 1);
  EXPECT_LT(y(0), 0.3);
  EXPECT_LT(y(2), 0.3);
  EXPECT_LT(y(5), 0.4);
}

TEST_F(MoveSetTest, StrikesReachOutAtTheirHitFrames) {
  for (int c : {0, 5, 8}) {
    SCOPED_TRACE(c);
    const uint8_t start = content::arena::builtinMove(mv::kJab).fields.at(0)[0];
    pose(c, static_cast<uint32_t>(mv::kJab), start + 1);
    EXPECT_GT(z(5) - z(3), 0.3);  // the left arm stretched out in front of its shoulder
    pose(c, static_cast<uint32_t>(mv::kStraight), content::arena::builtinMove(mv::kStraight).fields.at(0)[0] + 1);
    EXPECT_GT(z(8), 0.4);  // the right hand
    pose(c, static_cast<uint32_t>(mv::kHighKick), content::arena::builtinMove(mv::kHighKick).fields.at(0)[0] + 1);
    EXPECT_GT(y(12), 0.6);  // the right foot up high
    EXPECT_LT(y(15), 0.12);  // the left one on the floor
    pose(c, static_cast<uint32_t>(mv::kFrontKick), content::arena::builtinMove(mv::kFrontKick).fields.at(0)[0] + 1);
    EXPECT_GT(z(15), 0.5);
  }
}

// Guarding, jumping, throwing, being thrown and getting up, frame by frame as
// their motions should show them, for characters of each build.
TEST_F(MoveSetTest, GuardsJumpsThrowsAndGettingUpReadAsABody) {
  struct Case {
    const char* what;
    int move, frame;
    bool (*holds)(const MoveSetTest&);
  };
  const Case cases[] = {
      {"high guard: both fists before the face", mv::kGuardHigh, 1,
       [](const MoveSetTest& t) { return t.y(5) > t.y(1) && t.y(8) > t.y(1) && t.z(5) > 0.08 && t.z(8) > 0.08; }},
      {"low guard: crouched, fists up", mv::kGuardLow, 1,
       [](const MoveSetTest& t) { return t.y(2) < 1.25 && t.y(5) > t.y(1) - 0.1; }},
      {"jump: both feet drawn up under the body", mv::kJumpMove, 20,
       [](const MoveSetTest& t) { return std::min(t.y(12), t.y(15)) > t.y(0) - 0.75; }},
      {"throw: both hands lifted over the head", mv::kThrow, 20,
       [](const MoveSetTest& t) { return t.y(5) > t.y(2) && t.y(8) > t.y(2); }},
      {"thrown: turned over in the air", mv::kThrown, 22,
       [](const MoveSetTest& t) { return t.y(0) > 0.9 && t.y(2) < t.y(0); }},
      {"lying: flat on the floor", mv::kLying, 20,
       [](const MoveSetTest& t) { return t.y(0) < 0.3 && t.y(2) < 0.3 && t.y(12) < 0.3; }},
      {"getting up: from the floor", mv::kGetUp, 1, [](const MoveSetTest& t) { return t.y(2) < 0.3; }},
      {"getting up: standing at the end", mv::kGetUp, 36,
       [](const MoveSetTest& t) { return t.y(2) > 1.2 && std::min(t.y(12), t.y(15)) < 0.12; }},
  };
  for (int c : {0, 4, 7}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.what) + ", character " + std::to_string(c));
      pose(c, static_cast<uint32_t>(k.move), k.frame);
      EXPECT_TRUE(k.holds(*this)) << "head " << y(2) << " root " << y(0) << " hands " << y(5) << "/" << y(8)
                                  << " feet " << y(12) << "/" << y(15) << " hand z " << z(5) << "/" << z(8) << " chest " << y(1);
    }
  }
}

TEST_F(MoveSetTest, MirroredPosesAreMirrorImages) {
  for (uint32_t m : {static_cast<uint32_t>(mv::kJab), static_cast<uint32_t>(mv::kHighKick),
                     static_cast<uint32_t>(mv::kNeutral), static_cast<uint32_t>(mv::kLying)}) {
    SCOPED_TRACE(m);
    pose(0, m, 6);
    double plain[16][3];
    for (int j = 0; j < 16; ++j) {
      plain[j][0] = x(j);
      plain[j][1] = y(j);
      plain[j][2] = z(j);
    }
    pose(0, m, 6, true);
    // Facing +z: the mirror is x -> -x, with the limbs of each side exchanged.
    const int partner[16] = {0, 1, 2, 6, 7, 8, 3, 4, 5, 9, 13, 14, 15, 10, 11, 12};
    for (int j = 0; j < 16; ++j) {
      SCOPED_TRACE(j);
      EXPECT_NEAR(x(j), -plain[partner[j]][0], 0.01);
      EXPECT_NEAR(y(j), plain[partner[j]][1], 0.01);
      EXPECT_NEAR(z(j), plain[partner[j]][2], 0.01);
    }
  }
}

TEST_F(MoveSetTest, MoveListsAndTheTableNameAuthoredMoves) {
  const content::arena::MoveListTable& lists = *content::arena::g_MoveLists;
  // The slots the ground actions and the stance start.
  const int used[] = {0, 1, 2, 22, 25, 31, 72, 73, 76, 78, 79, 80, 81, 84, 85, 111, 112, 113, 151, 152,
                      153, 154, 155, 3, 4, 5, 11, 12, 13, 26, 28, 32, 43, 53, 106, 132, 133, 54};
  for (int c = 0; c < 9; ++c) {
    SCOPED_TRACE(c);
    for (int k = 0; k < content::arena::kMoveListWords; ++k) {
      uint32_t w = lists.words[c][k];
      EXPECT_TRUE(w == 0 || ((w & 0x3FFF) >= 1 && (w & 0x3FFF) <= 874)) << k;
    }
    for (int k : used) EXPECT_TRUE(content::arena::moveAuthored(static_cast<int>(lists.words[c][k]))) << k;
  }
  // Every record's motion has the record's length in mind: the generator wrote
  // them together, and every authored move has a motion in one file.
  for (int n = 1; n <= 874; ++n) {
    if (!content::arena::moveAuthored(n)) {
      EXPECT_EQ(content::arena::motionFileOf(n), -2);
      continue;
    }
    const content::arena::MotionRecordDesc* m = content::arena::builtinMotion(n);
    ASSERT_NE(m, nullptr) << n;
    EXPECT_EQ(m->length, content::arena::builtinMove(n).length) << n;
  }
  // The moves named by the other parts are authored: move 1, the guards, the
  // ring-out falls, the reactions of the judge's tables.
  for (int n : {1, 27, 40, 49, 55, 59, 69, 70, 73, 74, 75, 78, 84, 85, 88, 109, 112, 138, 159, 161, 162, 164, 165,
                166, 177, 189, 234, 239, 252, 275, 540, 659, 690, 817, 828, 839, 857}) {
    EXPECT_TRUE(content::arena::moveAuthored(n)) << n;
  }
  EXPECT_EQ(Move_FieldCell(88, 3, 0), 0x1600u);
  EXPECT_EQ(Move_FieldCell(817, 3, 0), 0u);
  EXPECT_EQ(Move_FieldCell(mv::kThrow, 4, 0), static_cast<uint32_t>(mv::kThrown));
}

// Every move a character can reach in a fight (its move list, its special
// commands, the moves its throws give the thrown fighter) keeps the body
// together and near where it stands, frame by frame: no joint under the floor
// or far above it, and the root within reach of the fighter's position (the
// fault this catches is a move whose motion throws the root units away).
TEST_F(MoveSetTest, EveryReachableMoveKeepsTheBodyInTheRing) {
  for (int c = 0; c < 9; ++c) {
    SCOPED_TRACE(::testing::Message() << "character " << c);
    std::set<uint32_t> moves, throws;
    for (int k = 0; k < content::arena::kMoveListWords; ++k) {
      if (uint32_t m = content::arena::g_MoveLists->words[c][k] & 0x3FFF) moves.insert(m);
    }
    for (int s = 0; s < kCommandSlots; ++s) {
      const CommandEntry& e = CommandTables[c][s];
      if (e.request == kCommandEmpty) continue;
      const uint32_t m = CommandParam(e.request) & 0x3FFF;
      if (!content::arena::moveAuthored(static_cast<int>(m))) continue;  // the slots no pattern reads
      moves.insert(m);
      if (CommandIndex(e.request) == kActNage) throws.insert(m);
    }
    for (int k : {106, 126, 128, 129}) throws.insert(content::arena::g_MoveLists->words[c][k] & 0x3FFF);
    for (uint32_t m : throws) moves.insert(Move_FieldCell(m, 4, 0) & 0x3FFF);
    testing::SetUpFighter(0, c, 0, 0, 0);
    testing::LoadMotions(c, c);
    f_ = p1();
    for (uint32_t m : moves) {
      ASSERT_TRUE(content::arena::moveAuthored(static_cast<int>(m))) << m;
      SetFS32(f_, fgt::kPosX, 0);
      SetFS32(f_, fgt::kPosZ, 0);
      StartMove(f_, m);
      const int length = FS32(f_, fgt::kMoveLength);
      ASSERT_GT(length, 0) << m;
      double worstReach = 0, lowest = 10, highest = -10;
      for (int frame = 1; frame <= length; ++frame) {
        SetFS32(f_, fgt::kFrame, frame);
        UpdatePose(f_);
        BuildJoints(f_, 1);
        worstReach = std::max(worstReach, std::hypot(x(0) - PosX(f_) / kUnit, z(0) - PosZ(f_) / kUnit));
        for (int j = 0; j < 16; ++j) {
          lowest = std::min(lowest, y(j));
          highest = std::max(highest, y(j));
        }
      }
      EXPECT_LT(worstReach, 2.5) << "move " << m;
      EXPECT_GT(lowest, -0.08) << "move " << m;  // the standing ankle is at 0.08
      EXPECT_LT(highest, 3.5) << "move " << m;
    }
  }
}

}  // namespace
}  // namespace arena
