// The stages' scroll sets as datagen_lorvantis writes them: the plane textures that the
// stages draw a few screen pixels a tile must read as one surface at that size. The
// third stage's grating overhead is a 16 x 16 tile; with broad bars of its lighter grey
// over half its texels, patrolnv's screen (which samples it coarser than patrol's)
// showed it as a wavy moire of two greys, like a test pattern, and patrol's as dense
// stripes. Mostly one grey with thin bars of the next, it reads as a grey ceiling.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "content/lorvantis/plane_colours.h"
#include "tests/support/process.h"

using namespace testsupport;

namespace {

TEST(ScrollSets, TheThirdStagesGratingIsOneGreyWithThinBarsOfTheNext) {
  TempDir data("data");
  const RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), data.path()}, RunOptions{});
  ASSERT_EQ(gen.exitCode, 0) << gen.err;
  constexpr int kGrating = 8;
  const lorv::PlaneTextureSpot& spot = lorv::kPlaneTextureSpots[kGrating];
  const int texels = spot.width * spot.height;
  struct Case {
    const char* file;
    bool sixteen;
  };
  for (const Case& c : {Case{"SCRSTG3.BIN", false}, Case{"SCRSTG3H.BIN", true}}) {
    SCOPED_TRACE(c.file);
    const std::string set = readFile(data.file(c.file));
    const size_t at = c.sixteen ? spot.offset16 : spot.offset8,
                 bytes = static_cast<size_t>(texels) * (c.sixteen ? 2 : 1);
    ASSERT_GE(set.size(), at + bytes);
    std::map<uint32_t, int> count;
    for (int i = 0; i < texels; ++i) {
      const size_t b = at + static_cast<size_t>(i) * (c.sixteen ? 2 : 1);
      uint32_t v = static_cast<uint8_t>(set[b]);
      if (c.sixteen) v |= static_cast<uint32_t>(static_cast<uint8_t>(set[b + 1])) << 8;
      ++count[v];
    }
    ASSERT_EQ(count.size(), 2u) << "one grey and the bars' grey";
    int most = 0;
    uint32_t main = 0, bars = 0;
    for (const auto& [v, n] : count) {
      if (n > most) most = n, main = v;
    }
    for (const auto& [v, n] : count) {
      if (v != main) bars = v;
    }
    EXPECT_GE(most, texels * 2 / 3) << "the bars cover " << texels - most << " of " << texels << " texels";
    // The bars' grey is the next shade of the texture's colour row.
    const lorv::TextureColourRow& row = lorv::kTextureColourRows[kGrating];
    int shadeOfMain = -1, shadeOfBars = -1;
    for (int s = 0; s < 8; ++s) {
      const uint32_t rgb = row.colour[s];
      const uint32_t console = ((rgb >> 19) & 0x1F) | (((rgb >> 11) & 0x1F) << 5) | (((rgb >> 3) & 0x1F) << 10);
      const uint32_t value =
          c.sixteen ? console : static_cast<uint32_t>(lorv::kBackgroundPaletteScreenEntry + row.first + s);
      if (value == main) shadeOfMain = s;
      if (value == bars) shadeOfBars = s;
    }
    ASSERT_GE(shadeOfMain, 0);
    ASSERT_GE(shadeOfBars, 0);
    EXPECT_EQ(std::abs(shadeOfMain - shadeOfBars), 1);
  }
}

}  // namespace
