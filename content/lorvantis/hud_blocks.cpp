#include "content/lorvantis/hud_blocks.h"

namespace content::lorvantis {

namespace {

constexpr uint16_t kComboFirst = 2572;  // nine 1 x 1 blocks
// 36 blocks of 2 x 2, past the attract's worded blocks (2600-2653) in a stretch of the
// area that nothing else uses.
constexpr uint16_t kRankFirst = 2744;

constexpr HudBlocks build() {
  HudBlocks b{};
  // One cell high, so that the gauge's row leaves the last points' row below it free.
  b.comboFull = {kComboFirst, 1, 1, 6};
  for (int i = 0; i < 7; ++i) b.comboPartial[i] = {static_cast<uint16_t>(kComboFirst + 1 + i), 1, 1, 6};
  b.comboEmpty = {static_cast<uint16_t>(kComboFirst + 8), 1, 1, 6};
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
