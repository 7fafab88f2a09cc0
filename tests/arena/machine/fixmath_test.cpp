// Fixed-point maths: tables against their rules, the rounding of every
// arithmetic routine, the arctangents, the heading, the square root and the
// random numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "tests/arena/support/arena_testing.h"

namespace arena {
namespace {

// Runs the 16.16 fixed-point routines, where 0x10000 is 1.0 and a full turn is 0x10000 angle
// units. Most take operands in the emulated registers r4 and r5 and leave the result in r0, which
// the reg helper wraps; a few are called directly. Results are checked against hand-worked rows,
// then often swept against 64-bit integer or floating-point references. INT32_MIN stands for a
// quotient or product that does not fit. The reset before each test matters: the random test draws
// without seeding first, and the arctangent table test does not set the mode word.
class FixMathTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::resetArena(); }
};

// Loads the operands, runs the routine and reads r0 as signed. Negative operands arrive as their
// two's complement bits. r5 is set to 0 when the caller gives none, so no value from an earlier
// call leaks in.
int32_t reg(void (*routine)(), uint32_t r4, uint32_t r5 = 0) {
  Cpu.r[4] = r4;
  Cpu.r[5] = r5;
  routine();
  return static_cast<int32_t>(Cpu.r[0]);
}

// The exact reference: round(num / den) to nearest, ties to even, on 64-bit
// integers; nullopt-like INT32_MIN when outside 32 bits.
int32_t roundExact(int64_t num, int64_t den) {
  // The divisor is made positive so that the remainder can be compared with it below. The caller
  // must not pass 0.
  if (den < 0) {
    num = -num;
    den = -den;
  }
  int64_t q = num / den;
  int64_t r = num % den;
  // C division truncates toward zero and the remainder takes the sign of num, so a negative
  // remainder is shifted to make q the floor. For -98304 / 65536, q = -1 and r = -32768 become q =
  // -2 and r = 32768, a tie that stays at the even -2.
  if (r < 0) {
    r += den;
    q -= 1;
  }
  // q = floor; compare 2r with den.
  if (2 * r > den || (2 * r == den && (q & 1))) q += 1;
  if (q < INT32_MIN || q > INT32_MAX) return INT32_MIN;
  return static_cast<int32_t>(q);
}

// Reference for the truncating forms, with the same INT32_MIN result as roundExact when the
// quotient does not fit.
int32_t truncExact(int64_t num, int64_t den) {
  int64_t q = num / den;  // C division truncates toward zero
  if (q < INT32_MIN || q > INT32_MAX) return INT32_MIN;
  return static_cast<int32_t>(q);
}

TEST_F(FixMathTest, TablesFollowTheirRules) {
  const long double pi = 3.14159265358979323846264338327950288L;
  for (int i = 0; i < kSineTableSize; ++i) {
    // The short 3.14159 is part of the table's rule. Against the full pi the product shifts by up
    // to about 0.087 near the end of the turn, enough to change a truncated entry.
    int expect = static_cast<int>(std::trunc(16384.0L * std::sin(i * 2.0L * 3.14159L / 4096.0L)));
    // The short pi puts the sine just under 1 here, so truncation would give 16383; the table
    // holds the exact peak, and its negative at 3072.
    if (i == 1024) expect = 16384;
    if (i == 3072) expect = -16384;
    ASSERT_EQ(SineTable16[i], expect) << i;
  }
  // The same truncation in double precision agrees everywhere: no entry lies so
  // close to an integer that the precision decides it.
  for (int i = 0; i < kSineTableSize; ++i) {
    if (i == 1024 || i == 3072) continue;
    EXPECT_EQ(SineTable16[i], static_cast<int>(std::trunc(16384.0 * std::sin(i * 2.0 * 3.14159 / 4096.0)))) << i;
  }
  for (int i = 0; i < kTanTableSize; ++i) {
    // Entries are pi / 1024 apart, so these are 45, 90 and 135 degrees. At 45 and 135 a tiny error
    // could truncate 65536 to 65535, and 90 is the pole; their exact values are checked below.
    if (i == 256 || i == 512 || i == 768) continue;
    long double t = 65536.0L * std::tan(i * pi / 1024.0L);
    ASSERT_EQ(TanTable[i], static_cast<int32_t>(std::trunc(t))) << i;
  }
  EXPECT_EQ(TanTable[256], 65536);
  EXPECT_EQ(TanTable[512], INT32_MIN);
  EXPECT_EQ(TanTable[768], -65536);
  for (int i = 0; i < kAtanTableSize; ++i) {
    // Index 256 is the ratio 1.0, an exact eighth of a turn (8192), where a result slightly low
    // would truncate to 8191.
    if (i == 256) continue;
    long double a = std::atan(i / 256.0L) * 65536.0L / (2.0L * pi);
    ASSERT_EQ(AtanTable[i], static_cast<uint16_t>(std::trunc(a))) << i;
  }
  // Sample rows.
  const int16_t sine[] = {0, 25, 50, 75, 100};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(SineTable16[i], sine[i]);
  const int32_t tan[] = {0, 201, 402, 603};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(TanTable[i], tan[i]);
  EXPECT_EQ(TanTable[511], 21361347);
  EXPECT_EQ(TanTable[513], -21361347);
  const uint16_t atan[] = {0, 40, 81, 122, 162};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(AtanTable[i], atan[i]);
  EXPECT_EQ(AtanTable[256], 8192);
  EXPECT_EQ(AtanTable[8191], 16058);
}

TEST_F(FixMathTest, SineCosineTangentLookups) {
  struct Case {
    uint32_t angle;
    int32_t sin;
    int32_t cos;
  } cases[] = {
      {0x4000, 65536, 0},           {0, 0, 65536},          {0x10000, 0, 65536},  // only 16 bits count
      {0x8000, 0, -65536},          {0xC000, -65536, 0},    {0xFFFF4000, 65536, 0},
      {0x000F, 0, 65536},           {0x0010, 100, 65532},  // the low 4 bits are dropped
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reg(Math_Sin, c.angle), c.sin) << std::hex << c.angle;
    EXPECT_EQ(reg(Math_Cos, c.angle), c.cos) << std::hex << c.angle;
  }
  // Every angle: sin is the table entry x 4, cos the entry a quarter turn on.
  for (uint32_t a = 0; a < 0x10000; a += 7) {
    // Sixteen neighbouring angles share one entry, and the step of 7 is smaller than that, so the
    // sweep still reads all 4096 entries.
    ASSERT_EQ(reg(Math_Sin, a), SineTable16[(a >> 4) & 0xFFF] * 4);
    // The mask wraps the quarter-turn offset: for angle 0xC000 the sum 0x10000 gives index 0.
    ASSERT_EQ(reg(Math_Cos, a), SineTable16[((a + 0x4000) >> 4) & 0xFFF] * 4);
  }
  // The tangent table is coarser than the sine table, with 32 angle units to an entry: 0x2000 / 32
  // = 256, which holds 65536. The pole at index 512 passes its INT32_MIN through.
  EXPECT_EQ(reg(Math_Tan, 0x2000), 65536);
  EXPECT_EQ(reg(Math_Tan, 0x4000), INT32_MIN);
  EXPECT_EQ(reg(Math_Tan, 0x0020 + 0x10000), 201);
}

TEST_F(FixMathTest, MultiplyAndDivideRoundToEven) {
  struct Case {
    int32_t a, b, mul, div;
  } cases[] = {
      {0x18000, 0x18000, 0x24000, 0x10000},
      {1, 0x8000, 0, 2},                   // 0.5 rounds to even 0; 1/0x8000 = 2.0
      {3, 0x8000, 2, 6},                   // 1.5 rounds to 2
      {-1, 0x8000, 0, -2},                 // -0.5 to even 0
      {-3, 0x8000, -2, -6},
      {0x10000, 0, 0, INT32_MIN},          // division by zero
      {0, 0, 0, INT32_MIN},                // 0 / 0
      {0x7FFFFFFF, 0x7FFFFFFF, INT32_MIN, 0x10000},  // product outside 32 bits
      {INT32_MIN, 1, -32768, INT32_MIN},   // quotient outside 32 bits
  };
  // The direct and the register forms must agree on each row, including division by zero, which
  // yields INT32_MIN and does not trap.
  for (const Case& c : cases) {
    EXPECT_EQ(Fx_Mul(c.a, c.b), c.mul) << c.a << " * " << c.b;
    EXPECT_EQ(reg(Fx_MulRegs, static_cast<uint32_t>(c.a), static_cast<uint32_t>(c.b)), c.mul);
    EXPECT_EQ(Fx_Div(c.a, c.b), c.div) << c.a << " / " << c.b;
    EXPECT_EQ(reg(Fx_DivRegs, static_cast<uint32_t>(c.a), static_cast<uint32_t>(c.b)), c.div);
  }
  EXPECT_EQ(Fx_Square(0x18000), 0x24000);
  EXPECT_EQ(Fx_Square(-0x18000), 0x24000);

  // Against the exact rational, over spread-out operands.
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int32_t> any(INT32_MIN, INT32_MAX);
  // Within 64.0 either way, so a product of two small operands stays within 4096.0 and fits. The
  // full-range distribution mostly produces products that overflow.
  std::uniform_int_distribution<int32_t> small(-0x400000, 0x400000);
  for (int i = 0; i < 200000; ++i) {
    // Bits 0 and 1 of i choose the range of each operand, so the four combinations of small and
    // full-range operands take turns.
    int32_t a = (i & 1) ? any(rng) : small(rng);
    int32_t b = (i & 2) ? any(rng) : small(rng);
    ASSERT_EQ(Fx_Mul(a, b), roundExact(static_cast<int64_t>(a) * b, 65536)) << a << " * " << b;
    // Zero divisors are left to the table above, since roundExact would itself divide by zero.
    if (b != 0) {
      // The quotient is formed in double precision, so only a quotient within a
      // hair of a tie may round differently from the exact one.
      int32_t got = Fx_Div(a, b);
      int64_t num = static_cast<int64_t>(a) * 65536;
      // Widened before the sign change because INT32_MIN has no positive 32-bit counterpart.
      int64_t den = b < 0 ? -static_cast<int64_t>(b) : static_cast<int64_t>(b);
      int64_t r = num % den;
      if (r < 0) r += den;
      // A remainder of exactly half the divisor is a tie, so this is twice the distance from it.
      // With a = 1 and b = 0x20000, num is 65536 and den 131072, which gives 0, and the pair is
      // skipped.
      int64_t fromTie = 2 * r - den;
      if (fromTie < 0) fromTie = -fromTie;
      // Compares only when the distance is more than a 2^20th of the divisor. fromTie is at most
      // 2^31, so the product stays within 2^51.
      if (fromTie * (1 << 20) > den) {
        ASSERT_EQ(got, roundExact(num, b)) << a << " / " << b;
      }
    }
  }
}

TEST_F(FixMathTest, TruncatingForms) {
  struct Case {
    int32_t a, b, mulTrunc, divTrunc;
  } cases[] = {
      {0x18000, 0x18000, 0x24000, 0x10000},
      {3, 0x8000, 1, 6},
      {-3, 0x8000, -1, -6},   // toward zero
      {1, 0x18000, 1, 0},
      {0x10000, 0, 0, INT32_MIN},
      {0x7FFFFFFF, 0x7FFFFFFF, INT32_MIN, 0x10000},
  };
  for (const Case& c : cases) {
    // 3 * 0x8000 is 1.5 units in the last place: this form gives 1 where the rounding form gives
    // 2, and -3 gives -1, so the cut is toward zero and not downward.
    EXPECT_EQ(reg(Fx_MulTruncRegs, static_cast<uint32_t>(c.a), static_cast<uint32_t>(c.b)), c.mulTrunc)
        << c.a << " * " << c.b;
    EXPECT_EQ(reg(Fx_DivTruncRegs, static_cast<uint32_t>(c.a), static_cast<uint32_t>(c.b)), c.divTrunc)
        << c.a << " / " << c.b;
  }
  std::mt19937 rng(99);
  std::uniform_int_distribution<int32_t> small(-0x400000, 0x400000);
  for (int i = 0; i < 100000; ++i) {
    int32_t a = small(rng), b = small(rng);
    // Both operands lie within 64.0, so the overflow result never occurs in this sweep; the last
    // row of the table covers it.
    ASSERT_EQ(reg(Fx_MulTruncRegs, a, b), truncExact(static_cast<int64_t>(a) * b, 65536)) << a << " " << b;
  }
}

TEST_F(FixMathTest, ConversionsNeverLeaveRangeToTheCompiler) {
  struct Case {
    double v;
    int32_t round, trunc;
  } cases[] = {
      {2147483647.4, 2147483647, 2147483647}, {2147483647.5, INT32_MIN, 2147483647},
      {-2147483648.5, INT32_MIN, INT32_MIN},   {-2147483648.6, INT32_MIN, INT32_MIN},
      {-2147483648.9, INT32_MIN, INT32_MIN},   {2.5, 2, 2}, {3.5, 4, 3}, {-2.5, -2, -2},
      {1e300, INT32_MIN, INT32_MIN},           {-1e300, INT32_MIN, INT32_MIN},
      {NAN, INT32_MIN, INT32_MIN},             {INFINITY, INT32_MIN, INT32_MIN},
  };
  // Casting a double outside the target range is undefined in C++, so the routines must test the
  // range themselves, NaN included. The test has to follow the rounding: 2147483647.5 rounds up to
  // 2^31 and gives INT32_MIN, yet truncates to a valid 2147483647.
  for (const Case& c : cases) {
    EXPECT_EQ(Fx_RoundToInt32(c.v), c.round) << c.v;
    EXPECT_EQ(Fx_TruncToInt32(c.v), c.trunc) << c.v;
  }
  EXPECT_EQ(Fx_TruncToInt32(-2147483648.9), INT32_MIN);
}

TEST_F(FixMathTest, IntsToFloatsAndDiagonal) {
  int32_t src[3] = {65536, -7, 0x7FFFFFFF};
  float dst[4] = {9, 9, 9, 9};
  // Integers are converted by value, without dividing by 65536. The largest one becomes
  // 2147483648.0f because a float keeps only 24 significant bits. The fourth float is a guard
  // against writing past the count.
  Fx_IntsToFloats(dst, src, 3);
  EXPECT_EQ(dst[0], 65536.0f);
  EXPECT_EQ(dst[1], -7.0f);
  EXPECT_EQ(dst[2], 2147483648.0f);
  EXPECT_EQ(dst[3], 9.0f);
  Fx_IntsToFloats(dst, src, 0);  // a count below 1 converts nothing
  EXPECT_EQ(dst[0], 65536.0f);
  // Twelve words are written and the thirteenth is a guard. The filler makes a skipped
  // off-diagonal word show up as 0xDEAD, not as a chance 0.
  uint32_t m[13];
  for (uint32_t& w : m) w = 0xDEAD;
  Fx_MatrixSetDiagonal(m, 0x47800000u, 0u);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(m[i], (i == 0 || i == 4 || i == 8) ? 0x47800000u : 0u) << i;
  EXPECT_EQ(m[12], 0xDEADu);
}

TEST_F(FixMathTest, ArctangentTableAndSegments) {
  struct Case {
    int32_t x;
    int32_t r;
  } cases[] = {
      {0x10000, 8192},
      {0x1FFFFF, 16058},                 // last table entry
      {0x200000, 16053},                 // first segment: 16036 + 17
      {-0x200000, -16053},
      {1000 << 16, 0x4000},
      {999 << 16, 16363 + static_cast<int32_t>((int64_t(499) * 65536 * 2752) >> 32)},
      {INT32_MIN, -0x4000},              // taken as 0x7FFFFFFF
      {0, 0},
      {0xFF, 0},
      {0x100, 40},
      {-0x100, -40},
  };
  // Below 32.0 the result is the entry at x >> 8, so 0xFF reads entry 0 and 0x100 entry 1.
  // Negative inputs give the negated result of their magnitude. From 1000.0 on, the result is a
  // full quarter turn.
  for (const Case& c : cases) EXPECT_EQ(reg(Math_Atan, static_cast<uint32_t>(c.x)), c.r) << std::hex << c.x;
  // Every segment boundary follows its row.
  struct Seg {
    int32_t n, start, base, slope;
  } segs[] = {{32, 30, 16036, 570163}, {40, 40, 16123, 340787}, {50, 50, 16175, 193331},
              {70, 70, 16234, 98304},   {100, 100, 16279, 45875}, {150, 150, 16314, 21626},
              {250, 250, 16347, 4194},  {500, 500, 16363, 2752}};
  for (const Seg& s : segs) {
    int32_t x = s.n << 16;
    // The first row starts at 30 although it is used from 32, so its boundary includes a slope
    // part: 2 * 65536 * 570163 >> 32 = 17. In the other rows x equals the start and the result is
    // the base alone.
    int32_t expect = s.base + static_cast<int32_t>((int64_t(x - s.start * 65536) * s.slope) >> 32);
    EXPECT_EQ(reg(Math_Atan, static_cast<uint32_t>(x)), expect) << s.n;
  }
  // Monotonic within the table and within the segments (the first segment
  // starts a few units below the table's last entry, 16058 -> 16053).
  int32_t last = -1;
  // The step of 61 is below the 256 inputs that share an entry, so no entry is passed over.
  for (int64_t x = 0; x < 0x200000; x += 61) {
    int32_t r = reg(Math_Atan, static_cast<uint32_t>(x));
    ASSERT_GE(r, last) << x;
    last = r;
  }
  // Restarted because the drop from 16058 to 16053 between table and segments would fail the
  // comparison.
  last = -1;
  // The counter is 64-bit because the last step goes beyond INT32_MAX.
  for (int64_t x = 0x200000; x < 0x7FFFFFFF; x += 4093) {
    int32_t r = reg(Math_Atan, static_cast<uint32_t>(x));
    ASSERT_GE(r, last) << x;
    last = r;
  }
}

TEST_F(FixMathTest, InterpolatingArctangent) {
  // With this word at 1, Math_Atan interpolates between entries: 0x8080 takes entry 128 plus half
  // the gap to entry 129. From 1.0 up it looks up the reciprocal and subtracts that from a quarter
  // turn.
  SetRam32(wram::kAtanMode, 1);
  struct Case {
    int32_t x;
    int32_t r;
  } cases[] = {
      {0x10000, 8192},      // the reflected branch: 0x4000 - 8192
      {0x8000, AtanTable[128]},
      {0x8080, AtanTable[128] + (((AtanTable[129] - AtanTable[128]) * 0x80) >> 8)},
      {-0x8080, -(AtanTable[128] + (((AtanTable[129] - AtanTable[128]) * 0x80) >> 8))},
      {0x20000, 0x4000 - AtanTable[128]},   // 1/2.0 = 0x8000
      {INT32_MIN, -(0x4000 - 0)},           // 1 / huge rounds to 0
  };
  for (const Case& c : cases) EXPECT_EQ(reg(Math_Atan, static_cast<uint32_t>(c.x)), c.r) << std::hex << c.x;
  EXPECT_EQ(reg(Math_AtanInterp, 0x10000), 8192);
  SetRam32(wram::kAtanMode, 0);
  // Back in table mode, 2.0 reads entry 512 directly, without the reciprocal.
  EXPECT_EQ(reg(Math_Atan, 0x20000), AtanTable[512]);
}

TEST_F(FixMathTest, Atan2) {
  const uint32_t top = Cpu.r[15];
  struct Case {
    int32_t y, x, r;
  } cases[] = {
      {0, 0, 0x4000},
      {5, 0, 0x4000},
      {-5, 0, -0x4000},
      {0x10000, 0x10000, 8192},
      {0x10000, -0x10000, static_cast<int16_t>(-8192 + 0x8000)},
      {-0x10000, -0x10000, static_cast<int16_t>(8192 + 0x8000)},
      {0x7FFFFFFF, 1, -0x4000},  // ratio outside 32 bits: the indefinite value
  };
  // For a negative x, half a turn is added to the arctangent of y / x and the sum wraps to 16
  // bits: both at -1.0 gives 8192 + 32768 = 40960, which reads as -24576. With x at 0 the sign of
  // y alone decides, and y = 0 counts as positive.
  for (const Case& c : cases) {
    Cpu.pr = 0x1234;
    EXPECT_EQ(reg(Math_Atan2, static_cast<uint32_t>(c.y), static_cast<uint32_t>(c.x)), c.r) << c.y << "," << c.x;
    // The routine must restore pr and leave the stack pointer where it was, or its caller's return
    // and saved values would be lost.
    EXPECT_EQ(Cpu.pr, 0x1234u);
    EXPECT_EQ(Cpu.r[15], top);
  }
}

TEST_F(FixMathTest, AngleBetween) {
  struct Case {
    int32_t x1, y1, x2, y2, r;
  } cases[] = {
      {0, 0, 0, 0, 0},
      {0, 0, 0, 5, 0},
      {0, 0, 5, 0, -0x4000},
      {0, 0, 0, -5, -0x8000},
      {0, 0, -5, 0, 0x4000},
      {0, 0, 0x10000, 0x10000, 8192 - 0x4000},
      {0, 0, -0x10000, 0x10000, 0x4000 - 8192},
      {0, 0, -0x10000, -0x10000, 8192 + 0x4000},
      {0, 0, 0x10000, -0x10000, 8192 - 0x8000},
      {10, 10, 10 + 0x10000, 10 + 0x10000, 8192 - 0x4000},
      {0, 0, 1, 0x7FFFFFFF, static_cast<int16_t>(0x4000 - 0x4000)},  // ratio too large: 0x7FFFFFFF
  };
  // The heading runs from the first point to the second: 0 points along +y, +x is -0x4000 and -x
  // is 0x4000. Only the differences count, so the row offset by 10 matches the one at the origin.
  // Equal points give 0.
  for (const Case& c : cases) {
    Cpu.r[4] = 0xAAAA;
    Cpu.r[5] = 0xBBBB;
    EXPECT_EQ(Math_AngleBetween(c.x1, c.y1, c.x2, c.y2), c.r) << c.x2 - c.x1 << "," << c.y2 - c.y1;
    EXPECT_EQ(static_cast<int32_t>(Cpu.r[0]), c.r);
    // Coordinates come in as arguments, so r4 and r5 must survive the call, while r0 also receives
    // the result.
    EXPECT_EQ(Cpu.r[4], 0xAAAAu);
    EXPECT_EQ(Cpu.r[5], 0xBBBBu);
  }
}

TEST_F(FixMathTest, SquareRoot) {
  struct Case {
    int32_t x;
    uint32_t r;
  } cases[] = {{0x10000, 0x10000}, {0x20000, 0x16A00}, {0, 0}, {-5, 0}, {1, 0x100}, {3, 0x100}, {4, 0x200},
               {0x7FFFFFFF, 46340u << 8}};
  // The root of the raw integer is floored and then shifted by 8, because sqrt(x / 65536) * 65536
  // equals sqrt(x) * 256. For 2.0, sqrt(131072) floors to 362, giving 0x16A00; the low 8 bits stay
  // zero. Negative input gives 0.
  for (const Case& c : cases) EXPECT_EQ(static_cast<uint32_t>(reg(Math_Sqrt, static_cast<uint32_t>(c.x))), c.r) << c.x;
  // floor(sqrt(x)) << 8 over a spread of values, perfect squares and their
  // neighbours included.
  for (uint32_t k = 1; k < 46341; k += 3) {
    // One below a square must still give k - 1, while the square and the value above it give k; an
    // off-by-one in the root shows here first.
    for (int64_t d = -1; d <= 1; ++d) {
      int64_t x = int64_t(k) * k + d;
      if (x <= 0 || x > INT32_MAX) continue;
      uint32_t expect = static_cast<uint32_t>(std::floor(std::sqrt(static_cast<long double>(x)))) << 8;
      ASSERT_EQ(static_cast<uint32_t>(reg(Math_Sqrt, static_cast<uint32_t>(x))), expect) << x;
    }
  }
}

TEST_F(FixMathTest, RandomSequence) {
  // A marker: the draw returns its value in r0 and must leave r1 untouched.
  Cpu.r[1] = 0x5555;
  const uint32_t first[] = {143, 91, 90, 83, 48};
  for (uint32_t v : first) {
    Math_Random();
    EXPECT_EQ(Cpu.r[0], v);
    EXPECT_EQ(Cpu.r[1], 0x5555u);
  }
  // Only the number of draws decides the sequence: a fresh seed repeats it.
  g_RandomSeed = 0;
  Math_Random();
  EXPECT_EQ(Cpu.r[0], 143u);
}

}  // namespace
}  // namespace arena
