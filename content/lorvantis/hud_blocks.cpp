#include "content/lorvantis/hud_blocks.h"

namespace content::lorvantis {

namespace {

constexpr uint16_t kComboFirst = 2572;  // nine 1 x 2 blocks
constexpr uint16_t kRankFirst = 2600;   // 36 blocks of 2 x 2

constexpr HudBlocks build() {
  HudBlocks b{};
  b.comboFull = {kComboFirst, 1, 2, 6};
  for (int i = 0; i < 7; ++i) b.comboPartial[i] = {static_cast<uint16_t>(kComboFirst + 2 + 2 * i), 1, 2, 6};
  b.comboEmpty = {static_cast<uint16_t>(kComboFirst + 16), 1, 2, 6};
  // Ranks: classes E, D, C, B, A and S, each low, plain and high, then the two
  // highest.
  const char* const letters[kRanks] = {"E", "E", "E", "D", "D", "D", "C", "C", "C",
                                       "B", "B", "B", "A", "A", "A", "S", "S", "SS"};
  const char* const signs[kRanks] = {"-", "", "+", "-", "", "+", "-", "", "+", "-", "", "+", "-", "", "+", "", "+", "+"};
  for (int r = 0; r < kRanks; ++r) {
    for (int k = 0; k < 2; ++k) b.rank[r][k] = {static_cast<uint16_t>(kRankFirst + 8 * r + 4 * k), 2, 2, 7};
    b.rankText[r][0] = letters[r];
    b.rankText[r][1] = signs[r];
  }
  return b;
}

}  // namespace

const HudBlocks kHudBlocks = build();
const HudBlocks* g_HudBlocks = &kHudBlocks;

}  // namespace content::lorvantis
