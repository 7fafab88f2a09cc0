// The simple background renderers: the mode words by background index, the block
// plotters (flat, area 2048, area 512), the palette parts of the 8-bit simple palette,
// and 16-bit output coloured from the colour rows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/lorvantis/background.h"
#include "lorvantis/ddraw/bgblocks.h"
#include "lorvantis/ddraw/bgrender.h"
#include "lorvantis/ddraw/soft.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/rotation.h"
#include "lorvantis/front/vreg.h"
#include "tests/lorvantis/front/background_fixture.h"

using namespace lorv;
namespace cl = content::lorvantis;

namespace {

constexpr int32_t kOne = 0x10000;

// Colour rows whose entries tell their list and index apart, and palette rows whose
// colours tell their row and block apart.
struct TestContent {
  int32_t plane8[128], back8[128], plane16[128], back16[128];
  cl::Rgbx first[13][12], second[13][10];
  cl::SimpleBackground table;
  TestContent() {
    for (int i = 0; i < 128; ++i) plane8[i] = i, back8[i] = 128 + i, plane16[i] = 0x1000 + i, back16[i] = 0x2000 + i;
    for (int r = 0; r < 13; ++r) {
      for (auto& c : first[r]) c = cl::Rgbx{static_cast<uint8_t>(r), 1, 0, 0};
      for (auto& c : second[r]) c = cl::Rgbx{static_cast<uint8_t>(r), 2, 0, 0};
      table.colour[r] = cl::SimpleColourRow{plane8, back8, plane16, back16};
      table.palette[r] = cl::SimplePaletteRow{first[r], (r == 1 || r == 10) ? second[r] : nullptr};
    }
  }
};

class Blocks : public lorvtest::BackgroundTest {
 protected:
  void SetUp() override {
    BackgroundTest::SetUp();
    cl::g_SimpleBackground = &content_.table;
    for (uint32_t v = 0; v < 65536; ++v) Colour16Table[v] = static_cast<uint16_t>(v & 0x7FFF);
    std::memset(g_SimplePalette, 0, sizeof g_SimplePalette);
  }
  void TearDown() override {
    cl::g_SimpleBackground = &cl::kSimpleBackground;
    BackgroundTest::TearDown();
  }
  TestContent content_;
  std::vector<uint8_t> frame_ = std::vector<uint8_t>(1280 * 480, 0xEE);
};

TEST(SimpleModes, WordsByBackgroundIndexAndSceneryList) {
  struct Case {
    int32_t index;
    uint32_t scenery;
    uint32_t word;
  } cases[] = {
      {0, 0, 0x8001}, {0, 18, 0x8002}, {0, 27, 0x8001}, {0, 31, 0},      {3, 20, 0x8002}, {1, 37, 0x8304},
      {1, 38, 0x0605}, {2, 17, 0x8708}, {2, 43, 0x0C0B}, {2, 80, 0x0A09}, {2, 81, 0},      {5, 10, 0x8001},
      {8, 17, 0x8001}, {9, 0, 0x8004},  {10, 5, 0x8008}, {2, 82, 0},      {0, 32, 0},      {11, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bgp_SimpleModeWord(c.index, c.scenery), c.word) << c.index << " " << c.scenery;
  }
}

TEST_F(Blocks, PlottersColourEachBlockByDepthHeightOrBackdrop) {
  struct Case {
    const char* what;
    BlockPlotter plot;
    int32_t x, y, stepX;
    uint8_t selector;
    const char* blocks;  // d: plane list at the depth index, h: at the height index, b: backdrop
  } cases[] = {
      {"flat, by depth", Bgp_PlotFlat8Low, -99 * kOne, 0, kOne, 0x01, "dddddddd"},
      {"flat, by height", Bgp_PlotFlat8Low, 0, 0, kOne, 0x81, "hhhhhhhh"},
      {"area: 2048.0 is still inside", Bgp_PlotArea8Low, 2048 * kOne - 3 * kOne, 5 * kOne, kOne, 0x01, "ddddbbbb"},
      {"area B: a negative start", Bgp_PlotAreaB8Low, -kOne, 5 * kOne, kOne, 0x81, "bhhhhhhh"},
      {"small area: 512.0 inside", Bgp_PlotSmall8Low, 512 * kOne - kOne, 0, kOne, 0x01, "ddbbbbbb"},
      {"area: Y beyond 2048.0", Bgp_PlotArea8Low, 0, 2048 * kOne + 1, kOne, 0x01, "bbbbbbbb"},
  };
  for (const Case& c : cases) {
    std::fill(frame_.begin(), frame_.end(), 0xEE);
    const BlockRecord block{c.x, c.y, 7, 20, c.stepX, 0};
    const BackdropLine backdrop{0, 33 * 2 * kOne, 0, 0, 0, 0, nullptr, nullptr};  // backdrop index 33
    c.plot(frame_.data(), 320, &block, &backdrop, c.selector);
    std::string got;
    for (int k = 0; k < 8; ++k) {
      const uint8_t v = frame_[k * 40];
      const bool whole = frame_[k * 40 + 39] == v && frame_[320 + k * 40] == v && frame_[320 + k * 40 + 39] == v;
      got += !whole ? '?' : v == 7 ? 'd' : v == 20 ? 'h' : v == 128 + 33 ? 'b' : '!';
    }
    EXPECT_EQ(got, c.blocks) << c.what;
    EXPECT_EQ(frame_[640], 0xEE) << "a low block is two lines";
  }
}

TEST_F(Blocks, HighBlocksAreEightyByFourAndSixteenBitsUseTheColourRows) {
  const BlockRecord block{0, 0, 7, 20, kOne, 0};
  const BackdropLine backdrop{};
  Bgp_PlotFlat16High(frame_.data(), 1280, &block, &backdrop, 0x01);
  uint16_t v;
  std::memcpy(&v, &frame_[3 * 1280 + 639 * 2], 2);
  EXPECT_EQ(v, 0x1000 + 7) << "the 16-bit plane list through the colour table";
  EXPECT_EQ(frame_[4 * 1280], 0xEE);
  std::fill(frame_.begin(), frame_.end(), 0xEE);
  Bgp_PlotFlat8High(frame_.data(), 640, &block, &backdrop, 0x81);
  EXPECT_EQ(frame_[3 * 640 + 639], 20);
  EXPECT_EQ(frame_[4 * 640], 0xEE);
}

TEST_F(Blocks, FlatModeDrawsEachLinePairInOneColour) {
  // Set A on every line, span mode 0: 120 line pairs, each one colour across.
  Bgp_SetCoefficientMode(0);
  g_BackgroundIndex = 1;  // word 0x8304 at scenery list 0
  Bgp_DrawBlocks8Low(frame_.data(), 320, 0);
  for (int k = 0; k < 120; ++k) {
    const uint8_t v = frame_[2 * k * 320];
    for (int x : {0, 39, 40, 200, 319}) {
      EXPECT_EQ(frame_[2 * k * 320 + x], v) << k << " " << x;
      EXPECT_EQ(frame_[(2 * k + 1) * 320 + x], v) << k << " " << x;
    }
  }
  // The palette parts: set B's row 3 into part 1, set A's row 4 into part 2; no row has
  // a second block, so part 3 is left alone.
  EXPECT_EQ(g_SimplePalette[0].red, 3);
  EXPECT_EQ(g_SimplePalette[11].red, 3);
  EXPECT_EQ(g_SimplePalette[12].red, 4);
  EXPECT_EQ(g_SimplePalette[21].red, 4);
  EXPECT_EQ(g_SimplePalette[22].green, 0);
  // Word 0x0A09 (index 2, list 18): row 10's second block into part 3.
  g_BackgroundIndex = 2;
  g_SceneryIndex = 18;
  Bgp_DrawBlocks8High(frame_.data(), 640, 0);
  EXPECT_EQ(g_SimplePalette[22].red, 10);
  EXPECT_EQ(g_SimplePalette[22].green, 2);
  EXPECT_EQ(g_SimplePalette[31].red, 10);
  EXPECT_EQ(g_SimplePalette[32].red, 0) << "the last 8 entries are not written";
  // 16 bits: the simple palette is not used.
  std::memset(g_SimplePalette, 0, sizeof g_SimplePalette);
  Bgp_DrawBlocks16Low(frame_.data(), 640, 0);
  EXPECT_EQ(g_SimplePalette[0].red, 0);
}

TEST_F(Blocks, TheModeRulesHoldAsInTheDetailedRenderers) {
  Bgp_SetCoefficientMode(0);
  Bgp_DrawBlocks8Low(frame_.data(), 320, 0x8000);
  int untouched = 0;
  for (uint8_t b : frame_) untouched += b == 0xEE;
  EXPECT_EQ(untouched, static_cast<int>(frame_.size())) << "bit 15: set A's pairs stay";
  // Set A transparent, bit 7: nothing; without it, set B draws every pair.
  g_RotationParams[0].coefControl = kCoefficientOn;
  g_RotationParams[0].coefStart = 0;
  Bgp_DrawBlocks8Low(frame_.data(), 320, 0x0080);
  EXPECT_EQ(frame_[0], 0xEE);
  Bgp_DrawBlocks8Low(frame_.data(), 320, 0);
  EXPECT_NE(frame_[239 * 320], 0xEE);
}

}  // namespace
