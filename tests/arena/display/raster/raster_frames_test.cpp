// Frames of many random shapes, drawn by every rasterizer routine, folded into one
// hash per routine and compared with the hash recorded from the plain per-pixel
// form of the routines. The fast paths of the inner loops (whole-span fills,
// spans checked once against the texture, several pixels per step) must give
// exactly the same pixels, clipping and texture edges included; any change of a
// single pixel changes the hash.
//
// The shapes come from a fixed generator of our own (not <random>'s distributions,
// whose values may differ between libraries), on a surface smaller than the
// shapes' range so that every edge clips.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "arena/display/raster/raster.h"
#include "tests/arena/display/raster/raster_fixture.h"

namespace arena::testing {

namespace {

// A 32-bit linear congruential generator; next(n) is in 0..n-1.
struct Lcg {
  uint32_t state;
  uint32_t next(uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<uint32_t>((static_cast<uint64_t>(state >> 8) * n) >> 24);
  }
  int range(int lo, int hi) { return lo + static_cast<int>(next(static_cast<uint32_t>(hi - lo + 1))); }
};

constexpr int kW = 97, kH = 61;

class RasterFramesTest : public RasterFixture {
 protected:
  void SetUp() override {
    RasterFixture::SetUp();
    useSurface(kW, kH, 7);
  }
  // FNV-1a over the surface's pixels, folded into `hash`.
  void fold(uint64_t& hash) {
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        hash ^= at(x, y);
        hash *= 0x100000001B3ull;
      }
    }
  }
  // A background that is not 0, so that kept pixels show.
  void background(Lcg& rng) {
    const uint8_t base = static_cast<uint8_t>(rng.range(200, 250));
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) at(x, y) = static_cast<uint8_t>(base + ((x + y) & 3));
    }
  }
};

// A convex quad: four points on an ellipse around (cx, cy), in increasing angle
// (clockwise on the screen) or decreasing, rounded to whole pixels. Sometimes a
// corner repeats or the quad collapses to a line.
std::vector<ScreenCorner> RandomQuad(Lcg& rng) {
  const int cx = rng.range(-30, kW + 30), cy = rng.range(-30, kH + 30);
  const double rx = rng.range(0, 90), ry = rng.range(0, 70);
  double angle[4];
  for (double& a : angle) a = rng.next(3600) * (3.14159265358979 / 1800.0);
  std::sort(angle, angle + 4);
  const bool reversed = rng.next(2) != 0;
  std::vector<ScreenCorner> out;
  for (int k = 0; k < 4; ++k) {
    const double a = angle[reversed ? 3 - k : k];
    out.push_back(MakeCorner(cx + static_cast<int>(std::lround(rx * std::cos(a))),
                             cy + static_cast<int>(std::lround(ry * std::sin(a)))));
  }
  if (rng.next(8) == 0) out[3] = out[2];
  return out;
}

// Textured quads: each of the five routines over random quads, rotations and
// texture sizes (floor tiles: their own 32 x 32 tile and its transposed copy).
TEST_F(RasterFramesTest, TexturedQuadsKeepTheirRecordedFrames) {
  using Routine = void (*)(uint8_t*, int32_t, const ScreenCorner*, const RasterParams*);
  struct Case {
    const char* name;
    Routine routine;
    uint64_t expected;
  };
  const Case cases[] = {
      {"keyed", Ras_TexQuadKeyed, 0x0461F4496F031EE0ull},
      {"opaque", Ras_TexQuadOpaque, 0x0C0451AE21B8B433ull},
      {"backed", Ras_TexQuadBacked, 0x33E93B281028193Eull},
      {"backed dithered", Ras_TexQuadBackedDithered, 0x482260FA086C89C3ull},
      {"floor", Ras_TexQuadFloor, 0xEF5CFA1FEF5DA8DBull},
  };
  static const int kSizes[][2] = {{1, 1}, {4, 4}, {16, 16}, {7, 13}, {64, 64}, {255, 128}, {200, 160}, {3, 90}};
  std::vector<uint8_t> texels(kFloorCopyOffset + 1024);
  for (const Case& c : cases) {
    Lcg rng{0x5EED1234u};
    uint64_t hash = 0xCBF29CE484222325ull;
    for (int n = 0; n < 700; ++n) {
      const bool floor = c.routine == Ras_TexQuadFloor;
      const int* size = kSizes[rng.next(8)];
      const int w = floor ? 32 : size[0], h = floor ? 32 : size[1];
      // Texels with runs of 0 for the keyed and backed forms.
      for (int i = 0; i < w * h; ++i) texels[size_t(i)] = rng.next(5) == 0 ? 0 : static_cast<uint8_t>(rng.range(1, 199));
      if (floor) {
        for (int y = 0; y < 32; ++y) {
          for (int x = 0; x < 32; ++x) texels[kFloorCopyOffset + size_t(x) * 32 + y] = texels[size_t(y) * 32 + x];
        }
      }
      RasterParams p{};
      p.mode = static_cast<uint8_t>(rng.next(256));
      p.colour = rng.next(0x10000);
      p.size = static_cast<uint32_t>(h) << 16 | static_cast<uint32_t>(w);
      p.texels = texels.data();
      background(rng);
      const std::vector<ScreenCorner> q = RandomQuad(rng);
      c.routine(BackBuffer.surface, BackBuffer.pitch, q.data(), &p);
      ASSERT_TRUE(guardsIntact()) << c.name << ", quad " << n;
      fold(hash);
    }
    EXPECT_EQ(hash, c.expected) << c.name;
  }
}

// Flat and dithered polygons: random triangles and quads in every dither level
// (and levels beyond 4).
TEST_F(RasterFramesTest, FlatPolygonsKeepTheirRecordedFrames) {
  using Routine = void (*)(uint32_t, const ScreenCorner*);
  struct Case {
    const char* name;
    Routine routine;
    bool triangle;
    uint64_t expected;
  };
  const Case cases[] = {
      {"flat triangle", Ras_FlatTriangle, true, 0x4F200EFDA392B978ull},
      {"flat quad", Ras_FlatQuad, false, 0xB3E1C211F0CAE827ull},
      {"dithered triangle", Ras_DitheredTriangle, true, 0x49D20A74D4EB28FAull},
      {"dithered quad", Ras_DitheredQuad, false, 0x91044A9ACFAA6205ull},
  };
  for (const Case& c : cases) {
    Lcg rng{0xF1A7u};
    uint64_t hash = 0xCBF29CE484222325ull;
    for (int n = 0; n < 1500; ++n) {
      std::vector<ScreenCorner> q = RandomQuad(rng);
      if (c.triangle) {
        // Any three points, in any order.
        for (int k = 0; k < 3; ++k) q[k] = MakeCorner(rng.range(-60, kW + 60), rng.range(-60, kH + 60));
        q[3] = q[2];
      }
      const uint32_t colour = rng.next(200) | rng.next(7) << 8 | rng.next(256) << 24;
      background(rng);
      c.routine(colour, q.data());
      ASSERT_TRUE(guardsIntact()) << c.name << ", shape " << n;
      fold(hash);
    }
    EXPECT_EQ(hash, c.expected) << c.name;
  }
}

// Images: scaled sprites, copies at full, half and double size (mirrored or
// not), stencils and row fills at random places, half of them across an edge.
TEST_F(RasterFramesTest, ImagesKeepTheirRecordedFrames) {
  using Routine = void (*)(uint8_t*, int32_t, const ScreenCorner*, const RasterParams*);
  struct Case {
    const char* name;
    Routine routine;
    uint64_t expected;
  };
  const Case cases[] = {
      {"scaled sprite", Ras_ScaleImage16, 0x92F24AB84FB84F71ull},  {"copy", Ras_CopyImage, 0xD2678C19F1E78EDCull},
      {"copy half", Ras_CopyImageHalf, 0xC0C44547AAFCC251ull},     {"copy double", Ras_CopyImageDouble, 0x780E4FCAF7B08C66ull},
      {"stencil", Ras_CopyStencil, 0x92C2BDEC3F70CDB8ull},         {"stencil half", Ras_CopyStencilHalf, 0x5B38497C9AC5C66Cull},
  };
  std::vector<uint16_t> texels(128 * 128);
  for (const Case& c : cases) {
    Lcg rng{0x1A6Eu};
    uint64_t hash = 0xCBF29CE484222325ull;
    for (int n = 0; n < 600; ++n) {
      const int w = rng.range(1, 70), h = rng.range(1, 50);
      const bool wide = c.routine == Ras_ScaleImage16;
      auto* bytes = reinterpret_cast<uint8_t*>(texels.data());
      for (int i = 0; i < w * h; ++i) {
        const uint8_t v = rng.next(4) == 0 ? 0 : static_cast<uint8_t>(rng.range(1, 199));
        if (wide) {
          texels[size_t(i)] = static_cast<uint16_t>(v | rng.next(256) << 8);
        } else {
          bytes[i] = v;
        }
      }
      RasterParams p{};
      p.colour = rng.next(256);
      p.size = static_cast<uint32_t>(h) << 16 | static_cast<uint32_t>(w);
      p.texels = texels.data();
      const int x0 = rng.range(-80, kW + 40), y0 = rng.range(-60, kH + 30);
      const int x1 = rng.range(-80, kW + 80), y3 = rng.range(-60, kH + 60);
      const std::vector<ScreenCorner> q = Corners({{x0, y0}, {x1, y0}, {x1, y3}, {x0, y3}});
      background(rng);
      c.routine(BackBuffer.surface, BackBuffer.pitch, q.data(), &p);
      ASSERT_TRUE(guardsIntact()) << c.name << ", image " << n;
      fold(hash);
    }
    EXPECT_EQ(hash, c.expected) << c.name;
  }
}

}  // namespace

}  // namespace arena::testing
