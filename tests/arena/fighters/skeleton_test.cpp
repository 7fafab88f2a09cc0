// The joint matrices: a known pose against positions worked out by hand and by
// an independent walk of the hierarchy, the root displacement rules, the feet,
// the angle words and the matrix stack.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "arena/display/geom/matrix.h"
#include "arena/fighters/bodies.h"
#include "arena/fighters/record.h"
#include "arena/fighters/skeleton.h"
#include "arena/machine/cpu.h"
#include "tests/arena/fighters/fighter_fixture.h"

namespace arena {
namespace {

using V3 = std::array<double, 3>;

// An independent walk in double precision: columns are the local axes, a
// rotation multiplies on the right.
struct Frame {
  // The identity start makes the first translate land in world coordinates; every later one is
  // carried through the rotations applied so far.
  double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  V3 t{0, 0, 0};
  void translate(double x, double y, double z) {
    for (int i = 0; i < 3; ++i) t[i] += r[i][0] * x + r[i][1] * y + r[i][2] * z;
  }
  // A full turn is 0x10000 units. The facing -0x2222 shifts down to -0x223 and masks to 0xDDD,
  // step 3549 of 4096. The signs matter: a quarter turn, 0x4000, about axis 1 gives c = 0 and s =
  // 1, so the local x axis becomes the old z and the local z the old x negated.
  void rotate(int axis, int32_t angle) {
    // The game's sine table steps by 16 units; take the same angles.
    double a = ((angle >> 4) & 0xFFF) * 2 * 3.14159 / 4096.0, c = std::cos(a), s = std::sin(a);
    // x and y hold the old column values, because each new column needs both of them from before
    // the rotation.
    for (auto& row : r) {
      double x, y;
      switch (axis) {
        case 0: x = row[1]; y = row[2]; row[1] = c * x - s * y; row[2] = c * y + s * x; break;
        case 1: x = row[0]; y = row[2]; row[0] = c * x + s * y; row[2] = c * y - s * x; break;
        default: x = row[0]; y = row[1]; row[0] = c * x - s * y; row[1] = c * y + s * x; break;
      }
    }
  }
};

// Player 1's record carries the whole pose: build() runs the game's builder on it and reference()
// walks the same words, so a test must finish setting the record before it calls either.
class SkeletonTest : public testing::FighterTest {
 protected:
  void SetUp() override {
    FighterTest::SetUp();
    testing::SetUpFighter(0, 0, 0, 0x10000, 0x4000);
    f_ = p1();
    SetFS32(f_, fgt::kPosZ, 0x20000);
    SetFS32(f_, fgt::kRootDispY, 0x10000);
  }
  int32_t angle(int i) const { return FS32(f_, fgt::kAngles + 4u * i); }
  void setAngle(int i, int32_t v) { SetFS32(f_, fgt::kAngles + 4u * i, v); }

  // The reference walk of the record's pose.
  std::array<V3, 16> reference() const {
    // The offsets are those of character 0, the one SetUp chooses, so this walk holds for no other
    // character's table.
    const JointOffsetTable& t = JointOffsetsOf(0);
    std::array<V3, 16> out{};
    auto off = [&](Frame& m, int j) { m.translate(t.offset[j][0], t.offset[j][1], t.offset[j][2]); };
    // A ball joint reads three consecutive words for axes 0, 1 and 2 but applies them in the order
    // 0, 2, 1. Rotations do not commute, so the order is part of what is tested.
    auto ball = [&](Frame& m, int i) {
      m.rotate(0, angle(i));
      m.rotate(2, angle(i + 2));
      m.rotate(1, angle(i + 1));
    };
    Frame root;
    root.translate(PosX(f_), PosY(f_), PosZ(f_));
    // The facing goes on before the displacement, so the displacement is measured in the fighter's
    // own frame. The root angles follow it and turn the body without moving the root; their order
    // is 1, 0, 2, unlike a ball joint's.
    root.rotate(1, Facing(f_));
    root.translate(FS32(f_, fgt::kRootDispX), FS32(f_, fgt::kRootDispY), FS32(f_, fgt::kRootDispZ));
    root.rotate(1, angle(1));
    root.rotate(0, angle(0));
    root.rotate(2, angle(2));
    out[0] = root.t;
    Frame up = root;
    // No translation comes before this rotation, so joint 1 keeps the root's position and only the
    // joints beyond it move.
    ball(up, 3);
    out[1] = up.t;
    Frame head = up;
    off(head, 2);
    out[2] = head.t;
    for (int side = 0; side < 2; ++side) {
      Frame arm = up;
      // Each arm owns three joints and starts at its own angle word: joints 3 to 5 read words 9 to
      // 12, joints 6 to 8 read words 16 to 19.
      int j = side ? 6 : 3, i = side ? 16 : 9;
      off(arm, j);
      ball(arm, i);
      out[j] = arm.t;
      off(arm, j + 1);
      // The middle joint bends about axis 2 alone. Its own position is already settled by the
      // offset above; the bend only moves joint j + 2.
      arm.rotate(2, angle(i + 3));
      out[j + 1] = arm.t;
      off(arm, j + 2);
      out[j + 2] = arm.t;
    }
    // The lower body branches from the root rather than from up, so words 3 to 5 never reach the
    // legs.
    Frame low = root;
    ball(low, 23);
    out[9] = low.t;
    for (int side = 0; side < 2; ++side) {
      Frame leg = low;
      // Joints 10 to 12 read words 26 to 29 and joints 13 to 15 read words 33 to 36. The feet's
      // own words, 30 to 32 and 37 to 39, are left out because they cannot move the end of the
      // leg.
      int j = side ? 13 : 10, i = side ? 33 : 26;
      off(leg, j);
      ball(leg, i);
      out[j] = leg.t;
      off(leg, j + 1);
      leg.rotate(2, angle(i + 3));
      out[j + 1] = leg.t;
      off(leg, j + 2);
      out[j + 2] = leg.t;
    }
    return out;
  }
  void build() {
    // The builder finds its fighter through register 14, so the record's address must be there
    // before the call.
    Cpu.r[14] = Addr(f_);
    Skel_BuildJointsP1();
  }

  uint8_t* f_ = nullptr;
};

TEST_F(SkeletonTest, AStraightPoseStandsAsTheOffsetsSay) {
  build();
  // Facing 0x4000: the local x axis points along world +z, the local z along -x.
  const int32_t x = 0x10000, y = 0x10000, z = 0x20000;
  struct Expect {
    int joint;
    int32_t x, y, z;
  } expect[] = {
      {0, x, y, z},
      {1, x, y, z},
      {2, x, y, z + 0x63d7},
      {3, x + 0x3d70, y, z + 0x47ae},
      {4, x + 0x3d70, y, z + 0x47ae + 0x428f},
      {5, x + 0x3d70, y, z + 0x47ae + 0x428f + 0x35c2},
      {6, x - 0x3d70, y, z + 0x47ae},
      {9, x, y, z},
      {10, x + 0x170a, y, z + 0x30a3},
      {11, x + 0x170a, y, z + 0x30a3 + 0x63d7},
      {12, x + 0x170a, y, z + 0x30a3 + 0x63d7 + 0x70a3},
      {15, x - 0x170a, y, z + 0x30a3 + 0x63d7 + 0x70a3},
  };
  for (const Expect& e : expect) {
    SCOPED_TRACE(e.joint);
    EXPECT_NEAR(JointX(f_, e.joint), e.x, 1);
    EXPECT_NEAR(JointY(f_, e.joint), e.y, 1);
    EXPECT_NEAR(JointZ(f_, e.joint), e.z, 1);
  }
  // Each matrix's translation is its joint's position; the root's rotation is the facing.
  const int32_t* m0 = reinterpret_cast<const int32_t*>(JointMatrixAt(f_, 0));
  // A stored matrix is twelve words: nine of rotation, row by row, then the translation at 9 to
  // 11. At a quarter turn the first row is (0, 0, -1) and the third begins with 1, in 16.16 fixed
  // point.
  EXPECT_EQ(m0[9], JointX(f_, 0));
  EXPECT_EQ(m0[0], 0);
  EXPECT_EQ(m0[2], -0x10000);
  EXPECT_EQ(m0[4], 0x10000);
  EXPECT_EQ(m0[6], 0x10000);
  EXPECT_EQ(std::memcmp(f_ + fgt::kRootCopy, f_ + fgt::kJoints, 12), 0);
}

TEST_F(SkeletonTest, AnyPoseMatchesAnIndependentWalk) {
  // Words 37 to 39 are zero, so the foot at joint 15 must show the bare facing, while joint 12 has
  // three turns of its own.
  const int32_t angles[40] = {0x4100, 0x0300, -0x0200, 0x0500, 0x4300, -0x0400, -0x3F00, 0x0600, 0x0100,
                              0x0800,  -0x0900, 0x6000, -0x2000, 0x0100, 0x0200, 0x0300, -0x0700, 0x0A00,
                              0x5800,  -0x3000, 0, 0, 0, 0x0200, -0x4100, 0x0100, 0x0100, -0x0300, 0x1000,
                              -0x2400, 0x0400, 0x0200, 0x0100, -0x0100, 0x0300, -0x0800, -0x1200, 0, 0, 0};
  for (int i = 0; i < 40; ++i) setAngle(i, angles[i]);
  SetFS32(f_, fgt::kRootDispX, 0x1234);
  SetFS32(f_, fgt::kRootDispZ, -0x2345);
  // This is not a multiple of 16, so the walk agrees only if it drops the low four bits as the
  // sine table does.
  SetFS32(f_, fgt::kFacing, -0x2222);
  build();
  const auto ref = reference();
  for (int j = 0; j < 16; ++j) {
    if (j == 12 || j == 15) continue;  // the feet take the rounded leg end; below
    SCOPED_TRACE(j);
    // The walk runs in double precision, so a few units of 1/65536 are allowed for rounding along
    // the chain.
    EXPECT_NEAR(JointX(f_, j), ref[j][0], 8);
    EXPECT_NEAR(JointY(f_, j), ref[j][1], 8);
    EXPECT_NEAR(JointZ(f_, j), ref[j][2], 8);
  }
  // Joints 1 and 9 sit on the root; +1056 copies it.
  for (int j : {1, 9}) {
    EXPECT_EQ(JointX(f_, j), JointX(f_, 0));
    EXPECT_EQ(JointY(f_, j), JointY(f_, 0));
    EXPECT_EQ(JointZ(f_, j), JointZ(f_, 0));
  }
  EXPECT_EQ(std::memcmp(f_ + fgt::kRootCopy, f_ + fgt::kJoints, 12), 0);
  // The feet: positions where the legs end, rotations from the facing and their
  // own angles alone (root, lower body and leg angles do not tilt them).
  for (int j : {12, 15}) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(JointX(f_, j), ref[j][0], 8);
    EXPECT_NEAR(JointZ(f_, j), ref[j][2], 8);
    Matrix34 expect;
    // The expected rotation starts from identity and uses the game's own matrix routines, which is
    // why one unit of tolerance is enough here.
    Mtx_SetIdentity(expect);
    int i = j == 12 ? 30 : 37;
    Mtx_ApplyRotate(expect, 1, static_cast<uint32_t>(Facing(f_)));
    Mtx_ApplyRotate(expect, 0, static_cast<uint32_t>(angle(i)));
    Mtx_ApplyRotate(expect, 2, static_cast<uint32_t>(angle(i + 2)));
    Mtx_ApplyRotate(expect, 1, static_cast<uint32_t>(angle(i + 1)));
    const int32_t* m = reinterpret_cast<const int32_t*>(JointMatrixAt(f_, j));
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(m[k], expect.r[k / 3][k % 3], 1) << k;
  }
}

TEST_F(SkeletonTest, TheRootDisplacementByTheAnchorBits) {
  // With no facing the displacement stays on the world axes, so each component can be checked
  // separately.
  SetFS32(f_, fgt::kFacing, 0);
  SetFS32(f_, fgt::kRootDispX, 0x1000);
  SetFS32(f_, fgt::kRootDispY, 0x2000);
  SetFS32(f_, fgt::kRootDispZ, 0x3000);
  struct Case {
    uint32_t status;
    uint8_t mode;
    int32_t dx, dy, dz;
  } cases[] = {
      {0, 0, 0x1000, 0x2000, 0x3000},
      {0, 1, 0x1000, 0x2000, 0x3000},
      {fgt::kSuAnchored, 1, 0x1000, 0, 0x3000},
      {fgt::kSuAnchored, 0, 0, 0, 0},
      {fgt::kSuAnchored, 2, 0, 0, 0},
  };
  // The mode counts only with the anchor bit set: mode 1 then drops the height alone, modes 0 and
  // 2 drop everything. Anchored in mode 1, the root comes out at 0x11000, 0, 0x23000.
  for (const Case& c : cases) {
    SetF32(f_, fgt::kStatus, c.status);
    SetF8(f_, fgt::kAnchorMode, c.mode);
    build();
    EXPECT_EQ(JointX(f_, 0), 0x10000 + c.dx) << c.status << " " << int(c.mode);
    EXPECT_EQ(JointY(f_, 0), c.dy);
    EXPECT_EQ(JointZ(f_, 0), 0x20000 + c.dz);
  }
}

TEST_F(SkeletonTest, OnlyTheLowSixteenBitsOfAnAngleCount) {
  for (int i = 0; i < 40; ++i) setAngle(i, 0x0800 + 0x100 * i);
  build();
  std::array<int32_t, 16 * 3> before;
  std::memcpy(before.data(), f_ + fgt::kJoints, sizeof before);
  // One whole turn is added to every word, so 0x0800 becomes 0x10800. The same table entries must
  // be picked, hence the exact comparison.
  for (int i = 0; i < 40; ++i) setAngle(i, angle(i) + 0x10000);
  build();
  EXPECT_EQ(std::memcmp(before.data(), f_ + fgt::kJoints, sizeof before), 0);
}

TEST_F(SkeletonTest, TheStackIsLeftAsItWasAndTheRegistersKept) {
  Matrix34 mark;
  Mtx_SetIdentity(mark);
  // The odd translation makes the marked matrix differ from a plain identity, so overwriting it
  // with one would be noticed.
  mark.t[0] = 123.0f;
  Mtx_Push2();
  *MatrixStack2.current = mark;
  Matrix34* current = MatrixStack2.current;
  for (int i = 8; i <= 14; ++i) Cpu.r[i] = 0x800 + static_cast<uint32_t>(i);
  // This replaces the marker just put in register 14, so only registers 8 to 13 are compared
  // afterwards.
  Cpu.r[14] = Addr(f_);
  // The player 2 builder runs on player 1's record here; what matters is that it restores stack 2
  // and leaves stack 1 at its first slot.
  Skel_BuildJointsP2();
  EXPECT_EQ(MatrixStack2.current, current);
  EXPECT_EQ(std::memcmp(MatrixStack2.current, &mark, sizeof mark), 0);
  EXPECT_EQ(MatrixStack1.current, &MatrixStack1.slots[0]);
  for (int i = 8; i < 14; ++i) EXPECT_EQ(Cpu.r[i], 0x800u + static_cast<uint32_t>(i));
  // The head base: the frame at the head joint before the head's own rotation.
  const int32_t* head = reinterpret_cast<const int32_t*>(f_ + fgt::kHeadBaseMatrix);
  EXPECT_EQ(head[9], JointX(f_, 2));
  EXPECT_EQ(head[11], JointZ(f_, 2));
}

TEST_F(SkeletonTest, EveryCharactersShouldersAndNeckAreItsOwn) {
  for (int c = 0; c < kCharacters; ++c) {
    SCOPED_TRACE(c);
    testing::SetUpFighter(0, c, c % 2, 0, 0);
    build();
    const JointOffsetTable& t = JointOffsetsOf(c);
    // Facing 0, a straight pose: the bones run along world x.
    EXPECT_NEAR(JointX(f_, 2) - JointX(f_, 0), t.offset[2][0], 1);
    EXPECT_NEAR(JointZ(f_, 3) - JointZ(f_, 0), t.offset[3][2], 1);
    // Joint 6 is checked against joint 3's offset negated, so the two shoulders must mirror each
    // other for every character.
    EXPECT_NEAR(JointZ(f_, 6) - JointZ(f_, 0), -t.offset[3][2], 1);
    EXPECT_EQ(JointX(f_, 9), JointX(f_, 0));
  }
}

}  // namespace
}  // namespace arena
