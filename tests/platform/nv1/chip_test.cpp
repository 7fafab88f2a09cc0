// The NV1 model behind the channel: objects, links, notifiers, drawing, flips and the
// game ports, driven by channel writes as a program makes them.
#include "platform/nv1/chip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/ddraw/testing.h"
#include "platform/mm/testing.h"
#include "platform/nv1/nvapi.h"
#include "platform/nv1/testing.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/support/process.h"

using namespace plat::nv1;
namespace nvt = plat::nv1::testing;

namespace {

struct Notifier {
  uint8_t bytes[16];
  uint8_t status() const { return bytes[15]; }
  uint64_t time() const {
    uint64_t t = 0;
    for (int i = 7; i >= 0; --i) t = (t << 8) | bytes[i];
    return t;
  }
  void arm() { bytes[15] = 255; }
};

plat::win::LRESULT plainProc(plat::win::HWND h, plat::win::UINT m, plat::win::WPARAM w, plat::win::LPARAM l) {
  return plat::win::DefWindowProcA(h, m, w, l);
}

class NvChipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    plat::ddraw::testing::reset();
    plat::mm::testing::reset();
    nvt::reset();
    nvt::setClock([this] { return clock_; });
    plat::win::WNDCLASSA wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "NvChipTest";
    plat::win::RegisterClassA(&wc);
    window_ = plat::win::CreateWindowExA(0, "NvChipTest", "t", 0, 0, 0, 640, 400, nullptr, nullptr, nullptr, nullptr);
    ch_ = plat::nv1::NvOpen(0);
    ASSERT_NE(ch_, nullptr);
    std::memset(&note_, 0, sizeof note_);
    // Memory the chip reads names from, and a notifier it writes.
    memoryObject(2, 0x1000, names_, sizeof names_ - 1);
    memoryObject(3, 0x2000, &note_, sizeof note_);
  }
  void TearDown() override { nvt::reset(); }

  void bind(int s, uint32_t handle) { ch_->write(uint32_t(s) * kSubchannelBytes, handle); }
  void put(int s, uint32_t method, uint32_t value) { ch_->write(uint32_t(s) * kSubchannelBytes + method, value); }
  void create(uint32_t cls, uint32_t handle) {
    bind(0, cls);
    put(0, 0x300, handle);
  }
  void memoryObject(uint32_t cls, uint32_t handle, const void* memory, uint32_t limit) {
    create(cls, handle);
    bind(0, handle);
    put(0, 0x300, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(memory)));
    put(0, 0x304, plat::nv1::NvGetFlatDataSelector());
    put(0, 0x308, limit);
  }
  // Opens a named object of a device class with notification; returns the status.
  uint8_t open(uint32_t cls, uint32_t handle, const std::string& name) {
    std::snprintf(names_, sizeof names_, "%s", name.c_str());
    note_.arm();
    bind(1, cls);
    put(1, 0x100, 0x2000);
    put(1, 0x308, 0x1000);
    put(1, 0x310, static_cast<uint32_t>(name.size()));
    put(1, 0x104, 0);
    put(1, 0x300, handle);
    return note_.status();
  }
  std::string windowName(plat::win::HWND w) {
    return "WND" + std::to_string(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(w))) + ":";
  }
  // One surface with the drawing objects linked to it as a program links them:
  // lines 0x50000 and triangles 0x60000 straight into the window's images, textured
  // quad 0x70000 through blend stage 0x70004 (with the pattern 0x90000, or with the
  // window's own image when `blendWithSurface`).
  void drawingSet(bool blendWithSurface = false) {
    ASSERT_EQ(open(0xF, 0x30000, windowName(window_)), 0);
    for (uint32_t image : {0x30002u, 0x40000u, 0x40002u, 0x41000u, 0x41004u, 0x90001u}) create(0xE, image);
    bind(0, 0x30000);
    put(0, 0x200, 0x30002);
    put(0, 0x208, 0x40000);
    put(0, 0x20C, 0x40002);
    put(0, 0x210, 0x41004);
    create(0x1B, 0x50000);
    bind(3, 0x50000);
    put(3, 0x200, 0x40000);
    create(0x1D, 0x60000);
    bind(4, 0x60000);
    put(4, 0x200, 0x40002);
    create(0x18, 0x90000);
    bind(5, 0x90000);
    put(5, 0x200, 0x90001);
    create(0x11, 0x70004);
    bind(0, 0x70004);
    put(0, 0x20C, 0x41000);
    put(0, 0x208, blendWithSurface ? 0x30002 : 0x90001);
    put(0, 0x200, 0x41004);
    create(0x34, 0x70000);
    bind(6, 0x70000);
    put(6, 0x200, 0x41000);
  }
  static uint32_t point(int x, int y) { return (uint32_t(uint16_t(y)) << 16) | uint16_t(x); }
  uint16_t px(int x, int y, int surface = 0) { return nvt::pixel(surface, x, y); }
  // A 4 x 4 quad of one colour at (x, y) through subchannel 6.
  void solidQuad(int x, int y, uint16_t colour, uint32_t weights = 0x7FFF7FFF) {
    put(6, 0x310, point(x, y));
    put(6, 0x314, point(x, y + 4));
    put(6, 0x318, point(x + 4, y));
    put(6, 0x31C, point(x + 4, y + 4));
    put(6, 0x380, weights);
    put(6, 0x384, weights);
    put(6, 0x304, 0x22220022);
    for (int i = 0; i < 8; ++i) put(6, 0x400 + 4 * uint32_t(i), uint32_t(colour) * 0x10001u);
  }
  const chip::Counters& counters() { return nvt::model()->counters(); }

  uint64_t clock_ = 5'000'000'123ull;
  plat::win::HWND window_ = nullptr;
  NvChannel* ch_ = nullptr;
  char names_[80] = {};
  Notifier note_;
};

TEST_F(NvChipTest, ClassCreatorsMakeObjectsAndRefuseBadHandles) {
  struct Case {
    uint32_t handle;
    uint8_t status;
  } cases[] = {{0x12345, 0}, {0x12345, 2}, {0x40, 2}, {0x2000, 2}};
  for (const Case& c : cases) {
    note_.arm();
    bind(2, 0xE);
    put(2, 0x100, 0x2000);
    put(2, 0x104, 0);
    put(2, 0x300, c.handle);
    EXPECT_EQ(note_.status(), c.status) << std::hex << c.handle;
  }
  ASSERT_NE(nvt::model()->object(0x12345), nullptr);
  EXPECT_EQ(nvt::model()->object(0x12345)->cls, 0xEu);
  // The creator kept its notifier across binds; a handle nobody made binds nothing.
  uint64_t stray = counters().strayWrites;
  bind(2, 0x777777);
  put(2, 0x200, 1);
  EXPECT_EQ(counters().strayWrites, stray + 1);
  EXPECT_EQ(ch_->read(2 * kSubchannelBytes + kFreeOffset) & 0x7F, chip::kFreeBytes);
}

TEST_F(NvChipTest, OpensReportTheirOutcomeWithTheTime) {
  struct Case {
    const char* name;
    uint32_t cls;
    uint8_t status;
  } cases[] = {{"CON:", 0xB, 0},    {"COM1:", 0xB, 1}, {"POT7:", 8, 0},  {"POT8:", 8, 1},
               {"PAD0:", 8, 0},     {"PAD2:", 8, 1},   {"YOKE0:\\X_AXIS", 8, 1}};
  uint32_t handle = 0x100000;
  for (const Case& c : cases) {
    clock_ += 1000;
    note_.bytes[0] = 0;
    EXPECT_EQ(open(c.cls, handle++, c.name), c.status) << c.name;
    EXPECT_EQ(note_.time(), clock_) << c.name;
  }
  // A window name must name a live window of the program.
  EXPECT_EQ(open(0xF, 0x30000, "WND12345:"), 1);
  EXPECT_EQ(open(0xF, 0x30000, windowName(window_)), 0);
  // A name outside its memory region is a bad region.
  note_.arm();
  bind(1, 0xB);
  put(1, 0x310, 200);
  put(1, 0x104, 0);
  put(1, 0x300, 0x200000);
  EXPECT_EQ(note_.status(), 3);
}

TEST_F(NvChipTest, ANotifierNeedsAValidRegionAndIsWrittenOnlyAfterTheArmedMethod) {
  Notifier other{};
  other.arm();
  // Described with a wrong selector: the chip does not touch it.
  create(3, 0x2001);
  bind(0, 0x2001);
  put(0, 0x300, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&other)));
  put(0, 0x304, plat::nv1::NvGetFlatDataSelector() + 1);
  put(0, 0x308, 16);
  bind(3, 0xE);
  put(3, 0x100, 0x2001);
  put(3, 0x104, 0);
  put(3, 0x300, 0x555555);
  EXPECT_EQ(other.status(), 255);
  // Armed, the notification follows the next method and only that one.
  note_.arm();
  put(3, 0x100, 0x2000);
  EXPECT_EQ(note_.status(), 255);
  put(3, 0x104, 0);
  EXPECT_EQ(note_.status(), 255);
  put(3, 0x300, 0x555556);
  EXPECT_EQ(note_.status(), 0);
  note_.arm();
  put(3, 0x300, 0x555557);
  EXPECT_EQ(note_.status(), 255);
}

TEST_F(NvChipTest, ANotifiedOffScreenLineGivesTheTime) {
  drawingSet();
  memoryObject(3, 0xFFD, &note_, 16);
  bind(3, 0x50000);
  put(3, 0x100, 0xFFD);
  for (uint64_t t : {7ull, 0x1'2345'6789ull}) {
    clock_ = t;
    note_.arm();
    put(3, 0x304, 0);
    put(3, 0x400, 0x80008000);
    put(3, 0x104, 0);
    put(3, 0x404, 0x80008000);
    EXPECT_EQ(note_.status(), 0);
    EXPECT_EQ(note_.time(), t);
  }
}

TEST_F(NvChipTest, LinesAndTrianglesDrawIntoTheirWindowsSurface) {
  drawingSet();
  // A segment pair, then polyline points joined to the last point.
  put(3, 0x304, 0xFC00);
  put(3, 0x400, point(10, 10));
  put(3, 0x404, point(13, 10));
  put(3, 0x500, point(13, 12));
  put(3, 0x504, point(10, 12));
  for (int x = 10; x <= 13; ++x) {
    EXPECT_EQ(px(x, 10), 0xFC00) << x;
    EXPECT_EQ(px(x, 12), 0xFC00) << x;
  }
  EXPECT_EQ(px(13, 11), 0xFC00);
  EXPECT_EQ(px(10, 11), 0);  // the outline was not closed
  // A triangle and one strip point: a 4 x 3 rectangle, colour 0 drawn as black over it.
  put(4, 0x304, 0x801F);
  put(4, 0x310, point(20, 20));
  put(4, 0x314, point(20, 23));
  put(4, 0x318, point(24, 20));
  EXPECT_EQ(px(20, 20), 0x801F);
  EXPECT_EQ(px(23, 22), 0);
  put(4, 0x400, point(24, 23));
  int filled = 0;
  for (int y = 18; y < 26; ++y)
    for (int x = 18; x < 26; ++x) filled += px(x, y) == 0x801F;
  EXPECT_EQ(filled, 12);
  put(4, 0x304, 0);
  put(4, 0x310, point(20, 20));
  put(4, 0x314, point(20, 21));
  put(4, 0x318, point(21, 20));
  put(4, 0x400, point(21, 21));
  EXPECT_EQ(px(20, 20), 0);
  EXPECT_EQ(counters().unroutedDraws, 0u);
}

// Flat triangles and strips of every shape (quads convex and not), with colour
// changes, lines and other writes between a triangle and its strip's next point, and
// the surface looked at part way: the pixels are those of every triangle and line
// drawn in the order written.
TEST_F(NvChipTest, TriangleStripsDrawAsTheirTrianglesInOrder) {
  drawingSet();
  std::vector<uint16_t> expected(size_t(chip::kWidth) * chip::kHeight, 0);
  raster::Surface ref{expected.data(), chip::kWidth, chip::kHeight};
  std::mt19937 rng(43);
  std::uniform_int_distribution<int> coord(-4, 44), op(0, 11);
  auto randomPoint = [&] { return raster::Point{coord(rng), coord(rng)}; };
  raster::Point strip[2];
  uint16_t colour = 0, lineColour = 0xFFFF;
  put(3, 0x304, lineColour);
  auto surfaceMatches = [&] {
    const raster::Surface s = nvt::model()->surface(0);
    return std::equal(expected.begin(), expected.end(), s.pixels);
  };
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(step);
    const int what = op(rng);
    if (what == 0) {  // a new colour
      colour = static_cast<uint16_t>(0x8000 | (step * 0x0123));
      put(4, 0x304, colour);
    } else if (what <= 2) {  // a triangle of its own
      raster::Point p[3] = {randomPoint(), randomPoint(), randomPoint()};
      for (int k = 0; k < 3; ++k) put(4, 0x310 + 4 * uint32_t(k), point(p[k].x, p[k].y));
      raster::fillTriangle(ref, p[0], p[1], p[2], colour);
      strip[0] = p[1], strip[1] = p[2];
    } else if (what <= 8) {  // the strip's next point (often a rectangle's last corner)
      raster::Point p = randomPoint();
      if (what <= 5) p = {strip[0].x + strip[1].x - p.x, strip[0].y + strip[1].y - p.y};
      put(4, 0x400 + 4 * uint32_t(step % 64), point(p.x, p.y));
      raster::fillTriangle(ref, strip[0], strip[1], p, colour);
      strip[0] = strip[1], strip[1] = p;
    } else if (what == 9) {  // a line over it all
      const raster::Point a = randomPoint(), b = randomPoint();
      put(3, 0x400, point(a.x, a.y));
      put(3, 0x404, point(b.x, b.y));
      raster::drawLine(ref, a, b, lineColour);
    } else if (what == 10) {  // a look at one pixel
      const int x = coord(rng) & 31, y = coord(rng) & 31;
      ASSERT_EQ(px(x, y), expected[size_t(y) * chip::kWidth + x]) << x << "," << y;
    } else {  // a write that draws nothing
      put(4, 0x300, 0);
    }
    if (step % 97 == 0) {
      ASSERT_TRUE(surfaceMatches());
    }
  }
  EXPECT_TRUE(surfaceMatches());
}

TEST_F(NvChipTest, TexturedQuadsBlendThroughTheirStage) {
  drawingSet();
  // Pattern: white everywhere.
  put(5, 0x310, 0xFFFF);
  put(5, 0x314, 0xFFFF);
  put(5, 0x318, 0xFFFFFFFF);
  put(5, 0x31C, 0xFFFFFFFF);
  solidQuad(0, 0, 0x801F);
  solidQuad(8, 0, 0x801F, 0);
  EXPECT_EQ(px(1, 1), 0x801F);
  EXPECT_EQ(px(9, 1), 0xFFFF);
  EXPECT_EQ(px(4, 1), 0);  // right and bottom edges belong to the neighbours
}

TEST_F(NvChipTest, TexturedQuadsCanBlendWithTheSurface) {
  drawingSet(true);
  put(4, 0x304, 0xFC00);
  put(4, 0x310, point(0, 0));
  put(4, 0x314, point(0, 4));
  put(4, 0x318, point(4, 0));
  put(4, 0x400, point(4, 4));
  solidQuad(0, 0, 0x801F, 0x40004000);
  EXPECT_EQ(px(2, 2), 0xC00F);
}

TEST_F(NvChipTest, ADrawingObjectWithNoWayToASurfaceDrawsNothing) {
  drawingSet();
  create(0x1B, 0x50001);
  bind(3, 0x50001);
  put(3, 0x200, 0x40001);  // an image no window lists
  put(3, 0x304, 0xFFFF);
  put(3, 0x400, point(0, 0));
  put(3, 0x404, point(5, 0));
  EXPECT_EQ(px(0, 0), 0);
  EXPECT_EQ(counters().unroutedDraws, 1u);
}

TEST_F(NvChipTest, TexelStreamsThatStopPartWayAreDropped) {
  drawingSet();
  // A green quad set up at x and given some of its 8 words; then a corner set-up at
  // x + 40, or only a new control word, and 8 blue words.
  struct Case {
    const char* name;
    int greenWords;
    bool moveCorners;
    uint16_t atX, atX40;  // what shows at x and at x + 40 afterwards
  } cases[] = {{"complete", 8, true, 0x83E0, 0x801F},
               {"corners part way", 3, true, 0, 0x801F},
               {"control part way", 5, false, 0x801F, 0}};
  int x = 0;
  for (const Case& c : cases) {
    auto corners = [&](int left) {
      put(6, 0x310, point(left, 0));
      put(6, 0x314, point(left, 4));
      put(6, 0x318, point(left + 4, 0));
      put(6, 0x31C, point(left + 4, 4));
    };
    corners(x);
    put(6, 0x380, 0x7FFF7FFF);
    put(6, 0x384, 0x7FFF7FFF);
    put(6, 0x304, 0x22220022);
    for (int i = 0; i < c.greenWords; ++i) put(6, 0x400, 0x83E083E0);
    if (c.moveCorners) corners(x + 40);
    put(6, 0x304, 0x22220022);
    for (int i = 0; i < 8; ++i) put(6, 0x404, 0x801F801F);
    EXPECT_EQ(px(x + 1, 1), c.atX) << c.name;
    EXPECT_EQ(px(x + 41, 1), c.atX40) << c.name;
    x += 8;
  }
  // Words with no quad waiting, and a size the chip does not draw, change nothing.
  uint64_t dropped = counters().droppedTexels;
  put(6, 0x400, 0xFFFFFFFF);
  EXPECT_EQ(counters().droppedTexels, dropped + 1);
  put(6, 0x310, point(100, 100));
  put(6, 0x314, point(100, 116));
  put(6, 0x318, point(124, 100));
  put(6, 0x31C, point(124, 116));
  put(6, 0x304, 0x88880000 | (5 << 4) | 1);  // 32 x 2: below the smallest height
  for (int i = 0; i < 32; ++i) put(6, 0x400, 0xFFFFFFFF);
  EXPECT_EQ(px(110, 105), 0);
}

// A notification armed part way through a quad's texels follows the next texel word
// (and only that one), and the quad is still drawn when its last word arrives.
TEST_F(NvChipTest, ANotificationArmedAmongTexelWordsFollowsTheNextWord) {
  drawingSet();
  put(6, 0x100, 0x2000);
  put(6, 0x310, point(0, 0));
  put(6, 0x314, point(0, 4));
  put(6, 0x318, point(4, 0));
  put(6, 0x31C, point(4, 4));
  put(6, 0x380, 0x7FFF7FFF);
  put(6, 0x384, 0x7FFF7FFF);
  put(6, 0x304, 0x22220022);
  for (int i = 0; i < 3; ++i) put(6, 0x400 + 4 * uint32_t(i), 0x83E083E0);
  note_.arm();
  put(6, 0x104, 0);
  EXPECT_EQ(note_.status(), 255);
  clock_ = 0x55'0000'0001ull;
  put(6, 0x40C, 0x83E083E0);
  EXPECT_EQ(note_.status(), 0);
  EXPECT_EQ(note_.time(), clock_);
  note_.arm();
  for (int i = 4; i < 8; ++i) put(6, 0x400 + 4 * uint32_t(i), 0x83E083E0);
  EXPECT_EQ(note_.status(), 255);
  EXPECT_EQ(px(1, 1), 0x83E0);
  EXPECT_EQ(nvt::model()->object(0x70000)->get(0x40C), 0x83E083E0u);
}

// Every write is counted, a texel word that only stores its texels too, whenever the
// count is read.
TEST_F(NvChipTest, EveryWriteIsCounted) {
  drawingSet();
  const uint64_t before = counters().writes;
  put(6, 0x304, 0x22220022);
  for (int i = 0; i < 3; ++i) put(6, 0x400, 0x801F801F);
  EXPECT_EQ(counters().writes, before + 4);
  put(6, 0x104, 0);  // the next texel word notifies: it takes the long way
  put(6, 0x400, 0x801F801F);
  put(6, 0x400, 0x801F801F);
  EXPECT_EQ(counters().writes, before + 7);
  put(7, 0x400, 0);  // nothing bound
  put(6, 0x310, point(0, 0));
  EXPECT_EQ(counters().writes, before + 9);
  solidQuad(0, 0, 0x801F);
  EXPECT_EQ(counters().writes, before + 9 + 15);
}

TEST_F(NvChipTest, FlipsShowTheOtherSurfaceAndNotify) {
  ASSERT_EQ(open(0xF, 0x30000, windowName(window_)), 0);
  ASSERT_EQ(open(0xF, 0x30001, windowName(window_)), 0);
  EXPECT_EQ(open(0xF, 0x30009, windowName(window_)), 1);  // the chip has two surfaces
  for (uint32_t b : {0x20001u, 0x20002u}) create(0xA, b);
  bind(0, 0x30000);
  put(0, 0x204, 0x20001);
  bind(0, 0x30001);
  put(0, 0x204, 0x20002);
  Notifier flipNote{};
  memoryObject(3, 0x2002, &flipNote, 16);
  create(0xC, 0x10001);
  bind(0, 0x10001);
  put(0, 0x204, 0x20001);
  put(0, 0x208, 0x20002);
  put(0, 0x400, 0x2002);
  put(0, 0x404, 0x2002);
  struct Step {
    uint32_t method;
    int shown;
  } steps[] = {{0x504, 0}, {0x500, 1}, {0x504, 0}, {0x500, 1}};
  uint64_t flips = plat::ddraw::testing::flipCount();
  // With no event log, the third and fourth flips captured: each shows what its
  // surface holds at that flip, though the flips before were not looked at.
  testsupport::TempDir dir("nvflips");
  plat::settings().capture = dir.path() + ":" + std::to_string(flips + 3) + "-" + std::to_string(flips + 4);
  ASSERT_FALSE(plat::logging());
  auto colourOf = [](int step, int surface) {
    return static_cast<uint16_t>(0x8000 | (step * 2 + surface + 1) * 0x0421);
  };
  for (int i = 0; i < 4; ++i) {
    for (int surface : {0, 1}) {
      const raster::Surface s = nvt::model()->surface(surface);
      std::fill(s.pixels, s.pixels + size_t(s.width) * size_t(s.height), colourOf(i, surface));
    }
    flipNote.arm();
    put(0, steps[i].method, 0);
    EXPECT_EQ(flipNote.status(), 0);
    EXPECT_EQ(nvt::shownSurface(), steps[i].shown);
  }
  EXPECT_EQ(plat::ddraw::testing::flipCount(), flips + 4);
  plat::settings().capture.clear();
  for (int i : {2, 3}) {
    char name[32];
    std::snprintf(name, sizeof name, "/flip-%06llu.png", static_cast<unsigned long long>(flips + 1 + i));
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    ASSERT_TRUE(plat::ddraw::testing::readPng(dir.path() + name, &width, &height, &rgb)) << name;
    const uint16_t colour = colourOf(i, steps[i].shown);
    uint32_t expected = 0;
    raster::toXrgb(&colour, &expected, 1);
    ASSERT_EQ(rgb.size(), size_t(640) * 400) << name;
    EXPECT_EQ(std::count(rgb.begin(), rgb.end(), expected), static_cast<std::ptrdiff_t>(rgb.size())) << name;
  }
}

TEST_F(NvChipTest, InputRequestsSampleTheGamePorts) {
  PortSetup ports;
  ports.device[0] = PortSetup::kPad;
  ports.joystick[0] = 1;
  ports.device[1] = PortSetup::kYoke;
  ports.joystick[1] = 2;
  ports.potsJoystick = 3;
  nvt::setPorts(&ports);
  plat::mm::testing::connectJoystick(0, 10);
  plat::mm::testing::connectJoystick(1, 10);
  plat::mm::testing::connectJoystick(2, 4);
  plat::mm::testing::setJoystick(0, 0x8000, 0x0000, 0x81);       // up, A and Start
  plat::mm::testing::setJoystick(1, 0x1234, 0xFEDC, 0x2);        // B
  plat::mm::testing::setJoystick(2, 0x0100, 0x0200, 0x1);        // button 1 held
  struct Device {
    const char* name;
    uint32_t handle;
  } devices[] = {{"PAD0:", 0x20000008}, {"YOKE1:\\BUTTONS", 0x2000000B}, {"YOKE1:\\X_AXIS", 0x2000000C},
                 {"YOKE1:\\Y_AXIS", 0x2000000D}, {"POT0:", 0x20000000}, {"POT4:", 0x20000004},
                 {"POT5:", 0x20000005}};
  for (const Device& d : devices) {
    ASSERT_EQ(open(8, d.handle, d.name), 0) << d.name;
    create(7, d.handle + 0x10000000);
    bind(0, d.handle);
    put(0, 0x200, d.handle + 0x10000000);
  }
  EXPECT_EQ(open(8, 0x2000000E, "PAD1:"), 1);  // port 2 holds a yoke
  uint16_t results[12];
  for (uint16_t& r : results) r = 0xAAAA;
  memoryObject(3, 0x10000001, results, 13);  // 7 values, and a copy at byte 14: cut at the limit
  create(9, 0x40000001);
  bind(1, 0x40000001);
  for (uint32_t k = 0; k < 7; ++k) put(1, 0x200 + 4 * k, devices[k].handle + 0x10000000);
  put(1, 0x310, 7);
  put(1, 0x400, 0x10000001);
  put(1, 0x420, 0x2000);
  put(1, 0x460, 14);
  put(1, 0x404, 0x10000001);
  put(1, 0x424, 0x2000);
  put(1, 0x444, 14);
  put(1, 0x464, 14);
  note_.arm();
  put(1, 0x480, 0);
  EXPECT_EQ(note_.status(), 0);
  const uint16_t expect[7] = {0x0029, 0x0040, 0x1234, 0xFEDC, 0x0100, 0x0000, 0xFFFF};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(results[k], expect[k]) << devices[k].name;
  put(1, 0x484, 0);
  EXPECT_EQ(results[7], 0xAAAA);  // byte 14 is past the limit of 13
  // Without its joystick a pad is idle and the pots all read 0xFFFF.
  plat::mm::testing::disconnectJoystick(0);
  plat::mm::testing::disconnectJoystick(2);
  put(1, 0x480, 0);
  EXPECT_EQ(results[0], 0);
  EXPECT_EQ(results[4], 0xFFFF);
  EXPECT_EQ(results[5], 0xFFFF);
}

TEST(NvPorts, TheSettingNamesWhatEachPortHolds) {
  struct Case {
    const char* text;
    bool ok;
    PortSetup::Device port1, port2;
    int joy1, joy2, pots;
  } cases[] = {
      {"", true, PortSetup::kPad, PortSetup::kPad, 1, 2, 0},
      {"port1=yoke:3,pots=4", true, PortSetup::kYoke, PortSetup::kPad, 3, 2, 4},
      {"port2=none,pots=none", true, PortSetup::kPad, PortSetup::kNone, 1, 0, 0},
      {"port1=pad:17", false},
      {"port3=pad:1", false},
      {"port1=wheel:1", false},
      {"pots", false},
  };
  for (const Case& c : cases) {
    PortSetup s;
    std::string error;
    EXPECT_EQ(parsePortSetup(c.text, &s, &error), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(s.device[0], c.port1) << c.text;
    EXPECT_EQ(s.device[1], c.port2) << c.text;
    EXPECT_EQ(s.joystick[0], c.joy1) << c.text;
    EXPECT_EQ(s.joystick[1], c.joy2) << c.text;
    EXPECT_EQ(s.potsJoystick, c.pots) << c.text;
  }
}

TEST(NvDriver, OpenCloseAndVideoModes) {
  plat::testing::resetPlatform();
  nvt::reset();
  NvChannel* ch = plat::nv1::NvOpen(0);
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(plat::nv1::NvOpen(0), nullptr);  // one program holds the channel
  plat::nv1::NvClose(ch);
  plat::injectFailure("NvOpen", 1);
  EXPECT_EQ(plat::nv1::NvOpen(0), nullptr);
  ch = plat::nv1::NvOpen(0);
  EXPECT_NE(ch, nullptr);
  plat::nv1::NvClose(ch);

  auto screen = [] {
    return std::to_string(plat::win::GetSystemMetrics(plat::win::SM_CXSCREEN)) + "x" +
           std::to_string(plat::win::GetSystemMetrics(plat::win::SM_CYSCREEN));
  };
  struct Case {
    int mode;
    int result;
    const char* screen;
  } cases[] = {{-1, 1, "640x480"}, {1, 1, "640x400"}, {2, 1, "640x480"}, {3, 1, "800x600"},
               {0, 0, "800x600"},  {8, 0, "800x600"}, {-2, 0, "800x600"}};
  for (const Case& c : cases) {
    EXPECT_EQ(plat::nv1::NvRequestVideoMode(nullptr, 2, c.mode, 16), c.result) << c.mode;
    EXPECT_EQ(screen(), c.screen) << c.mode;
  }
  plat::nv1::NvRestoreVideoMode();
  EXPECT_EQ(screen(), "640x480");
  plat::injectFailure("NvRequestVideoMode", 1);
  EXPECT_EQ(plat::nv1::NvRequestVideoMode(nullptr, 2, 1, 16), 0);
  EXPECT_EQ(screen(), "640x480");
}

}  // namespace
