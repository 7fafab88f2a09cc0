// Textured quads: the whole-span path (spans that stay inside the texture, drawn
// several pixels a step, keyed and backed kinds blended a block at a time) must
// give exactly the pixels of the plain per-pixel path. Each case draws random
// quads of one shape over a background that is not 0, once by each path, and
// compares the two surfaces byte for byte.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "arena/display/raster/raster.h"
#include "arena/display/raster/raster_common.h"
#include "tests/arena/display/raster/raster_fixture.h"

namespace arena::testing {

namespace {

// A 32-bit linear congruential generator of our own; next(n) is in 0..n-1.
struct Lcg {
  uint32_t state;
  uint32_t next(uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<uint32_t>((static_cast<uint64_t>(state >> 8) * n) >> 24);
  }
  int range(int lo, int hi) { return lo + static_cast<int>(next(static_cast<uint32_t>(hi - lo + 1))); }
};

enum class Shape {
  Upright,   // axis-aligned rectangle: every span runs along one texel row
  Rotated,   // a rectangle turned by any angle
  Sheared,   // a parallelogram
  Any,       // four points on an ellipse, either winding
  Sliver,    // a rectangle one or two pixels thick, either way
};

using Routine = void (*)(uint8_t*, int32_t, const ScreenCorner*, const RasterParams*);

struct Kind {
  const char* name;
  Routine routine;
};
const Kind kKinds[] = {
    {"keyed", Ras_TexQuadKeyed},           {"opaque", Ras_TexQuadOpaque}, {"backed", Ras_TexQuadBacked},
    {"backed dithered", Ras_TexQuadBackedDithered}, {"floor", Ras_TexQuadFloor},
};

std::vector<ScreenCorner> MakeQuad(Shape shape, Lcg& rng, int cx, int cy, int size) {
  const auto corner = [&](double x, double y) {
    return MakeCorner(cx + static_cast<int>(std::lround(x)), cy + static_cast<int>(std::lround(y)));
  };
  const double w = rng.range(1, size), h = rng.range(1, size);
  switch (shape) {
    case Shape::Upright:
      return {corner(0, 0), corner(w, 0), corner(w, h), corner(0, h)};
    case Shape::Rotated: {
      const double a = rng.next(3600) * (3.14159265358979 / 1800.0), c = std::cos(a), s = std::sin(a);
      return {corner(0, 0), corner(w * c, w * s), corner(w * c - h * s, w * s + h * c), corner(-h * s, h * c)};
    }
    case Shape::Sheared: {
      const double k = rng.range(-size, size);
      return {corner(0, 0), corner(w, 0), corner(w + k, h), corner(k, h)};
    }
    case Shape::Sliver: {
      const double t = rng.range(0, 1);
      if (rng.next(2) == 0) return {corner(0, 0), corner(w, 0), corner(w, t), corner(0, t)};
      return {corner(0, 0), corner(t, 0), corner(t, h), corner(0, h)};
    }
    case Shape::Any:
      break;
  }
  double angle[4];
  for (double& a : angle) a = rng.next(3600) * (3.14159265358979 / 1800.0);
  std::sort(angle, angle + 4);
  const bool reversed = rng.next(2) != 0;
  std::vector<ScreenCorner> out;
  for (int k = 0; k < 4; ++k) {
    const double a = angle[reversed ? 3 - k : k];
    out.push_back(corner(w * std::cos(a), h * std::sin(a)));
  }
  return out;
}

class TexQuadSpansTest : public RasterFixture {
 protected:
  void TearDown() override {
    raster::g_texQuadWholeSpans = true;
    RasterFixture::TearDown();
  }
  std::vector<uint8_t> snapshot() {
    std::vector<uint8_t> out;
    for (int y = 0; y < height(); ++y) {
      for (int x = 0; x < width(); ++x) out.push_back(at(x, y));
    }
    return out;
  }
  void background(uint32_t seed) {
    for (int y = 0; y < height(); ++y) {
      for (int x = 0; x < width(); ++x) at(x, y) = static_cast<uint8_t>(200 + (x * 7 + y * 3 + seed) % 50);
    }
  }
  // The first pixel where the two paths differ, or "" when none does.
  std::string compare(Routine routine, const std::vector<ScreenCorner>& quad, const RasterParams& p, uint32_t seed) {
    raster::g_texQuadWholeSpans = true;
    background(seed);
    routine(BackBuffer.surface, BackBuffer.pitch, quad.data(), &p);
    const std::vector<uint8_t> fast = snapshot();
    if (!guardsIntact()) return "the whole-span path wrote outside the surface";
    raster::g_texQuadWholeSpans = false;
    background(seed);
    routine(BackBuffer.surface, BackBuffer.pitch, quad.data(), &p);
    raster::g_texQuadWholeSpans = true;
    const std::vector<uint8_t> plain = snapshot();
    for (size_t i = 0; i < fast.size(); ++i) {
      if (fast[i] != plain[i]) {
        return "pixel (" + std::to_string(i % size_t(width())) + ", " + std::to_string(i / size_t(width())) +
               "): " + std::to_string(fast[i]) + " by whole spans, " + std::to_string(plain[i]) + " per pixel";
      }
    }
    return "";
  }
};

TEST_F(TexQuadSpansTest, WholeSpansGiveThePixelsOfThePlainPath) {
  struct Case {
    const char* name;
    Shape shape;
    int surfaceW, surfaceH;
    int texW, texH;
    int size;      // the quad's largest side
    bool clipped;  // placed across the surface's edges
  };
  const Case cases[] = {
      {"upright, small texture", Shape::Upright, 97, 61, 4, 4, 40, false},
      {"upright, clipped", Shape::Upright, 97, 61, 64, 64, 90, true},
      {"upright, wide spans", Shape::Upright, 640, 48, 255, 128, 630, false},
      {"upright, wide clipped spans", Shape::Upright, 640, 48, 64, 64, 900, true},
      {"rotated, 64 x 64", Shape::Rotated, 97, 61, 64, 64, 60, false},
      {"rotated, clipped", Shape::Rotated, 97, 61, 7, 13, 90, true},
      {"rotated, rows past 128", Shape::Rotated, 97, 61, 200, 160, 70, true},
      {"rotated, wide", Shape::Rotated, 640, 120, 255, 128, 500, true},
      {"sheared, 1 x 1 texture", Shape::Sheared, 97, 61, 1, 1, 40, true},
      {"sheared, tall texture", Shape::Sheared, 97, 61, 3, 90, 60, true},
      // Rows as wide as the surface, each starting at a different texel.
      {"sheared, wider than the surface", Shape::Sheared, 97, 61, 64, 64, 300, true},
      {"any, 16 x 16", Shape::Any, 97, 61, 16, 16, 50, true},
      {"any, big texture (no whole spans)", Shape::Any, 97, 61, 300, 250, 60, true},
      {"slivers", Shape::Sliver, 97, 61, 64, 64, 80, true},
  };
  std::vector<uint8_t> texels(kFloorCopyOffset + 300 * 250);
  Lcg rng{0xC0FFEE11u};
  for (const Case& c : cases) {
    useSurface(c.surfaceW, c.surfaceH, 5);
    for (const Kind& kind : kKinds) {
      const bool floor = kind.routine == Ras_TexQuadFloor;
      const int w = floor ? 32 : c.texW, h = floor ? 32 : c.texH;
      for (int n = 0; n < 40; ++n) {
        // Texels with runs of 0, and 0 on the texture's edges now and then.
        for (int i = 0; i < w * h; ++i) {
          const bool edge = i % w == 0 || i % w == w - 1 || i < w || i >= w * (h - 1);
          texels[size_t(i)] = rng.next(edge ? 2 : 5) == 0 ? 0 : static_cast<uint8_t>(rng.range(1, 199));
        }
        if (floor) {
          for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) texels[kFloorCopyOffset + size_t(x) * 32 + y] = texels[size_t(y) * 32 + x];
          }
        }
        RasterParams p{};
        p.mode = static_cast<uint8_t>(rng.next(4));
        p.colour = rng.next(0x600);
        p.size = static_cast<uint32_t>(h) << 16 | static_cast<uint32_t>(w);
        p.texels = texels.data();
        const int margin = c.clipped ? c.size : 0;
        const int cx = rng.range(-margin, std::max(0, c.surfaceW - 1 - (c.clipped ? 0 : c.size)));
        const int cy =
            rng.range(-margin, std::max(0, c.surfaceH - 1 - (c.clipped ? 0 : std::min(c.size, c.surfaceH - 1))));
        const std::vector<ScreenCorner> quad = MakeQuad(c.shape, rng, cx, cy, c.size);
        const std::string diff = compare(kind.routine, quad, p, rng.next(50));
        ASSERT_EQ(diff, "") << c.name << ", " << kind.name << ", quad " << n << ", mode " << int(p.mode);
      }
    }
  }
}

}  // namespace

}  // namespace arena::testing
