// The blocks of the scoring display that the game draws from the fixed data's block
// cells (the combo gauge and the ranking sheet's rank symbol): each is drawn into the
// file, and none shares a cell with another block the file holds; and the boss gauge.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "content/lorvantis/boss_data.h"
#include "content/lorvantis/fixdata.h"
#include "content/lorvantis/hud_art.h"
#include "content/lorvantis/hud_blocks.h"
#include "content/lorvantis/pictures.h"
#include "content/lorvantis/text_colours.h"

namespace cl = content::lorvantis;

namespace {

constexpr size_t kPatternBytes = 128u * cl::kFixCharacters;  // the characters before the block cells

struct Named {
  cl::HudBlock block;
  std::string name;
  bool drawn;  // holds something to see (a plain rank's sign is blank)
};

std::vector<Named> hudBlocks() {
  const cl::HudBlocks& b = cl::kHudBlocks;
  std::vector<Named> out{{b.comboFull, "combo full", true}, {b.comboEmpty, "combo empty", true}};
  for (int i = 0; i < 7; ++i) out.push_back({b.comboPartial[i], "combo partial " + std::to_string(i + 1), true});
  for (int r = 0; r < cl::kRanks; ++r) {
    for (int k = 0; k < 2; ++k) {
      out.push_back({b.rank[r][k], "rank " + std::to_string(r) + (k ? " sign" : " letter"), *b.rankText[r][k] != 0});
    }
  }
  return out;
}

TEST(HudBlocks, EachIsDrawnIntoTheFixedDataOnCellsOfItsOwn) {
  const std::string fix = cl::defaultFixData();
  ASSERT_EQ(fix.size(), kPatternBytes + 4u * cl::kFixBlockCells);
  auto character = [&](uint32_t cell) {
    uint32_t v;
    std::memcpy(&v, fix.data() + kPatternBytes + 4 * cell, 4);
    return v >> 16;
  };
  // The cells of every other block the file is written from.
  struct Range {
    uint32_t first, count;
    std::string name;
  };
  std::vector<Range> others;
  for (const cl::FixTextBlock& t : cl::defaultFixBlocks()) {
    others.push_back({t.areaCell, static_cast<uint32_t>(t.width * t.height), "\"" + t.text + "\""});
  }
  for (const cl::FixArtBlock& a : cl::hudArtBlocks()) {
    others.push_back({a.areaCell, static_cast<uint32_t>(a.width * a.height), "art at " + std::to_string(a.areaCell)});
  }
  for (const Named& n : hudBlocks()) {
    const uint32_t first = n.block.areaCell, count = static_cast<uint32_t>(n.block.width) * n.block.height;
    ASSERT_LE(first + count, static_cast<uint32_t>(cl::kFixBlockCells)) << n.name;
    int shown = 0;
    for (uint32_t c = first; c < first + count; ++c) shown += character(c) != 0;
    if (n.drawn) {
      EXPECT_GT(shown, 0) << n.name << " is blank";
    }
    for (const Range& o : others) {
      if (o.first == first && o.count == count) continue;  // the block's own entry
      EXPECT_TRUE(o.first >= first + count || o.first + o.count <= first) << n.name << " shares cells with " << o.name;
    }
  }
}

}  // namespace

namespace {

// VARK's, GORM's and BOSS's life gauge (eleven 1 x 2 blocks of the fixed data, drawn
// in text palette 13): its full blocks stood black on the screen and its partial ones
// were dots, so that the gauge read as a row of black squares. Each block's middle
// line, in the palette's colours: the full block lit across, the partial blocks lit
// two pixels an eighth, the empty block dark but seen, the ends closing the bar.
TEST(HudBlocks, TheBossGaugeIsABarThatEmptiesByEighths) {
  const std::string fix = cl::defaultFixData();
  ASSERT_EQ(fix.size(), kPatternBytes + 4u * cl::kFixBlockCells);
  auto pixel = [&](uint32_t cell, int x, int y) {
    uint32_t v;
    std::memcpy(&v, fix.data() + kPatternBytes + 4 * cell, 4);
    const uint8_t b = static_cast<uint8_t>(fix[128 * (v >> 16) + static_cast<size_t>(y * 8 + x / 2)]);
    return (x & 1) ? (b & 0x0F) : (b >> 4);
  };
  constexpr int kPalette = 13;
  auto colourOf = [&](int value) {
    const uint16_t screen = cl::kStartupTextColours[kPalette * 16 + value];
    return screen >= 160 && screen < 208 ? cl::kFixedTextPalette[screen - 160] : nullptr;
  };
  struct Case {
    const char* what;
    uint32_t block;  // from the gauge's first
    int lit;         // pixels of the middle line in a light colour
    bool closed;     // the line holds something to see
  } cases[] = {
      {"left end", 0, 0, true}, {"full", 1, 16, true}, {"1/8", 2, 2, true},        {"2/8", 3, 4, true},
      {"3/8", 4, 6, true},      {"4/8", 5, 8, true},   {"5/8", 6, 10, true},       {"6/8", 7, 12, true},
      {"7/8", 8, 14, true},     {"empty", 9, 0, true}, {"right end", 10, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t top = cl::kBossGaugeAreaCell + 2 * c.block;
    int lit = 0, seen = 0;
    for (int x = 0; x < 16; ++x) {
      const int v = pixel(top, x, 15);
      if (v == 0) continue;
      const uint8_t* rgb = colourOf(v);
      ASSERT_NE(rgb, nullptr) << "value " << v;
      seen += rgb[0] + rgb[1] + rgb[2] > 0;
      lit += rgb[0] + rgb[1] + rgb[2] > 450;
    }
    EXPECT_EQ(lit, c.lit);
    EXPECT_EQ(seen > 0, c.closed);
  }
}

}  // namespace
