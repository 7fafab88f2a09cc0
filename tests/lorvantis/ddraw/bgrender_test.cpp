// The detailed background renderers: the mode lookup by scenery list and course
// position, which set draws each line under the mode's limits, the line start and
// step of an unrotated set, the backdrop rows at 640 x 480, and a stage background
// drawn in 8 and in 16 bits giving the same picture through the palette.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/lorvantis/background.h"
#include "lorvantis/ddraw/bgrender.h"
#include "lorvantis/ddraw/picture.h"
#include "lorvantis/ddraw/soft.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/rotation.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/game/system.h"
#include "tests/lorvantis/front/background_fixture.h"

using namespace lorv;

namespace {

constexpr int32_t kOne = 0x10000;
constexpr uint8_t kUntouched = 0xEE;

TEST(BackgroundModes, ByScenerListAndCoursePosition) {
  struct Case {
    int stage;
    uint32_t scenery;
    uint16_t position;
    uint16_t mode;
  } cases[] = {
      {0, 0, 0, 0x0000},      {0, 4, 281, 0x0000},    {0, 4, 282, 0x007F},    {0, 4, 16384, 0x007F},
      {0, 4, 16385, 0x0000},  {0, 4, 65535, 0x0000},  {0, 14, 713, 0x0000},   {0, 14, 714, 0x497B},
      {0, 14, 726, 0x497B},   {0, 14, 727, 0x0000},   {0, 15, 3000, 0x007E},  {0, 29, 1353, 0x0000},
      {0, 29, 1354, 0x8077},  {1, 6, 5, 0x807A},      {1, 11, 631, 0x807E},   {1, 11, 632, 0x0078},
      {1, 43, 2177, 0x4C48},  {1, 43, 2178, 0x4A46},  {2, 1, 199, 0x5380},    {2, 1, 200, 0x0000},
      {2, 80, 0, 0x0000},     {2, 73, 5, 0x0080},     {2, 66, 5, 0x8080},     {5, 3, 100, 0x0000},
      // A scenery list past the stage's rows reads as mode 0.
      {0, 31, 0, 0x0000},     {2, 200, 0, 0x0000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bgp_ModeAt(&kBackgroundModeTable[c.stage], c.scenery, c.position), c.mode)
        << "stage " << c.stage << " list " << c.scenery << " position " << c.position;
  }
  EXPECT_EQ(kBackgroundModeTable[0].count, 31);
  EXPECT_EQ(kBackgroundModeTable[1].count, 44);
  EXPECT_EQ(kBackgroundModeTable[2].count, 81);
  EXPECT_EQ(kBackgroundModeTable[10].count, 18);
}

class Renderers : public lorvtest::BackgroundTest {
 protected:
  void SetUp() override {
    BackgroundTest::SetUp();
    std::memset(planeA_, 1, sizeof planeA_);
    std::memset(planeB_, 2, sizeof planeB_);
    textureA_ = PlaneTexture{planeA_, 16, 16, 0};
    textureB_ = PlaneTexture{planeB_, 16, 16, 0};
    for (int i = 0; i < 16; ++i) g_PlaneTexturesA[i] = &textureA_, g_PlaneTexturesB[i] = &textureB_;
    Bgp_SetCoefficientMode(0);
    Vreg_SetPlane1Zoom(1.0f, 1.0f);
  }
  // Draws into a fresh 640 x 480 frame of 16-bit room; returns the first byte of each line.
  std::vector<uint8_t> draw(void (*renderer)(uint8_t*, int32_t, int32_t), int32_t mode, int lines = 240) {
    frame_.assign(640 * 2 * 480, kUntouched);
    renderer(frame_.data(), 1280, mode);
    std::vector<uint8_t> first;
    for (int y = 0; y < lines; ++y) first.push_back(frame_[y * 1280]);
    return first;
  }
  // Set A sees no plane on any line (every coefficient index is transparent).
  void setATransparent() {
    g_RotationParams[0].coefControl = kCoefficientOn;
    g_RotationParams[0].coefStart = 0;
  }
  // Set B unrotated over the screen, start Y = y + 1.5 + shift.
  void setBPlain(int32_t shiftY) {
    Bgp_SelectRotationSet(1);
    Bgp_ClearRotationCentre();
    g_RotationParams[1].shiftY = shiftY;
  }
  uint8_t planeA_[16 * 16 * 2], planeB_[16 * 16 * 2];
  PlaneTexture textureA_, textureB_;
  std::vector<uint8_t> frame_;
};

// The lines (in order) whose first pixel has the value.
std::vector<int> linesOf(const std::vector<uint8_t>& first, uint8_t value) {
  std::vector<int> out;
  for (size_t y = 0; y < first.size(); ++y)
    if (first[y] == value) out.push_back(static_cast<int>(y));
  return out;
}

TEST_F(Renderers, WithoutTheCoefficientSetAIsOnEveryLine) {
  std::vector<uint8_t> first = draw(Bgp_DrawRotation8Low, 0);
  EXPECT_EQ(linesOf(first, 1).size(), 240u);
  first = draw(Bgp_DrawRotation16High, 0, 480);
  EXPECT_EQ(linesOf(first, 1).size(), 480u) << "16-bit texels of 0x0101";
  // Bit 15: the lines where set A is visible stay untouched, set B does not draw them.
  first = draw(Bgp_DrawRotation8Low, 0x8000);
  EXPECT_EQ(linesOf(first, kUntouched).size(), 240u);
}

TEST_F(Renderers, TransparentLinesGoToSetBUnlessBit7) {
  setATransparent();
  EXPECT_EQ(linesOf(draw(Bgp_DrawRotation8Low, 0), 2).size(), 240u);
  EXPECT_EQ(linesOf(draw(Bgp_DrawRotation8High, 0x0080, 480), kUntouched).size(), 480u);
}

TEST_F(Renderers, TheModeLimitsOfSetB) {
  setATransparent();
  auto range = [](int from, int to) {
    std::vector<int> v;
    for (int y = from; y <= to; ++y) v.push_back(y);
    return v;
  };
  struct Case {
    const char* what;
    int32_t shiftY;
    int32_t mode;
    std::vector<int> lines;  // drawn by set B
  } cases[] = {
      // 0x8077: m = 23, B draws while its start Y + 1024.0 <= 736.0, that is Y <= -288.0:
      // Y = y + 1.5 - 400.0 <= -288.0 for y <= 110.
      {"0x8077", -400 * kOne, 0x8077, range(0, 110)},
      // 0x007F: Y <= -32.0: y + 1.5 - 100.0 <= -32.0 for y <= 66.
      {"0x007F", -100 * kOne, 0x007F, range(0, 66)},
      // Bit 6 without 5: the line depth (the focal length, 304.8) at most m x 64.0.
      {"depth 5 x 64", 0, 0x0045, range(0, 239)},
      {"depth 4 x 64", 0, 0x0044, {}},
  };
  for (const Case& c : cases) {
    lorvtest::resetBackground();
    SetUp();
    setATransparent();
    setBPlain(c.shiftY);
    EXPECT_EQ(linesOf(draw(Bgp_DrawRotation8Low, c.mode), 2), c.lines) << c.what;
  }
}

TEST_F(Renderers, TheDepthLimitOfSetA) {
  // Set A without the coefficient: its depth is the focal length (304.8).
  EXPECT_EQ(linesOf(draw(Bgp_DrawRotation8Low, 0x4A00), 1).size(), 240u) << "10 x 32.0 = 320.0";
  EXPECT_EQ(linesOf(draw(Bgp_DrawRotation8Low, 0x4900), kUntouched).size(), 240u) << "9 x 32.0 = 288.0";
}

TEST_F(Renderers, LineRoutinesTakeTheScaleFromTheCoefficientTable) {
  // An unrotated set A (start X -176.0 + 176.0 before the scale), coefficient on.
  RotationParams& a = g_RotationParams[0];
  a.coefControl = kCoefficientOn;
  const RotationFrame f = Bgp_ComputeRotationFrame(&a);
  struct Case {
    const char* what;
    int32_t start, lineStep, pixelStep;
    int32_t y;
    int32_t coefficient;  // at the line start
    int32_t startX;
  } cases[] = {
      {"index 16640: 0.5", 16640 * kOne, 0, 0, 0, 0x8000, 88 * kOne},
      {"index 16512: 1.0", 16512 * kOne, 0, 0, 7, 0x10000, 0},
      // The pixel term is 16 x the pixel step / 65536: a step of 4096.0 adds 1.0 (a
      // seventeenth step would reach index 16513).
      {"16 pixel steps", 16512 * kOne - 4096, 0, 4096 * kOne, 0, 0x10000, 0},
      // The line term: t = y + 1.5 = 3.5 at line 2, times 2.0: seven indices on.
      {"seven lines on", 16505 * kOne, 2 * kOne, 0, 2, 0x10000, 0},
      // A negative start wraps into the table's mask (index 32767 + ...).
      {"masked index", -kOne, 0, 0, 0, 512, 0},
  };
  for (const Case& c : cases) {
    a.coefStart = c.start;
    a.coefLineStep = c.lineStep;
    a.coefPixelStep = c.pixelStep;
    Bgp_LineStartLow(c.y, &a, &f);
    EXPECT_EQ(g_LineState.coefficient, c.coefficient) << c.what;
    if (c.startX) {
      EXPECT_EQ(g_LineState.startX, c.startX) << c.what;
    }
    EXPECT_EQ(g_LineState.depth, Mst_FixedMul(c.coefficient, f.focal)) << c.what;
  }
  // The line end takes the coefficient at screen x = 272: 272 pixel steps on.
  a.coefStart = 16512 * kOne - 272 * kOne;
  a.coefLineStep = 0;
  a.coefPixelStep = kOne;
  Bgp_LineEndLow(0, &a, &f);
  EXPECT_EQ(g_LineState.endDepth, f.focal);
  EXPECT_EQ(g_LineState.startX, 272 * kOne) << "the end point, unscaled";
}

TEST_F(Renderers, AnUnrotatedSetStepsBy272Over256Or512) {
  uint8_t columns[16 * 16];
  for (int v = 0; v < 16; ++v)
    for (int u = 0; u < 16; ++u) columns[v * 16 + u] = static_cast<uint8_t>(v * 16 + u);
  const PlaneTexture t{columns, 16, 16, 0};
  for (auto& e : g_PlaneTexturesA) e = &t;
  draw(Bgp_DrawRotation8Low, 0);
  auto at = [&](int x, int y) { return frame_[y * 1280 + x]; };
  // 320: X = 1.0625 x (row 1 at line 0, Y = y + 1.5).
  EXPECT_EQ(at(15, 0), 16 + 15);
  EXPECT_EQ(at(16, 0), 16 + 1);
  EXPECT_EQ(at(32, 0), 16 + 2);
  EXPECT_EQ(at(0, 3), 4 * 16);
  // 640: X = 0.53125 x; lines 0.5 apart (t = (y + 3) / 2).
  draw(Bgp_DrawRotation8High, 0, 480);
  EXPECT_EQ(at(2, 0), 16 + 1);
  EXPECT_EQ(at(30, 0), 16 + 15);
  EXPECT_EQ(at(31, 0), 16 + 0);
  EXPECT_EQ(at(0, 1), 2 * 16);
  EXPECT_EQ(at(0, 2), 2 * 16);
  EXPECT_EQ(at(0, 3), 3 * 16);
}

TEST_F(Renderers, At640EachPairOfLinesSharesOneBackdropRow) {
  uint8_t rows[64 * 64];
  for (int v = 0; v < 64; ++v) std::memset(rows + v * 64, 100 + v, 64);
  const PlaneTexture backdrop{rows, 64, 64, 0};
  g_BackdropTexture = &backdrop;
  g_SpanModeA = 2;
  g_RotationParams[0].shiftX = -5000 * kOne;  // every chunk outside the area: the backdrop
  const std::vector<uint8_t> first = draw(Bgp_DrawRotation8High, 0, 480);
  // Row (y / 2) + 1.5 with the zoom 1.0 and no scroll.
  for (int y : {0, 1, 2, 3, 100, 101, 479}) EXPECT_EQ(first[y], 100 + (y / 2 + 1) % 64) << y;
}

TEST_F(Renderers, ASetWithoutItsTexturesDrawsNothing) {
  for (auto& e : g_PlaneTexturesA) e = nullptr;
  EXPECT_EQ(linesOf(draw(Bgp_DrawRotation16Low, 0), kUntouched).size(), 240u);
  g_PlaneTexturesA[0] = &textureA_;
  g_SpanModeA = 2;  // the backdrop is not set
  EXPECT_EQ(linesOf(draw(Bgp_DrawRotation8Low, 0), kUntouched).size(), 240u);
  g_SpanModeA = 7;  // no such span mode
  g_BackdropTexture = &textureB_;
  EXPECT_EQ(linesOf(draw(Bgp_DrawRotation8High, 0, 480), kUntouched).size(), 480u);
}

// The composition leaves out its clear where the renderers say they cover the frame:
// they must then write every byte of it, in every form. A mode or a set that leaves
// lines says it does not.
TEST_F(Renderers, AFrameSaidCoveredHasEveryByteWritten) {
  static uint8_t sky[8];
  struct Case {
    const char* what;
    int32_t mode;
    bool aTransparent;  // set B draws every line set A would
    void (*setUp)();
    bool covers;
  } cases[] = {
      {"both sets drawing", 0, false, [] {}, true},
      {"set B on every line", 0, true, [] {}, true},
      {"set B's sky on every line", 0, true,
       [] {
         g_SpanModeB = 7;  // no span of its own: the sky draws
         for (auto& e : g_SkyPatternsB) e = sky;
         std::memset(g_SkyArea, 3, sizeof g_SkyArea);  // no texel reads as untouched
       },
       true},
      {"bit 15", 0x8000, false, [] {}, false},
      {"bit 14, set A nearer than it sees", 0x4900, false, [] {}, false},
      {"bit 7", 0x0080, true, [] {}, false},
      {"bit 6", 0x0044, true, [] {}, false},
      {"set A without its texture", 0, false, [] { g_PlaneTexturesA[0] = nullptr; }, false},
      {"set A's backdrop not set", 0, false, [] { g_SpanModeA = 2; }, false},
      {"set B without its texture", 0, true, [] { g_PlaneTexturesB[0] = nullptr; }, false},
  };
  struct Form {
    void (*renderer)(uint8_t*, int32_t, int32_t);
    int lines, bytes;
  } forms[] = {{Bgp_DrawRotation8Low, 240, 320},
               {Bgp_DrawRotation8High, 480, 640},
               {Bgp_DrawRotation16Low, 240, 640},
               {Bgp_DrawRotation16High, 480, 1280}};
  for (const Case& c : cases) {
    lorvtest::resetBackground();
    SetUp();
    if (c.aTransparent) setATransparent();
    c.setUp();
    EXPECT_EQ(Bgp_RotationCoversFrame(c.mode), c.covers) << c.what;
    for (const Form& f : forms) {
      draw(f.renderer, c.mode);
      size_t untouched = 0;
      for (int y = 0; y < f.lines; ++y) {
        for (int x = 0; x < f.bytes; ++x) untouched += frame_[size_t(y) * 1280 + x] == kUntouched;
      }
      EXPECT_EQ(untouched == 0, c.covers)
          << c.what << ": " << untouched << " bytes untouched of " << f.lines << " lines of " << f.bytes;
    }
  }
}

TEST_F(Renderers, TheDispatcherPicksTheRendererAndTheIndex) {
  struct Case {
    int32_t render, depth, detail;
    uint32_t bytesDrawn;  // bytes of line 0 written
    int lines;
  } cases[] = {{0, 8, 1, 320, 240}, {1, 8, 1, 640, 480}, {0, 16, 1, 640, 240}, {1, 16, 1, 1280, 480},
               {1, 16, 0, 1280, 480}, {0, 8, 0, 320, 240}};
  for (const Case& c : cases) {
    g_RenderHiRes = c.render;
    g_ColorDepth = c.depth;
    g_DetailedBackground = c.detail;
    frame_.assign(640 * 2 * 481, kUntouched);
    Bgp_DrawBackground(frame_.data(), 1280);
    uint32_t drawn = 0;
    while (drawn < 1280 && frame_[drawn] != kUntouched) ++drawn;
    EXPECT_EQ(drawn, c.bytesDrawn) << c.render << " " << c.depth << " " << c.detail;
    EXPECT_NE(frame_[(c.lines - 1) * 1280], kUntouched);
    EXPECT_EQ(frame_[c.lines * 1280], kUntouched);
  }
  // The ending takes the shared list and the index stage + 8.
  g_GameRecord.stage = 1;
  g_SystemMode = kSysGame;
  g_GameMode = 14;
  Bgp_DrawBackground(frame_.data(), 1280);
  EXPECT_EQ(g_BackgroundIndex, 9);
  g_GameMode = 4;
  Bgp_DrawBackground(frame_.data(), 1280);
  EXPECT_EQ(g_BackgroundIndex, 1);
}

// --- A stage background in both depths ---------------------------------------------------------------

content::lorvantis::TextureSpot spotOf(int k) {
  const PlaneTextureSpot& at = kPlaneTextureSpots[k];
  const TextureColourRow& row = kTextureColourRows[k];
  content::lorvantis::TextureSpot s{at.offset8, at.offset16, at.width, at.height, row.first, {}};
  for (int i = 0; i < 8; ++i) s.colour[i] = row.colour[i];
  return s;
}

class StageFrames : public lorvtest::BackgroundTest {
 protected:
  void SetUp() override {
    BackgroundTest::SetUp();
    // The 16-bit colour table as the console colour itself, so a 16-bit pixel reads as
    // the console colour it came from.
    for (uint32_t v = 0; v < 65536; ++v) Colour16Table[v] = static_cast<uint16_t>(v & 0x7FFF);
  }
  void load(int stage, int depth) {
    content::lorvantis::TextureSpot spots[12];
    for (int k = 0; k < 12; ++k) spots[k] = spotOf(k);
    const std::string scroll = content::lorvantis::writeScrollSet(stage, depth == 16, spots);
    const std::string sky = content::lorvantis::writeSkySet(stage, depth == 16);
    std::memcpy(g_StageScrollArea, scroll.data(), scroll.size());
    std::memset(g_SkyArea, 0, kSkyAreaBytes);
    std::memcpy(g_SkyArea, sky.data(), sky.size());
    g_ColorDepth = depth;
    if (depth == 16) {
      Soft_ConvertStageCells16();
      Soft_ConvertSky16();
    }
    g_GameRecord.stage = static_cast<int16_t>(stage);
    g_DataSet = stage;
    Bgp_LoadCommonColorTables();
    Bgp_LoadStageColorTables();
    Bgp_SetupStageScroll();
    Bgp_SetupStage();
    g_RailCamera = RailCamera{};
    g_RailCamera.y = 2.0f;
    g_RailCamera.yaw = static_cast<int16_t>(0x8000);
    g_RailCamera.fov = 5461;
    P3d_SetFieldOfView(5461);
    Bgp_UpdateBackground();
  }
};

TEST_F(StageFrames, EightAndSixteenBitsGiveTheSamePictureThroughThePalette) {
  for (int stage = 0; stage < 3; ++stage) {
    for (bool high : {false, true}) {
      const int w = high ? 640 : 320, h = high ? 480 : 240;
      std::vector<uint8_t> eight(size_t(w) * h, kUntouched);
      std::vector<uint16_t> sixteen(size_t(w) * h, 0xEEEE);
      load(stage, 8);
      (high ? Bgp_DrawRotation8High : Bgp_DrawRotation8Low)(eight.data(), w, 0);
      load(stage, 16);
      (high ? Bgp_DrawRotation16High : Bgp_DrawRotation16Low)(reinterpret_cast<uint8_t*>(sixteen.data()), w * 2, 0);
      int same = 0, background = 0;
      for (size_t i = 0; i < eight.size(); ++i) {
        const uint8_t index = eight[i];
        if (index < 208 || index >= 248) continue;
        ++background;
        const PaletteColour& c = g_BackgroundPalette[index - 208];
        const uint16_t console = static_cast<uint16_t>((c.red >> 3) | ((c.green >> 3) << 5) | ((c.blue >> 3) << 10));
        same += console == sixteen[i];
      }
      EXPECT_EQ(background, w * h) << "every pixel is a background colour, stage " << stage;
      // At 320 the forms sample alike; at 640 the 8-bit sky doubles each texel where
      // the 16-bit one samples every pixel, so a few sky pixels differ at texel edges.
      if (high) {
        EXPECT_GT(same, w * h * 99 / 100) << "stage " << stage;
      } else {
        EXPECT_EQ(same, w * h) << "stage " << stage;
      }
    }
  }
}

}  // namespace
