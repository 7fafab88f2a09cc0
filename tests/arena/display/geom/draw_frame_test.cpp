// Whole frames: models and the stage floor through the geometry, then the draw
// task with the real sprite bridge, 2D layer and rasterizer into a 640 x 480
// back buffer of the test's own; the pixels show the depth order and the floor.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "arena/display/display.h"
#include "arena/display/geom/draw_task.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/sprites/gfx2d.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/app/app.h"
#include "arena/data/loaders.h"
#include "arena/shell/settings.h"
#include "tests/arena/display/geom/geom_fixture.h"
#include "arena/display/raster/tables.h"

namespace arena {
namespace {

using testing::Quad;

constexpr int kW = 640, kH = 480;
constexpr float kUnit = 65536.0f;
constexpr uint8_t kBlank = 255;

class DrawFrameTest : public testing::GeomFixture {
 protected:
  void SetUp() override {
    GeomFixture::SetUp();
    Ras_BuildTables();
    pixels_.assign(size_t(kW) * kH, kBlank);
    BackBuffer.surface = pixels_.data();
    BackBuffer.pitch = kW;
    for (int r = 0; r < 480; ++r) BackBuffer.rowOffsets[r] = r * kW;
    g_DrawThisFrame = 1;
    SetRam32(wram::kMainMode, 11);
    // "Original" models, plain shading, the light along the view: a face whose
    // normal points away from the camera gets offset 5.
    g_ModelSet = 1;
    g_DitherMode = 0x20;
    LightVector[2] = 65536;
  }
  void TearDown() override {
    BackBuffer.surface = nullptr;
    g_DrawThisFrame = 0;
    GeomFixture::TearDown();
  }
  uint8_t at(int x, int y) const { return pixels_[size_t(y) * kW + x]; }

  // List A: a wide quad 12 units away (colour 118 + 6 + 5); list B: a narrow
  // one 10 units away (182 + 12 + 5), both around the screen centre. (A quad
  // whose corners all lie left or right of the screen would not be drawn at
  // all, even across the screen.)
  void TwoFighters() {
    draw(0, Quad(-2 * kUnit, -1.5f * kUnit, 2 * kUnit, 1.5f * kUnit, 12 * kUnit, 1, 1));
    draw(1, Quad(-kUnit, -kUnit, kUnit, kUnit, 10 * kUnit, 2, 1));
  }
  static constexpr uint8_t kColourA = 118 + 6 + 5;
  static constexpr uint8_t kColourB = 182 + 12 + 5;

  std::vector<uint8_t> pixels_;
};

TEST_F(DrawFrameTest, TheNearerFighterCoversTheFartherOne) {
  struct Case {
    int32_t edge1, edge2;
    int8_t selector;
    uint8_t centre;
  };
  const Case cases[] = {
      {0, 0, 0, kColourB},  // by depth
      {0, 0, 1, kColourB},  // A first, then B
      {0, 0, 2, kColourA},  // B first, then A
      {4, 0, 0, kColourA},  // fighter 1 off the ring: B, floor, A
      {0, 4, 0, kColourB},  // fighter 2 off the ring: A, floor, B
  };
  for (const Case& c : cases) {
    resetScene();
    std::fill(pixels_.begin(), pixels_.end(), kBlank);
    TwoFighters();
    SetRam32(wram::kRingEdgeP1, static_cast<uint32_t>(c.edge1));
    SetRam32(wram::kRingEdgeP2, static_cast<uint32_t>(c.edge2));
    SetRam8(wram::kListOrder, static_cast<uint8_t>(c.selector));
    g_FrameYield = 0;
    Draw_FrameTask();
    EXPECT_EQ(at(319, 291), c.centre) << c.edge1 << " " << c.edge2 << " " << int(c.selector);
    EXPECT_EQ(at(319 + 250, 291), kColourA);  // list A's quad alone: 2 units at 12 -> 283 pixels
    EXPECT_EQ(at(5, 5), kBlank);
    EXPECT_EQ(g_FrameYield, 1u);  // the frame was ended
    EXPECT_EQ(rowCount(0), 0u);
    EXPECT_EQ(rowCount(1), 0u);
  }
}

TEST_F(DrawFrameTest, TheFlatFloorShowsTheStageColours) {
  // Looking straight down from 6 units: tile (r, c) covers 141.5 pixels a side
  // from (319 + 141.5 (c - 8), 291 + 141.5 (r - 8)).
  Matrix34& m = *MatrixStack1.current;
  std::memset(&m, 0, sizeof m);
  m.r[0][0] = kUnit;
  m.r[1][2] = kUnit;
  m.r[2][1] = -kUnit;
  m.t[2] = 6 * kUnit;
  Geo_DrawFloor(0);
  ASSERT_EQ(floorCount(), 60);
  g_StageTexOff = 1;
  g_FloorStage = 1;
  Draw_FrameTask();
  EXPECT_EQ(floorCount(), 0);
  int checked = 0;
  for (int r = 5; r <= 9; ++r) {
    for (int c = 5; c <= 10; ++c) {
      const int x = 319 + static_cast<int>(141.5 * (c - 8 + 0.5));
      const int y = 291 + static_cast<int>(141.5 * (r - 8 + 0.5));
      if (x < 0 || x >= kW || y < 0 || y >= kH) continue;
      EXPECT_EQ(at(x, y), FloorColours[256 + 16 * r + c] + 21) << r << " " << c;
      ++checked;
    }
  }
  EXPECT_GE(checked, 12);
}

}  // namespace
}  // namespace arena
