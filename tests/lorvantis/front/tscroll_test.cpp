// Animated texture scroll: the table of last offsets, the scroll and the coarse copy
// in 8-bit and 16-bit texels, the wrap of a stage object's scroll position, and the
// copies that cannot be made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/textures.h"
#include "lorvantis/front/tscroll.h"
#include "tests/lorvantis/support/call_recorder.h"

using namespace lorv;

namespace {

class TextureScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lorvtest::resetFrontEnd();
    g_ColorDepth = 8;
    std::memset(g_TextureTable, 0, sizeof g_TextureTable);
    g_CommandList.textureTable = g_TextureTable;
  }
  void TearDown() override {
    std::memset(g_TextureTable, 0, sizeof g_TextureTable);
    g_ColorDepth = 8;
  }
  // Texture `n`: w x h texels, texel (c, r) = c + 16 r (8-bit) in `store`.
  void make(int n, int w, int h, std::vector<uint8_t>& store) {
    store.resize(size_t(w) * h);
    for (int r = 0; r < h; ++r) {
      for (int c = 0; c < w; ++c) store[size_t(r) * w + c] = uint8_t(c + 16 * r);
    }
    g_TextureTable[n] = TextureEntry{int16_t(w), int16_t(h), store.data(), 0, 0};
  }
  lorvtest::CallRecorder recorder_;
};

// Texel (c, r) of a texture made by make() shifted by (dx, dy) texels.
uint8_t shifted(int c, int r, int w, int h, int dx, int dy) {
  return uint8_t(((c + dx) % w + w) % w + 16 * (((r + dy) % h + h) % h));
}

TEST_F(TextureScrollTest, TrackingTurnsAbsoluteOffsetsIntoChanges) {
  int32_t x = 5, y = -3;
  Tscr_Track(100, &x, &y);
  EXPECT_EQ(x, 5) << "a new texture keeps its absolute offsets";
  EXPECT_EQ(y, -3);
  x = 9, y = 1;
  Tscr_Track(100, &x, &y);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 4);
  x = 9, y = 1;
  Tscr_Track(100, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // Forty textures fill the table; a forty-first always sees its absolute offsets.
  for (uint32_t t = 1; t < 40; ++t) {
    int32_t a = 0, b = 0;
    Tscr_Track(t, &a, &b);
  }
  EXPECT_EQ(g_ScrollOffsets.count, 40);
  for (int i = 0; i < 2; ++i) {
    x = 7, y = 8;
    Tscr_Track(500, &x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
  }
  EXPECT_EQ(g_ScrollOffsets.count, 40);
}

TEST_F(TextureScrollTest, ScrollObjectMovesByTheChangeInTwoTexelSteps) {
  std::vector<uint8_t> t;
  make(3, 16, 4, t);
  TextureScroll scroll{4.0f, 0.0f};
  Tscr_ScrollObject(&scroll, 3);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(t[c], shifted(c, 0, 16, 4, 8, 0)) << c;
  scroll = TextureScroll{5.0f, 0.0f};
  Tscr_ScrollObject(&scroll, 3);
  for (int c = 0; c < 16; ++c) EXPECT_EQ(t[c], shifted(c, 0, 16, 4, 10, 0)) << "two more: " << c;
  // Vertical steps are whole rows.
  scroll = TextureScroll{5.0f, 1.0f};
  Tscr_ScrollObject(&scroll, 3);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(t[size_t(r) * 16], shifted(0, r, 16, 4, 10, 1)) << r;
}

TEST_F(TextureScrollTest, ScrollPositionsWrap) {
  std::vector<uint8_t> t;
  make(4, 16, 2, t);
  struct Case {
    float x, y;
    float wrappedX, wrappedY;
  } cases[] = {{40.0f, 2.0f, 0.0f, 2.0f},   {-0.5f, 0.0f, 31.0f, 0.0f},  {31.0f, 48.0f, 31.0f, 48.0f},
               {31.5f, 48.5f, 0.0f, 0.0f}, {-0.0f, -0.0f, -0.0f, -0.0f}, {3.0f, -2.0f, 3.0f, 48.0f}};
  for (const Case& c : cases) {
    TextureScroll s{c.x, c.y};
    Tscr_ScrollObject(&s, 4);
    EXPECT_EQ(s.x, c.wrappedX) << c.x;
    EXPECT_EQ(s.y, c.wrappedY) << c.y;
    EXPECT_EQ(std::signbit(s.x), std::signbit(c.wrappedX)) << "-0.0 is not negative";
  }
}

TEST_F(TextureScrollTest, CopiesOfFramesAndWholeTurnsLeaveTheSourceAsItIs) {
  std::vector<uint8_t> frame, into;
  make(10, 16, 8, frame);
  into.assign(16 * 8, 0xEE);
  g_TextureTable[11] = TextureEntry{16, 8, into.data(), 0, 0};
  Tscr_CopyCoarse(7, 10, 11, 0.0f, 0.0f);
  EXPECT_EQ(into, frame) << "offsets 0 copy the frame unchanged";
  // A fraction truncates to 0; offsets that are whole multiples of the size change nothing.
  std::vector<uint8_t> t;
  make(12, 16, 8, t);
  const std::vector<uint8_t> original = t;
  Tscr_Copy(0, 12, 12, -0.5f, 0.9f);
  EXPECT_EQ(t, original);
  Tscr_Copy(0, 12, 12, 8.0f, 8.0f);  // change 8 (16 texels) and 8 rows
  EXPECT_EQ(t, original);
}

TEST_F(TextureScrollTest, CoarseStepsAndNegativeOffsets) {
  std::vector<uint8_t> t;
  make(20, 32, 2, t);
  Tscr_CopyCoarse(0, 20, 20, 1.0f, 0.0f);
  EXPECT_EQ(t[0], shifted(0, 0, 32, 2, 8, 0)) << "one coarse step is 8 texels";
  // A negative offset is raised by steps of w / u: with w 32 and u 2, -3 steps become 13.
  std::vector<uint8_t> s;
  make(21, 32, 2, s);
  Tscr_Copy(0, 21, 21, -3.0f, 0.0f);
  EXPECT_EQ(s[0], shifted(0, 0, 32, 2, 26, 0));
  // Width 12 with coarse steps: w / u = 1, so -1 becomes 0 (no shift), as the console had it.
  std::vector<uint8_t> n;
  make(22, 12, 2, n);
  const std::vector<uint8_t> original = n;
  Tscr_CopyCoarse(0, 22, 22, -1.0f, 0.0f);
  EXPECT_EQ(n, original);
  // Narrower than one coarse step: the offset counts modulo the width and the copy ends.
  std::vector<uint8_t> narrow;
  make(23, 4, 2, narrow);
  Tscr_CopyCoarse(0, 23, 23, -5.0f, -3.0f);
  EXPECT_EQ(narrow[0], shifted(0, 0, 4, 2, 0, -3));
}

TEST_F(TextureScrollTest, SixteenBitTexelsMoveAsPairsOfBytes) {
  g_ColorDepth = 16;
  std::vector<uint16_t> t(16 * 2);
  for (int i = 0; i < 32; ++i) t[i] = uint16_t(0x1000 + i);
  g_TextureTable[30] = TextureEntry{16, 2, t.data(), 0, 0};
  Tscr_Copy(0, 30, 30, 1.0f, 1.0f);
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 16; ++c) EXPECT_EQ(t[r * 16 + c], 0x1000 + ((r + 1) % 2) * 16 + (c + 2) % 16) << c << "," << r;
  }
}

TEST_F(TextureScrollTest, CopiesThatCannotBeMadeChangeNothing) {
  std::vector<uint8_t> small, big;
  make(40, 8, 2, small);
  make(41, 16, 4, big);
  const std::vector<uint8_t> before = big;
  Tscr_Copy(0, 40, 41, 1.0f, 0.0f);
  EXPECT_EQ(big, before) << "a source smaller than the destination";
  Tscr_Copy(0, 41, 2000, 1.0f, 0.0f);
  Tscr_Copy(0, -1, 41, 1.0f, 0.0f);
  EXPECT_EQ(big, before) << "texture numbers past the table";
  g_TextureTable[42] = TextureEntry{0, 4, big.data(), 0, 0};
  Tscr_Copy(0, 41, 42, 1.0f, 0.0f);
  std::vector<uint8_t> huge(513 * 512, 1);
  g_TextureTable[43] = TextureEntry{513, 512, huge.data(), 0, 0};
  Tscr_Copy(0, 43, 43, 1.0f, 0.0f);
  EXPECT_EQ(huge[0], 1) << "larger than the scratch buffer";
  g_CommandList.textureTable = nullptr;
  Tscr_Copy(0, 41, 41, 1.0f, 0.0f);
  EXPECT_EQ(big, before);
  Tscr_ScrollObject(nullptr, 41);
}

}  // namespace
