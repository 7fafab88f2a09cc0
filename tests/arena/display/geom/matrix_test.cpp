// The matrix stacks: the sine table, rotations, translate, scale, transform,
// multiply, push and pop, on both stacks through the register entry points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "arena/display/geom/matrix.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/memory.h"
#include "tests/arena/support/arena_testing.h"

namespace arena {
namespace {

// A matrix with distinct, non-trivial elements (rows of a rotation-like part at
// the 65536 scale, and a translation).
Matrix34 Sample() {
  Matrix34 m;
  const float v[12] = {40000.0f, -12000.5f, 3000.25f, 7000.0f,  50000.0f, -20000.0f,
                       -1500.0f, 25000.0f,  45000.75f, 123456.0f, -98765.5f, 4242.0f};
  std::memcpy(&m, v, sizeof m);
  return m;
}

bool Same(const Matrix34& a, const Matrix34& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class MatrixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::resetArena();
    Mtx_ResetForTests();
  }
  void TearDown() override { Mtx_ResetForTests(); }

  static Matrix34& Cur1() { return *MatrixStack1.current; }
  static Matrix34& Cur2() { return *MatrixStack2.current; }
  static void Regs(uint32_t r4, uint32_t r5 = 0, uint32_t r6 = 0) {
    Cpu.r[4] = r4;
    Cpu.r[5] = r5;
    Cpu.r[6] = r6;
  }
};

TEST_F(MatrixTest, SineTableFollowsItsRule) {
  for (int i = 0; i < kMtxSineTableSize; ++i) {
    ASSERT_EQ(MtxSineTable[i], static_cast<float>(SineTable16[i]) / 16384.0f) << i;
  }
  EXPECT_EQ(MtxSineTable[0], 0.0f);
  EXPECT_EQ(MtxSineTable[1024], 1.0f);
  EXPECT_EQ(MtxSineTable[3072], -1.0f);
  // Truncated toward zero in steps of 1/16384, with pi taken as 3.14159.
  EXPECT_EQ(MtxSineTable[512], 11585.0f / 16384.0f);
  EXPECT_EQ(MtxSineTable[2048 + 512], -11585.0f / 16384.0f);
  EXPECT_EQ(MtxSineTable[2048], 0.0f);  // sin(3.14159) is just above 0
}

TEST_F(MatrixTest, RotationsThatActAsNone) {
  using Rotate = void (*)();
  const Rotate all[] = {Mtx_RotateX1, Mtx_RotateY1, Mtx_RotateZ1, Mtx_RotateX2, Mtx_RotateY2, Mtx_RotateZ2};
  const uint32_t angles[] = {0, 0x10000, 1, 7, 15, 0xFFFF0000u};
  for (int r = 0; r < 6; ++r) {
    for (uint32_t a : angles) {
      Cur1() = Cur2() = Sample();
      Regs(a);
      all[r]();
      EXPECT_TRUE(Same(Cur1(), Sample()) && Same(Cur2(), Sample())) << "rotation " << r << " angle " << a;
    }
  }
}

TEST_F(MatrixTest, QuarterTurnsMoveColumnsExactly) {
  // c = 0.0 and s = 1.0 at 0x4000: about Y column 0 := column 2, column 2 :=
  // -column 0; about X column 1 := -column 2, column 2 := column 1; about Z
  // column 0 := -column 1, column 1 := column 0. The translation stays.
  struct Case {
    void (*rotate)();
    int from[3];
    float sign[3];
  };
  const Case cases[] = {
      {Mtx_RotateY1, {2, 1, 0}, {1, 1, -1}},
      {Mtx_RotateX1, {0, 2, 1}, {1, -1, 1}},
      {Mtx_RotateZ1, {1, 0, 2}, {-1, 1, 1}},
  };
  const Matrix34 s = Sample();
  for (const Case& c : cases) {
    Cur1() = s;
    Regs(0x4000);
    c.rotate();
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) EXPECT_EQ(Cur1().r[i][j], c.sign[j] * s.r[i][c.from[j]]) << i << j;
      EXPECT_EQ(Cur1().t[i], s.t[i]);
    }
  }
}

TEST_F(MatrixTest, NegativeAnglesUseTheirSixteenBitForm) {
  Cur1() = Sample();
  Regs(static_cast<uint32_t>(-0x4000));
  Mtx_RotateY1();
  const Matrix34 negative = Cur1();
  Cur1() = Sample();
  Regs(0xC000);
  Mtx_RotateY1();
  EXPECT_TRUE(Same(Cur1(), negative));
  // And the three quarters turn is the inverse of the quarter turn.
  Regs(0x4000);
  Mtx_RotateY1();
  EXPECT_TRUE(Same(Cur1(), Sample()));
}

TEST_F(MatrixTest, RotationDirections) {
  // On the identity the rotations leave the rows of Rx, Ry and Rz themselves.
  const float c = MtxSineTable[1024 + 512], s = MtxSineTable[512];  // 0x2000, an eighth of a turn
  struct Case {
    void (*rotate)();
    float rows[3][3];
  };
  const Case cases[] = {
      {Mtx_RotateX2, {{1, 0, 0}, {0, c, s}, {0, -s, c}}},
      {Mtx_RotateY2, {{c, 0, -s}, {0, 1, 0}, {s, 0, c}}},
      {Mtx_RotateZ2, {{c, s, 0}, {-s, c, 0}, {0, 0, 1}}},
  };
  for (const Case& k : cases) {
    Mtx_Identity2();
    Regs(0x2000);
    k.rotate();
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) EXPECT_EQ(Cur2().r[i][j], 65536.0f * k.rows[i][j]) << i << j;
    }
  }
}

TEST_F(MatrixTest, FineRotationsInterpolateTheLowBits) {
  using Rotate = void (*)();
  const Rotate fine[] = {Mtx_RotateXFine1, Mtx_RotateYFine1, Mtx_RotateZFine1};
  const Rotate plain[] = {Mtx_RotateX1, Mtx_RotateY1, Mtx_RotateZ1};
  for (int axis = 0; axis < 3; ++axis) {
    // Without low bits the fine rotation is the plain one.
    Cur1() = Sample();
    Regs(0x1230);
    fine[axis]();
    const Matrix34 f = Cur1();
    Cur1() = Sample();
    Regs(0x1230);
    plain[axis]();
    EXPECT_TRUE(Same(Cur1(), f)) << axis;
  }
  // With them it comes closer to the exact angle than the table step does.
  const uint32_t angle = 0x100B;
  const double exact = angle * 2.0 * 3.14159265358979 / 65536.0;
  Mtx_Identity1();
  Regs(angle);
  Mtx_RotateZFine1();
  const double fineCos = Cur1().r[0][0] / 65536.0, fineSin = Cur1().r[0][1] / 65536.0;
  EXPECT_NEAR(fineCos, std::cos(exact), 2e-4);
  EXPECT_NEAR(fineSin, std::sin(exact), 2e-4);
  Mtx_Identity1();
  Regs(angle);
  Mtx_RotateZ1();
  EXPECT_GT(std::fabs(Cur1().r[0][1] / 65536.0 - std::sin(exact)), 9e-4);
  // The step itself: c' = c - d s, s' = s + d c with d = 11 x 9.5903873e-05.
  const float s = MtxSineTable[0x100], c = MtxSineTable[0x100 + 1024], d = 11.0f * 9.5903873e-05f;
  EXPECT_EQ(Cur1().r[0][0], 65536.0f * c) ;  // the plain rotation for comparison
  Mtx_Identity1();
  Regs(angle);
  Mtx_RotateZFine1();
  EXPECT_EQ(Cur1().r[0][0], (c - d * s) * 65536.0f);
  EXPECT_EQ(Cur1().r[0][1], (s + d * c) * 65536.0f);
}

TEST_F(MatrixTest, TranslateAndScale) {
  Mtx_Identity1();
  Regs(65536, 0, 0);
  Mtx_Translate1();
  EXPECT_EQ(Cur1().t[0], 65536.0f);
  EXPECT_EQ(Cur1().t[1], 0.0f);
  EXPECT_EQ(Cur1().t[2], 0.0f);

  // Through a rotated matrix the translation follows the matrix's axes.
  Mtx_Identity2();
  Regs(0x4000);
  Mtx_RotateY2();  // rows (0, 0, -1), (0, 1, 0), (1, 0, 0)
  Regs(131072, -65536, 32768);
  Mtx_Translate2();
  EXPECT_EQ(Cur2().t[0], -32768.0f);
  EXPECT_EQ(Cur2().t[1], -65536.0f);
  EXPECT_EQ(Cur2().t[2], 131072.0f);

  Cur1() = Sample();
  Regs(65536, 65536, 65536);
  Mtx_Scale1();
  EXPECT_TRUE(Same(Cur1(), Sample()));
  Regs(131072, 65536, 65536);
  Mtx_Scale1();
  const Matrix34 s = Sample();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Cur1().r[i][0], 2.0f * s.r[i][0]);
    EXPECT_EQ(Cur1().r[i][1], s.r[i][1]);
    EXPECT_EQ(Cur1().r[i][2], s.r[i][2]);
    EXPECT_EQ(Cur1().t[i], s.t[i]);
  }
}

TEST_F(MatrixTest, TransformRoundsToTheNearestInteger) {
  struct Case {
    float t[3];
    int32_t point[3];
    int32_t expected[3];
  };
  // Identity rotation: the point plus the translation, ties to even.
  const Case cases[] = {
      {{1.5f, 2.5f, -2.5f}, {0, 0, 0}, {2, 2, -2}},
      {{100.25f, -7.75f, 0.5f}, {0, 0, 0}, {100, -8, 0}},
      {{65536.0f, 0, 0}, {65536, -131072, 3}, {131072, -131072, 3}},
  };
  using Transform = void (*)();
  const Transform t1[] = {Mtx_TransformX1, Mtx_TransformY1, Mtx_TransformZ1};
  const Transform t2[] = {Mtx_TransformX2, Mtx_TransformY2, Mtx_TransformZ2};
  for (const Case& c : cases) {
    Mtx_Identity1();
    Mtx_Identity2();
    for (int i = 0; i < 3; ++i) Cur1().t[i] = Cur2().t[i] = c.t[i];
    int32_t point[3] = {c.point[0], c.point[1], c.point[2]};
    for (int i = 0; i < 3; ++i) {
      Regs(Addr(point));
      t1[i]();
      EXPECT_EQ(static_cast<int32_t>(Cpu.r[0]), c.expected[i]) << i;
      Regs(Addr(point));
      t2[i]();
      EXPECT_EQ(static_cast<int32_t>(Cpu.r[0]), c.expected[i]) << i;
    }
  }
  // Through a quarter turn about Y the rows pick the other coordinates.
  Mtx_Identity1();
  Regs(0x4000);
  Mtx_RotateY1();
  int32_t point[3] = {10, 20, 30};
  Regs(Addr(point));
  Mtx_TransformX1();
  EXPECT_EQ(static_cast<int32_t>(Cpu.r[0]), -30);
  Mtx_TransformZ1();
  EXPECT_EQ(static_cast<int32_t>(Cpu.r[0]), 10);
}

TEST_F(MatrixTest, MultiplyKeepsTheScale) {
  Matrix34 identity;
  Mtx_SetIdentity(identity);
  Cur1() = Sample();
  Regs(Addr(&identity));
  Mtx_Multiply1();
  EXPECT_TRUE(Same(Cur1(), Sample()));

  // Multiplying by a rotated identity is the rotation itself, and B's
  // translation goes through M's rotation.
  Matrix34 b = identity;
  Mtx_ApplyRotate(b, 1, 0x2345);
  Cur2() = Sample();
  Regs(Addr(&b));
  Mtx_Multiply2();
  const Matrix34 multiplied = Cur2();
  Cur2() = Sample();
  Regs(0x2345);
  Mtx_RotateY2();
  EXPECT_TRUE(Same(Cur2(), multiplied));

  Matrix34 shift = identity;
  shift.t[0] = 65536.0f;
  shift.t[2] = -32768.0f;
  Mtx_Identity1();
  Regs(0x4000);
  Mtx_RotateY1();  // rows (0, 0, -1), (0, 1, 0), (1, 0, 0)
  Cur1().t[1] = 5.0f;
  Regs(Addr(&shift));
  Mtx_Multiply1();
  EXPECT_EQ(Cur1().t[0], 32768.0f);
  EXPECT_EQ(Cur1().t[1], 5.0f);
  EXPECT_EQ(Cur1().t[2], 65536.0f);
}

TEST_F(MatrixTest, PushCopiesAndPopReturns) {
  Cur1() = Sample();
  Matrix34* base = MatrixStack1.current;
  Mtx_Push1();
  EXPECT_EQ(MatrixStack1.current, base + 1);
  EXPECT_TRUE(Same(Cur1(), Sample()));
  Regs(0x1000);
  Mtx_RotateX1();
  Mtx_Pop1();
  EXPECT_EQ(MatrixStack1.current, base);
  EXPECT_TRUE(Same(Cur1(), Sample()));
  // The other stack has not moved.
  EXPECT_EQ(MatrixStack2.current, &MatrixStack2.slots[0]);

  // Reset goes back to slot 0 without touching the contents; identity fills it.
  Mtx_Push2();
  Mtx_Push2();
  Cur2() = Sample();
  Mtx_Reset2();
  EXPECT_EQ(MatrixStack2.current, &MatrixStack2.slots[0]);
  EXPECT_TRUE(Same(MatrixStack2.slots[2], Sample()));
  Mtx_Identity2();
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(Cur2().r[i][j], i == j ? 65536.0f : 0.0f);
    EXPECT_EQ(Cur2().t[i], 0.0f);
  }
}

TEST_F(MatrixTest, PushAndPopRefuseToLeaveTheStack) {
  for (int i = 0; i < kMatrixStackSlots + 5; ++i) Mtx_Push1();
  EXPECT_EQ(MatrixStack1.current, &MatrixStack1.slots[kMatrixStackSlots - 1]);
  for (int i = 0; i < kMatrixStackSlots + 5; ++i) Mtx_Pop1();
  EXPECT_EQ(MatrixStack1.current, &MatrixStack1.slots[0]);
  Mtx_Pop2();
  EXPECT_EQ(MatrixStack2.current, &MatrixStack2.slots[0]);
}

}  // namespace
}  // namespace arena
