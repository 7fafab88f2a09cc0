// The display layer: modes, flip chains, locks, fills and copies, palettes,
// injected failures, released objects, flip hashes and captures.
#include "platform/ddraw/ddraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/ddraw/testing.h"
#include "platform/gdi/gdi.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/support/process.h"

using namespace plat::ddraw;
namespace gdi = plat::gdi;
namespace dt = plat::ddraw::testing;
using plat::win::HWND;

namespace {

// Fixture that starts each test from a reset display layer and platform, with a window to own the
// screen. The usual path is open for an object with a mode set, makePrimary for the flip chain,
// back for the surface to draw on, fill to put pixels there and Flip to show them. Tests then ask
// dt::shown for the picture on the screen, or read for a surface's own bytes. The helpers that
// return a value can only use EXPECT, so a failed step in them does not end the test.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dt::reset();
    plat::testing::resetPlatform();
    plat::win::WNDCLASSA wc{};
    wc.lpfnWndProc = plat::win::DefWindowProcA;
    wc.lpszClassName = "DisplayTest";
    plat::win::RegisterClassA(&wc);
    // The window has no size of its own, but it must exist: exclusive level is refused with
    // DDERR_INVALIDPARAMS when the window is null.
    hwnd_ = plat::win::CreateWindowExA(0, "DisplayTest", "Display", plat::win::WS_POPUP, 0, 0, 0, 0, nullptr,
                                       nullptr, nullptr, nullptr);
  }
  // A failed ASSERT leaves a test before its Release calls, so the display and the platform are
  // reset here as well as in SetUp.
  void TearDown() override {
    dt::reset();
    plat::testing::resetPlatform();
  }

  // The object at exclusive full-screen level with a mode set.
  IDirectDraw* open(int w = 640, int h = 480, int bpp = 8) {
    // The order matters: SetDisplayMode is refused with DDERR_NOEXCLUSIVEMODE until the object has
    // the exclusive level.
    IDirectDraw* dd = nullptr;
    EXPECT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    EXPECT_EQ(dd->SetCooperativeLevel(hwnd_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN | DDSCL_ALLOWMODEX), DD_OK);
    EXPECT_EQ(dd->SetDisplayMode(w, h, bpp), DD_OK);
    return dd;
  }

  // Asks for a primary surface with the given number of back buffers. With 0 the flip capabilities
  // and the count flag are left out, which asks for a lone primary. The result is returned
  // unchecked, because some tests expect the call to be refused.
  static HRESULT makePrimary(IDirectDraw* dd, int backs, IDirectDrawSurface** primary) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | (backs ? DDSD_BACKBUFFERCOUNT : 0);
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | (backs ? DDSCAPS_FLIP | DDSCAPS_COMPLEX : 0);
    d.dwBackBufferCount = DWORD(backs);
    return dd->CreateSurface(&d, primary, nullptr);
  }

  // Returns the surface the program draws into. Each call takes a reference of its own. A test may
  // give it back with Release or leave it, since the last Release of the IDirectDraw ends its
  // surfaces too.
  static IDirectDrawSurface* back(IDirectDrawSurface* primary) {
    DDSCAPS caps{DDSCAPS_BACKBUFFER};
    IDirectDrawSurface* b = nullptr;
    EXPECT_EQ(primary->GetAttachedSurface(&caps, &b), DD_OK);
    return b;
  }

  // The description names no pixel format, so the surface takes the depth of the current mode: 8
  // bits after open(), 16 after open(320, 240, 16). A mode must be set first.
  static IDirectDrawSurface* offscreen(IDirectDraw* dd, int w, int h) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    d.dwWidth = DWORD(w);
    d.dwHeight = DWORD(h);
    IDirectDrawSurface* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
    return s;
  }

  // Fills the rectangle, or the whole surface when r is null. The value is a raw pixel: a palette
  // index at 8 bits, a 5-6-5 colour at 16. A failed ASSERT here leaves only this helper; the
  // calling test goes on.
  static void fill(IDirectDrawSurface* s, DWORD value, RECT* r = nullptr) {
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = value;
    ASSERT_EQ(s->Blt(r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  }

  // The pixels of a surface, row by row without the padding.
  static std::vector<uint8_t> read(IDirectDrawSurface* s, int* w = nullptr, int* h = nullptr) {
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    std::vector<uint8_t> out;
    // When the lock fails the result is an empty vector, and w and h keep what the caller had in
    // them.
    if (s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr) != DD_OK) return out;
    int bytes = int(d.ddpfPixelFormat.dwRGBBitCount / 8);
    for (DWORD y = 0; y < d.dwHeight; ++y) {
      // Rows start lPitch bytes apart, which can be more than the visible dwWidth * bytes, so the
      // step and the copied length differ.
      auto* row = static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch;
      out.insert(out.end(), row, row + d.dwWidth * bytes);
    }
    // The surface must not stay locked: a later Flip, Blt, GetDC or Lock would get
    // DDERR_SURFACEBUSY.
    s->Unlock(nullptr);
    if (w) *w = int(d.dwWidth);
    if (h) *h = int(d.dwHeight);
    return out;
  }

  HWND hwnd_ = nullptr;
};

// --- Modes -----------------------------------------------------------------------------------

TEST_F(DisplayTest, DisplayModeIsTheScreenSizeUntilReleased) {
  using plat::win::GetSystemMetrics;
  // The screen's device context is taken before there is a display object and kept through all the
  // mode changes, so the checks show that a context already held follows the mode.
  HDC screen = gdi::GetDC(nullptr);
  EXPECT_EQ(GetSystemMetrics(plat::win::SM_CXSCREEN), 640);
  EXPECT_FALSE(gdi::GetDeviceCaps(screen, gdi::RASTERCAPS) & gdi::RC_PALETTE);
  struct Case {
    int w, h, bpp;
    bool palette;
  };
  IDirectDraw* dd = open(320, 240, 8);
  // The first case sets the mode that is already on, which must succeed too. The later ones change
  // the depth and the size together, then the size alone, then both again.
  for (Case c : {Case{320, 240, 8, true}, Case{640, 480, 16, false}, Case{320, 240, 16, false}, Case{640, 480, 8, true}}) {
    ASSERT_EQ(dd->SetDisplayMode(c.w, c.h, c.bpp), DD_OK);
    EXPECT_EQ(GetSystemMetrics(plat::win::SM_CXSCREEN), c.w);
    EXPECT_EQ(GetSystemMetrics(plat::win::SM_CYSCREEN), c.h);
    EXPECT_EQ(gdi::GetDeviceCaps(screen, gdi::HORZRES), c.w);
    EXPECT_EQ(gdi::GetDeviceCaps(screen, gdi::VERTRES), c.h);
    EXPECT_EQ(gdi::GetDeviceCaps(screen, gdi::BITSPIXEL), c.bpp);
    // RASTERCAPS is a set of bits, so the palette bit is turned into a bool first. Only the 8-bit
    // modes have a palette.
    EXPECT_EQ((gdi::GetDeviceCaps(screen, gdi::RASTERCAPS) & gdi::RC_PALETTE) != 0, c.palette);
  }
  // The loop ends in a mode 640 wide, which is also the size expected after the release. Going to
  // 320x240 first makes the return to 640x480 visible.
  ASSERT_EQ(dd->SetDisplayMode(320, 240, 8), DD_OK);
  EXPECT_EQ(dd->Release(), 0u);
  EXPECT_EQ(GetSystemMetrics(plat::win::SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(plat::win::SM_CYSCREEN), 480);
  gdi::ReleaseDC(nullptr, screen);
}

// Takes one object through the levels in turn: none, normal, then exclusive. Each refusal has its
// own code, and a refused call does not keep the next valid one from succeeding.
TEST_F(DisplayTest, ModeChangesAreRefusedClearly) {
  IDirectDraw* dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  EXPECT_EQ(dd->SetCooperativeLevel(hwnd_, DDSCL_EXCLUSIVE), DDERR_INVALIDPARAMS);  // needs FULLSCREEN
  EXPECT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DDERR_INVALIDPARAMS);
  ASSERT_EQ(dd->SetCooperativeLevel(hwnd_, DDSCL_NORMAL), DD_OK);
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 8), DDERR_NOEXCLUSIVEMODE);
  IDirectDrawSurface* p = nullptr;
  EXPECT_EQ(makePrimary(dd, 2, &p), DDERR_NOEXCLUSIVEMODE);
  ASSERT_EQ(dd->SetCooperativeLevel(hwnd_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  // 800x600 is not an offered size and 24 is not an offered depth. Both are refused at a level
  // where 640x480x8 would be accepted, so the mode itself is the reason.
  EXPECT_EQ(dd->SetDisplayMode(800, 600, 8), DDERR_INVALIDMODE);
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 24), DDERR_INVALIDMODE);
  EXPECT_EQ(plat::win::GetSystemMetrics(plat::win::SM_CXSCREEN), 640);
  dd->Release();
}

// Callback for EnumDisplayModes. The context is the caller's vector, to which each mode is added
// as text such as "640x480x8"; DDENUMRET_OK asks for the next mode.
HRESULT collectMode(DDSURFACEDESC* d, LPVOID context) {
  auto* modes = static_cast<std::vector<std::string>*>(context);
  modes->push_back(std::to_string(d->dwWidth) + "x" + std::to_string(d->dwHeight) + "x" +
                   std::to_string(d->ddpfPixelFormat.dwRGBBitCount));
  return DDENUMRET_OK;
}

// The order of the list is part of the check: the 8-bit modes come first, and 320x240 before
// 640x480 within a depth. A mode made unavailable must leave the list and also be refused by
// SetDisplayMode.
TEST_F(DisplayTest, EnumeratesTheOfferedModes) {
  IDirectDraw* dd = open();
  std::vector<std::string> modes;
  ASSERT_EQ(dd->EnumDisplayModes(0, nullptr, &modes, collectMode), DD_OK);
  EXPECT_EQ(modes, (std::vector<std::string>{"320x240x8", "640x480x8", "320x240x16", "640x480x16"}));
  dt::setModeAvailable(320, 240, 16, false);
  // The callback only appends, so the first list has to be emptied before the second enumeration.
  modes.clear();
  dd->EnumDisplayModes(0, nullptr, &modes, collectMode);
  EXPECT_EQ(modes, (std::vector<std::string>{"320x240x8", "640x480x8", "640x480x16"}));
  EXPECT_EQ(dd->SetDisplayMode(320, 240, 16), DDERR_INVALIDMODE);
  dd->Release();
}

// --- Flip chain ------------------------------------------------------------------------------

TEST_F(DisplayTest, FlipChainShowsEachBackBufferInTurn) {
  // Each flip shows what was drawn into the back buffer; the back buffer then
  // holds the picture the chain passes on: the old front with one back buffer,
  // the one shown two flips ago with two.
  struct Case {
    int backs;
    std::vector<int> backAfter;  // what the back buffer holds after flips 1, 2, 3
  };
  // Traced with two back buffers: flip 1 brings forward the second buffer, never drawn, so 0; flip
  // 2 brings the first front, also 0; flip 3 brings picture 1. With one back buffer the old front
  // comes back each time: 0, 1, 2.
  for (const Case& c : {Case{1, {0, 1, 2}}, Case{2, {0, 0, 1}}}) {
    SCOPED_TRACE(c.backs);
    // The reset starts the flip count again at 0, so each case can expect exactly 3.
    dt::reset();
    IDirectDraw* dd = open();
    IDirectDrawSurface* primary = nullptr;
    ASSERT_EQ(makePrimary(dd, c.backs, &primary), DD_OK);
    IDirectDrawSurface* b = back(primary);
    for (int frame = 1; frame <= 3; ++frame) {
      fill(b, DWORD(frame));
      ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
      dt::Shown shown;
      ASSERT_TRUE(dt::shown(&shown));
      EXPECT_EQ(shown.index(0, 0), frame);
      // The last pixel of the 640x480 picture is checked with the first, so a frame shown only in
      // part would fail.
      EXPECT_EQ(shown.index(639, 479), frame);
      EXPECT_EQ(read(b)[0], c.backAfter[frame - 1]) << "after flip " << frame;
      EXPECT_EQ(back(primary), b);  // the program keeps drawing into the same object
      // Gives back the reference that the back(primary) in the line above took; b keeps the one
      // from before the loop.
      b->Release();
    }
    EXPECT_EQ(dt::flipCount(), 3u);
    dd->Release();
  }
}

// First the surfaces that cannot flip, then the ways a back buffer can be busy. A lock and a
// device context exclude each other, and either one stops a flip of the chain the buffer belongs
// to.
TEST_F(DisplayTest, FlipNeedsAFlipChainAndNoBusySurface) {
  IDirectDraw* dd = open();
  IDirectDrawSurface* primary = nullptr;
  ASSERT_EQ(makePrimary(dd, 1, &primary), DD_OK);
  IDirectDrawSurface* b = back(primary);
  IDirectDrawSurface* plain = offscreen(dd, 16, 16);
  EXPECT_EQ(plain->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
  // A back buffer belongs to the chain but does not head it; only the primary can be flipped.
  EXPECT_EQ(b->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
  DDSCAPS caps{DDSCAPS_BACKBUFFER};
  IDirectDrawSurface* none = nullptr;
  EXPECT_EQ(plain->GetAttachedSurface(&caps, &none), DDERR_NOTFOUND);
  EXPECT_EQ(makePrimary(dd, 1, &none), DDERR_PRIMARYSURFACEALREADYEXISTS);

  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  ASSERT_EQ(b->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  // The flip is called on the primary but refused because of the lock on its back buffer, so the
  // whole chain is examined and not just the surface called.
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
  HDC hdc = nullptr;
  EXPECT_EQ(b->GetDC(&hdc), DDERR_SURFACEBUSY);
  DDBLTFX fx{};
  fx.dwSize = sizeof fx;
  EXPECT_EQ(b->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACEBUSY);
  // Unlock takes either the pointer that Lock gave or null. The second call finds no lock left and
  // says so.
  ASSERT_EQ(b->Unlock(d.lpSurface), DD_OK);
  EXPECT_EQ(b->Unlock(nullptr), DDERR_NOTLOCKED);
  ASSERT_EQ(b->GetDC(&hdc), DD_OK);
  EXPECT_EQ(b->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
  EXPECT_EQ(b->ReleaseDC(hdc), DD_OK);
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  // Four flips were refused above, and none of them may count; only the last one did anything.
  EXPECT_EQ(dt::flipCount(), 1u);
  dd->Release();
}

// --- Locks -----------------------------------------------------------------------------------

TEST_F(DisplayTest, LockReportsAnAlignedPitch) {
  struct Case {
    int w, bpp, padding;
  };
  // The smallest pitches that pass, in order: 640, 324 for 321 bytes, 4 for 1 byte, 668 for 333 *
  // 2 = 666 bytes, 672 for 640 + 32, and 648 for 321 * 2 + 6, which is already a multiple of 4.
  for (Case c : {Case{640, 8, 0}, Case{321, 8, 0}, Case{1, 8, 0}, Case{333, 16, 0}, Case{640, 8, 32},
                 Case{321, 16, 6}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.bpp) + "+" + std::to_string(c.padding));
    dt::reset();
    dt::setPitchPadding(c.padding);
    IDirectDraw* dd = open(640, 480, c.bpp);
    IDirectDrawSurface* s = offscreen(dd, c.w, 7);
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    int bytes = c.bpp / 8;
    EXPECT_EQ(d.lPitch % 4, 0);
    EXPECT_GE(d.lPitch, c.w * bytes + c.padding);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(d.lpSurface) % 4, 0u);
    EXPECT_EQ(d.dwWidth, DWORD(c.w));
    EXPECT_EQ(d.dwHeight, 7u);
    EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, DWORD(c.bpp));
    // Every byte of every row is writable (the sanitizer build checks it).
    for (int y = 0; y < 7; ++y) std::memset(static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch, 0x5A, d.lPitch);
    // Kept because the second Lock overwrites d. The comparison below relies on the surface
    // staying at the same address from one lock to the next.
    auto* base = static_cast<uint8_t*>(d.lpSurface);
    ASSERT_EQ(s->Unlock(nullptr), DD_OK);
    RECT r{c.w - 3, 3, c.w, 6};
    // For a surface 1 pixel wide the rectangle would start at -2, and a lock outside the surface
    // is refused.
    if (c.w >= 3) {
      ASSERT_EQ(s->Lock(&r, &d, DDLOCK_WAIT, nullptr), DD_OK);
      // Locking a rectangle gives the address of its top-left pixel, while the pitch stays that of
      // the whole surface. At 321 pixels of 16 bits this is 3 rows down and 318 * 2 = 636 bytes
      // in.
      EXPECT_EQ(static_cast<uint8_t*>(d.lpSurface), base + 3 * d.lPitch + (c.w - 3) * bytes);
      s->Unlock(nullptr);
    }
    dd->Release();
  }
}

TEST_F(DisplayTest, LockRefusesBadArguments) {
  IDirectDraw* dd = open();
  IDirectDrawSurface* s = offscreen(dd, 64, 32);
  DDSURFACEDESC d{};
  // dwSize must be the size of the structure; any other value is refused before the lock is taken,
  // as the later successful Lock shows.
  d.dwSize = 100;
  EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
  d.dwSize = sizeof d;
  // On a 64x32 surface these are one pixel past the right edge, a negative left, a rectangle of no
  // width, and a bottom of 33. Unlike a fill, a lock is not clipped: it is refused.
  for (RECT r : {RECT{0, 0, 65, 1}, RECT{-1, 0, 4, 4}, RECT{4, 4, 4, 8}, RECT{0, 30, 8, 33}}) {
    EXPECT_EQ(s->Lock(&r, &d, DDLOCK_WAIT, nullptr), DDERR_INVALIDRECT);
  }
  ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  // DDLOCK_WAIT does not wait for a lock the program itself holds; the call returns at once with
  // the busy code.
  EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  s->Unlock(nullptr);
  dd->Release();
}

TEST_F(DisplayTest, SixteenBitSurfacesAreRgb565) {
  IDirectDraw* dd = open(320, 240, 16);
  IDirectDrawSurface* primary = nullptr;
  ASSERT_EQ(makePrimary(dd, 1, &primary), DD_OK);
  DDPIXELFORMAT pf{};
  ASSERT_EQ(back(primary)->GetPixelFormat(&pf), DD_OK);
  EXPECT_EQ(pf.dwRGBBitCount, 16u);
  EXPECT_EQ(pf.dwRBitMask, 0xF800u);
  EXPECT_EQ(pf.dwGBitMask, 0x07E0u);
  EXPECT_EQ(pf.dwBBitMask, 0x001Fu);
  IDirectDrawPalette* pal = nullptr;
  PALETTEENTRY e[256] = {};
  ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT, e, &pal, nullptr), DD_OK);
  // The palette can be created in a 16-bit mode, but a surface whose pixels are colours and not
  // indices does not take it.
  EXPECT_EQ(primary->SetPalette(pal), DDERR_NOTPALETTIZED);
  fill(back(primary), 0xF800);  // pure red
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  dt::Shown shown;
  ASSERT_TRUE(dt::shown(&shown));
  EXPECT_EQ(shown.width, 320);
  // 0xF800 has all five red bits set. Red 31 of 31 must be shown as the full 255, not as 31 * 8 =
  // 248.
  EXPECT_EQ(shown.colour(10, 10), 0xFF0000u);
  dd->Release();
}

// --- Fills and copies ---------------------------------------------------------------------------

TEST_F(DisplayTest, ColourFillsAndCopiesAreClippedToTheSurfaces) {
  dt::setPitchPadding(8);  // the padding shows writes past the row's end
  IDirectDraw* dd = open();
  // One fill or copy on a 16x8 surface. A copy brings a 4x3 source, so for it only the left and
  // top of dst count. An empty inside means that no pixel may change.
  struct Case {
    const char* what;
    RECT dst;     // fill rectangle, or copy destination (x, y in left, top)
    bool copy;
    RECT inside;  // where the value must land (clipped)
  };
  const Case cases[] = {
      {"fill inside", {2, 3, 6, 5}, false, {2, 3, 6, 5}},
      {"fill over the right and bottom edges", {12, 6, 40, 40}, false, {12, 6, 16, 8}},
      {"fill over the top-left corner", {-5, -5, 2, 1}, false, {0, 0, 2, 1}},
      {"fill outside", {20, 20, 30, 30}, false, {0, 0, 0, 0}},
      {"copy inside", {1, 1, 0, 0}, true, {1, 1, 5, 4}},
      {"copy over the right edge", {14, 2, 0, 0}, true, {14, 2, 16, 5}},
      {"copy over the bottom edge", {3, 6, 0, 0}, true, {3, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IDirectDrawSurface* s = offscreen(dd, 16, 8);
    IDirectDrawSurface* src = offscreen(dd, 4, 3);
    // Three values tell the bytes apart: 9 for untouched pixels, 77 for written ones and 0 for
    // padding.
    fill(s, 9);
    fill(src, 77);
    if (c.copy) {
      // A copy that hangs over an edge succeeds and is cut off: 4x3 at (14, 2) would reach x = 18,
      // but only columns 14 and 15 are written. The position is unsigned here, so no copy case
      // starts left of or above the surface.
      ASSERT_EQ(s->BltFast(DWORD(c.dst.left), DWORD(c.dst.top), src, nullptr, DDBLTFAST_WAIT), DD_OK);
    } else {
      RECT r = c.dst;
      fill(s, 77, &r);
    }
    // Every byte of every row, padding included.
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    for (int y = 0; y < 8; ++y) {
      const uint8_t* row = static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch;
      for (int x = 0; x < d.lPitch; ++x) {
        bool in = x >= c.inside.left && x < c.inside.right && y >= c.inside.top && y < c.inside.bottom;
        // Bytes from 16 on are padding. They must still be 0, so neither the first fill of the
        // whole surface nor the clipped operation may run on into them.
        uint8_t want = x >= 16 ? 0 : (in ? 77 : 9);
        ASSERT_EQ(row[x], want) << "x=" << x << " y=" << y;
      }
    }
    s->Unlock(nullptr);
    s->Release();
    src->Release();
  }
  dd->Release();
}

TEST_F(DisplayTest, BltFastPartsAndColourKeys) {
  IDirectDraw* dd = open();
  IDirectDrawSurface* src = offscreen(dd, 8, 1);
  IDirectDrawSurface* dst = offscreen(dd, 8, 1);
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  ASSERT_EQ(src->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
  const uint8_t row[8] = {1, 255, 3, 4, 255, 6, 7, 8};
  std::memcpy(d.lpSurface, row, 8);
  src->Unlock(nullptr);
  // The key is a range from low to high; equal ends make it the single value 255. It is set on the
  // source surface, and each BltFast says by flag whether to use it.
  DDCOLORKEY key{255, 255};
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);

  fill(dst, 0);
  RECT part{1, 0, 5, 1};
  // Columns 1 to 4 of the source, 255 3 4 255, land at columns 2 to 5. The right edge of a
  // rectangle is not part of it.
  ASSERT_EQ(dst->BltFast(2, 0, src, &part, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(read(dst), (std::vector<uint8_t>{0, 0, 255, 3, 4, 255, 0, 0}));  // the key is ignored without the flag
  fill(dst, 0);
  // With the flag, the two source pixels of 255 are skipped and the 0 already in the destination
  // stays at columns 1 and 4.
  ASSERT_EQ(dst->BltFast(0, 0, src, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(read(dst), (std::vector<uint8_t>{1, 0, 3, 4, 0, 6, 7, 8}));
  // Blt stretches by nearest pixel.
  IDirectDrawSurface* wide = offscreen(dd, 8, 2);
  RECT two{0, 0, 2, 1}, all{0, 0, 8, 2};
  // Two source pixels, 1 and 255, spread over eight columns give four of each, and the one row
  // fills both. The 255 is copied although the source has a key, since no key flag is given.
  ASSERT_EQ(wide->Blt(&all, src, &two, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(read(wide), (std::vector<uint8_t>{1, 1, 1, 1, 255, 255, 255, 255, 1, 1, 1, 1, 255, 255, 255, 255}));
  // The left edge, 5, lies right of the right edge, 2. Such a rectangle is refused, not turned
  // round.
  RECT inverted{5, 0, 2, 1};
  EXPECT_EQ(dst->BltFast(0, 0, src, &inverted, DDBLTFAST_WAIT), DDERR_INVALIDRECT);
  dd->Release();
}

// --- Palettes ------------------------------------------------------------------------------------

TEST_F(DisplayTest, SystemPaletteHasTheStaticColoursAndFollowsThePrimaryPalette) {
  IDirectDraw* dd = open();
  HDC screen = gdi::GetDC(nullptr);
  PALETTEENTRY sys[256];
  ASSERT_EQ(gdi::GetSystemPaletteEntries(screen, 0, 256, sys), 256u);
  struct Static {
    int index, r, g, b;
  };
  // The static colours are the first ten and the last ten entries. Checked here are five of the
  // lower ones and all of the upper ones.
  for (Static s : {Static{0, 0, 0, 0}, Static{1, 128, 0, 0}, Static{7, 192, 192, 192}, Static{8, 192, 220, 192},
                   Static{9, 166, 202, 240}, Static{246, 255, 251, 240}, Static{247, 160, 160, 164},
                   Static{248, 128, 128, 128}, Static{249, 255, 0, 0}, Static{250, 0, 255, 0}, Static{251, 255, 255, 0},
                   Static{252, 0, 0, 255}, Static{253, 255, 0, 255}, Static{254, 0, 255, 255},
                   Static{255, 255, 255, 255}}) {
    EXPECT_EQ(sys[s.index].peRed, s.r) << s.index;
    EXPECT_EQ(sys[s.index].peGreen, s.g) << s.index;
    EXPECT_EQ(sys[s.index].peBlue, s.b) << s.index;
  }
  IDirectDrawSurface* primary = nullptr;
  ASSERT_EQ(makePrimary(dd, 2, &primary), DD_OK);
  IDirectDrawPalette* pal = nullptr;
  ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, sys, &pal, nullptr), DD_OK);
  ASSERT_EQ(primary->SetPalette(pal), DD_OK);
  // The game sets its own range every frame; the static entries stay.
  PALETTEENTRY game[236];
  // 236 entries from index 10 end at 245, just below the upper static colours. The fourth byte is
  // set to 1, and because the comparison below is by memory, it must come back unchanged as well.
  for (int i = 0; i < 236; ++i) game[i] = PALETTEENTRY{uint8_t(i), uint8_t(255 - i), 7, 1};
  ASSERT_EQ(pal->SetEntries(0, 10, 236, game), DD_OK);
  PALETTEENTRY back[256];
  ASSERT_EQ(pal->GetEntries(0, 0, 256, back), DD_OK);
  EXPECT_EQ(std::memcmp(back + 10, game, sizeof game), 0);
  EXPECT_EQ(std::memcmp(back, sys, 10 * sizeof(PALETTEENTRY)), 0);
  EXPECT_EQ(std::memcmp(back + 246, sys + 246, 10 * sizeof(PALETTEENTRY)), 0);
  PALETTEENTRY now[256];
  gdi::GetSystemPaletteEntries(screen, 0, 256, now);
  // Once the palette is on the primary, the system palette reads the same as it, byte for byte
  // over all 256 entries.
  EXPECT_EQ(std::memcmp(now, back, sizeof now), 0);
  // 250 + 7 is 257, one past the end. The range is refused as a whole, not shortened.
  EXPECT_EQ(pal->SetEntries(0, 250, 7, game), DDERR_INVALIDPARAMS);
  EXPECT_EQ(pal->GetEntries(0, 256, 1, back), DDERR_INVALIDPARAMS);
  // The screen shows indices through the palette.
  IDirectDrawSurface* b = DisplayTest::back(primary);
  fill(b, 12);
  ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  dt::Shown shown;
  ASSERT_TRUE(dt::shown(&shown));
  // Index 12 is game[2], since the game's range starts at 10: red 2, green 255 - 2 = 253, blue 7.
  EXPECT_EQ(shown.colour(5, 5), (2u << 16) | (253u << 8) | 7u);
  gdi::ReleaseDC(nullptr, screen);
  dd->Release();
}

// Without DDPCAPS_ALLOW256 the first and last entries are the system's black and white,
// whatever the program writes there at creation or later: a program that draws index 255
// for white (a sight's outline) shows white. With it, all 256 are the program's.
TEST_F(DisplayTest, FirstAndLastEntriesStayBlackAndWhiteUnlessAllTheirs) {
  struct Case {
    DWORD caps;
    uint32_t first, last;  // shown colours of indices 0 and 255
  } cases[] = {{DDPCAPS_8BIT, 0x000000u, 0xFFFFFFu}, {DDPCAPS_8BIT | DDPCAPS_ALLOW256, 0x102030u, 0x405060u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caps);
    IDirectDraw* dd = open();
    IDirectDrawSurface* primary = nullptr;
    ASSERT_EQ(makePrimary(dd, 1, &primary), DD_OK);
    PALETTEENTRY e[256];
    // All entries but the last have the same colour, so index 7 shows 0x102030 in both cases and
    // proves that entries between the two ends are the program's either way.
    for (PALETTEENTRY& x : e) x = PALETTEENTRY{0x10, 0x20, 0x30, 0};
    e[255] = PALETTEENTRY{0x40, 0x50, 0x60, 0};
    IDirectDrawPalette* pal = nullptr;
    ASSERT_EQ(dd->CreatePalette(c.caps, e, &pal, nullptr), DD_OK);
    ASSERT_EQ(primary->SetPalette(pal), DD_OK);
    IDirectDrawSurface* b = DisplayTest::back(primary);
    // Three patches side by side for indices 0, 255 and 7, sampled below at x = 2, 10 and 18.
    RECT left{0, 0, 8, 8}, right{8, 0, 16, 8}, middle{16, 0, 24, 8};
    fill(b, 0, &left);
    fill(b, 255, &right);
    fill(b, 7, &middle);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    dt::Shown shown;
    ASSERT_TRUE(dt::shown(&shown));
    EXPECT_EQ(shown.colour(2, 2), c.first);
    EXPECT_EQ(shown.colour(10, 2), c.last);
    EXPECT_EQ(shown.colour(18, 2), 0x102030u);
    // A later change of the whole range holds them too.
    for (PALETTEENTRY& x : e) x = PALETTEENTRY{0x10, 0x20, 0x30, 0};
    e[255] = PALETTEENTRY{0x40, 0x50, 0x60, 0};
    ASSERT_EQ(pal->SetEntries(0, 0, 256, e), DD_OK);
    // After the flip the back buffer holds the old front, which has no patches, so they are drawn
    // again.
    b = DisplayTest::back(primary);
    fill(b, 0, &left);
    fill(b, 255, &right);
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    ASSERT_TRUE(dt::shown(&shown));
    EXPECT_EQ(shown.colour(2, 2), c.first);
    EXPECT_EQ(shown.colour(10, 2), c.last);
    dd->Release();
  }
}

// --- Failures, lost surfaces and released objects ----------------------------------------------

TEST_F(DisplayTest, InjectedFailures) {
  struct Case {
    const char* call;
    HRESULT expected;
  };
  // Every case runs the same chain of calls, with r holding the first failure and skipping the
  // steps after it. The calls are listed in the order the chain reaches them, so each case gets a
  // step further than the one before.
  for (Case c : {Case{"DirectDrawCreate", DDERR_GENERIC}, Case{"IDirectDraw::SetDisplayMode", DDERR_GENERIC},
                 Case{"IDirectDraw::CreateSurface", DDERR_OUTOFMEMORY},
                 Case{"IDirectDraw::CreatePalette", DDERR_OUTOFMEMORY},
                 Case{"IDirectDrawSurface::Lock", DDERR_SURFACEBUSY}}) {
    SCOPED_TRACE(c.call);
    dt::reset();
    plat::clearInjectedFailures();
    plat::injectFailure(c.call, 1);
    IDirectDraw* dd = nullptr;
    HRESULT r = DirectDrawCreate(nullptr, &dd, nullptr);
    if (r == DD_OK) r = dd->SetCooperativeLevel(hwnd_, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    if (r == DD_OK) r = dd->SetDisplayMode(640, 480, 8);
    IDirectDrawSurface* primary = nullptr;
    if (r == DD_OK) r = makePrimary(dd, 1, &primary);
    PALETTEENTRY e[256] = {};
    IDirectDrawPalette* pal = nullptr;
    if (r == DD_OK) r = dd->CreatePalette(DDPCAPS_8BIT, e, &pal, nullptr);
    DDSURFACEDESC d{};
    d.dwSize = sizeof d;
    // There is a back buffer only if the primary was made, which is so in the CreatePalette and
    // Lock cases. The retry below runs for those two.
    IDirectDrawSurface* b = primary ? back(primary) : nullptr;
    if (r == DD_OK) r = b->Lock(nullptr, &d, DDLOCK_WAIT, nullptr);
    EXPECT_EQ(r, c.expected);
    // The failure was once: the next attempt succeeds.
    if (b) {
      EXPECT_EQ(b->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
      b->Unlock(nullptr);
    }
    // When DirectDrawCreate itself failed, dd is still null and there is nothing to release.
    if (dd) dd->Release();
  }
}

TEST_F(DisplayTest, LostSurfacesRefuseUntilRestoredAndComeBackBlack) {
  IDirectDraw* dd = open();
  IDirectDrawSurface* primary = nullptr;
  ASSERT_EQ(makePrimary(dd, 1, &primary), DD_OK);
  IDirectDrawSurface* b = back(primary);
  IDirectDrawSurface* work = offscreen(dd, 32, 32);
  fill(b, 5);
  fill(work, 6);
  EXPECT_EQ(primary->IsLost(), DD_OK);
  // One injected loss takes every surface at once: the primary, its back buffer and the separate
  // work surface are all refused afterwards.
  plat::injectFailure("IDirectDrawSurface::Lost", 1);
  EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  HDC hdc = nullptr;
  EXPECT_EQ(b->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
  EXPECT_EQ(work->GetDC(&hdc), DDERR_SURFACELOST);
  EXPECT_EQ(b->BltFast(0, 0, work, nullptr, DDBLTFAST_WAIT), DDERR_SURFACELOST);
  ASSERT_EQ(primary->Restore(), DD_OK);  // the whole chain
  EXPECT_EQ(b->IsLost(), DD_OK);
  // Restoring brings back the memory, not the picture: the 5 filled in before is gone and the
  // program has to draw again.
  EXPECT_EQ(read(b)[0], 0);
  // The work surface is not part of the chain, so restoring the primary leaves it lost until its
  // own Restore.
  EXPECT_EQ(work->IsLost(), DDERR_SURFACELOST);
  ASSERT_EQ(work->Restore(), DD_OK);
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  // A mode change loses every surface too.
  ASSERT_EQ(dd->SetDisplayMode(320, 240, 8), DD_OK);
  EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
  dd->Release();
}

// Calls on objects already released must come back with DDERR_INVALIDOBJECT. The pointers are kept
// and used on purpose, so the layer must still be able to recognise a released object by its
// address.
TEST_F(DisplayTest, ReleasedObjectsAreRefusedNotReached) {
  IDirectDraw* dd = open();
  IDirectDrawSurface* primary = nullptr;
  ASSERT_EQ(makePrimary(dd, 2, &primary), DD_OK);
  IDirectDrawSurface* b = back(primary);
  IDirectDrawSurface* strips[4];
  for (auto& s : strips) s = offscreen(dd, 640, 416);
  IDirectDrawSurface* work = offscreen(dd, 640, 480);
  PALETTEENTRY e[256] = {};
  IDirectDrawPalette* pal = nullptr;
  ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT, e, &pal, nullptr), DD_OK);
  ASSERT_EQ(primary->SetPalette(pal), DD_OK);
  // The release order of the fighting game: strips, work, back, primary, palette, object.
  for (auto& s : strips) EXPECT_EQ(s->Release(), 0u);
  EXPECT_EQ(work->Release(), 0u);
  b->Release();
  EXPECT_EQ(primary->Release(), 0u);
  // The palette was set on the primary, and its count is checked only after the primary has gone.
  EXPECT_EQ(pal->Release(), 0u);
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  EXPECT_EQ(b->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_INVALIDOBJECT);
  EXPECT_EQ(work->BltFast(0, 0, strips[0], nullptr, 0), DDERR_INVALIDOBJECT);
  EXPECT_EQ(pal->SetEntries(0, 0, 1, e), DDERR_INVALIDOBJECT);
  // A new primary can be made after the old one went.
  ASSERT_EQ(makePrimary(dd, 1, &primary), DD_OK);
  // The count is 0 although the new primary was never released. The object's end also ends its
  // surfaces, as the refused Flip on the next line shows.
  EXPECT_EQ(dd->Release(), 0u);
  EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DDERR_INVALIDOBJECT);
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 8), DDERR_INVALIDOBJECT);
}

// --- Flip records -------------------------------------------------------------------------------

TEST_F(DisplayTest, FlipsAreHashedAndLogged) {
  // The capture must be on before the first flip: with no log and no picture capture a flip is
  // counted but not hashed.
  plat::testing::LogCapture log;
  IDirectDraw* dd = open();
  IDirectDrawSurface* primary = nullptr;
  ASSERT_EQ(makePrimary(dd, 1, &primary), DD_OK);
  PALETTEENTRY e[256] = {};
  IDirectDrawPalette* pal = nullptr;
  ASSERT_EQ(dd->CreatePalette(DDPCAPS_8BIT, e, &pal, nullptr), DD_OK);
  primary->SetPalette(pal);
  IDirectDrawSurface* b = back(primary);
  // Fills the back buffer with one index, gives that index a red, and flips. Index and colour can
  // so be changed one at a time. The entry is set before the flip, so the flip's hash includes it.
  auto flipWith = [&](DWORD value, uint8_t red) {
    fill(b, value);
    PALETTEENTRY one{red, 0, 0, 0};
    pal->SetEntries(0, value, 1, &one);
    EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    return dt::lastFlipHash();
  };
  uint64_t a = flipWith(3, 100);
  uint64_t same = flipWith(3, 100);
  uint64_t otherColour = flipWith(3, 101);
  // Index 4 in red 100 looks just like the first picture on the screen, yet its hash must differ:
  // the indices count, not only the colours they give.
  uint64_t otherIndex = flipWith(4, 100);
  EXPECT_EQ(a, same);
  EXPECT_NE(a, otherColour);
  EXPECT_NE(a, otherIndex);
  EXPECT_EQ(dt::flipHashes(), (std::vector<uint64_t>{a, same, otherColour, otherIndex}));
  auto lines = log.of("flip");
  ASSERT_EQ(lines.size(), 4u);
  char hash[32];
  std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(a));
  EXPECT_NE(lines[0].find("n=1 w=640 h=480 bpp=8 hash=" + std::string(hash)), std::string::npos) << lines[0];
  dd->Release();
}

// A flip's hash tells apart pictures that differ anywhere: in a pixel of a row's last
// bytes, in the order of rows or of whole 16-byte groups, in a palette colour, in
// size; and it does not see the bytes past a row's visible pixels.
TEST(FlipHash, EveryVisibleByteAndItsPlaceCount) {
  constexpr int kW = 37, kH = 5, kPitch = 40;  // rows of 37 bytes: two 16-byte groups and 5 more
  std::vector<uint8_t> base(kPitch * kH), palette(256 * 4);
  // 7 is odd, so the 200 bytes all have different values, and swapping two rows or groups really
  // changes the picture.
  for (size_t i = 0; i < base.size(); ++i) base[i] = uint8_t(i * 7 + 3);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 13);
  // The picture only points into the vectors, so they have to live until hashPicture returns.
  auto hashOf = [&](const std::vector<uint8_t>& px, int w, int h, int pitch, const std::vector<uint8_t>& pal) {
    plat::backend::Picture p;
    p.pixels = px.data();
    p.width = w;
    p.height = h;
    p.pitch = pitch;
    p.bpp = 8;
    p.palette = pal.data();
    return dt::hashPicture(p);
  };
  const uint64_t h = hashOf(base, kW, kH, kPitch, palette);
  struct Change {
    const char* what;
    std::function<void(std::vector<uint8_t>&, std::vector<uint8_t>&)> apply;
  } changes[] = {
      {"a pixel of a 16-byte group", [](auto& px, auto&) { px[kPitch * 2 + 5] ^= 1; }},
      {"a pixel of a row's last bytes", [](auto& px, auto&) { px[kPitch * 3 + 35] ^= 0x80; }},
      {"two rows swapped",
       [](auto& px, auto&) { std::swap_ranges(px.begin(), px.begin() + kPitch, px.begin() + kPitch); }},
      {"two groups of a row swapped",
       [](auto& px, auto&) { std::swap_ranges(px.begin() + 16, px.begin() + 32, px.begin()); }},
      {"a palette colour", [](auto&, auto& pal) { pal[4 * 200 + 2] ^= 4; }},
  };
  // Each change works on fresh copies, so no two add up. The palette change is to entry 200, an
  // index that none of the pixels has: the whole palette counts, used or not.
  for (const Change& c : changes) {
    std::vector<uint8_t> px = base, pal = palette;
    c.apply(px, pal);
    EXPECT_NE(hashOf(px, kW, kH, kPitch, pal), h) << c.what;
  }
  // Unseen: the bytes past the visible ones, the palette's fourth byte, the pitch.
  std::vector<uint8_t> px = base, pal = palette;
  // The visible bytes of a row are 0 to 36, so byte 38 lies in the padding.
  for (int y = 0; y < kH; ++y) px[kPitch * y + 38] ^= 0xFF;
  pal[4 * 9 + 3] ^= 0xFF;
  EXPECT_EQ(hashOf(px, kW, kH, kPitch, pal), h);
  // The same rows without padding, with a pitch of 37 in place of 40, are the same picture. Read
  // as one row of 37 * 5 = 185 pixels, these bytes are a different one.
  std::vector<uint8_t> packed;
  for (int y = 0; y < kH; ++y) packed.insert(packed.end(), base.begin() + kPitch * y, base.begin() + kPitch * y + kW);
  EXPECT_EQ(hashOf(packed, kW, kH, kW, palette), h);
  // The same bytes as another size are another picture.
  EXPECT_NE(hashOf(packed, kW * kH, 1, kW * kH, palette), h);
}

// With no log to write to, a flip is counted but its frame is not hashed, unless
// it is captured; once a listener is on, every flip is hashed again.
TEST_F(DisplayTest, OnlyLoggedOrCapturedFlipsAreHashed) {
  testsupport::TempDir dir("hashes");
  // The plan is a folder, a colon and the numbers of the flips to write; here only flip 2.
  plat::settings().capture = dir.path() + ":2";
  IDirectDraw* dd = open(320, 240, 8);
  IDirectDrawSurface* primary = nullptr;
  ASSERT_EQ(makePrimary(dd, 1, &primary), DD_OK);
  for (int n = 1; n <= 3; ++n) ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  EXPECT_EQ(dt::flipCount(), 3u);
  ASSERT_EQ(dt::flipHashes().size(), 1u);  // the captured flip 2
  dt::Shown s;
  ASSERT_TRUE(dt::shown(&s));
  // Nothing is drawn between the flips, so the picture on the screen after flip 3 equals the
  // captured one, and so do their hashes.
  EXPECT_EQ(dt::flipHashes()[0], s.hash);
  {
    plat::testing::LogCapture log;
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    // The list grows by one although this is the fourth flip. Its logged number still counts the
    // flips that were not hashed.
    EXPECT_EQ(dt::flipHashes().size(), 2u);
    ASSERT_EQ(log.of("flip").size(), 1u);
    EXPECT_NE(log.of("flip")[0].find("n=4 "), std::string::npos) << log.of("flip")[0];
  }
  dd->Release();
}

TEST_F(DisplayTest, CaptureWritesTheNamedFlips) {
  testsupport::TempDir dir("capture");
  std::string folder = dir.path() + "/shots";
  // The plan takes single flips and ranges, separated by commas: 2, 4 and 5. The test does not
  // make the folder, so the capture has to.
  plat::settings().capture = folder + ":2,4-5";
  IDirectDraw* dd = open(320, 240, 8);
  IDirectDrawSurface* primary = nullptr;
  ASSERT_EQ(makePrimary(dd, 1, &primary), DD_OK);
  IDirectDrawSurface* b = back(primary);
  std::vector<uint32_t> shownAt4;
  for (int n = 1; n <= 6; ++n) {
    fill(b, 0);
    // The red bar is 10 pixels wider at each flip, so every picture is different and a file with
    // the wrong flip's picture would be noticed.
    RECT r{0, 0, 10 * n, 20};
    fill(b, 249, &r);  // red in the static colours
    ASSERT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    if (n == 4) {
      dt::Shown s;
      dt::shown(&s);
      shownAt4 = s.rgb;
    }
  }
  for (int n = 1; n <= 6; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/flip-%06d.png", n);
    EXPECT_EQ(testsupport::fileExists(folder + name), n == 2 || n == 4 || n == 5) << n;
  }
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  ASSERT_TRUE(dt::readPng(folder + "/flip-000004.png", &w, &h, &rgb));
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  EXPECT_EQ(rgb, shownAt4);
  // In picture 4 the bar is 40 wide: pixel 39 of the first row is its last red one and pixel 40
  // the first black one.
  EXPECT_EQ(rgb[39], 0xFF0000u);
  EXPECT_EQ(rgb[40], 0x000000u);
  dd->Release();
  // The plan is a setting of the whole process, so it would otherwise outlast this test's body.
  plat::settings().capture.clear();
}

TEST_F(DisplayTest, BadCapturePlansWriteNothing) {
  testsupport::TempDir dir("capture");
  // In order: no plan, no folder, no list of flips, flip 0 where counting starts at 1, a range
  // that runs backwards, and a number that is none.
  for (const char* plan : {"", ":1", "/nowhere", "x:0", "x:5-2", "x:a"}) {
    SCOPED_TRACE(plan);
    dt::reset();
    // A leading x stands for the temporary folder, so "x:5-2" becomes its path followed by ":5-2".
    // Other plans are used as written.
    plat::settings().capture = plan[0] == 'x' ? dir.path() + (plan + 1) : std::string(plan);
    IDirectDraw* dd = open();
    IDirectDrawSurface* primary = nullptr;
    ASSERT_EQ(makePrimary(dd, 1, &primary), DD_OK);
    // A plan that cannot be used must not disturb the program: each flip still succeeds.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_FALSE(testsupport::fileExists(dir.path() + "/flip-000001.png"));
    dd->Release();
  }
  plat::settings().capture.clear();
}

}  // namespace
