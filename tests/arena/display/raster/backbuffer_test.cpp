// The back buffer lock and the draw gates.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "arena/display/display.h"
#include "arena/display/raster/raster.h"
#include "arena/app/app.h"
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/testing.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/arena/display/raster/raster_fixture.h"
#include "tests/arena/support/arena_testing.h"

namespace arena::testing {

namespace {

using namespace plat::ddraw;

// --- Gates -----------------------------------------------------------------------------------

class GateTest : public RasterFixture {};

// Just one of flat and params is set in an entry. The tests call whichever is not null, and name
// only labels a failure message.
struct Gate {
  const char* name;
  void (*flat)(uint32_t, const ScreenCorner*);
  void (*params)(const RasterParams*, const ScreenCorner*);
};

// The table is built on the first call and shared by both gate tests, so a routine added here is
// checked with the frame flag off and on.
const std::vector<Gate>& Gates() {
  static const std::vector<Gate> gates = {
      {"Ras_DrawFlatPolygon", Ras_DrawFlatPolygon, nullptr},
      {"Ras_DrawDitheredPolygon", Ras_DrawDitheredPolygon, nullptr},
      {"Ras_DrawTexturedQuad", nullptr, Ras_DrawTexturedQuad},
      {"Ras_DrawBackedTexturedQuad", nullptr, Ras_DrawBackedTexturedQuad},
      {"Ras_DrawDitheredTexturedQuad", nullptr, Ras_DrawDitheredTexturedQuad},
      {"Ras_DrawOpaqueTexturedQuad", nullptr, Ras_DrawOpaqueTexturedQuad},
      {"Ras_DrawFloorTile", nullptr, Ras_DrawFloorTile},
      {"Ras_DrawScaledSprite", nullptr, Ras_DrawScaledSprite},
      {"Ras_BlitImage", nullptr, Ras_BlitImage},
      {"Ras_BlitImageHalf", nullptr, Ras_BlitImageHalf},
      {"Ras_BlitImageDouble", nullptr, Ras_BlitImageDouble},
      {"Ras_BlitStencil", nullptr, Ras_BlitStencil},
      {"Ras_BlitStencilHalf", nullptr, Ras_BlitStencilHalf},
      {"Ras_FillRowColors", nullptr, Ras_FillRowColors},
      {"Ras_FillRowColorsHalf", nullptr, Ras_FillRowColorsHalf},
  };
  return gates;
}

TEST_F(GateTest, NothingIsDrawnOrReadWhileTheFrameIsNotDrawn) {
  useSurface(8, 8);
  g_DrawThisFrame = 0;
  for (const Gate& g : Gates()) {
    // Null arguments: a gate that read them would crash.
    if (g.flat) g.flat(5, nullptr);
    if (g.params) g.params(nullptr, nullptr);
  }
  // The expected text is eight rows of eight dots joined by newlines, with none after the last
  // row: 8 * 8 + 7 = 71 characters.
  EXPECT_EQ(grid(), std::string(8, '.') + ("\n" + std::string(8, '.')) + ("\n" + std::string(8, '.')) +
                        ("\n" + std::string(8, '.')) + ("\n" + std::string(8, '.')) + ("\n" + std::string(8, '.')) +
                        ("\n" + std::string(8, '.')) + ("\n" + std::string(8, '.')));
}

// The test does not set g_DrawThisFrame itself, so it depends on the fixture leaving that flag
// nonzero.
TEST_F(GateTest, EveryGateDrawsIntoTheBackBufferWhenTheFrameIsDrawn) {
  useSurface(8, 8);
  // Enough texels for every routine: 16-bit for the scaled sprite, 32-bit row
  // colours, a floor area with its transposed copy.
  static std::vector<uint8_t> texels(kFloorCopyOffset + 1024, 7);
  RasterParams p{};
  // The colour equals the byte that fills the texels. A routine may take its pixel from either
  // source, at any offset or texel width, and still write 7, so one expectation serves the whole
  // table.
  p.colour = 7;
  // Both halves hold 4, so it does not matter which is the width. It matches the corners, since 0
  // to 3 with both ends drawn is 4 pixels.
  p.size = 4u << 16 | 4u;
  p.texels = texels.data();
  const auto corners = Corners({{0, 0}, {3, 0}, {3, 3}, {0, 3}});
  for (const Gate& g : Gates()) {
    // Clearing between gates keeps a 7 drawn by the previous routine from passing the check for
    // this one.
    fill(0);
    if (g.flat) g.flat(7, corners.data());
    if (g.params) g.params(&p, corners.data());
    EXPECT_EQ(at(0, 0), 7) << g.name;
    EXPECT_TRUE(guardsIntact()) << g.name;
  }
}

// --- Lock ----------------------------------------------------------------------------------------

plat::win::LRESULT plainProc(plat::win::HWND h, plat::win::UINT m, plat::win::WPARAM w, plat::win::LPARAM l) {
  return plat::win::DefWindowProcA(h, m, w, l);
}

class LockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    plat::ddraw::testing::reset();
    resetArena();
    plat::win::WNDCLASSA wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "LockTest";
    plat::win::RegisterClassA(&wc);
    window_ = plat::win::CreateWindowExA(0, "LockTest", "LockTest", plat::win::WS_POPUP, 0, 0, 640, 480, nullptr,
                                         nullptr, nullptr, nullptr);
    g_MainWindow = window_;
  }
  void TearDown() override {
    // The display is released before the DirectDraw reset, while the objects the test created
    // still exist. Clearing the injected failures matters because RefusedLocks injects the lost
    // surface without a count.
    Disp_Release();
    plat::clearInjectedFailures();
    plat::ddraw::testing::reset();
  }
  // A display of the given depth with a flipping chain, its back buffer as the
  // rasterizer's target.
  void makeDisplay(int bpp) {
    // A failed ASSERT in this helper returns only from the helper, so the calling test still runs
    // on.
    ASSERT_EQ(DirectDrawCreate(nullptr, &g_DirectDraw, nullptr), DD_OK);
    // DirectDraw wants the exclusive level on the window before the full-screen mode change, so
    // these two calls keep this order.
    ASSERT_EQ(g_DirectDraw->SetCooperativeLevel(window_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(g_DirectDraw->SetDisplayMode(640, 480, bpp), DD_OK);
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    // Two back buffers and the primary make a chain of three. GetAttachedSurface below yields the
    // one that the next flip shows.
    d.dwBackBufferCount = 2;
    ASSERT_EQ(g_DirectDraw->CreateSurface(&d, &g_PrimarySurface, nullptr), DD_OK);
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    ASSERT_EQ(g_PrimarySurface->GetAttachedSurface(&caps, &g_BackSurface), DD_OK);
  }
  // True when the back surface can be locked now (it is not left locked).
  bool lockable() {
    // A surface that is already locked refuses a second lock, so success proves it was free. The
    // probe unlocks at once and leaves the state as it found it.
    DDSURFACEDESC d;
    std::memset(&d, 0, sizeof d);
    d.dwSize = sizeof d;
    if (g_BackSurface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return false;
    g_BackSurface->Unlock(nullptr);
    return true;
  }
  plat::win::HWND window_ = nullptr;
};

TEST_F(LockTest, LockFillsSurfacePitchAndRowOffsets) {
  // The padding is set before the surfaces are created. At 8 bits a row is then 640 + 12 = 652
  // bytes, so code that took the width for the pitch would fail here.
  plat::ddraw::testing::setPitchPadding(12);
  makeDisplay(8);
  ASSERT_EQ(Ras_LockBackBuffer(), 1);
  EXPECT_NE(BackBuffer.surface, nullptr);
  EXPECT_EQ(BackBuffer.pitch, 652);
  EXPECT_EQ(BackBuffer.description.dwSize, 108u);
  EXPECT_EQ(BackBuffer.rowOffsets[0], 0);
  EXPECT_EQ(BackBuffer.rowOffsets[1], 652);
  EXPECT_EQ(BackBuffer.rowOffsets[479], 479 * 652);
  EXPECT_FALSE(lockable());
  Ras_UnlockBackBuffer();
  EXPECT_TRUE(lockable());
}

TEST_F(LockTest, DrawingLandsOnTheBackSurface) {
  makeDisplay(8);
  Disp_SetSizeParameters(kSizeHigh);
  ASSERT_EQ(Ras_LockBackBuffer(), 1);
  g_DrawThisFrame = 1;
  Ras_DrawFlatPolygon(42, Corners({{10, 20}, {12, 20}, {12, 22}, {10, 22}}).data());
  Ras_UnlockBackBuffer();
  // The flip comes after the unlock, because DirectDraw does not flip a locked surface. It puts
  // the drawn buffer on screen, where shown reads it.
  ASSERT_EQ(g_PrimarySurface->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  plat::ddraw::testing::Shown shown;
  ASSERT_TRUE(plat::ddraw::testing::shown(&shown));
  EXPECT_EQ(shown.index(10, 20), 42);
  EXPECT_EQ(shown.index(12, 22), 42);
  // Both end rows and columns of the quad are drawn, so column 12 and row 22 are filled, and
  // column 13 and row 23 are the first left empty.
  EXPECT_EQ(shown.index(13, 22), 0);
  EXPECT_EQ(shown.index(10, 23), 0);
}

TEST_F(LockTest, InLowResolutionOnlyTheUpperRowsAreDrawnButAllOffsetsAreFilled) {
  makeDisplay(8);
  Disp_SetSizeParameters(kSizeLow);
  ASSERT_EQ(Ras_LockBackBuffer(), 1);
  EXPECT_EQ(BackBuffer.rowOffsets[479], 479 * BackBuffer.pitch);
  g_DrawThisFrame = 1;
  // The quad runs past the low-resolution area on the right and below, so clipping decides where
  // it ends: the last pixel drawn is column 319 of row 239.
  Ras_DrawFlatPolygon(9, Corners({{0, 230}, {400, 230}, {400, 300}, {0, 300}}).data());
  EXPECT_EQ(BackBuffer.surface[BackBuffer.rowOffsets[239] + 319], 9);
  EXPECT_EQ(BackBuffer.surface[BackBuffer.rowOffsets[239] + 320], 0);
  EXPECT_EQ(BackBuffer.surface[BackBuffer.rowOffsets[240]], 0);
  Ras_UnlockBackBuffer();
}

TEST_F(LockTest, RefusedLocks) {
  // No back surface.
  EXPECT_EQ(Ras_LockBackBuffer(), 0);
  // Unlocking after a refused lock, with no surface at all, has to be harmless. The check is
  // simply that the call returns.
  Ras_UnlockBackBuffer();
  // A refused lock fails that frame only.
  makeDisplay(8);
  // The count of 1 makes a single Lock call fail, so the second attempt below succeeds without any
  // recovery step.
  plat::injectFailure("IDirectDrawSurface::Lock", 1);
  EXPECT_EQ(Ras_LockBackBuffer(), 0);
  EXPECT_EQ(Ras_LockBackBuffer(), 1);
  Ras_UnlockBackBuffer();
  // A lost surface.
  plat::injectFailure("IDirectDrawSurface::Lost");
  // This confirms that the injected loss is in effect, so the refusal on the next line can be put
  // down to it.
  EXPECT_EQ(g_PrimarySurface->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(Ras_LockBackBuffer(), 0);
}

TEST_F(LockTest, SurfaceWithoutEightBitsIsUnlockedAndRefused) {
  makeDisplay(16);
  EXPECT_EQ(Ras_LockBackBuffer(), 0);
  // The depth is known only once the surface is locked, so the refusal has to undo that lock. A
  // surface left locked would make this probe fail.
  EXPECT_TRUE(lockable());
}

}  // namespace

}  // namespace arena::testing
