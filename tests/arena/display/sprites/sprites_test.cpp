// The sprite bridge: size classes, the flip permutation, sprite commands, HUD
// glyphs and sized images drawn through the 2D layer, and the sprite frame with
// its end-of-frame work.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "arena/display/display.h"
#include "arena/display/sprites/gfx2d.h"
#include "arena/display/overlay/overlay.h"
#include "arena/display/planes/scl.h"
#include "arena/display/sprites/sprites.h"
#include "arena/flow/backdrops.h"
#include "arena/flow/captions.h"
#include "arena/shell/state.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/vblank.h"
#include "arena/machine/workram_map.h"
#include "arena/data/texels.h"
#include "content/arena/sprite_content.h"
#include "tests/arena/display/raster/raster_fixture.h"
#include "tests/arena/support/arena_testing.h"

namespace arena::testing {

namespace {

using Names = std::vector<std::string>;

class SpriteTest : public RasterFixture {
 protected:
  void SetUp() override {
    RasterFixture::SetUp();
    Spr_BuildSizeTables();
    content::arena::restoreSpriteContent();
  }
  void TearDown() override {
    content::arena::restoreSpriteContent();
    RasterFixture::TearDown();
  }
  static SpriteCommand command(uint16_t control, uint16_t address, uint16_t sizeWord,
                               std::initializer_list<std::pair<int, int>> corners) {
    SpriteCommand c{};
    c.control = control;
    c.address = address;
    c.sizeWord = sizeWord;
    int i = 0;
    for (const auto& p : corners) c.corners[i++] = MakeCorner(p.first, p.second);
    return c;
  }
  static uint8_t* bytes(SpriteCommand& c) { return reinterpret_cast<uint8_t*>(&c); }
};

// --- Size classes --------------------------------------------------------------------------------

TEST_F(SpriteTest, SizeClassesByPixelSize) {
  struct Case {
    int size;
    uint16_t full, fullShift, half, halfShift;
  } cases[] = {
      {0, 4, 2, 4, 2},     {7, 4, 2, 4, 2},      {8, 8, 3, 4, 2},      {15, 8, 3, 4, 2},   {16, 16, 4, 8, 3},
      {31, 16, 4, 8, 3},   {32, 32, 5, 16, 4},   {63, 32, 5, 16, 4},   {64, 64, 6, 32, 5}, {100, 64, 6, 32, 5},
      {127, 64, 6, 32, 5}, {128, 128, 7, 64, 6}, {255, 128, 7, 64, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(SizeClassTables.fullSize[c.size], c.full);
    EXPECT_EQ(SizeClassTables.fullShift[c.size], c.fullShift);
    EXPECT_EQ(SizeClassTables.halfSize[c.size], c.half);
    EXPECT_EQ(SizeClassTables.halfShift[c.size], c.halfShift);
  }
  // Sizes outside 0-255 take the ends of the tables.
  EXPECT_EQ(FullClass(504), 128u);
  EXPECT_EQ(HalfClass(-3), 4u);
}

TEST_F(SpriteTest, BuildingTheTablesStartsANewFrameAndFillsTheResampleRoutines) {
  Spr_ResetForTests();
  Gfx_ResetForTests();
  Spr_BuildSizeTables();
  EXPECT_EQ(g_SpriteFramePending, 1u);
  for (int table = 0; table < 2; ++table) {
    for (int slot = 0; slot < kResampleSlots; ++slot) {
      const bool filled = slot == 4 || slot == 8 || slot == 16 || slot == 32 || slot == 64 || slot == 128;
      EXPECT_EQ(ResampleRoutineTable[table][slot] != nullptr, filled) << table << " " << slot;
    }
  }
  Spr_BeginIfPending();
  EXPECT_EQ(g_SpriteFramePending, 0u);
}

TEST_F(SpriteTest, FlipsPermuteTheCorners) {
  struct Case {
    uint32_t flip;
    std::vector<int> order;
  } cases[] = {
      {0x00, {1, 2, 3, 4}}, {0x10, {2, 1, 4, 3}}, {0x20, {4, 3, 2, 1}}, {0x30, {3, 4, 1, 2}},
      {0x3F, {3, 4, 1, 2}},  // only bits 4-5 count
  };
  for (const Case& c : cases) {
    ScreenCorner corners[4] = {1, 2, 3, 4};
    Spr_PermuteCorners(c.flip, corners);
    EXPECT_EQ(std::vector<int>(corners, corners + 4), c.order) << c.flip;
  }
}

// --- Sprite commands -----------------------------------------------------------------------------

TEST_F(SpriteTest, ASpriteCommandStretchesItsCharacterAtTheFullSizeClasses) {
  useSurface(16, 4);
  // A character at unit 0x6000: 16-bit texels whose low byte is 1 + their index,
  // so that a wrong class (another row stride or step) samples other texels.
  const uint32_t unit = 0x6000;
  uint8_t* texels = TexelMemory + 16 * unit;
  for (int i = 0; i < 1024; ++i) Wr16(texels + 2 * i, static_cast<uint16_t>(0x4400 | ((1 + i) & 0xFF)));
  // 100 pixels wide (stored as 12 x 8 = 96): class 64; 7 high: class 4.
  SpriteCommand c = command(0, static_cast<uint16_t>(unit), (12 << 8) | 7, {{0, 0}, {15, 0}, {15, 3}, {0, 3}});
  g_SpriteFramePending = 1;
  Spr_DrawSpriteCommand(bytes(c));
  EXPECT_EQ(g_SpriteFramePending, 0u);  // the frame began with the first draw
  // 64 texels over 16 columns: every fourth of a 64-wide row; 4 rows 1:1.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(at(x, y), (1 + 4 * x + 64 * y) & 0xFF) << x << "," << y;
  }
  // Flip 0x30: the command's own corners are permuted (3, 4, 1, 2) and the
  // sprite, drawn from the bottom corner up, is not drawn.
  fill(0);
  SpriteCommand f = command(0x30, static_cast<uint16_t>(unit), (12 << 8) | 7, {{0, 0}, {15, 0}, {15, 3}, {0, 3}});
  Spr_DrawSpriteCommand(bytes(f));
  EXPECT_EQ(f.corners[0], MakeCorner(15, 3));
  EXPECT_EQ(f.corners[1], MakeCorner(0, 3));
  EXPECT_EQ(f.corners[2], MakeCorner(0, 0));
  EXPECT_EQ(f.corners[3], MakeCorner(15, 0));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(at(x, y), 0) << x << "," << y;
  }
  // Flip 0x10 mirrors it: the left column takes the row's last texel.
  SpriteCommand m = command(0x10, static_cast<uint16_t>(unit), (12 << 8) | 7, {{0, 0}, {15, 0}, {15, 3}, {0, 3}});
  Spr_DrawSpriteCommand(bytes(m));
  EXPECT_EQ(at(0, 0), 64);
  EXPECT_EQ(at(15, 0), 4);
}

TEST_F(SpriteTest, NothingIsDrawnWhileTheFrameIsNotDrawn) {
  useSurface(16, 4);
  Wr16(TexelMemory + 16 * 0x6000, 9);
  g_DrawThisFrame = 0;
  SpriteCommand c = command(0x10, 0x6000, (1 << 8) | 4, {{0, 0}, {7, 0}, {7, 3}, {0, 3}});
  Spr_DrawSpriteCommand(bytes(c));
  EXPECT_EQ(c.corners[0], MakeCorner(7, 0));  // the corners are still permuted
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(at(x, y), 0);
  }
}

// --- HUD glyphs ------------------------------------------------------------------------------------

// A glyph set of plain images: glyph g's pixels all hold colour 10 + (g - 1) % 12,
// except the first pixel of each row, which is 0.
content::arena::HudGlyphSet g_testGlyphs;
void makeTestGlyphs() {
  std::memset(&g_testGlyphs, 0, sizeof g_testGlyphs);
  for (int g = 0; g < 10; ++g) {
    for (int i = 0; i < 18 * 24; ++i) g_testGlyphs.large[g][i] = i % 18 == 0 ? 0 : static_cast<uint8_t>(10 + g);
  }
  for (int g = 0; g < 2; ++g) {
    for (int i = 0; i < 8 * 7; ++i) g_testGlyphs.arrows[g][i] = i % 8 == 0 ? 0 : static_cast<uint8_t>(20 + g);
    for (int i = 0; i < 8 * 8; ++i) g_testGlyphs.rounds[g][i] = i % 8 == 0 ? 0 : static_cast<uint8_t>(30 + g);
  }
  content::arena::g_HudGlyphs = &g_testGlyphs;
}

TEST_F(SpriteTest, HudGlyphsByNumber) {
  makeTestGlyphs();
  useSurface(40, 40);
  // x = 32, y = -90: the quad's top left corner is (0, 0); width and height of
  // corner B do not change the image's size.
  struct Case {
    int glyph;
    int columns, rows;  // the drawn block (the first column of each texel row is 0)
    uint8_t colour;
  } cases[] = {
      {0, 0, 0, 0},    {15, 0, 0, 0},  {1, 18, 24, 10}, {10, 18, 24, 19},
      {11, 16, 14, 20}, {12, 16, 14, 21},  // 8 x 7 made for 320 x 240: doubled here
      {13, 16, 16, 30}, {14, 16, 16, 31},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.glyph);
    fill(0);
    SpriteCommand c = command(0, 0, 0, {{32, -90}, {5, 5}, {0, 0}, {0, 0}});
    c.character = static_cast<uint16_t>(k.glyph);
    Spr_DrawHudGlyph(bytes(c));
    const int blank = k.glyph >= 11 ? 2 : 1;  // the transparent first column, doubled for the small ones
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        const bool inside = x >= blank && x < k.columns && y < k.rows;
        ASSERT_EQ(at(x, y), inside ? k.colour : 0) << x << "," << y;
      }
    }
  }
}

TEST_F(SpriteTest, HudGlyphQuadAndFlip) {
  makeTestGlyphs();
  useSurface(80, 60);
  // x = 40, y = -80: P0 = (8, 20); corner B gives width 30: P1 = (38, 20).
  SpriteCommand c = command(0x10, 0, 0, {{40, -80}, {30, 10}, {0, 0}, {0, 0}});
  c.character = 3;
  Spr_DrawHudGlyph(bytes(c));
  // Mirrored left-right: laid out leftwards from P0 = (38, 20); the blank first
  // texel column lands at x = 38.
  EXPECT_EQ(at(38, 20), 0);
  EXPECT_EQ(at(37, 20), 12);
  EXPECT_EQ(at(21, 20), 12);
  EXPECT_EQ(at(20, 20), 0);
  EXPECT_EQ(at(30, 43), 12);
  EXPECT_EQ(at(30, 44), 0);
  EXPECT_EQ(at(30, 19), 0);
  // In 320 x 240 the large glyph is drawn at half size from half the corner.
  fill(0);
  BackBuffer.lowResolution = 1;
  SpriteCommand h = command(0, 0, 0, {{40, -80}, {30, 10}, {0, 0}, {0, 0}});
  h.character = 3;
  Spr_DrawHudGlyph(bytes(h));
  EXPECT_EQ(at(4, 10), 0);  // texel column 0
  EXPECT_EQ(at(5, 10), 12);
  EXPECT_EQ(at(12, 10), 12);
  EXPECT_EQ(at(13, 10), 0);  // 9 columns
  EXPECT_EQ(at(5, 21), 12);
  EXPECT_EQ(at(5, 22), 0);  // 12 rows
}

// --- Sized sprites ----------------------------------------------------------------------------------

TEST_F(SpriteTest, SizedSpritesDrawFromTexelMemoryAndKeepTheCallersCorners) {
  useSurface(8, 4);
  const uint8_t image[6] = {1, 2, 3, 4, 5, 6};  // 3 x 2
  std::memcpy(TexelMemory + 5000, image, sizeof image);
  const ScreenCorner corners[4] = {MakeCorner(1, 1), MakeCorner(3, 1), MakeCorner(3, 2), MakeCorner(1, 2)};
  Spr_DrawSizedSprite(0x10, (2u << 16) | 3u, 5000, corners);
  EXPECT_EQ(grid(), lines({"........", ".321....", ".654....", "........"}));
  EXPECT_EQ(corners[0], MakeCorner(1, 1));
  EXPECT_EQ(corners[1], MakeCorner(3, 1));
  // An offset that would read past the texel store draws nothing.
  fill(0);
  Spr_DrawSizedSprite(0, (2u << 16) | 3u, kTexelStoreBytes - 5, corners);
  EXPECT_EQ(grid(), lines({"........", "........", "........", "........"}));
}

// --- The end of the frame ---------------------------------------------------------------------------

// The end of a frame, seen through what its parts do: the PC fight HUD draws the
// life bars (with no life shown yet, the lost colour 14 at (20, 28)); the frame
// overlay draws the captions or text rows of the main mode and, for the text
// rows, keeps the mode in g_PcovOverlayState; the redraw decision asks for the
// screen clear; the vertical-blank work is seen through the display request it
// carries out (Screen_BlankPlaneMem10000, which also clears the caption
// requests), the option overlays through the frame counter that the
// configuration overlay draws while it is shown.
class EndFrameTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    useSurface(64, 32);
    g_FpsShown = 1;
  }
  void TearDown() override {
    g_FpsShown = 0;
    SpriteTest::TearDown();
  }
  // Ends a frame with a display request pending for the vertical-blank work.
  void endFrame() {
    g_DisplayRequest.bits = kReqBlank10000;
    Spr_EndFrame();
  }
  bool counterDrawn() {
    for (int y = 0; y < height(); ++y) {
      for (int x = 0; x < width(); ++x) {
        if (at(x, y) == 255) return true;
      }
    }
    return false;
  }
  bool hudDrawn() { return at(20, 28) == 14; }
  // The small PRESS START BUTTON of the side caption at (30, 6).
  bool sideCaptionDrawn() {
    for (int y = 6; y < 24; ++y) {
      for (int x = 30; x < 64; ++x) {
        if (at(x, y) != 0 && at(x, y) != 255) return true;
      }
    }
    return false;
  }
  void setMode(uint32_t m) { SetRam32(wram::kMainMode, m); }
  CallRecorder recorder_;
};

TEST_F(EndFrameTest, AFrameEndsOnceWithItsOverlaysInOrder) {
  setMode(12);
  fill(0);
  g_HiresHudRequest = 1;
  g_Redraw.lastMainMode = 23;  // after a replay main mode 12 clears the screen
  // A text cell on row 1 (column 2, at (20, 2) at this scale), which the frame
  // overlay of main mode 12 redraws unless the vertical-blank work blanked it.
  for (int i = 0; i < 64; ++i) PlaneMemory[200 * 32 + i] = 1;
  ConWr16(ColorRam + 2, 77);
  Wr32(PlaneMemory + 0x10000 + 256 + 8, 200);
  g_PcovOverlayState[0] = 0xDEAD;
  Spr_BeginIfPending();  // something was drawn
  g_FrameYield = 0;
  endFrame();
  // The HUD ran before the vertical-blank work cleared its request.
  EXPECT_TRUE(hudDrawn());
  EXPECT_EQ(g_HiresHudRequest, 0u);
  // The frame overlay ran after it: the cell was blank by then.
  EXPECT_EQ(g_PcovOverlayState[0], 12u);
  EXPECT_EQ(at(25, 10), 0);
  EXPECT_EQ(g_BackdropRedraw, 1u);
  EXPECT_TRUE(counterDrawn());  // the option overlays after the frame overlay
  EXPECT_EQ(g_FrameYield, 1u);
  EXPECT_EQ(g_SpriteFramePending, 1u);
  EXPECT_TRUE(recorder_.names().empty());
  // A second end without a draw in between: the HUD and the redraw decision only.
  fill(0);
  g_FrameYield = 0;
  g_HiresHudRequest = 1;
  g_BackdropRedraw = 0;
  g_Redraw.lastMainMode = 23;
  g_PcovOverlayState[0] = 0xDEAD;
  endFrame();
  EXPECT_TRUE(hudDrawn());
  EXPECT_EQ(g_PcovOverlayState[0], 0xDEADu);
  EXPECT_EQ(g_BackdropRedraw, 1u);
  EXPECT_FALSE(counterDrawn());
  EXPECT_EQ(g_FrameYield, 0u);
}

TEST_F(EndFrameTest, TheFightHudAndTheFrameOverlayByMainMode) {
  struct Case {
    uint32_t mode;
    uint32_t hud;
    bool fightHud, frameOverlay;
  } cases[] = {
      {11, 1, true, true}, {12, 1, true, true}, {13, 1, true, true}, {11, 0, false, true},
      {10, 1, false, true}, {14, 1, false, true}, {9, 1, false, false}, {9, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    fill(0);
    setMode(c.mode);
    g_HiresHudRequest = c.hud;
    // Without a display request the caption words stay: the match modes show the
    // side caption, the text-row modes keep their mode.
    MatchCaption(kCaptionSide) = 2;
    g_PcovOverlayState[0] = 0xDEAD;
    Spr_BeginIfPending();
    g_DisplayRequest.bits = 0;
    Spr_EndFrame();
    EXPECT_EQ(hudDrawn(), c.fightHud);
    EXPECT_EQ(sideCaptionDrawn() || g_PcovOverlayState[0] == c.mode, c.frameOverlay);
    EXPECT_TRUE(counterDrawn());  // the option overlays in every mode
  }
}

TEST_F(EndFrameTest, TheFightHudRequestIsClearedWithTheCaptionRequests) {
  setMode(12);
  fill(0);
  g_HiresHudRequest = 1;
  Scl_ResetCaptionFlags();
  EXPECT_EQ(g_HiresHudRequest, 0u);
  endFrame();
  EXPECT_FALSE(hudDrawn());
}

TEST_F(EndFrameTest, TheVerticalBlankWorkKeepsTheTranslatedRegisters) {
  for (int i = 0; i < 16; ++i) Cpu.r[i] = 0x1000u * uint32_t(i + 1);
  Cpu.r[15] = Addr(WorkRam + kMainStackTop);
  const uint32_t top = Cpu.r[15];
  // The vertical-blank work leaves other values in the registers: placing
  // plane 4 at (0, 0) passes its arguments in r4-r6.
  Spr_BeginIfPending();
  g_DisplayRequest.bits = kReqBlank10000 | kReqPlane4Home;
  Wr32(PlaneMemory + 0x10000, 0x1234);
  Spr_EndFrame();
  ASSERT_EQ(Rd32(PlaneMemory + 0x10000), 0x40u);  // the work ran
  for (int i = 0; i < 15; ++i) EXPECT_EQ(Cpu.r[i], 0x1000u * uint32_t(i + 1)) << i;
  EXPECT_EQ(Cpu.r[15], top);
  // The 15 words were kept on the emulated stack.
  EXPECT_EQ(Rd32(WorkRam + kMainStackTop - 4), 0x1000u);        // r0 first
  EXPECT_EQ(Rd32(WorkRam + kMainStackTop - 60), 0x1000u * 15);  // r14 last
}

}  // namespace

}  // namespace arena::testing
