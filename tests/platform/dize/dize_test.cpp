// The rasterizer library against the pixel rules of its header: the clip and the
// output area, the top-left fill rule (checked against an independent edge-function
// form of it), shared edges, the mesh checkerboard, texture corners, flips and
// transparency, 16-bit forms, lines and clears.
#include "platform/dize/dize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/dize/plain_dize.h"

using namespace plat::dize;
using plaindize::inTriangle;

namespace {

// Marks the bytes no routine may touch: each canvas starts full of this value, and paddingIntact
// reports a byte that has changed.
constexpr uint8_t kPad = 0xAB;
// An even count, so a 16-bit canvas keeps a pitch of whole pixels.
constexpr int kPadBytes = 32;

// A target of W x H pixels with kPadBytes of padding after each row.
class Canvas {
 public:
  // The buffer starts as all padding and the loop then sets just the pixel bytes of each row. A 64
  // x 48 canvas of one byte a pixel has a pitch of 96 and 96 * 48 + 32 = 4640 bytes. `fill` is a
  // byte, not a pixel: with two bytes a pixel, 0x11 reads back as 0x1111.
  Canvas(int width, int height, int bytesPerPixel, uint8_t fill = 0)
      : w_(width), h_(height), bpp_(bytesPerPixel), pitch_(width * bytesPerPixel + kPadBytes),
        bytes_(size_t(pitch_) * height + kPadBytes, kPad) {
    for (int y = 0; y < h_; ++y) std::memset(row(y), fill, size_t(w_) * bpp_);
  }
  uint8_t* data() { return bytes_.data(); }
  int32_t pitch() const { return pitch_; }
  uint8_t* row(int y) { return bytes_.data() + size_t(y) * pitch_; }
  uint8_t at(int x, int y) const { return bytes_[size_t(y) * pitch_ + x]; }
  // Copies the two bytes out in the machine's own order, because the storage is a byte vector and
  // not an array of 16-bit values.
  uint16_t at16(int x, int y) const {
    uint16_t v;
    std::memcpy(&v, &bytes_[size_t(y) * pitch_ + x * 2], 2);
    return v;
  }
  uint32_t value(int x, int y) const { return bpp_ == 1 ? at(x, y) : at16(x, y); }
  // The pixels whose value is not `background`.
  std::set<std::pair<int, int>> written(uint32_t background = 0) const {
    // A pixel drawn in the background's own value can't be told from an untouched one, so tests
    // that use this draw non-zero values over a canvas of zeros.
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) {
        if (value(x, y) != background) out.insert({x, y});
      }
    }
    return out;
  }
  // Looks at the tail of each row and at the extra run after the last one. A routine that runs one
  // pixel past the right edge, or one pixel left of a row other than the first, lands in one of
  // these.
  bool paddingIntact() const {
    for (int y = 0; y < h_; ++y) {
      for (int i = w_ * bpp_; i < pitch_; ++i) {
        if (bytes_[size_t(y) * pitch_ + i] != kPad) return false;
      }
    }
    for (int i = 0; i < kPadBytes; ++i) {
      if (bytes_[size_t(h_) * pitch_ + i] != kPad) return false;
    }
    return true;
  }

 private:
  // The order of these members matters: they are initialised as declared, and bytes_ is sized from
  // pitch_, which the constructor must have set by then.
  int w_, h_, bpp_;
  int32_t pitch_;
  std::vector<uint8_t> bytes_;
};

// Gives each test a freshly filled routine table. A test calls output first and then sets a clip
// if it wants one, since output puts the clip back to the whole area.
class Dize : public ::testing::Test {
 protected:
  void SetUp() override {
    // Zeroed first so that a slot DIZE_Init leaves out stays null, which EverySlotIsFilled looks
    // for.
    std::memset(&t_, 0, sizeof t_);
    DIZE_Init(&t_);
    t_.target(nullptr, 0);
  }
  // Takes bits a pixel, where Canvas takes bytes. The size is kept for the derived fixture, which
  // makes its canvases and random shapes from w_ and h_.
  void output(int w, int h, int bpp) {
    t_.init(w, h, bpp);
    w_ = w;
    h_ = h;
  }
  RasterTable t_;
  int w_ = 0, h_ = 0;
};

// Corners go in order round the shape, A to D. They are cut to 16 bits, so callers must stay
// within -32768 to 32767; the widest random ones here reach 32000.
ScreenQuad quad(int ax, int ay, int bx, int by, int cx, int cy, int dx, int dy) {
  auto p = [](int x, int y) { return ScreenPoint{int16_t(x), int16_t(y)}; };
  return ScreenQuad{p(ax, ay), p(bx, by), p(cx, cy), p(dx, dy)};
}

// Corners lie on pixel edges, clockwise on the screen from the top left. The right and bottom
// edges are not filled: rect(1, 1, 2, 2) covers the four pixels from 1,1 to 2,2.
ScreenQuad rect(int x, int y, int w, int h) { return quad(x, y, x + w, y, x + w, y + h, x, y + h); }

// Half open, like the table's own clip: x2 and y2 are the first column and row left out.
struct ClipRect {
  int x1, y1, x2, y2;
};

// The expected pixels of a quad: those in triangle ABC or in triangle ACD, by testing each pixel
// of the clip. Where the triangles overlap, as they can in a bow tie, the set holds the pixel
// once. The clip is not cut to the output here, so it must already lie inside it.
std::set<std::pair<int, int>> reference(const ScreenQuad& q, ClipRect c) {
  std::set<std::pair<int, int>> out;
  for (int y = c.y1; y < c.y2; ++y) {
    for (int x = c.x1; x < c.x2; ++x) {
      if (inTriangle(x, y, q.a, q.b, q.c) || inTriangle(x, y, q.a, q.c, q.d)) out.insert({x, y});
    }
  }
  return out;
}

TEST_F(Dize, ClipIsCutToTheOutputAndReportsAnEmptyRectangle) {
  output(64, 48, 8);
  EXPECT_EQ(t_.clip(0, 0, 64, 48), 0);
  EXPECT_EQ(t_.clip(10, 10, 11, 11), 0);
  // Equal edges leave no column, because x2 is not included.
  EXPECT_EQ(t_.clip(10, 10, 10, 20), 1) << "no width";
  EXPECT_EQ(t_.clip(20, 10, 10, 20), 1) << "x2 left of x1";
  EXPECT_EQ(t_.clip(64, 0, 100, 48), 1) << "wholly right of the output";
  // x2 is 0 and not included, so the last column this clip holds is -1.
  EXPECT_EQ(t_.clip(-5, -5, 0, 48), 1) << "wholly left of the output";
  Canvas c(64, 48, 1);
  ScreenQuad all = rect(-100, -100, 300, 300);
  // The clip in force is the last one above. A clip that reports 1 is still taken over, and
  // drawing under it must leave the canvas blank.
  t_.flat8(c.data(), c.pitch(), &all, 5);
  EXPECT_TRUE(c.written().empty()) << "an empty clip draws nothing";
  EXPECT_EQ(t_.clip(-1000, -1000, 1000, 1000), 0);
  // The same canvas is used again: it was just shown to be blank, so all the pixels counted come
  // from this call.
  t_.flat8(c.data(), c.pitch(), &all, 5);
  EXPECT_EQ(c.written().size(), 64u * 48u) << "the clip is cut to the output";
  EXPECT_TRUE(c.paddingIntact());
  // Initialising again restores the whole output as the clip.
  t_.clip(0, 0, 1, 1);
  output(64, 48, 8);
  Canvas d(64, 48, 1);
  t_.flat8(d.data(), d.pitch(), &all, 5);
  EXPECT_EQ(d.written().size(), 64u * 48u);
}

// Draws each shape in both pixel sizes and compares the exact set of pixels with the reference, so
// a missing pixel fails as well as an extra one.
TEST_F(Dize, QuadsFollowTheTopLeftRule) {
  struct Case {
    const char* name;
    ScreenQuad q;
    ClipRect clip;
  } cases[] = {
      {"rectangle", rect(3, 2, 10, 7), {0, 0, 40, 30}},
      {"rectangle anticlockwise", quad(3, 2, 3, 9, 13, 9, 13, 2), {0, 0, 40, 30}},
      {"turned square", quad(20, 2, 30, 12, 20, 22, 10, 12), {0, 0, 40, 30}},
      {"thin sliver", quad(1, 1, 38, 4, 38, 5, 1, 2), {0, 0, 40, 30}},
      {"steep sliver", quad(5, 0, 6, 0, 9, 29, 8, 29), {0, 0, 40, 30}},
      {"triangle (C = D)", quad(2, 3, 31, 9, 11, 27, 11, 27), {0, 0, 40, 30}},
      {"triangle (A = B)", quad(30, 1, 30, 1, 37, 20, 4, 25), {0, 0, 40, 30}},
      {"concave at B", quad(2, 2, 12, 8, 30, 28, 2, 26), {0, 0, 40, 30}},
      {"concave at D", quad(2, 2, 36, 3, 30, 28, 20, 10), {0, 0, 40, 30}},
      {"bow tie", quad(2, 2, 35, 25, 35, 2, 2, 25), {0, 0, 40, 30}},
      {"odd slopes", quad(7, 1, 33, 6, 27, 29, 1, 17), {0, 0, 40, 30}},
      {"partly outside", quad(-15, -9, 20, -3, 52, 41, 4, 22), {0, 0, 40, 30}},
      {"far corners", quad(-30000, -28000, 31000, -500, 29000, 30000, -25000, 600), {0, 0, 40, 30}},
      {"clipped", quad(7, 1, 33, 6, 27, 29, 1, 17), {5, 4, 22, 19}},
      {"line of no area", quad(2, 2, 20, 20, 20, 20, 2, 2), {0, 0, 40, 30}},
      {"point", quad(5, 5, 5, 5, 5, 5, 5, 5), {0, 0, 40, 30}},
  };
  for (const Case& k : cases) {
    for (int bpp : {8, 16}) {
      // Must come before the clip, which it would otherwise reset to the whole output.
      output(40, 30, bpp);
      t_.clip(k.clip.x1, k.clip.y1, k.clip.x2, k.clip.y2);
      Canvas c(40, 30, bpp / 8);
      if (bpp == 8) {
        t_.flat8(c.data(), c.pitch(), &k.q, 9);
      } else {
        t_.flat16(c.data(), c.pitch(), &k.q, 0x1234);
      }
      EXPECT_EQ(c.written(), reference(k.q, k.clip)) << k.name << " at " << bpp << " bits";
      EXPECT_TRUE(c.paddingIntact()) << k.name;
    }
  }
}

TEST_F(Dize, QuadsSharingEdgesTileWithoutGapsOrDoublePixels) {
  // A 6 x 5 grid of quads over the whole 60 x 50 output, inner corners moved about.
  output(60, 50, 8);
  // The seed is fixed, so a failure comes back on the next run with the same standard library.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> jitter(-3, 3);
  // Six quads by five need seven corners by six; neighbouring quads read the same entries, which
  // makes their edges truly shared.
  int gx[7][6], gy[7][6];
  for (int i = 0; i <= 6; ++i) {
    for (int j = 0; j <= 5; ++j) {
      // Corners on the border stay put so that the grid fills the output exactly. Inner ones move
      // by at most 3 on a spacing of 10, so neighbours along a grid line stay at least 4 apart in
      // its direction.
      bool inner = i > 0 && i < 6 && j > 0 && j < 5;
      gx[i][j] = i * 10 + (inner ? jitter(random) : 0);
      gy[i][j] = j * 10 + (inner ? jitter(random) : 0);
    }
  }
  std::vector<int> count(60 * 50, 0);
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 5; ++j) {
      // A new canvas for each quad: on a shared one, a second write to a pixel would hide the
      // first, and the count could not reach 2.
      Canvas c(60, 50, 1);
      ScreenQuad q = quad(gx[i][j], gy[i][j], gx[i + 1][j], gy[i + 1][j], gx[i + 1][j + 1], gy[i + 1][j + 1],
                          gx[i][j + 1], gy[i][j + 1]);
      t_.flat8(c.data(), c.pitch(), &q, 1);
      for (auto [x, y] : c.written()) ++count[y * 60 + x];
    }
  }
  for (int y = 0; y < 50; ++y) {
    // A count of 0 is a gap along an edge, and 2 is a pixel that two neighbours both drew.
    for (int x = 0; x < 60; ++x) EXPECT_EQ(count[y * 60 + x], 1) << x << "," << y;
  }
}

TEST_F(Dize, MeshFormsDrawTheEvenCheckerboard) {
  output(16, 12, 8);
  Canvas c(16, 12, 1, 7);
  ScreenQuad q = rect(0, 0, 16, 12);
  t_.flatMesh8(c.data(), c.pitch(), &q, 3);
  // No texel is 7, the canvas's fill, so a drawn pixel can be told from a skipped one whichever
  // texel it took.
  static const uint8_t texels[4] = {1, 2, 3, 4};
  Texture tex{2, 2, texels, 0, 0};
  Canvas d(16, 12, 1, 7);
  t_.texturedMesh8(d.data(), d.pitch(), &q, &tex, 0);
  output(16, 12, 16);
  Canvas e(16, 12, 2, 0);
  t_.flatMesh16(e.data(), e.pitch(), &q, 0xBEEF);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) {
      // The pattern goes by the sum of the screen coordinates: 0,0 and 1,1 are drawn, 1,0 and 0,1
      // are left.
      bool drawn = ((x + y) & 1) == 0;
      EXPECT_EQ(c.at(x, y), drawn ? 3 : 7) << x << "," << y;
      EXPECT_EQ(d.at(x, y) != 7, drawn) << x << "," << y;
      EXPECT_EQ(e.at16(x, y), drawn ? 0xBEEF : 0) << x << "," << y;
    }
  }
}

// A w x h texture whose texel (col, row) is 1 + col + w * row.
std::vector<uint8_t> numbered(int w, int h) {
  // Keep w * h at 255 or less: the values then differ from each other and none is 0, which
  // written() would take for background. The sizes used here end at 12 and 48.
  std::vector<uint8_t> t(size_t(w) * h);
  for (size_t i = 0; i < t.size(); ++i) t[i] = uint8_t(1 + i);
  return t;
}

TEST_F(Dize, TexturesMapTheirCornersToTheQuadsAndFlip) {
  output(40, 30, 8);
  std::vector<uint8_t> texels = numbered(4, 3);
  Texture tex{4, 3, texels.data(), 0, 0};
  struct Case {
    int scale;  // pixels per texel (negative: texels per pixel)
    int flip;
  } cases[] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {3, 0}, {2, 3}};
  for (const Case& k : cases) {
    Canvas c(40, 30, 1);
    ScreenQuad q = rect(10, 5, 4 * k.scale, 3 * k.scale);
    t_.textured8(c.data(), c.pitch(), &q, &tex, k.flip);
    // All twelve texels are non-zero, so each covered pixel counts: at scale 3 that is 12 * 9 =
    // 108.
    EXPECT_EQ(c.written().size(), size_t(12 * k.scale * k.scale));
    for (int y = 0; y < 3 * k.scale; ++y) {
      for (int x = 0; x < 4 * k.scale; ++x) {
        // Works back from the pixel to its texel. Bit 0 of the flip mirrors the columns and bit 1
        // the rows. At scale 2 with flip 3, pixel 5,0 has column 2 and row 0, mirrored to column 1
        // and row 2, so it must hold 1 + 1 + 4 * 2 = 10.
        int col = x / k.scale, row = y / k.scale;
        if (k.flip & 1) col = 3 - col;
        if (k.flip & 2) row = 2 - row;
        EXPECT_EQ(c.at(10 + x, 5 + y), 1 + col + 4 * row) << "scale " << k.scale << " flip " << k.flip << " at " << x
                                                           << "," << y;
      }
    }
  }
  // Shrunk to half: each pixel centre falls in the second texel of each pair.
  std::vector<uint8_t> big = numbered(8, 6);
  Texture large{8, 6, big.data(), 0, 0};
  Canvas c(40, 30, 1);
  ScreenQuad q = rect(0, 0, 4, 3);
  t_.textured8(c.data(), c.pitch(), &q, &large, 0);
  for (int y = 0; y < 3; ++y) {
    // The centre of pixel x lies at (x + 0.5) * 2 = 2x + 1 texels, which is where the second of
    // the pair begins. Pixel 1,0 takes column 3 of row 1: 1 + 3 + 8 = 12.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(c.at(x, y), 1 + (2 * x + 1) + 8 * (2 * y + 1)) << x << "," << y;
  }
}

TEST_F(Dize, TurnedQuadsCarryTheTextureAlongTheirEdges) {
  output(40, 30, 8);
  std::vector<uint8_t> texels = numbered(4, 3);
  Texture tex{4, 3, texels.data(), 0, 0};
  // A quarter turn clockwise: A top-right, B bottom-right, C bottom-left, D top-left
  // (texture rows run down the screen from right to left).
  Canvas c(40, 30, 1);
  // The side from A to B carries the four columns and the side from A to D the three rows, so the
  // shape is 3 wide and 4 high.
  ScreenQuad q = quad(13, 5, 13, 9, 10, 9, 10, 5);
  t_.textured8(c.data(), c.pitch(), &q, &tex, 0);
  ASSERT_EQ(c.written().size(), 12u);
  for (int row = 0; row < 3; ++row) {
    // The first texel lands at 12,5 and not 13,5, because the right edge at x 13 is not filled.
    for (int col = 0; col < 4; ++col) EXPECT_EQ(c.at(12 - row, 5 + col), 1 + col + 4 * row) << col << "," << row;
  }
  // A half turn is the same as flip 3.
  Canvas d(40, 30, 1), e(40, 30, 1);
  // A sits at the bottom right, so columns run leftwards and rows upwards over the same 4 x 3
  // pixels that `plain` covers.
  ScreenQuad turned = quad(14, 8, 10, 8, 10, 5, 14, 5);
  ScreenQuad plain = rect(10, 5, 4, 3);
  t_.textured8(d.data(), d.pitch(), &turned, &tex, 0);
  t_.textured8(e.data(), e.pitch(), &plain, &tex, 3);
  for (int y = 5; y < 8; ++y) {
    for (int x = 10; x < 14; ++x) EXPECT_EQ(d.at(x, y), e.at(x, y)) << x << "," << y;
  }
}

TEST_F(Dize, TransparentFormsKeepThePixelsUnderTexelsOfZero) {
  static const uint8_t texels[4] = {0, 5, 6, 0};
  Texture tex{2, 2, texels, 0, 0};
  static const uint16_t texels16[4] = {0, 0x5555, 0x6666, 0};
  Texture tex16{2, 2, texels16, 0, 0};
  ScreenQuad q = rect(0, 0, 2, 2);
  output(4, 4, 8);
  // The fill of 9 is neither 0 nor a texel, which separates a kept pixel from one the opaque form
  // overwrote with 0.
  Canvas opaque(4, 4, 1, 9), clear(4, 4, 1, 9);
  t_.textured8(opaque.data(), opaque.pitch(), &q, &tex, 0);
  t_.texturedTransparent8(clear.data(), clear.pitch(), &q, &tex, 0);
  EXPECT_EQ(opaque.at(0, 0), 0);
  EXPECT_EQ(clear.at(0, 0), 9);
  EXPECT_EQ(clear.at(1, 0), 5);
  EXPECT_EQ(clear.at(0, 1), 6);
  EXPECT_EQ(clear.at(1, 1), 9);
  output(4, 4, 16);
  Canvas c16(4, 4, 2, 0x11);
  t_.texturedTransparent16(c16.data(), c16.pitch(), &q, &tex16, 0);
  EXPECT_EQ(c16.at16(0, 0), 0x1111);
  EXPECT_EQ(c16.at16(1, 0), 0x5555);
  EXPECT_EQ(c16.at16(0, 1), 0x6666);
  Canvas m16(4, 4, 2, 0x11);
  // Two reasons to keep a pixel are tried apart: 1,0 has a solid texel but is odd in the mesh,
  // while 0,0 is even but has a texel of 0.
  t_.texturedMeshTransparent16(m16.data(), m16.pitch(), &q, &tex16, 0);
  EXPECT_EQ(m16.at16(1, 0), 0x1111) << "odd pixel of the mesh";
  EXPECT_EQ(m16.at16(0, 0), 0x1111) << "transparent texel";
  Canvas p16(4, 4, 2, 0x11);
  // Flip 1 swaps the two columns, which brings the second texel, 0x5555, to 0,0.
  t_.textured16(p16.data(), p16.pitch(), &q, &tex16, 1);
  EXPECT_EQ(p16.at16(0, 0), 0x5555) << "mirrored";
}

TEST_F(Dize, SamplesStayInsideTheTextureAndCoverWhatTheFlatQuadCovers) {
  output(50, 40, 8);
  // None is 0, so each pixel the textured routine draws shows up in written(), and a value outside
  // 1 to 6 would have come from outside the texture.
  static const uint8_t texels[6] = {1, 2, 3, 4, 5, 6};
  Texture tex{3, 2, texels, 0, 0};
  std::mt19937 random(11);
  // `near` passes the output's edges by 20 or more, so many shapes are cut; `far` comes close to
  // the limits of a 16-bit coordinate.
  std::uniform_int_distribution<int> near(-20, 70), far(-32000, 32000);
  for (int i = 0; i < 300; ++i) {
    auto& d = i % 5 == 0 ? far : near;
    // C++ leaves the order of evaluating these arguments open, so another compiler may build other
    // quads from the same seed.
    ScreenQuad q = quad(d(random), d(random), d(random), d(random), d(random), d(random), d(random), d(random));
    Canvas textured(50, 40, 1), flat(50, 40, 1);
    // The low two bits of the round go through the four flips in turn.
    t_.textured8(textured.data(), textured.pitch(), &q, &tex, i & 3);
    t_.flat8(flat.data(), flat.pitch(), &q, 1);
    EXPECT_EQ(textured.written(), flat.written()) << i;
    for (auto [x, y] : textured.written()) {
      ASSERT_GE(textured.at(x, y), 1);
      ASSERT_LE(textured.at(x, y), 6);
    }
    EXPECT_TRUE(textured.paddingIntact());
  }
}

TEST_F(Dize, TexturesThatCannotBeMappedDrawNothing) {
  output(20, 20, 8);
  static const uint8_t texels[4] = {1, 2, 3, 4};
  ScreenQuad q = rect(0, 0, 10, 10);
  // Sides of zero or less, no texels, and a width of 8193 over an array of four texels, which has
  // to be refused before a texel is read.
  const Texture bad[] = {{0, 2, texels, 0, 0}, {2, 0, texels, 0, 0}, {-2, 2, texels, 0, 0},
                         {2, -1, texels, 0, 0}, {2, 2, nullptr, 0, 0}, {8193, 1, texels, 0, 0}};
  for (const Texture& t : bad) {
    Canvas c(20, 20, 1);
    t_.textured8(c.data(), c.pitch(), &q, &t, 0);
    t_.texturedMeshTransparent8(c.data(), c.pitch(), &q, &t, 0);
    EXPECT_TRUE(c.written().empty()) << t.width << "x" << t.height;
  }
  Canvas c(20, 20, 1);
  t_.textured8(c.data(), c.pitch(), &q, nullptr, 0);
  t_.textured8(c.data(), c.pitch(), nullptr, &bad[0], 0);
  EXPECT_TRUE(c.written().empty());
}

// The Bresenham path from one point to the other, both ends included.
std::set<std::pair<int, int>> path(int x0, int y0, int x1, int y1) {
  std::set<std::pair<int, int>> out;
  // `err` weighs both axes at once, with dy held negative. From 0,0 to 2,1 it starts at 2 - 1 = 1,
  // steps both ways to 1,1, then only sideways to 2,1.
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1, dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1, err = dx + dy;
  for (;;) {
    out.insert({x0, y0});
    if (x0 == x1 && y0 == y1) break;
    // Taken once before either step, as both tests must see the error from before this pixel's
    // move. Equal end points leave the loop above this line, with one pixel in the set.
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
  return out;
}

TEST_F(Dize, LinesDrawBothEndsAndKeepInsideTheClip) {
  output(30, 20, 8);
  struct Case {
    int x0, y0, x1, y1;
    ClipRect clip;
  } cases[] = {{0, 0, 5, 0, {0, 0, 30, 20}},    {3, 3, 3, 3, {0, 0, 30, 20}},       {2, 18, 2, 1, {0, 0, 30, 20}},
               {1, 1, 28, 9, {0, 0, 30, 20}},   {25, 2, 4, 17, {0, 0, 30, 20}},     {-10, -5, 40, 25, {0, 0, 30, 20}},
               {1, 1, 28, 19, {5, 3, 20, 12}}, {-500, 10, 500, 10, {0, 0, 30, 20}}, {40, 0, 50, 19, {0, 0, 30, 20}}};
  for (const Case& k : cases) {
    t_.clip(k.clip.x1, k.clip.y1, k.clip.x2, k.clip.y2);
    Canvas c(30, 20, 1);
    ScreenPoint a{int16_t(k.x0), int16_t(k.y0)}, b{int16_t(k.x1), int16_t(k.y1)};
    t_.line8(c.data(), c.pitch(), &a, &b, 4);
    // The path is built whole and cut afterwards: a clipped line must keep the pixels it has when
    // unclipped, not start a new slope at the clip's edge. For the line wholly to the right of the
    // output the set stays empty.
    std::set<std::pair<int, int>> expected;
    for (auto [x, y] : path(k.x0, k.y0, k.x1, k.y1)) {
      if (x >= k.clip.x1 && x < k.clip.x2 && y >= k.clip.y1 && y < k.clip.y2) expected.insert({x, y});
    }
    EXPECT_EQ(c.written(), expected) << k.x0 << "," << k.y0 << " to " << k.x1 << "," << k.y1;
    EXPECT_TRUE(c.paddingIntact());
  }
  // The polyline is the four sides.
  t_.clip(0, 0, 30, 20);
  Canvas c(30, 20, 1);
  ScreenQuad q = quad(2, 2, 20, 4, 25, 17, 3, 12);
  t_.polyline8(c.data(), c.pitch(), &q, 4);
  std::set<std::pair<int, int>> sides;
  // Each side runs from its corner to the next, and the last returns to A. The direction counts:
  // 0,0 to 2,1 passes through 1,1, but 2,1 to 0,0 passes through 1,0.
  for (auto s : {path(2, 2, 20, 4), path(20, 4, 25, 17), path(25, 17, 3, 12), path(3, 12, 2, 2)}) {
    sides.insert(s.begin(), s.end());
  }
  EXPECT_EQ(c.written(), sides);
  output(30, 20, 16);
  Canvas d(30, 20, 2);
  t_.polyline16(d.data(), d.pitch(), &q, 0x7777);
  EXPECT_EQ(d.written(), sides);
  EXPECT_EQ(d.at16(2, 2), 0x7777);
  Canvas e(30, 20, 2);
  ScreenPoint a{0, 19}, b{29, 19};
  t_.line16(e.data(), e.pitch(), &a, &b, 0x0101);
  // Both ends are drawn, so x 0 to 29 gives 30 pixels, on the last row of the output.
  EXPECT_EQ(e.written().size(), 30u);
}

TEST_F(Dize, ClearsFillTheWholeOutputWhateverTheClip) {
  output(24, 10, 8);
  // A clip of one pixel: a clear that kept to it would write 1 pixel instead of 240.
  t_.clip(5, 5, 6, 6);
  Canvas c(24, 10, 1);
  t_.clear8(c.data(), c.pitch(), 0x42);
  EXPECT_EQ(c.written().size(), 240u);
  EXPECT_EQ(c.at(23, 9), 0x42);
  EXPECT_TRUE(c.paddingIntact());
  output(24, 10, 16);
  Canvas d(24, 10, 2);
  t_.clear16(d.data(), d.pitch(), 0xF800);
  EXPECT_EQ(d.written().size(), 240u);
  EXPECT_EQ(d.at16(0, 0), 0xF800);
  EXPECT_TRUE(d.paddingIntact());
}

TEST_F(Dize, ANullTargetDrawsIntoTheRecordedOne) {
  output(8, 8, 8);
  Canvas c(8, 8, 1);
  ScreenQuad q = rect(1, 1, 2, 2);
  // With null recorded in SetUp there is nowhere to draw, and the call must simply return.
  t_.flat8(nullptr, 0, &q, 3);  // nothing recorded yet
  // The table holds on to this pointer, so the canvas has to outlive the null-target calls below;
  // SetUp records null again for the next test.
  t_.target(c.data(), c.pitch());
  t_.flat8(nullptr, 0, &q, 3);
  EXPECT_EQ(c.written().size(), 4u);
  t_.clear8(nullptr, 0, 1);
  // The clear's value is not 0, so all 64 pixels count, the four drawn before included.
  EXPECT_EQ(c.written().size(), 64u);
}

TEST_F(Dize, TheSpecialFlatQuadFillsWithItsSecondPixel) {
  output(8, 8, 16);
  Canvas c(8, 8, 2);
  ScreenQuad q = rect(2, 2, 3, 3);
  // The two colours differ so that the pixels show which one was used; a covered pixel must hold
  // the second.
  t_.specialFlat16(c.data(), c.pitch(), &q, 0x001F, 0xFFFF);
  EXPECT_EQ(c.written().size(), 9u);
  EXPECT_EQ(c.at16(3, 3), 0xFFFF);
}

TEST_F(Dize, EverySlotIsFilled) {
  // Reads the table as a plain array, which needs its first 27 members to be pointers of one size
  // with no gaps. A change to the table's slots has to be matched in the loop's count.
  const void* const* slots = reinterpret_cast<const void* const*>(&t_);
  for (int i = 0; i < 27; ++i) EXPECT_NE(slots[i], nullptr) << i;
  // The unused slots must hold something callable that returns, not just a non-null value.
  t_.unused6();
  t_.unused7();
  t_.unused10();
  t_.unused18();
  t_.unused19();
}

// --- Against the plain one-pixel-a-step rasterizer ---------------------------------------

// Every quad routine and the reference (plain_dize.h) draw the same random quads
// (upright sprites 1:1 and scaled, turned squares, any four corners, far outside)
// with random textures of 1 x 1 to 70 x 70 texels (a third of them 0), every flip,
// under random clips, over the same random pixels; the targets must be equal byte
// for byte, padding included.
// The flat-fill routines of the table, with the form the plain raster draws them in.
struct FlatSlot {
  const char* name;
  // A pointer to member, so one loop can call any slot of the table through t_.
  QuadRoutine RasterTable::*routine;
  plaindize::Form form;
};
// A form gives the bytes a pixel, then whether it is a mesh, then whether texels of 0 are skipped.
// The last is false throughout, as a flat fill has no texels.
const FlatSlot kFlats[] = {{"flat8", &RasterTable::flat8, {1, false, false}},
                           {"flatMesh8", &RasterTable::flatMesh8, {1, true, false}},
                           {"flat16", &RasterTable::flat16, {2, false, false}},
                           {"flatMesh16", &RasterTable::flatMesh16, {2, true, false}}};

// Drives the table and the plain raster side by side. Size and clip must be set through bothOutput
// and bothClip, or the two would draw under different limits and differ for no fault of a routine.
class DizeMatchesPlain : public Dize {
 protected:
  void bothOutput(int w, int h, int bpp) {
    output(w, h, bpp);
    plain_.init(w, h);
  }
  // Compares the results as well, so the two must also agree on which rectangles are empty.
  void bothClip(int x1, int y1, int x2, int y2) { EXPECT_EQ(t_.clip(x1, y1, x2, y2), plain_.clip(x1, y1, x2, y2)); }
  ScreenQuad randomQuad() {
    // Of six kinds, 0 and 1 are upright, 2 is turned, 3 is far out, and 4 and 5 take any four
    // corners. Positions reach 40 pixels beyond the output on each side.
    std::uniform_int_distribution<int> kind(0, 5), x(-40, w_ + 40), y(-40, h_ + 40), side(1, 90);
    switch (kind(random_)) {
      case 0:
      case 1: {  // an upright sprite, often 1:1 or doubled
        // The second draw of `kind` is a coin toss: half of these sprites are square, the others
        // have a height of their own.
        const int sx = side(random_), sy = kind(random_) < 3 ? sx : side(random_);
        const int x0 = x(random_), y0 = y(random_);
        return rect(x0, y0, sx, sy);
      }
      case 2: {  // a turned square
        const int cx = x(random_), cy = y(random_), dx = side(random_) / 2, dy = side(random_) / 3;
        // Each corner's offset from the centre is the one before it turned by a quarter. With dx
        // 10 and dy 5 they are -10,-5, then 5,-10, then 10,5, then -5,10. Small sides can divide
        // down to 0 and leave a single point.
        return quad(cx - dx, cy - dy, cx + dy, cy - dx, cx + dx, cy + dy, cx - dy, cy + dx);
      }
      case 3: {  // far corners
        std::uniform_int_distribution<int> far(-32000, 32000);
        return quad(far(random_), far(random_), far(random_), far(random_), far(random_), far(random_), far(random_),
                    far(random_));
      }
      default:
        return quad(x(random_), y(random_), x(random_), y(random_), x(random_), y(random_), x(random_), y(random_));
    }
  }
  template <class T>
  std::vector<T> randomTexels(int w, int h) {
    std::vector<T> t(size_t(w) * h);
    std::uniform_int_distribution<int> v(0, 0xFFFF), zero(0, 2);
    // Setting the lowest bit keeps the other texels from being 0, even when the value is cut to 8
    // bits: 0x5A00 becomes 0x5A01 and then 0x01.
    for (auto& e : t) e = zero(random_) == 0 ? T(0) : T(v(random_) | 1);
    return t;
  }
  // Writes the same bytes to both canvases, so any later difference comes from the drawing. It
  // goes by w_ and h_, so the canvases must have the output's size; the padding is left alone.
  void randomFill(Canvas& a, Canvas& b, int bpp) {
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < h_; ++y) {
      for (int i = 0; i < w_ * bpp; ++i) a.row(y)[i] = b.row(y)[i] = uint8_t(byte(random_));
    }
  }
  // Every flat routine fills q over random pixels as the plain raster does.
  ::testing::AssertionResult everyFlatMatches(const ScreenQuad& q) {
    for (const FlatSlot& s : kFlats) {
      const int bpp = s.form.bytesPerPixel;
      Canvas got(w_, h_, bpp), want(w_, h_, bpp);
      randomFill(got, want, bpp);
      (t_.*s.routine)(got.data(), got.pitch(), &q, 0x5A3C);
      plain_.flat(s.form, want.data(), want.pitch(), q, 0x5A3C);
      // The length is the whole buffer, so a stray write into the padding counts as a difference
      // too.
      if (std::memcmp(got.data(), want.data(), size_t(got.pitch()) * h_ + kPadBytes) != 0) {
        return ::testing::AssertionFailure() << s.name << " differs";
      }
    }
    return ::testing::AssertionSuccess();
  }
  plaindize::PlainRaster plain_;
  // Each test gets a new fixture, so it starts from this seed whichever tests ran before it.
  std::mt19937 random_{2027};
};

TEST_F(DizeMatchesPlain, TexturedAndFlatQuadsOnRandomShapes) {
  struct Slot {
    const char* name;
    TexturedRoutine RasterTable::*routine;
    plaindize::Form form;
  };
  const Slot textured[] = {
      {"textured8", &RasterTable::textured8, {1, false, false}},
      {"texturedTransparent8", &RasterTable::texturedTransparent8, {1, false, true}},
      {"texturedMesh8", &RasterTable::texturedMesh8, {1, true, false}},
      {"texturedMeshTransparent8", &RasterTable::texturedMeshTransparent8, {1, true, true}},
      {"textured16", &RasterTable::textured16, {2, false, false}},
      {"texturedTransparent16", &RasterTable::texturedTransparent16, {2, false, true}},
      {"texturedMesh16", &RasterTable::texturedMesh16, {2, true, false}},
      {"texturedMeshTransparent16", &RasterTable::texturedMeshTransparent16, {2, true, true}},
  };
  std::uniform_int_distribution<int> texSide(1, 70), flip(0, 3), clipX(-10, 90), clipY(-10, 70), pick(0, 3);
  for (int round = 0; round < 600; ++round) {
    // Set to 8 bits even though the 16-bit routines run under it too: those are expected to go by
    // their own pixel size. It also undoes the clip of the round before.
    bothOutput(83, 61, 8);
    if (pick(random_) == 0) {
      // The corners are drawn freely, so x2 may lie left of x1; such a clip is empty, and both
      // sides must then draw nothing.
      bothClip(clipX(random_), clipY(random_), clipX(random_), clipY(random_));
    }
    const ScreenQuad q = randomQuad();
    int tw = texSide(random_), th = texSide(random_);
    if (pick(random_) == 0) tw = th = 16;
    // Texels of both sizes are made once a round, so all the slots are tried with the same quad,
    // texture size and flip.
    const auto t8 = randomTexels<uint8_t>(tw, th);
    const auto t16 = randomTexels<uint16_t>(tw, th);
    const int f = flip(random_);
    for (const Slot& s : textured) {
      const int bpp = s.form.bytesPerPixel;
      // The cast gives both branches a common type, since the two vectors hold different texels.
      const Texture tex{int16_t(tw), int16_t(th), bpp == 1 ? static_cast<const void*>(t8.data()) : t16.data(), 0, 0};
      Canvas got(w_, h_, bpp), want(w_, h_, bpp);
      randomFill(got, want, bpp);
      (t_.*s.routine)(got.data(), got.pitch(), &q, &tex, f);
      plain_.textured(s.form, want.data(), want.pitch(), q, tex, f);
      ASSERT_TRUE(std::memcmp(got.data(), want.data(), size_t(got.pitch()) * h_ + kPadBytes) == 0)
          << s.name << " round " << round << " texture " << tw << "x" << th << " flip " << f;
    }
    ASSERT_TRUE(everyFlatMatches(q)) << " round " << round;
  }
}

// Convex quads (drawn as one shape, not as their two triangles): corners on an
// ellipse, turning either way, from wide to slivers, across the output's edges and
// under random clips.
TEST_F(DizeMatchesPlain, FlatConvexQuadsCoverTheirTwoTriangles) {
  std::uniform_real_distribution<double> turn(0.0, 6.283185307179586);
  std::uniform_int_distribution<int> centreX(-20, 100), centreY(-20, 80), radius(1, 60), sliver(0, 3), pick(0, 3),
      clipX(-10, 90), clipY(-10, 70);
  for (int round = 0; round < 800; ++round) {
    bothOutput(83, 61, 8);
    if (pick(random_) == 0) bothClip(clipX(random_), clipY(random_), clipX(random_), clipY(random_));
    double angles[4];
    for (double& a : angles) a = turn(random_);
    // Sorted angles put the corners in order round the ellipse, which keeps the shape from
    // crossing itself. The reversal below turns half of the shapes the other way.
    std::sort(angles, angles + 4);
    if (pick(random_) < 2) std::reverse(angles, angles + 4);
    const int cx = centreX(random_), cy = centreY(random_), rx = radius(random_);
    // One shape in four is made a sliver: a half width of 60 gets a half height of 1 + 3 = 4.
    const int ry = sliver(random_) == 0 ? 1 + rx / 16 : radius(random_);
    int16_t c[8];
    for (int i = 0; i < 4; ++i) {
      // Rounds to whole pixels, so close corners may fall together and leave a triangle or less.
      // Values stay within -80 to 160, well inside 16 bits.
      c[2 * i] = int16_t(std::lround(cx + rx * std::cos(angles[i])));
      c[2 * i + 1] = int16_t(std::lround(cy + ry * std::sin(angles[i])));
    }
    const ScreenQuad q = quad(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    ASSERT_TRUE(everyFlatMatches(q)) << " round " << round << " corners " << c[0] << "," << c[1] << " " << c[2] << ","
                                     << c[3] << " " << c[4] << "," << c[5] << " " << c[6] << "," << c[7];
  }
}

}  // namespace
