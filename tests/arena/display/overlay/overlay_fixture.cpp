/*
 * Gives each overlay test a fresh platform, window and settings, drives the overlays with window
 * messages and turns the pixels they draw back into characters, colours and glyph numbers. key()
 * and message() change the overlay state, drawOverlays() paints that state, and text(), colour(),
 * glyph() and rowEmpty() read the painted surface. A state change therefore shows in the readers
 * only after another drawOverlays(). The current folder belongs to the whole process, so SetUp()
 * and TearDown() have to switch it as a pair.
 */
#include "tests/arena/display/overlay/overlay_fixture.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>

#include "arena/display/display.h"
#include "arena/display/overlay/keyctl.h"
#include "arena/display/overlay/overlay.h"
#include "arena/display/raster/raster.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/app/app.h"
#include "arena/data/fdata.h"
#include "arena/data/loaders.h"
#include "arena/shell/settings.h"
#include "content/arena/glyphs.h"
#include "platform/mm/testing.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"

namespace arena::testing {

namespace {

using content::arena::g_OverlayGlyphs;
using content::arena::kGlyphSide;

// Default handling only, so messages the window gets by itself, such as those sent on creation, do
// not run App_WndProc behind a test's back.
plat::win::LRESULT plainProc(plat::win::HWND h, plat::win::UINT m, plat::win::WPARAM w, plat::win::LPARAM l) {
  return plat::win::DefWindowProcA(h, m, w, l);
}

// The characters of the glyphs drawn in the 15 x 21 box at (1, 2) of their cell.
char characterOf(int glyph) {
  // The sheet puts 0 after 9: glyph 8 is '9' and glyph 9 is '0'.
  if (glyph >= 0 && glyph <= 8) return static_cast<char>('1' + glyph);
  if (glyph == 9) return '0';
  if (glyph >= 10 && glyph <= 15) return "*+,-./"[glyph - 10];
  if (glyph >= 26 && glyph <= 51) return static_cast<char>('A' + glyph - 26);
  if (glyph >= 56 && glyph <= 59) return "v><^"[glyph - 56];
  // Zero tells text() to leave this glyph out of its search.
  return 0;
}

}  // namespace

void OverlayFixture::SetUp() {
  plat::testing::resetPlatform();
  plat::mm::testing::resetJoysticks();
  RasterFixture::SetUp();
  useSurface(640, 480);
  Ld_ResetForTests();
  Fdat_ResetForTests();
  plat::win::WNDCLASSA wc{};
  wc.lpfnWndProc = plainProc;
  wc.lpszClassName = "OverlayTest";
  plat::win::RegisterClassA(&wc);
  g_MainWindow = plat::win::CreateWindowExA(0, "OverlayTest", "OverlayTest", plat::win::WS_POPUP, 0, 0, 640, 480,
                                            nullptr, nullptr, nullptr, nullptr);
  window_ = g_MainWindow;
  Cfg_DefaultKeys(1);
  Cfg_DefaultKeys(2);
  // In this order F5 opens with the assignments 0, 1, 2, 3.
  for (auto& masks : JoyButtonMasks) {
    masks[0] = 0x0400;
    masks[1] = 0x0100;
    masks[2] = 0x0200;
    masks[3] = 0x0800;
  }
  GameSettings.Player1 = 0;
  GameSettings.Player2 = 1;
  g_GameSound = 1;
  // The middle of the 0 to 100 range: F7 shows a brightness of 50 as 0 and one of 37 as -13.
  for (int32_t& v : g_AdjustValues) v = 50;
  // The overlay keys are accepted in this mode; tests of a refusal call mode() again.
  mode(11, 7);
  dir_ = std::make_unique<testsupport::TempDir>("arenaovl");
  char buf[PATH_MAX];
  oldDir_ = getcwd(buf, sizeof buf) ? buf : "/";
  ASSERT_EQ(chdir(dir_->path().c_str()), 0);
  plat::settings().systemFolder = dir_->path();
}

void OverlayFixture::TearDown() {
  // A non-fatal failure, so the resets below still run and the next test does not inherit this
  // one's settings.
  if (chdir(oldDir_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << oldDir_;
  Cfg_ResetForTests();
  plat::mm::testing::resetJoysticks();
  RasterFixture::TearDown();
}

void OverlayFixture::mode(uint32_t main, int32_t sub) {
  SetRam32(wram::kMainMode, main);
  SetRam32(wram::kSubMode, static_cast<uint32_t>(sub));
}

long OverlayFixture::key(int virtualKey) {
  return static_cast<long>(App_WndProc(static_cast<plat::win::HWND>(window_), plat::win::WM_KEYDOWN,
                                       static_cast<plat::win::WPARAM>(virtualKey), 0));
}

long OverlayFixture::message(unsigned msg, unsigned wParam) {
  return static_cast<long>(App_WndProc(static_cast<plat::win::HWND>(window_), msg, wParam, 0));
}

void OverlayFixture::writeFile(const std::string& name, const content::arena::Bytes& bytes) {
  std::ofstream f(dir_->file(name), std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void OverlayFixture::drawOverlays() {
  // The readers take 0 as no ink, and without the clear they would still find the previous
  // drawing.
  fill(0);
  Ovl_DrawConfig();
  Ovl_DrawKeyControls();
  Ovl_DrawRestart();
  Ovl_DrawAdjust();
}

std::string OverlayFixture::text(int column, int row, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    // Skips the cell's blank left column and top two rows. With cells 18 x 26 pixels apart, column
    // 3, row 2 gives x0 = 55 and y0 = 54.
    const int x0 = kColumnPixels * (column + i) + 1;
    const int y0 = kRowPixels * row + 2;
    bool empty = true;
    for (int y = 0; y < 21 && empty; ++y) {
      for (int x = 0; x < 15 && empty; ++x) empty = at(x0 + x, y0 + y) == 0;
    }
    // A space has no glyph in the sheet, so it must be settled before the search.
    if (empty) {
      out += ' ';
      continue;
    }
    char found = '?';
    for (int g = 0; g < content::arena::kOverlayGlyphCount && found == '?'; ++g) {
      const char c = characterOf(g);
      if (!c) continue;
      const uint8_t* ink = g_OverlayGlyphs->glyphs[g];
      bool same = true;
      for (int y = 0; y < 21 && same; ++y) {
        for (int x = 0; x < 15 && same; ++x) {
          // Compares ink with no ink, so the text matches in any colour; the + 2 and + 1 are the
          // same offsets as in y0 and x0.
          same = (ink[(y + 2) * kGlyphSide + x + 1] != 0) == (at(x0 + x, y0 + y) != 0);
        }
      }
      if (same) found = c;
    }
    out += found;
  }
  return out;
}

int OverlayFixture::colour(int column, int row) {
  const int x0 = kColumnPixels * column;
  const int y0 = kRowPixels * row;
  for (int y = 0; y < 32; ++y) {
    // 16 pixels stop short of the next cell, which starts 18 further on.
    for (int x = 0; x < 16; ++x) {
      if (at(x0 + x, y0 + y)) return at(x0 + x, y0 + y);
    }
  }
  return 0;
}

int OverlayFixture::glyph(int column, int row) {
  const int x0 = kColumnPixels * column;
  const int y0 = kRowPixels * row;
  for (int g = 0; g < content::arena::kOverlayGlyphCount; ++g) {
    const uint8_t* ink = g_OverlayGlyphs->glyphs[g];
    bool same = true;
    for (int y = 0; y < 32 && same; ++y) {
      // The full stencil is larger than a cell, so ink from a neighbour within these 32 x 32
      // pixels spoils the match.
      for (int x = 0; x < 32 && same; ++x) same = (ink[y * kGlyphSide + x] != 0) == (at(x0 + x, y0 + y) != 0);
    }
    if (same) return g;
  }
  return -1;
}

// Expects the 640 pixel wide surface made by SetUp().
bool OverlayFixture::rowEmpty(int row) {
  for (int y = kRowPixels * row; y < kRowPixels * (row + 1); ++y) {
    for (int x = 0; x < 640; ++x) {
      if (at(x, y)) return false;
    }
  }
  return true;
}

}  // namespace arena::testing
