#include "arena/judge/collision_tables.h"

#include <array>

namespace arena {

const int32_t PartRadiusTable[kBodyPartCount] = {
    31, 31, 32, 20, 15, 20, 15, 17, 20, 15, 20, 15, 17, 33, 31,
    29, 26, 29, 24, 21, 20, 17, 31, 29, 26, 29, 24, 21, 20, 17,
};

const uint32_t AttackPartSets[kAttackSetCount] = {
    0x00000000, 0x00000018, 0x00000300, 0x00000060, 0x00000C00,  //  0- 4
    0x000000E0, 0x00001C00, 0x000E0000, 0x0E000000, 0x003E0000,  //  5- 9
    0x3E000000, 0x00300000, 0x30000000, 0x00001080, 0x003FC000,  // 10-14
    0x3FC00000, 0x00000003, 0x00000004, 0x00002000, 0x00000007,  // 15-19
    0x00002003, 0x30300000, 0x00000078, 0x00000F00, 0x0000007B,  // 20-24
    0x00000F03, 0x000000F8, 0x00001F00, 0x3E3E0000, 0x01C1E000,  // 25-29
};

namespace {

// round(4 sqrt(k)) = round(sqrt(16 k)): n = floor(sqrt(16 k)) rounds up exactly
// when 16 k >= n^2 + n + 1 (16 k is never a half-way square).
constexpr int32_t roundedFourRoot(int32_t k) {
  const int32_t v = 16 * k;
  int32_t n = 0;
  while ((n + 1) * (n + 1) <= v) ++n;
  return v >= n * n + n + 1 ? n + 1 : n;
}

constexpr std::array<int32_t, kPartDistanceCount> makeDistanceTable() {
  std::array<int32_t, kPartDistanceCount> t{};
  for (int k = 0; k < kPartDistanceCount; ++k) t[k] = roundedFourRoot(k);
  return t;
}

}  // namespace

// Built at compile time from its rule.
extern const std::array<int32_t, kPartDistanceCount> PartDistanceTable = makeDistanceTable();
static_assert(makeDistanceTable()[0] == 0 && makeDistanceTable()[1] == 4 && makeDistanceTable()[2] == 6 &&
              makeDistanceTable()[3] == 7 && makeDistanceTable()[8] == 11 && makeDistanceTable()[9] == 12);

}  // namespace arena
