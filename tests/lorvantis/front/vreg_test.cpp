// The display registers: every setter, the enable mask, the back-colour swap and the
// window scaled to the output's clip rectangle.
#include <gtest/gtest.h>

#include <cstring>

#include "lorvantis/front/vreg.h"
#include "tests/lorvantis/support/call_recorder.h"

using namespace lorv;

namespace {

class Vreg : public ::testing::Test {
 protected:
  // The reset before each test matters to the cases below that compare untouched registers with
  // zero.
  void SetUp() override { lorvtest::resetFrontEnd(); }
};

// The comparison is bytewise over the whole struct, so it covers every register without naming
// one. It is stricter than comparing values: 0.0f and -0.0f count as different.
bool sameRegisters(const DisplayRegisters& a, const DisplayRegisters& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The upper half is a mask of bits to clear and the lower half a mask of bits to set. With 0x0017
// before and 0x00120005 written, 0x17 & ~0x12 leaves 0x05, and or-ing 0x05 changes nothing more.
// Clearing has to come first, or the last row would lose bit 4.
TEST_F(Vreg, PlaneEnableClearsTheUpperMaskThenSetsTheLowerBits) {
  struct Case {
    uint32_t before, word, after;
  } cases[] = {
      {0x0017, 0x00120005, 0x0005},  // clear 1 and 4, set 0 and 2
      {0x0005, 0x00000016, 0x0017},
      {0x001F, 0x00060000, 0x0019},  // only upper bits: clears without setting
      {0x0000, 0xFFFF0000, 0x0000},
      {0x0010, 0x00100010, 0x0010},  // a bit both cleared and set stays set
  };
  for (const Case& c : cases) {
    g_DisplayRegisters.planeEnable = c.before;
    // The setter hands back the word it was given, not the mask that results from it.
    EXPECT_EQ(Vreg_SetPlaneEnable(c.word), c.word);
    EXPECT_EQ(g_DisplayRegisters.planeEnable, c.after) << std::hex << c.before << " " << c.word;
  }
}

TEST_F(Vreg, EnablePlanesOrsAndKeepsTheWordSixteenBitsWide) {
  g_DisplayRegisters.planeEnable = 0x0001;
  EXPECT_EQ(Vreg_EnablePlanes(0x0016), 1);
  EXPECT_EQ(g_DisplayRegisters.planeEnable, 0x0017u);
  // Passed to Vreg_SetPlaneEnable, this word would clear bits 1 and 4 and leave 0x0005. Here the
  // upper half is dropped, so the mask stays 0x0017.
  Vreg_EnablePlanes(0x00120000);
  EXPECT_EQ(g_DisplayRegisters.planeEnable, 0x0017u);
}

// The outer five-bit fields trade places and the middle one stays put: 0x001F moves up to 0x7C00,
// and bit 15 makes it 0xFC00. An input that already has bit 15 set gives the same result as one
// without it.
TEST_F(Vreg, BackColourSwapsRedAndBlueAndSetsBit15) {
  struct Case {
    uint16_t colour, stored;
  } cases[] = {{0x001F, 0xFC00}, {0x7C00, 0x801F}, {0x0000, 0x8000}, {0x8000, 0x8000},
               {0x03E0, 0x83E0}, {0x7FFF, 0xFFFF}, {0x0421, 0x8421}, {0x1405, 0x9405}};
  for (const Case& c : cases) {
    // The first argument is an arbitrary address, so this call works only while the setter does
    // not read through it.
    Vreg_SetBackColor(reinterpret_cast<const void*>(0x1234), c.colour);
    EXPECT_EQ(g_DisplayRegisters.backColour, c.stored) << std::hex << c.colour;
  }
}

// Codes 0 to 3 address the planes with each pair swapped: 0 and 1 reach planes 1 and 0, 2 and 3
// reach planes 3 and 2.
TEST_F(Vreg, PriorityCodesFollowTheConsoleScreenNumbering) {
  struct Case {
    uint16_t code;
    uint16_t* field;
  } cases[] = {
      {0, &g_DisplayRegisters.plane[1].priority},   {1, &g_DisplayRegisters.plane[0].priority},
      {2, &g_DisplayRegisters.plane[3].priority},   {3, &g_DisplayRegisters.plane[2].priority},
      {5, &g_DisplayRegisters.rotationPriority},    {0xFFF9, &g_DisplayRegisters.spritePriority},
  };
  uint16_t value = 11;
  for (const Case& c : cases) {
    // Each code has its own field, which is still 0 when the snapshot is taken. Putting it back to
    // 0 after the call must therefore restore the snapshot exactly. The field then keeps a
    // distinct nonzero value, so a later call that overwrites it shows up as well.
    DisplayRegisters before = g_DisplayRegisters;
    Vreg_SetPriority(c.code, value);
    EXPECT_EQ(*c.field, value) << c.code;
    *c.field = 0;
    EXPECT_TRUE(sameRegisters(before, g_DisplayRegisters)) << "code " << c.code << " touched another field";
    *c.field = value++;
  }
  // Codes outside the table are ignored, including 4, which lies between valid codes, and both
  // neighbours of 0xFFF9.
  for (uint16_t code : {4, 6, 7, 0xFFF8, 0xFFFA, 0x1234}) {
    DisplayRegisters before = g_DisplayRegisters;
    Vreg_SetPriority(code, 99);
    EXPECT_TRUE(sameRegisters(before, g_DisplayRegisters)) << "code " << code;
  }
}

int g_clip[4];
int g_clipCalls = 0;
// Takes the place of the output's clip routine. The return value 77 is arbitrary and shows that
// Vreg_SetWindow passes the routine's result on.
int recordClip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  g_clip[0] = x1;
  g_clip[1] = y1;
  g_clip[2] = x2;
  g_clip[3] = y2;
  ++g_clipCalls;
  return 77;
}

TEST_F(Vreg, WindowIsScaledToTheOutputClipRectangle) {
  struct Case {
    uint32_t w, h;
    uint16_t x1, y1, x2, y2;
    int clip[4];
  } cases[] = {
      {320, 240, 0, 0, 352, 240, {0, 0, 320, 240}},
      {640, 480, 0, 0, 352, 240, {0, 0, 640, 480}},
      {320, 240, 16, 0, 336, 240, {14, 0, 305, 240}},
      {640, 480, 16, 8, 336, 232, {29, 16, 610, 464}},
  };
  for (const Case& c : cases) {
    g_DisplayOutput = DisplayOutput{c.w, c.h, recordClip};
    g_clipCalls = 0;
    EXPECT_EQ(Vreg_SetWindow(c.x1, c.y1, c.x2, c.y2), 77);
    EXPECT_EQ(g_clipCalls, 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g_clip[i], c.clip[i]) << c.w << " " << c.x1 << " " << i;
    // The registers keep the window as it was passed in; only the clip rectangle is scaled.
    EXPECT_EQ(g_DisplayRegisters.windowX1, c.x1);
    EXPECT_EQ(g_DisplayRegisters.windowY2, c.y2);
    EXPECT_EQ(g_DisplayRegisters.windowWidth, c.x2 - c.x1);
    EXPECT_EQ(g_DisplayRegisters.windowHeight, c.y2 - c.y1);
  }
}

TEST_F(Vreg, WindowSizeWrapsAndWorksBeforeTheBackEndExists) {
  EXPECT_EQ(Vreg_SetWindow(300, 200, 100, 50), 0);  // no clip routine yet
  // A right edge left of the left edge is not rejected: 100 - 300 = -200 is stored as 65336 in
  // sixteen bits.
  EXPECT_EQ(g_DisplayRegisters.windowWidth, static_cast<uint16_t>(100 - 300));
  EXPECT_EQ(g_DisplayRegisters.windowHeight, static_cast<uint16_t>(50 - 200));
}

TEST_F(Vreg, ColourOffsetIsSignExtendedAndReplacedWhole) {
  Vreg_SetColorOffset(-32, 0, 16);
  EXPECT_EQ(colourOffsetR, -32);
  EXPECT_EQ(colourOffsetG, 0);
  EXPECT_EQ(colourOffsetB, 16);
  // The extremes of a signed 16-bit value must come through with their sign, and nothing of the
  // first call's -32, 0, 16 may be added in.
  Vreg_SetColorOffset(-32768, 32767, -1);
  EXPECT_EQ(colourOffsetR, -32768);
  EXPECT_EQ(colourOffsetG, 32767);
  EXPECT_EQ(colourOffsetB, -1);
  Vreg_SetColorOffsetEnable(0x22);
  EXPECT_EQ(g_DisplayRegisters.colourOffsetEnable, 0x22);
}

TEST_F(Vreg, PlaneSettersStoreIntoTheirOwnPlane) {
  using Format = void (*)(uint16_t, uint16_t);
  using Pages = void (*)(const void*, const void*, const void*, const void*);
  using Pattern = void (*)(const void*, int32_t, uint16_t);
  using Size = void (*)(uint16_t);
  // Holding the setters as function pointers lets one loop put the three planes through identical
  // checks.
  struct Setters {
    Format format;
    Pages pages;
    Pattern pattern;
    Size size;
  } setters[3] = {
      {Vreg_SetPlane0Format, Vreg_SetPlane0MapPages, Vreg_SetPlane0Pattern, Vreg_SetPlane0Size},
      {Vreg_SetPlane1Format, Vreg_SetPlane1MapPages, Vreg_SetPlane1Pattern, Vreg_SetPlane1Size},
      {Vreg_SetPlane2Format, Vreg_SetPlane2MapPages, Vreg_SetPlane2Pattern, Vreg_SetPlane2Size},
  };
  // Only the addresses of these bytes matter; being distinct, they reveal a swapped page or a base
  // stored for the wrong plane.
  static char pages[4];
  static char patterns[3];
  for (int n = 0; n < 3; ++n) {
    lorvtest::resetFrontEnd();
    const Setters& s = setters[n];
    s.format(static_cast<uint16_t>(0x10 + n), 0);
    s.pages(&pages[0], &pages[1], &pages[2], &pages[3]);
    s.pattern(&patterns[n], -512 * n, 0xC000);
    s.size(static_cast<uint16_t>(n + 1));
    // The loop runs over four planes although only three have setters in the table, so a stray
    // write into plane 3 is found too.
    for (int other = 0; other < 4; ++other) {
      const PlaneRegisters& p = g_DisplayRegisters.plane[other];
      if (other != n) {
        PlaneRegisters zero{};
        EXPECT_EQ(std::memcmp(&p, &zero, sizeof p), 0) << "plane " << n << " setters touched plane " << other;
        continue;
      }
      EXPECT_EQ(p.colourMode, 0x10 + n);
      EXPECT_EQ(p.mapPages[0], &pages[0]);
      EXPECT_EQ(p.mapPages[3], &pages[3]);
      EXPECT_EQ(p.patternBase, &patterns[n]);
      EXPECT_EQ(p.colourRamOffset, -512 * n);
      EXPECT_EQ(p.nameFormat, 0xC000);
      EXPECT_EQ(p.planeSize, n + 1);
    }
  }
}

TEST_F(Vreg, ScrollAndZoomSetters) {
  Vreg_SetPlane1Scroll(1.5f, -2.0f);
  Vreg_SetPlane2Scroll(3.0f, 4.0f);
  Vreg_SetPlane3Scroll(512.0f, 0.0f);
  Vreg_SetPlane1Zoom(0.5f, 2.0f);
  EXPECT_EQ(g_DisplayRegisters.plane[1].scrollX, 1.5f);
  EXPECT_EQ(g_DisplayRegisters.plane[1].scrollY, -2.0f);
  EXPECT_EQ(g_DisplayRegisters.plane[2].scrollX, 3.0f);
  EXPECT_EQ(g_DisplayRegisters.plane[2].scrollY, 4.0f);
  EXPECT_EQ(g_DisplayRegisters.plane[3].scrollX, 512.0f);
  EXPECT_EQ(g_DisplayRegisters.plane[1].zoomX, 0.5f);
  EXPECT_EQ(g_DisplayRegisters.plane[1].zoomY, 2.0f);
  // Plane 0 scroll and plane 2 zoom were never set, so a value here would have leaked from a
  // neighbouring plane's setter.
  EXPECT_EQ(g_DisplayRegisters.plane[0].scrollX, 0.0f);
  EXPECT_EQ(g_DisplayRegisters.plane[2].zoomX, 0.0f);
}

}  // namespace
