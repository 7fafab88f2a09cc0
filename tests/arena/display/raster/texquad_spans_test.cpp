// Textured quads: the whole-span path (spans that stay inside the texture, drawn
// several pixels a step, keyed and backed kinds blended a block at a time) must
// give exactly the pixels of the plain per-pixel path, and both those of a
// pixel-by-pixel reference kept here. Each case draws random quads over a
// background that is not 0 and compares the surfaces byte for byte.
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
  Upright,          // axis-aligned rectangle: every span runs along one texel row
  UprightReversed,  // the same with its corners in the other winding: U runs down
  Rotated,          // a rectangle turned by any angle
  Sheared,          // a parallelogram
  Any,              // four points on an ellipse, either winding
  Sliver,           // a rectangle one or two pixels thick, either way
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
    case Shape::UprightReversed:
      return {corner(0, 0), corner(0, h), corner(w, h), corner(w, 0)};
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

// The textured quad's rules pixel by pixel, written for this test alone: corner
// order, sort and texture orientation, the chains' coordinates part by part, each
// span's start and step rounded from them, and every texel read clamped into the
// texture. kind is the index into kKinds.
void ReferenceQuad(size_t kind, const ScreenCorner* corners, const RasterParams& p) {
  const bool floor = kind == 4, keyed = kind == 0, opaque = kind == 1, dithered = kind == 3;
  static constexpr int kOrder[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};
  const int mode = (p.mode & 3) ^ (kind == 2 || kind == 3 ? 2 : 0);
  ScreenCorner a = corners[kOrder[mode][0]], b = corners[kOrder[mode][1]];
  ScreenCorner c = corners[kOrder[mode][2]], d = corners[kOrder[mode][3]];
  const uint8_t o = TextureOrientation[raster::SortQuad(a, b, c, d)];
  const uint8_t* tex = static_cast<const uint8_t*>(p.texels);
  int32_t size, start = 0, cstep = 1, rstep, ue, ve;
  bool swap = false;
  if (floor) {
    const bool t = (o & 1) != 0, flipC = t ? (o & 4) != 0 : (o & 2) != 0, flipR = t ? (o & 2) != 0 : (o & 4) != 0;
    if (t) tex += kFloorCopyOffset;
    size = 32 * 32;
    cstep = flipC ? -1 : 1;
    rstep = flipR ? -32 : 32;
    start = (flipC ? 31 : 0) + (flipR ? 31 * 32 : 0);
    ue = ve = 32;
  } else {
    const int32_t w = static_cast<int32_t>(RasterWidth(p)), h = static_cast<int32_t>(RasterHeight(p));
    if (w == 0 || h == 0) return;
    size = w * h;
    rstep = w;
    if (o & 4) {
      start += (h - 1) * w;
      rstep = -w;
    }
    if (o & 2) {
      start += w - 1;
      cstep = -1;
    }
    swap = (o & 1) != 0;
    ue = swap ? h : w;
    ve = swap ? w : h;
  }
  struct Coords {
    float u, v, du, dv;
    void set(float u0, float v0, float u1, float v1, int32_t rows) {
      const float r = raster::Recip16(static_cast<uint32_t>(rows));
      u = u0 * 65536.0f;
      v = v0 * 65536.0f;
      du = (u1 - u0) * r;
      dv = (v1 - v0) * r;
    }
  };
  struct Visitor {
    const uint8_t* tex;
    int32_t size, start, cstep, rstep;
    bool floor, keyed, opaque, dithered, swap;
    uint8_t background, level;
    float U, Vp, vAtB, vMid;
    int32_t ya, yb, ylo, yhi;
    bool cBelowD;
    Coords B, D;
    void part(int which, int32_t) {
      if (which == 1) {
        B.set(0, 0, U, 0, yb - ya);
        D.set(0, 0, 0, vAtB, yb - ya);
      } else if (which == 2) {
        B.set(U, 0, U, cBelowD ? vMid : Vp, ylo - yb);
        D.set(0, vAtB, 0, cBelowD ? Vp : vMid, ylo - yb);
      } else if (cBelowD) {
        B.set(U, vMid, U, Vp, yhi - ylo);
        D.set(0, Vp, U, Vp, yhi - ylo);
      } else {
        B.set(U, Vp, 0, Vp, yhi - ylo);
        D.set(0, vMid, 0, Vp, yhi - ylo);
      }
    }
    bool row(int32_t y, float xbF, float xdF) {
      const int32_t clipHeight = raster::ClipHeight(), width = raster::ClipWidth();
      if (y >= clipHeight && y >= 0) return false;
      if (y >= 0 && y < clipHeight) {
        const int32_t xb = raster::RoundF(xbF), xd = raster::RoundF(xdF);
        const uint32_t n1 = xb >= xd ? uint32_t(xb) - uint32_t(xd) : uint32_t(xd) - uint32_t(xb);
        const float rn = n1 < 0x7FFFFFFEu ? raster::Recip(n1 + 1) : 0.0f;
        const uint32_t u0 = uint32_t(raster::RoundF(D.u)), v0 = uint32_t(raster::RoundF(D.v));
        const uint32_t du = uint32_t(raster::RoundF((B.u - D.u) * rn)), dv = uint32_t(raster::RoundF((B.v - D.v) * rn));
        uint8_t back[2] = {background, background};
        if (dithered) {
          // The index in all four bytes plus the row pattern, as one 32-bit sum.
          const uint8_t* pattern = DitherPatterns[level][y & 1];
          const uint32_t word =
              background * 0x01010101u + (pattern[0] | pattern[1] << 8 | pattern[2] << 16 | uint32_t(pattern[3]) << 24);
          back[0] = uint8_t(word);
          back[1] = uint8_t(word >> 8);
        }
        for (int32_t x = std::max(std::min(xb, xd), 0); x <= std::min(std::max(xb, xd), width - 1); ++x) {
          const uint32_t k = xb >= xd ? uint32_t(x) - uint32_t(xd) : uint32_t(xd) - uint32_t(x);
          const int32_t iu = int32_t(u0 + k * du) >> 16, iv = int32_t(v0 + k * dv) >> 16;
          int32_t off;
          if (floor) {
            off = start + iu * cstep + (iv & 31) * rstep;
          } else {
            const int32_t r = (swap ? iu : iv) & 255;
            off = start + (swap ? iv : iu) * cstep + (r < 128 ? r * rstep : 0);
          }
          off = std::clamp(off, 0, size - 1);
          uint8_t& px = BackBuffer.surface[BackBuffer.rowOffsets[y] + x];
          const uint8_t t = tex[off];
          if (t != 0 || opaque || floor) {
            px = t;
          } else if (!keyed) {
            px = back[k & 1];
          }
        }
      }
      B.u += B.du;
      B.v += B.dv;
      D.u += D.du;
      D.v += D.dv;
      return true;
    }
  };
  Visitor v{};
  v.tex = tex;
  v.size = size;
  v.start = start;
  v.cstep = cstep;
  v.rstep = rstep;
  v.floor = floor;
  v.keyed = keyed;
  v.opaque = opaque;
  v.dithered = dithered;
  v.swap = swap;
  v.background = uint8_t(p.colour);
  v.level = uint8_t(std::min<uint32_t>((p.colour >> 8) & 255, kDitherLevels - 1));
  v.U = float(ue) - 0.01f;
  v.Vp = float(ve) - 0.01f;
  v.ya = CornerY(a);
  v.yb = CornerY(b);
  v.ylo = std::min(CornerY(c), CornerY(d));
  v.yhi = std::max(CornerY(c), CornerY(d));
  v.cBelowD = CornerY(c) > CornerY(d);
  v.vAtB = v.Vp * float(v.yb - v.ya) * raster::Recip(uint32_t(v.ylo - v.ya));
  v.vMid = v.Vp * float(v.ylo - v.yb) * raster::Recip(uint32_t(v.yhi - v.yb));
  raster::WalkQuad(a, b, c, d, v);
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
    int quads = 40;
  };
  const Case cases[] = {
      {"upright, small texture", Shape::Upright, 97, 61, 4, 4, 40, false},
      {"upright, clipped", Shape::Upright, 97, 61, 64, 64, 90, true},
      {"upright, wide spans", Shape::Upright, 640, 48, 255, 128, 630, false},
      {"upright, wide clipped spans", Shape::Upright, 640, 48, 64, 64, 900, true},
      // Spans longer than the table of offsets, drawn a table at a time.
      {"upright, spans over 1024 pixels", Shape::Upright, 1400, 24, 255, 128, 1390, false},
      {"sheared, spans over 1024 pixels", Shape::Sheared, 1400, 24, 64, 64, 1390, true},
      // Upright quads whose U or V runs past the 128 rows that whole spans read.
      {"upright, rows past 128", Shape::Upright, 97, 61, 200, 160, 60, true},
      {"upright the other way, rows past 128", Shape::UprightReversed, 97, 61, 100, 200, 60, false},
      {"upright the other way, clipped", Shape::UprightReversed, 97, 61, 20, 30, 90, true},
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
      // Turned quads of the common size: most rows have both ends on the surface
      // and spans of 1 to 32 pixels, the rows drawn without span()'s set-up.
      {"rotated, 16 x 16", Shape::Rotated, 97, 61, 16, 16, 22, false},
      {"rotated, spans about 32 pixels, clipped", Shape::Rotated, 97, 61, 16, 16, 34, true},
      // Short spans whose last pixel alone can reach texture row 128 (read as
      // row 0 by the plain path, so only spans that stay below it go whole): rare
      // enough to need many quads.
      {"rotated, short spans past row 128", Shape::Rotated, 97, 61, 24, 132, 30, false, 800},
      // Upright quads of the common size, drawn two rows at a time: odd and even
      // row counts and first rows, spans of 1 to 22 pixels.
      {"upright, 16 x 16", Shape::Upright, 97, 61, 16, 16, 22, false, 200},
      // Rows whose V leaves the 128 rows that whole spans read between two rows of
      // a pair, either way up: one row of the pair goes through span().
      {"upright, pairs across row 128", Shape::Upright, 97, 61, 40, 160, 60, false, 200},
      {"upright the other way, pairs across row 128", Shape::UprightReversed, 97, 61, 160, 40, 60, false, 200},
      // Turned quads on the surface with rows of up to 32 pixels, in both
      // directions: every group count and tail of the in-place rows, with now and
      // then a row that fails the quick check between two drawn in place.
      {"rotated, spans up to 32 pixels", Shape::Rotated, 97, 61, 40, 40, 30, false, 200},
      // Upright quads of the common size across the surface's edges: a part's row
      // alone (the bottom row) drawn from the column table the rows above it left,
      // or with an end off the surface, or as the only row on it.
      {"upright, 16 x 16, clipped", Shape::Upright, 97, 61, 16, 16, 22, true, 200},
  };
  std::vector<uint8_t> texels(kFloorCopyOffset + 300 * 250);
  Lcg rng{0xC0FFEE11u};
  for (const Case& c : cases) {
    useSurface(c.surfaceW, c.surfaceH, 5);
    for (const Kind& kind : kKinds) {
      const bool floor = kind.routine == Ras_TexQuadFloor;
      const int w = floor ? 32 : c.texW, h = floor ? 32 : c.texH;
      for (int n = 0; n < c.quads; ++n) {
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

// Every kind against the reference above: small quads of any shape and texture,
// most of them across one or more of the surface's edges.
TEST_F(TexQuadSpansTest, QuadsMatchThePixelByPixelReference) {
  std::vector<uint8_t> texels(kFloorCopyOffset + 200 * 160);
  Lcg rng{0x5EED0042u};
  const Shape shapes[] = {Shape::Upright, Shape::Rotated, Shape::Sheared, Shape::Any, Shape::Sliver};
  useSurface(61, 47, 5);
  for (size_t kind = 0; kind < std::size(kKinds); ++kind) {
    const bool floor = kind == 4;
    for (int n = 0; n < 600; ++n) {
      // Textures of 1-64 texels a side, now and then a big one (no whole spans).
      const bool big = rng.next(10) == 0;
      const int w = floor ? 32 : big ? 200 : rng.range(1, 64), h = floor ? 32 : big ? 160 : rng.range(1, 64);
      for (int i = 0; i < w * h; ++i) {
        texels[size_t(i)] = rng.next(4) == 0 ? 0 : static_cast<uint8_t>(rng.range(1, 255));
      }
      if (floor) {
        for (int y = 0; y < 32; ++y) {
          for (int x = 0; x < 32; ++x) texels[kFloorCopyOffset + size_t(x) * 32 + y] = texels[size_t(y) * 32 + x];
        }
      }
      RasterParams p{};
      p.mode = static_cast<uint8_t>(rng.next(4));
      p.colour = rng.next(256) | rng.next(6) << 8;
      p.size = static_cast<uint32_t>(h) << 16 | static_cast<uint32_t>(w);
      p.texels = texels.data();
      const int size = rng.range(1, 64);
      const int cx = rng.range(-size, width() - 1), cy = rng.range(-size, height() - 1);
      const std::vector<ScreenCorner> quad = MakeQuad(shapes[rng.next(5)], rng, cx, cy, size);
      const uint32_t seed = rng.next(50);
      background(seed);
      kKinds[kind].routine(BackBuffer.surface, BackBuffer.pitch, quad.data(), &p);
      ASSERT_TRUE(guardsIntact()) << kKinds[kind].name << ", quad " << n;
      const std::vector<uint8_t> drawn = snapshot();
      background(seed);
      ReferenceQuad(kind, quad.data(), p);
      const std::vector<uint8_t> expected = snapshot();
      const auto diff = std::mismatch(drawn.begin(), drawn.end(), expected.begin());
      ASSERT_TRUE(diff.first == drawn.end())
          << kKinds[kind].name << ", quad " << n << ", mode " << int(p.mode) << ", texture " << w << " x " << h
          << ": pixel (" << (diff.first - drawn.begin()) % width() << ", " << (diff.first - drawn.begin()) / width()
          << ") is " << int(*diff.first) << ", the reference " << int(*diff.second);
    }
  }
}

}  // namespace

}  // namespace arena::testing
