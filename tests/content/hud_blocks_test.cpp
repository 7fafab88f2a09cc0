// The blocks of the scoring display that the game draws from the fixed data's block
// cells (the combo gauge and the ranking sheet's rank symbol): each is drawn into the
// file, and none shares a cell with another block the file holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "content/lorvantis/fixdata.h"
#include "content/lorvantis/hud_art.h"
#include "content/lorvantis/hud_blocks.h"
#include "content/lorvantis/pictures.h"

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
