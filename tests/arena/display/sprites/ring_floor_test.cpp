// The data set's ring floors against the flat floor the floor walkers draw
// when the stage texture is off: tile by tile the textured ring is mostly of the
// colour its flat tile shows (so both choices show the same ring), and the
// ring's edge stands apart from the floor inside it in both.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "arena/display/sprites/gfx2d.h"
#include "content/arena/dataset.h"
#include "content/arena/writers.h"

namespace {

using namespace arena;

// The stage texture of stage index 1-9 (the loader's table: 9 takes stage 2's).
content::arena::Bytes stageFile(int stage) { return content::arena::makeStageTexture(stage == 9 ? 2 : stage); }

// The colour (0-31) most of a tile's texels have.
int commonColour(const content::arena::Bytes& file, int tile) {
  std::map<int, int> n;
  for (int k = 0; k < content::arena::kTileTexels; ++k) ++n[file[2 * static_cast<size_t>(tile * content::arena::kTileTexels + k)] & 0x1F];
  int best = -1, count = -1;
  for (const auto& [colour, c] : n) {
    if (c > count) {
      best = colour;
      count = c;
    }
  }
  return best;
}

TEST(RingFloor, TheTexturedRingIsMostlyOfItsFlatColours) {
  for (int stage = 1; stage <= 9; ++stage) {
    SCOPED_TRACE(stage);
    const content::arena::Bytes file = stageFile(stage);
    ASSERT_EQ(file.size(), content::arena::kStageFileBytes);
    for (int t = 0; t < 256; ++t) {
      if (FloorRingFlags[t]) continue;
      // The flat tile's palette entry is FloorColours + 21, a texel's its colour + 22.
      EXPECT_EQ(commonColour(file, t) + 22, FloorColours[stage * 256 + t] + 21) << "tile " << t;
    }
  }
}

TEST(RingFloor, TheEdgeStandsApartFromTheFloorInBothChoices) {
  for (int stage = 1; stage <= 9; ++stage) {
    SCOPED_TRACE(stage);
    const content::arena::Bytes file = stageFile(stage);
    std::set<int> inner, edge;
    for (int t = 0; t < 256; ++t) (FloorRingFlags[t] ? edge : inner).insert(commonColour(file, t));
    // Textured: the border tiles are of other colours than the floor within.
    for (int c : edge) EXPECT_EQ(inner.count(c), 0u) << "colour " << c;
    // Flat: the border tile (drawn on every border tile) is of none of the
    // flat floor's colours (0-3), and the ring's sides neither.
    std::set<int> flat;
    for (int t = 0; t < 256; ++t) {
      if (!FloorRingFlags[t]) flat.insert(FloorColours[stage * 256 + t] - 1);
    }
    EXPECT_EQ(flat.count(commonColour(file, 256)), 0u);
    EXPECT_EQ(flat.count(commonColour(file, 257)), 0u);
  }
}

}  // namespace
