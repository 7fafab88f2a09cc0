/*
 * Does the game's fixed-point arithmetic and angle maths on tables filled once during static
 * initialisation. The register forms unpack r4 and r5, work in double precision or by table
 * lookup, and leave the result in r0. The larger routines are built from the smaller ones: both
 * heading functions divide first and pass the ratio to Math_Atan, which picks one of two methods
 * by a mode word in work RAM. Apart from the registers and the emulated stack, the only state
 * changed after start-up is the random seed.
 */
#include "arena/machine/fixmath.h"

#include <emmintrin.h>

#include <cmath>

#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"

namespace arena {

namespace {

int16_t g_sine[kSineTableSize];
int32_t g_tan[kTanTableSize];
uint16_t g_atan[kAtanTableSize];

// Truncation toward zero of a value known to be in range.
template <typename T>
T truncTo(long double v) {
  // The range matters because converting an out-of-range floating value to an integer is undefined
  // in C++.
  return static_cast<T>(std::trunc(v));
}

// The tables are computed in extended precision, so that truncation decides on
// the true value; the entries whose true value is an exact integer are set
// exactly (the rule's own special entries, and tan of 3/4 turn = -1).
struct TableBuilder {
  TableBuilder() {
    for (int i = 0; i < kSineTableSize; ++i) {
      g_sine[i] = truncTo<int16_t>(16384.0L * std::sin(static_cast<long double>(i) * 2.0L * 3.14159L / 4096.0L));
    }
    // The rule's shortened pi puts this angle just under a quarter turn, where truncation would
    // give 16383; entry 3072 likewise.
    g_sine[1024] = 16384;
    g_sine[3072] = -16384;

    const long double pi = 3.14159265358979323846264338327950288L;
    for (int i = 0; i < kTanTableSize; ++i) {
      // The tangent has its pole here, and the huge value computed for it would not fit 32 bits.
      if (i == 512) continue;
      g_tan[i] = truncTo<int32_t>(65536.0L * std::tan(static_cast<long double>(i) * pi / 1024.0L));
    }
    g_tan[0] = 0;
    // A result a hair below 65536 would truncate to 65535, so the exact entry is written over it.
    g_tan[256] = 65536;
    g_tan[512] = static_cast<int32_t>(0x80000000u);
    g_tan[768] = -65536;

    for (int i = 0; i < kAtanTableSize; ++i) {
      g_atan[i] = truncTo<uint16_t>(std::atan(static_cast<long double>(i) / 256.0L) * 65536.0L / (2.0L * pi));
    }
    g_atan[256] = 8192;
  }
};
// Its constructor fills the tables before main starts; static initialisers in other source files
// must not read them, since the order between files is not fixed.
TableBuilder g_builder;

int32_t s32(uint32_t v) { return static_cast<int32_t>(v); }

// The sign-extended low 16 bits.
int32_t s16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

// One straight piece of the arctangent for large values: base is the angle at the integer value
// start, and slope / 65536 is the gain in angle units per 1.0.
struct AtanSegment {
  int32_t start;
  int32_t base;
  int32_t slope;
};
// By the integer part n of the value: 32-39, 40-49, 50-69, 70-99, 100-149,
// 150-249, 250-499, 500-999.
constexpr AtanSegment kAtanSegments[] = {
    {30, 16036, 570163}, {40, 16123, 340787}, {50, 16175, 193331}, {70, 16234, 98304},
    {100, 16279, 45875}, {150, 16314, 21626}, {250, 16347, 4194},  {500, 16363, 2752},
};
// Exclusive upper bounds, parallel to kAtanSegments. The search relies on the last one, 1000,
// being above every value that reaches it.
constexpr int32_t kAtanSegmentEnd[] = {40, 50, 70, 100, 150, 250, 500, 1000};

}  // namespace

const int16_t* const SineTable16 = g_sine;
const int32_t* const TanTable = g_tan;
const uint16_t* const AtanTable = g_atan;

uint16_t g_RandomSeed = 0;

// --- Conversions ---------------------------------------------------------------------------

// The processor's conversions: to nearest with ties to even (its default
// rounding mode), and toward zero; the range is checked first, so that the
// result never depends on what an out-of-range conversion does.
int32_t Fx_RoundToInt32(double v) {
  // The bounds are those of the rounded result: -2147483648.5 ties to the even -2147483648 and
  // fits, while 2147483647.5 would tie up to 2147483648. The negated form also sends NaN to the
  // limit value.
  if (!(v >= -2147483648.5 && v < 2147483647.5)) return static_cast<int32_t>(0x80000000u);
  return _mm_cvtsd_si32(_mm_set_sd(v));
}

int32_t Fx_TruncToInt32(double v) {
  // Everything strictly above -2147483649 still truncates to a value that fits.
  if (!(v > -2147483649.0 && v < 2147483648.0)) return static_cast<int32_t>(0x80000000u);
  return _mm_cvttsd_si32(_mm_set_sd(v));
}

// --- Arithmetic --------------------------------------------------------------------------------

int32_t Fx_Mul(int32_t a, int32_t b) { return Fx_RoundToInt32(static_cast<double>(a) * b / 65536.0); }

int32_t Fx_Square(int32_t a) { return Fx_Mul(a, a); }

int32_t Fx_Div(int32_t a, int32_t b) {
  return Fx_RoundToInt32(static_cast<double>(a) / static_cast<double>(b) * 65536.0);
}

void Fx_MulRegs() { Cpu.r[0] = static_cast<uint32_t>(Fx_Mul(s32(Cpu.r[4]), s32(Cpu.r[5]))); }

void Fx_DivRegs() { Cpu.r[0] = static_cast<uint32_t>(Fx_Div(s32(Cpu.r[4]), s32(Cpu.r[5]))); }

void Fx_MulTruncRegs() {
  double v = static_cast<double>(s32(Cpu.r[4])) / 65536.0 * s32(Cpu.r[5]);
  Cpu.r[0] = static_cast<uint32_t>(Fx_TruncToInt32(v));
}

void Fx_DivTruncRegs() {
  double v = static_cast<double>(s32(Cpu.r[4])) * 65536.0 / static_cast<double>(s32(Cpu.r[5]));
  Cpu.r[0] = static_cast<uint32_t>(Fx_TruncToInt32(v));
}

void Fx_IntsToFloats(float* destination, const int32_t* source, int32_t count) {
  for (int32_t i = 0; i < count; ++i) destination[i] = static_cast<float>(source[i]);
}

void Fx_MatrixSetDiagonal(void* matrix, uint32_t d, uint32_t o) {
  uint8_t* m = static_cast<uint8_t*>(matrix);
  for (int i = 0; i < 12; ++i) Wr32(m + 4 * i, (i == 0 || i == 4 || i == 8) ? d : o);
}

// --- Trigonometry ---------------------------------------------------------------------------

void Math_Sin() { Cpu.r[0] = static_cast<uint32_t>(g_sine[(Cpu.r[4] >> 4) & 0xFFF] * 4); }

void Math_Cos() { Cpu.r[0] = static_cast<uint32_t>(g_sine[((Cpu.r[4] + 0x4000) >> 4) & 0xFFF] * 4); }

// The 1024 entries span half a turn, the period of the tangent; angle 0x2000 picks entry 256,
// which is 1.0.
void Math_Tan() { Cpu.r[0] = static_cast<uint32_t>(g_tan[(Cpu.r[4] >> 5) & 0x3FF]); }

void Math_Atan() {
  if (Ram32(wram::kAtanMode) == 1) {
    Math_AtanInterp();
    return;
  }
  int32_t x = s32(Cpu.r[4]);
  bool negative = x < 0;
  // The most negative value has no positive counterpart in 32 bits, so the largest one stands in.
  uint32_t a = negative ? (x == INT32_MIN ? 0x7FFFFFFFu : static_cast<uint32_t>(-x)) : static_cast<uint32_t>(x);
  int32_t r;
  // Below 32.0 the index a >> 8 stays under 8192, the table size; 1.0 picks entry 256, an angle of
  // 8192.
  if (a < 0x200000) {
    r = g_atan[a >> 8];
  } else {
    int32_t n = static_cast<int32_t>(a >> 16);
    if (n >= 1000) {
      r = 0x4000;
    } else {
      int k = 0;
      while (n >= kAtanSegmentEnd[k]) ++k;
      const AtanSegment& s = kAtanSegments[k];
      // The product needs 64 bits. For 45.0 the second segment applies: 5 x 65536 x 340787 shifted
      // right by 32 is 25, and 16123 + 25 = 16148.
      int64_t product = static_cast<int64_t>(static_cast<int32_t>(a) - s.start * 65536) * s.slope;
      r = s.base + static_cast<int32_t>(product >> 32);
    }
  }
  Cpu.r[0] = static_cast<uint32_t>(negative ? -r : r);
}

// Values from 1.0 up go through the reciprocal, since atan(x) is a quarter turn less atan(1/x).
// For 2.0 the reciprocal 0x8000 picks entry 128, which is 4836, and 16384 - 4836 = 11548. The
// index thus stays at 256 or below and i + 1 inside the table.
void Math_AtanInterp() {
  int32_t x = s32(Cpu.r[4]);
  bool negative = x < 0;
  if (x == INT32_MIN) x = static_cast<int32_t>(0x80000001u);
  int32_t a = negative ? -x : x;
  bool reflect = false;
  if (a >= 0x10000) {
    a = Fx_Div(0x10000, a);
    reflect = true;
  }
  int32_t i = a >> 8;
  int32_t f = a & 0xFF;
  int32_t r = g_atan[i] + (((g_atan[i + 1] - g_atan[i]) * f) >> 8);
  if (reflect) r = 0x4000 - r;
  Cpu.r[0] = static_cast<uint32_t>(negative ? -r : r);
}

// The ratio loses the quadrant, so half a turn is added for negative x: y = x = -1.0 gives 0x2000
// + 0x8000, which wraps to -0x6000. With both arguments 0 the result is 0x4000. On return r4 holds
// the ratio, except when x is 0.
void Math_Atan2() {
  int32_t y = s32(Cpu.r[4]);
  int32_t x = s32(Cpu.r[5]);
  if (x == 0) {
    Cpu.r[0] = static_cast<uint32_t>(y < 0 ? -0x4000 : 0x4000);
    return;
  }
  Cpu_Push(Cpu.pr);
  Fx_DivRegs();
  Cpu.r[4] = Cpu.r[0];
  Math_Atan();
  Cpu.pr = Cpu_Pop();
  int32_t r = s32(Cpu.r[0]);
  if (x < 0) r += 0x8000;
  Cpu.r[0] = static_cast<uint32_t>(s16(r));
}

int32_t Math_AngleBetween(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  int32_t dx = static_cast<int32_t>(static_cast<uint32_t>(x2) - static_cast<uint32_t>(x1));
  int32_t dy = static_cast<int32_t>(static_cast<uint32_t>(y2) - static_cast<uint32_t>(y1));
  uint32_t savedR4 = Cpu.r[4];
  uint32_t savedR5 = Cpu.r[5];
  auto absOf = [](int32_t v) { return static_cast<int32_t>(v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v)); };
  // The arctangent of a 16.16 ratio; a ratio too large for 32 bits comes out of
  // the divide negative and is taken as 0x7FFFFFFF.
  auto atanOf = [](int32_t num, int32_t den) {
    int32_t ratio = Fx_Div(num, den);
    if (ratio < 0) ratio = 0x7FFFFFFF;
    Cpu.r[4] = static_cast<uint32_t>(ratio);
    Math_Atan();
    return s32(Cpu.r[0]);
  };
  int32_t r;
  if (dx == 0) {
    r = dy < 0 ? -0x8000 : 0;
  } else if (dy == 0) {
    r = dx > 0 ? -0x4000 : 0x4000;
  } else if (dx > 0 && dy > 0) {
    r = s16(atanOf(dy, dx) - 0x4000);
  } else if (dx < 0 && dy > 0) {
    r = s16(0x4000 - atanOf(dy, absOf(dx)));
  } else if (dx < 0 && dy < 0) {
    r = s16(atanOf(absOf(dy), absOf(dx)) + 0x4000);
  } else {
    r = s16(atanOf(dx, absOf(dy)) - 0x8000);
  }
  Cpu.r[4] = savedR4;
  Cpu.r[5] = savedR5;
  Cpu.r[0] = static_cast<uint32_t>(r);
  return r;
}

// Tries the root's bits from 0x8000 down and keeps those whose square does not exceed the value.
// The root of a 16.16 number is short by a factor of 256, hence the final shift: 2.0 is 131072,
// its root 362, and 362 << 8 = 92672, about 1.414.
void Math_Sqrt() {
  int32_t x = s32(Cpu.r[4]);
  if (x <= 0) {
    Cpu.r[0] = 0;
    return;
  }
  uint32_t ux = static_cast<uint32_t>(x);
  uint32_t r = 0;
  for (uint32_t c = 0x8000; c != 0; c >>= 1) {
    r += c;
    uint32_t sq = r * r;
    if (sq == ux) break;
    if (sq > ux) r -= c;
  }
  Cpu.r[0] = r << 8;
}

// Only the high byte is returned while all 16 bits carry on: from seed 0 the seeds are 36686 and
// 23508, the results 143 and 91.
void Math_Random() {
  g_RandomSeed = static_cast<uint16_t>(g_RandomSeed * 5u + 36686u);
  Cpu.r[0] = g_RandomSeed >> 8;
}

}  // namespace arena
