// Affine textured quads: a rectangular texture of 8-bit indices pinned by its four
// corners to the quad's four corners, interpolated along the two edge chains row
// by row and linearly across each span.
//
// The corner rotation picks which screen corner takes texel (0, 0); the quad sort
// of the flat quads then brings the top corner first, and the sort code selects
// the texture orientation that keeps every texture corner on its screen corner.
#include <algorithm>
#include <cstring>

#include "arena/display/raster/raster.h"
#include "arena/display/raster/raster_common.h"

namespace arena {

namespace {

using raster::RoundF;

enum class Variant { Keyed, Opaque, Backed, BackedDithered, Floor };

constexpr int kFloorTileSize = 32;
constexpr int32_t kFloorTileBytes = kFloorTileSize * kFloorTileSize;

// A chain's texture coordinates (16.16 units held in floats) and their change per row.
struct ChainCoords {
  float u, v, du, dv;
  // From (u0, v0) on the part's first row to (u1, v1) `rows` rows further down
  // (values in texels).
  void set(float u0, float v0, float u1, float v1, int32_t rows) {
    const float r = raster::Recip16(static_cast<uint32_t>(rows));
    u = u0 * 65536.0f;
    v = v0 * 65536.0f;
    du = (u1 - u0) * r;
    dv = (v1 - v0) * r;
  }
  void step() {
    u += du;
    v += dv;
  }
};

template <Variant V>
struct TexQuad {
  // Target.
  uint8_t* surface;
  int32_t clipHeight;
  int32_t width;
  // Texture addressing: texel (i, j) along U and V lies at
  //   origin + startOffset + (column index) x colStep + (row index) x rowStep,
  // where U counts rows instead of columns when swapUV is set (never for the floor).
  const uint8_t* origin;
  int32_t extent;       // bytes of the texture; reads are kept inside them
  int32_t startOffset;
  int32_t colStep;
  int32_t rowStep;
  const int32_t* rowProducts;  // the product table's row of rowStep, when it has one
  bool swapUV;
  // Chain coordinate set-up.
  float uMax, vMax;     // U' and V'
  float vAtB, vMid;     // Vb and Vm
  int32_t ya, yb, ylo, yhi;
  bool cBelowD;         // yc > yd
  ChainCoords B, D;
  // Background of the backed variants.
  uint8_t background;
  uint8_t ditherLevel;

  void part(int which, int32_t) {
    const float U = uMax, Vp = vMax;
    if (which == 1) {
      B.set(0, 0, U, 0, yb - ya);
      D.set(0, 0, 0, vAtB, yb - ya);
    } else if (which == 2) {
      if (cBelowD) {
        B.set(U, 0, U, vMid, ylo - yb);
        D.set(0, vAtB, 0, Vp, ylo - yb);
      } else {
        B.set(U, 0, U, Vp, ylo - yb);
        D.set(0, vAtB, 0, vMid, ylo - yb);
      }
    } else {
      if (cBelowD) {
        B.set(U, vMid, U, Vp, yhi - ylo);
        D.set(0, Vp, U, Vp, yhi - ylo);
      } else {
        B.set(U, Vp, 0, Vp, yhi - ylo);
        D.set(0, vMid, 0, Vp, yhi - ylo);
      }
    }
  }

  bool row(int32_t y, float xbF, float xdF) {
    if (y >= clipHeight && y >= 0) return false;
    if (raster::RowVisible(y, clipHeight)) span(y, xbF, xdF);
    B.step();
    D.step();
    return true;
  }

  void span(int32_t y, float xbF, float xdF) {
    const int64_t xb = RoundF(xbF), xd = RoundF(xdF);
    const int64_t dir = xb >= xd ? 1 : -1;
    const int64_t n = (xb >= xd ? xb - xd : xd - xb) + 1;
    const float rn = n < 0x7FFFFFFF ? raster::Recip(static_cast<uint32_t>(n)) : 0.0f;
    const int32_t u0 = RoundF(D.u), v0 = RoundF(D.v);
    const int32_t du = RoundF((B.u - D.u) * rn), dv = RoundF((B.v - D.v) * rn);
    // The pixels k of the span that lie on the screen (columns xd + k x dir).
    int64_t first, last;
    if (dir > 0) {
      first = std::max<int64_t>(0, -xd);
      last = std::min<int64_t>(n - 1, width - 1 - xd);
    } else {
      first = std::max<int64_t>(0, xd - (width - 1));
      last = std::min<int64_t>(n - 1, xd);
    }
    if (first > last) return;
    uint8_t back[2] = {background, background};
    if constexpr (V == Variant::BackedDithered) {
      // The background word: the index in all four bytes plus the row pattern; the
      // span's pixel k takes its byte k mod 2, counted from chain D's end.
      uint32_t pattern;
      std::memcpy(&pattern, DitherPatterns[ditherLevel][y & 1], 4);
      const uint32_t word = background * 0x01010101u + pattern;
      back[0] = static_cast<uint8_t>(word);
      back[1] = static_cast<uint8_t>(word >> 8);
    }
    uint8_t* const row = raster::RowStart(surface, y);
    const int64_t x = xd + first * dir;
    // 32-bit coordinates; they advance by whole steps, clipped pixels included.
    const uint32_t u = static_cast<uint32_t>(u0) + static_cast<uint32_t>(first) * static_cast<uint32_t>(du);
    const uint32_t v = static_cast<uint32_t>(v0) + static_cast<uint32_t>(first) * static_cast<uint32_t>(dv);
    if (swapUV) {
      pixels<true>(row, x, dir, first, last, u, v, du, dv, back);
    } else {
      pixels<false>(row, x, dir, first, last, u, v, du, dv, back);
    }
  }

  template <bool kSwapUV>
  void pixels(uint8_t* row, int64_t x, int64_t dir, int64_t first, int64_t last, uint32_t u, uint32_t v, int32_t du,
              int32_t dv, const uint8_t* backPair) const {
    // Locals, so that the pixel stores cannot be taken to change them.
    const uint8_t* const tex = origin;
    // Offsets stay far inside 32 bits: textures hold at most 2^24 texels,
    // coordinates at most 2^15 and row steps at most 2^16.
    const int32_t size = extent, start = startOffset, cstep = colStep, rstep = rowStep;
    const int32_t* const products = rowProducts;
    const uint8_t back[2] = {backPair[0], backPair[1]};
    // The span was clipped to the screen once: its visible pixels fit in 32 bits,
    // and pixel k's parity (which background byte it takes) is that of `first`
    // flipped at every step.
    const int32_t count = static_cast<int32_t>(last - first + 1);
    const int32_t step = static_cast<int32_t>(dir);
    const uint32_t parity0 = static_cast<uint32_t>(first) & 1;
    uint8_t* p = row + x;
    for (int32_t i = 0; i < count; ++i, p += step) {
      const int32_t iu = static_cast<int32_t>(u) >> 16, iv = static_cast<int32_t>(v) >> 16;
      u += static_cast<uint32_t>(du);
      v += static_cast<uint32_t>(dv);
      int32_t off;
      if constexpr (V == Variant::Floor) {
        // Rows wrap within the tile; columns do not.
        off = start + iu * cstep + (iv & (kFloorTileSize - 1)) * rstep;
      } else {
        // The row part by the product table's rule: a row index whose low byte is
        // 128-255 gives row 0.
        const int32_t col = kSwapUV ? iv : iu;
        const int32_t r = (kSwapUV ? iu : iv) & 255;
        off = start + col * cstep + (products ? products[r] : (r < 128 ? rstep * r : 0));
      }
      // Rounding at a texture's edge can step one texel outside it (a column
      // before the first or after the last); such reads take the nearest texel of
      // the texture instead of the memory next to it.
      if (static_cast<uint32_t>(off) >= static_cast<uint32_t>(size)) off = off < 0 ? 0 : size - 1;
      const uint8_t t = tex[off];
      if constexpr (V == Variant::Keyed) {
        if (t != 0) *p = t;
      } else if constexpr (V == Variant::Backed || V == Variant::BackedDithered) {
        *p = t != 0 ? t : back[(static_cast<uint32_t>(i) ^ parity0) & 1];
      } else {
        *p = t;
      }
    }
  }
};

template <Variant V>
void DrawTexQuad(uint8_t* surface, const ScreenCorner* corners, const RasterParams* params) {
  const RasterParams& p = *params;
  TexQuad<V> q{};
  q.surface = surface;
  q.clipHeight = raster::ClipHeight();
  q.width = raster::ClipWidth();

  // 1. Corner order by the rotation (only its low two bits count): A takes texel
  // (0, 0), B (w - 1, 0), C (w - 1, h - 1), D (0, h - 1).
  static constexpr int kOrder[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};
  int mode = p.mode & 3;
  if constexpr (V == Variant::Backed || V == Variant::BackedDithered) mode ^= 2;
  ScreenCorner a = raster::LoadCorner(corners, kOrder[mode][0]);
  ScreenCorner b = raster::LoadCorner(corners, kOrder[mode][1]);
  ScreenCorner c = raster::LoadCorner(corners, kOrder[mode][2]);
  ScreenCorner d = raster::LoadCorner(corners, kOrder[mode][3]);

  // 2. Sort, keeping the sort code.
  const int code = raster::SortQuad(a, b, c, d);
  const uint8_t o = TextureOrientation[code];

  // 3. Texture set-up.
  int32_t ue, ve;
  if constexpr (V == Variant::Floor) {
    // One 32 x 32 tile; with bit 0 the tile's transposed copy is read instead, bit
    // 1 then turning the copy's rows and bit 2 its columns.
    const bool transposed = (o & 1) != 0;
    const bool flipColumns = transposed ? (o & 4) != 0 : (o & 2) != 0;
    const bool flipRows = transposed ? (o & 2) != 0 : (o & 4) != 0;
    q.origin = static_cast<const uint8_t*>(p.texels) + (transposed ? kFloorCopyOffset : 0);
    q.extent = kFloorTileBytes;
    q.colStep = flipColumns ? -1 : 1;
    q.rowStep = flipRows ? -kFloorTileSize : kFloorTileSize;
    q.startOffset = (flipColumns ? kFloorTileSize - 1 : 0) + (flipRows ? (kFloorTileSize - 1) * kFloorTileSize : 0);
    q.swapUV = false;
    ue = ve = kFloorTileSize;
  } else {
    const int32_t w = static_cast<int32_t>(RasterWidth(p));
    const int32_t h = static_cast<int32_t>(RasterHeight(p));
    // No texels, or more than any texture of the callers (at most 255 x 128):
    // nothing to draw.
    if (w == 0 || h == 0 || int64_t(w) * h > (int64_t(1) << 24)) return;
    q.origin = static_cast<const uint8_t*>(p.texels);
    q.extent = w * h;
    q.colStep = 1;
    q.rowStep = w;
    q.startOffset = 0;
    if (o & 4) {
      q.startOffset += (h - 1) * w;
      q.rowStep = -w;
    }
    if (o & 2) {
      q.startOffset += w - 1;
      q.colStep = -1;
    }
    q.swapUV = (o & 1) != 0;
    ue = q.swapUV ? h : w;
    ve = q.swapUV ? w : h;
  }
  q.rowProducts = q.rowStep >= -255 && q.rowStep <= 255 ? ProductTable + q.rowStep * 256 : nullptr;
  q.uMax = static_cast<float>(ue) - 0.01f;
  q.vMax = static_cast<float>(ve) - 0.01f;

  // 4-5. Rows and the chain coordinates of the three parts.
  q.ya = CornerY(a);
  q.yb = CornerY(b);
  const int32_t yc = CornerY(c), yd = CornerY(d);
  q.ylo = std::min(yc, yd);
  q.yhi = std::max(yc, yd);
  q.cBelowD = yc > yd;
  q.vAtB = q.vMax * static_cast<float>(q.yb - q.ya) * raster::Recip(static_cast<uint32_t>(q.ylo - q.ya));
  q.vMid = q.vMax * static_cast<float>(q.ylo - q.yb) * raster::Recip(static_cast<uint32_t>(q.yhi - q.yb));

  q.background = static_cast<uint8_t>(p.colour & 255);
  q.ditherLevel = static_cast<uint8_t>(std::min<uint32_t>((p.colour >> 8) & 255, kDitherLevels - 1));

  raster::WalkQuad(a, b, c, d, q);
}

}  // namespace

void Ras_TexQuadKeyed(uint8_t* surface, int32_t, const ScreenCorner* corners, const RasterParams* params) {
  DrawTexQuad<Variant::Keyed>(surface, corners, params);
}

void Ras_TexQuadOpaque(uint8_t* surface, int32_t, const ScreenCorner* corners, const RasterParams* params) {
  DrawTexQuad<Variant::Opaque>(surface, corners, params);
}

void Ras_TexQuadBacked(uint8_t* surface, int32_t, const ScreenCorner* corners, const RasterParams* params) {
  DrawTexQuad<Variant::Backed>(surface, corners, params);
}

void Ras_TexQuadBackedDithered(uint8_t* surface, int32_t, const ScreenCorner* corners, const RasterParams* params) {
  DrawTexQuad<Variant::BackedDithered>(surface, corners, params);
}

void Ras_TexQuadFloor(uint8_t* surface, int32_t, const ScreenCorner* corners, const RasterParams* params) {
  DrawTexQuad<Variant::Floor>(surface, corners, params);
}

}  // namespace arena
