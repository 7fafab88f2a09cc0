#include "lorvantis/game/math.h"

#include <cmath>

#include "lorvantis/front/matrix.h"

namespace lorv {

namespace {

struct Tables {
  float tan[kTanTableEntries];
  uint16_t atan[kAtanTableEntries];
  Tables() {
    const double pi = 3.14159265358979323846;
    for (int k = 0; k < kTanTableEntries; ++k) tan[k] = static_cast<float>(std::tan(2 * pi * k / kTanTableEntries));
    // The quarter turns have no tangent; the table holds these finite values there.
    tan[1024] = 3185560.75f;
    tan[3072] = 1061853.625f;
    for (int i = 0; i < kAtanTableEntries; ++i) {
      long v = std::lround(std::atan(i / 8192.0) * 32768.0 / pi);
      atan[i] = static_cast<uint16_t>(v > 8191 ? 8191 : v);
    }
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

// Offset (high half) and XOR mask (low half) by case code: bit 0 a is zero, bit 1 a
// was negative, bit 2 b is zero, bit 3 b was negative, bit 4 |a| = |b|, bit 5 the
// components were swapped (|b| > |a|). Codes no non-zero vector gives hold 0.
struct OctantTable {
  uint32_t entry[48] = {};
  constexpr void set(unsigned code, uint16_t offset, uint16_t mask) { entry[code] = (uint32_t(offset) << 16) | mask; }
  constexpr OctantTable() {
    set(0, 0, 0);            // a > 0, 0 < b < a
    set(4, 0, 0);            // a > 0, b = 0
    set(8, 0, 0xFFFF);       // a > 0, 0 < -b < a
    set(16, 0x4000, 0xFFFF); // a = b > 0
    set(24, 0, 0xFFFF);      // a = -b > 0
    set(32, 0x4000, 0xFFFF); // 0 < a < b
    set(33, 0x4000, 0);      // a = 0, b > 0
    set(40, 0xC000, 0);      // 0 < a < -b
    set(41, 0xC000, 0);      // a = 0, b < 0
    set(2, 0x8000, 0xFFFF);  // a < 0, 0 < b < -a
    set(6, 0x8000, 0);       // a < 0, b = 0
    set(18, 0x8000, 0xFFFF); // -a = b > 0
    set(34, 0x4000, 0);      // a < 0, b > -a
    set(10, 0x8000, 0);      // a < 0, 0 < -b < -a
    set(26, 0xC000, 0xFFFF); // a = b < 0
    set(42, 0xC000, 0xFFFF); // a < 0, -b > -a
  }
};
constexpr OctantTable kOctants;

}  // namespace

const float* Mth_TanTable() { return tables().tan; }
const uint16_t* Mth_AtanTable() { return tables().atan; }

float Mth_Sin(uint16_t angle) { return Mst_TableSin(angle); }
float Mth_Cos(uint16_t angle) { return Mst_TableCos(angle); }

float Mth_Tan(int16_t angle) { return tables().tan[(angle / 16) & 0xFFF]; }

float Mth_MulF(float a, float b) { return a * b; }
float Mth_DivF(float a, float b) { return b / a; }
float Mth_Sqrt(float x) { return std::sqrt(x); }

uint16_t Mth_Atan2(float a, float b) {
  unsigned code = 0;
  if (a == 0.0f) {
    code |= 1;
  } else if (a < 0) {
    a = -a;
    code |= 2;
  }
  if (b == 0.0f) {
    code |= 4;
  } else if (b < 0) {
    b = -b;
    code |= 8;
  }
  // The ratio of (0, 0) is undefined: its angle is taken as 0.
  if ((code & 5) == 5) return 0;
  if (b == a) {
    code |= 16;
  } else if (b > a) {
    code |= 32;
    float t = a;
    a = b;
    b = t;
  }
  float ratio = b / a;
  // A component that is not a number gives a ratio that is none either: it counts as 0.
  if (!(ratio >= 0.0f)) ratio = 0.0f;
  if (ratio > 1.0f) ratio = 1.0f;
  const int32_t index = static_cast<int32_t>(ratio * 8192.0f) & ~1;
  const uint16_t t = tables().atan[index];
  const uint32_t entry = kOctants.entry[code];
  return static_cast<uint16_t>((t ^ (entry & 0xFFFF)) + (entry >> 16));
}

void Mth_TransformPoint(float x, float y, float z, float out[3]) {
  const float in[3] = {x, y, z};
  Mst_TransformPoint(in, out);
}

uint32_t Mth_ToBcd(uint32_t v) {
  // A score past the display's eight digits shows as the largest it can hold.
  if (v > 99999999u) v = 99999999u;
  uint32_t bcd = 0;
  for (int digit = 0; digit < 8; ++digit) {
    bcd |= (v % 10) << (4 * digit);
    v /= 10;
  }
  return bcd;
}

uint32_t Rnd_Next() {
  g_RandomSeed = g_RandomSeed * 1103515245u + 12345u;
  return g_RandomSeed;
}

uint32_t Rnd_Word() { return Rnd_Next() & 0xFFFF; }

}  // namespace lorv
