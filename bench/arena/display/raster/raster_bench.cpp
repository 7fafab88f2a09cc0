// Fill rates of the rasterizer in pixels per second: flat triangles of 8, 32 and
// 128 pixels a side, textured quads of 16 x 16 and 64 x 64, a scaled sprite, and
// 64 x 64 image copies (plain, mirrored, half size, stencil) beside memcpy of
// their rows. The triangles run beside a memset of each of their rows, the quads and
// sprites beside a memset of the same byte count in the same run (the bound of
// writing those bytes at all); the triangle set also runs through SDL2's software
// renderer (SDL_RenderGeometry into an 8-bit memory surface) as a peer, a baseline of
// its own: tools/bench.sh's goals give ours over SDL2's.
//
// The pixel count of a set is what our rasterizer covers when each shape is drawn
// alone; SDL's fill rule differs at the edges, so its rate is given in the same
// pixels for comparison.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "arena/display/display.h"
#include "arena/display/raster/raster.h"
#include "arena/app/app.h"
#include "arena/display/raster/tables.h"
#include "bench/support/baseline.h"

namespace {

using namespace arena;

constexpr int kW = 640, kH = 480;

// A 640 x 480 back buffer of our own.
struct Screen {
  Screen() : pixels(size_t(kW) * kH + 16) { Ras_BuildTables(); }
  uint8_t* data() { return pixels.data() + ((16 - (reinterpret_cast<uintptr_t>(pixels.data()) & 15)) & 15); }
  void clear() { std::memset(BackBuffer.surface, 0, size_t(kW) * kH); }
  int64_t covered() const {
    int64_t n = 0;
    for (int i = 0; i < kW * kH; ++i) n += BackBuffer.surface[i] != 0;
    return n;
  }
  std::vector<uint8_t> pixels;
};

// The back buffer as BackBuffer's target and the draw gate open: every benchmark
// calls it first, so none depends on another having run.
Screen& screen() {
  static Screen s;
  BackBuffer.surface = s.data();
  BackBuffer.pitch = kW;
  for (int r = 0; r < 480; ++r) BackBuffer.rowOffsets[r] = r * kW;
  BackBuffer.width = kW;
  BackBuffer.height = kH;
  BackBuffer.lastColumn = kW - 1;
  BackBuffer.lastRow = kH - 1;
  BackBuffer.lowResolution = 0;
  g_DrawThisFrame = 1;
  return s;
}

struct Triangle {
  int x[3], y[3];
};

// 64 right triangles with legs of `side` pixels, in four orientations, spread
// over the screen.
std::vector<Triangle> Triangles(int side) {
  std::vector<Triangle> out;
  for (int i = 0; i < 64; ++i) {
    const int cx = 20 + (i * 97) % (kW - 40 - side), cy = 20 + (i * 53) % (kH - 40 - side);
    const int s = side - 1;
    switch (i & 3) {
      case 0: out.push_back({{cx, cx + s, cx}, {cy, cy, cy + s}}); break;
      case 1: out.push_back({{cx, cx + s, cx + s}, {cy, cy, cy + s}}); break;
      case 2: out.push_back({{cx + s, cx + s, cx}, {cy, cy + s, cy + s}}); break;
      default: out.push_back({{cx, cx + s, cx}, {cy, cy + s, cy + s}}); break;
    }
  }
  return out;
}

std::vector<std::vector<ScreenCorner>> CornerLists(const std::vector<Triangle>& set) {
  std::vector<std::vector<ScreenCorner>> out;
  for (const Triangle& t : set) {
    out.push_back({MakeCorner(t.x[0], t.y[0]), MakeCorner(t.x[1], t.y[1]), MakeCorner(t.x[2], t.y[2]),
                   MakeCorner(t.x[2], t.y[2])});
  }
  return out;
}

int64_t PixelsOf(const std::vector<std::vector<ScreenCorner>>& set, void (*draw)(const std::vector<ScreenCorner>&)) {
  int64_t n = 0;
  for (const auto& c : set) {
    screen().clear();
    draw(c);
    n += screen().covered();
  }
  return n;
}

void DrawFlat(const std::vector<ScreenCorner>& c) { Ras_DrawFlatPolygon(33, c.data()); }

void BM_FlatTriangles(benchmark::State& state) {
  screen();
  benchsupport::measuredAgainst(state, benchsupport::named("BM_MemsetTriangleBytes", {state.range(0)}));
  const auto set = CornerLists(Triangles(int(state.range(0))));
  const int64_t pixels = PixelsOf(set, DrawFlat);
  for (auto _ : state) {
    for (const auto& c : set) Ras_DrawFlatPolygon(33, c.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetBytesProcessed(state.iterations() * pixels);
  state.counters["pixels_per_set"] = double(pixels);
}
BENCHMARK(BM_FlatTriangles)->Arg(8)->Arg(32)->Arg(128);

void BM_DitheredTriangles(benchmark::State& state) {
  screen();
  benchsupport::measuredAgainst(state, benchsupport::named("BM_MemsetTriangleBytes", {state.range(0)}));
  const auto set = CornerLists(Triangles(int(state.range(0))));
  const int64_t pixels = PixelsOf(set, DrawFlat);
  for (auto _ : state) {
    for (const auto& c : set) Ras_DrawDitheredPolygon(33 | 2 << 8, c.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetBytesProcessed(state.iterations() * pixels);
}
BENCHMARK(BM_DitheredTriangles)->Arg(8)->Arg(32)->Arg(128);

// The rows our rasterizer fills for each triangle of a set, drawn alone: each row's
// run as (offset in the screen, length).
std::vector<std::pair<size_t, size_t>> RowsOf(const std::vector<std::vector<ScreenCorner>>& set) {
  std::vector<std::pair<size_t, size_t>> runs;
  for (const auto& c : set) {
    screen().clear();
    DrawFlat(c);
    for (int y = 0; y < kH; ++y) {
      const uint8_t* row = BackBuffer.surface + size_t(y) * kW;
      int x0 = 0;
      while (x0 < kW && row[x0] == 0) ++x0;
      if (x0 == kW) continue;
      int x1 = kW;
      while (row[x1 - 1] == 0) --x1;
      runs.emplace_back(size_t(y) * kW + size_t(x0), size_t(x1 - x0));
    }
  }
  return runs;
}

// Baseline: one memset per row of the same triangles' rows (the bound of any
// rasterizer that writes them: it has to find and fill each row's run).
void BM_MemsetTriangleBytes(benchmark::State& state) {
  screen();
  benchsupport::isBaseline(state);
  const auto set = CornerLists(Triangles(int(state.range(0))));
  const auto runs = RowsOf(set);
  int64_t pixels = 0;
  for (const auto& r : runs) pixels += int64_t(r.second);
  uint8_t* dst = BackBuffer.surface;
  for (auto _ : state) {
    for (const auto& r : runs) std::memset(dst + r.first, 33, r.second);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetBytesProcessed(state.iterations() * pixels);
}
BENCHMARK(BM_MemsetTriangleBytes)->Arg(8)->Arg(32)->Arg(128);

// Peer: the same triangles through SDL2's software renderer into an 8-bit memory
// surface like ours, with a palette that holds the triangles' colour; where SDL
// refuses to draw into 8 bits, into a 32-bit one (and the ratio says so).
SDL_Renderer* sdlRenderer(int bits, SDL_Surface** surface) {
  *surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, bits, bits == 8 ? SDL_PIXELFORMAT_INDEX8 : SDL_PIXELFORMAT_ARGB8888);
  if (!*surface) return nullptr;
  if (bits == 8) {
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = SDL_Color{Uint8(i), Uint8(i), Uint8(i), 255};
    colours[33] = SDL_Color{200, 100, 50, 255};
    SDL_SetPaletteColors((*surface)->format->palette, colours, 0, 256);
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(*surface);
  if (!renderer) {
    SDL_FreeSurface(*surface);
    *surface = nullptr;
  }
  return renderer;
}

void BM_SdlSoftwareTriangles(benchmark::State& state) {
  screen();
  const auto set = Triangles(int(state.range(0)));
  const int64_t pixels = PixelsOf(CornerLists(set), DrawFlat);
  std::vector<SDL_Vertex> vertices;
  for (const Triangle& t : set) {
    for (int k = 0; k < 3; ++k) {
      SDL_Vertex v{};
      v.position = {float(t.x[k]) + 0.5f, float(t.y[k]) + 0.5f};
      v.color = {200, 100, 50, 255};
      vertices.push_back(v);
    }
  }
  // 8 bits when SDL draws a triangle there in the triangles' colour, else 32.
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = sdlRenderer(8, &surface);
  int bits = 8;
  if (renderer) {
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), 3, nullptr, 0);
    SDL_RenderFlush(renderer);
    int64_t drawn = 0;
    for (int y = 0; y < kH; ++y) {
      const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
      for (int x = 0; x < kW; ++x) drawn += row[x] == 33;
    }
    if (drawn == 0) {
      SDL_DestroyRenderer(renderer);
      SDL_FreeSurface(surface);
      renderer = nullptr;
    }
  }
  if (!renderer) {
    renderer = sdlRenderer(32, &surface);
    bits = 32;
  }
  if (!renderer) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  // A baseline of ours (BM_FlatTriangles over this is ours / SDL2's); where SDL draws
  // 32-bit pixels, the label says so.
  benchsupport::isBaseline(state, bits == 8 ? "" : "SDL draws 32-bit pixels here, ours are 8-bit");
  for (auto _ : state) {
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), int(vertices.size()), nullptr, 0);
    SDL_RenderFlush(renderer);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetBytesProcessed(state.iterations() * pixels * bits / 8);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_SdlSoftwareTriangles)->Arg(8)->Arg(32)->Arg(128);

// --- Textured quads ------------------------------------------------------------------------------

struct QuadSet {
  std::vector<std::vector<ScreenCorner>> corners;
  std::vector<uint8_t> texels;
  RasterParams params{};
};

// 32 quads of side `side` with a side x side texture: half upright, half turned
// by 30 degrees.
QuadSet Quads(int side) {
  QuadSet q;
  q.texels.resize(size_t(side) * side);
  for (size_t i = 0; i < q.texels.size(); ++i) q.texels[i] = uint8_t(1 + (i * 7) % 200);
  q.params.size = uint32_t(side) << 16 | uint32_t(side);
  q.params.texels = q.texels.data();
  const double a = 30.0 * 3.14159265358979 / 180.0;
  for (int i = 0; i < 32; ++i) {
    const int cx = 100 + (i * 89) % (kW - 200), cy = 100 + (i * 61) % (kH - 200);
    const double s = side - 1;
    std::vector<ScreenCorner> c;
    const double px[4] = {0, s, s, 0}, py[4] = {0, 0, s, s};
    for (int k = 0; k < 4; ++k) {
      double x = px[k], y = py[k];
      if (i & 1) {
        const double rx = x * std::cos(a) - y * std::sin(a), ry = x * std::sin(a) + y * std::cos(a);
        x = rx;
        y = ry;
      }
      c.push_back(MakeCorner(cx + int(std::lround(x)), cy + int(std::lround(y))));
    }
    q.corners.push_back(c);
  }
  return q;
}

int64_t PixelsOfQuads(const QuadSet& q) {
  int64_t n = 0;
  for (const auto& c : q.corners) {
    screen().clear();
    Ras_DrawOpaqueTexturedQuad(&q.params, c.data());
    n += screen().covered();
  }
  return n;
}

// range(1), the kind: 0 opaque, 1 keyed, 2 backed, 3 backed and dithered, 4 floor
// tile (its own 32 x 32 tile and the tile's transposed copy, stretched over the
// same quads).
void BM_TexturedQuads(benchmark::State& state) {
  screen();
  benchsupport::measuredAgainst(state, benchsupport::named("BM_MemsetQuadBytes", {state.range(0)}));
  QuadSet q = Quads(int(state.range(0)));
  const int64_t pixels = PixelsOfQuads(q);
  const int kind = int(state.range(1));
  using Draw = void (*)(const RasterParams*, const ScreenCorner*);
  static const Draw kDraws[] = {Ras_DrawOpaqueTexturedQuad, Ras_DrawTexturedQuad, Ras_DrawBackedTexturedQuad,
                                Ras_DrawDitheredTexturedQuad, Ras_DrawFloorTile};
  const Draw draw = kDraws[kind];
  std::vector<uint8_t> floor(kFloorCopyOffset + 32 * 32);
  if (kind == 4) {
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        floor[size_t(y) * 32 + x] = floor[kFloorCopyOffset + size_t(x) * 32 + y] = uint8_t(1 + (x * 7 + y * 3) % 200);
      }
    }
    q.params.texels = floor.data();
  }
  q.params.colour = 45 | 2 << 8;
  for (auto _ : state) {
    for (const auto& c : q.corners) draw(&q.params, c.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetBytesProcessed(state.iterations() * pixels);
}
BENCHMARK(BM_TexturedQuads)
    ->ArgNames({"side", "kind"})
    ->ArgsProduct({{16, 64}, {0, 1, 2, 3, 4}});

void BM_MemsetQuadBytes(benchmark::State& state) {
  screen();
  benchsupport::isBaseline(state);
  const QuadSet q = Quads(int(state.range(0)));
  const int64_t pixels = PixelsOfQuads(q);
  const size_t each = size_t(pixels / int64_t(q.corners.size()));
  uint8_t* dst = BackBuffer.surface;
  for (auto _ : state) {
    for (size_t i = 0; i < q.corners.size(); ++i) std::memset(dst + (i * 4099) % (size_t(kW) * kH - each), 33, each);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetBytesProcessed(state.iterations() * pixels);
}
BENCHMARK(BM_MemsetQuadBytes)->Arg(16)->Arg(64);

// --- Scaled sprite -------------------------------------------------------------------------------

// A 32 x 32 sprite of 16-bit texels stretched over `side` x `side` pixels, 16 times.
void BM_ScaledSprite(benchmark::State& state) {
  screen();
  benchsupport::measuredAgainst(state, benchsupport::named("BM_MemsetSpriteBytes", {state.range(0)}));
  const int side = int(state.range(0));
  std::vector<uint16_t> texels(32 * 32);
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint16_t(1 + (i * 5) % 200);
  RasterParams p{};
  p.size = 32u << 16 | 32u;
  p.texels = texels.data();
  std::vector<std::vector<ScreenCorner>> set;
  for (int i = 0; i < 16; ++i) {
    const int x = 10 + (i * 37) % (kW - side - 20), y = 10 + (i * 29) % (kH - side - 20);
    set.push_back({MakeCorner(x, y), MakeCorner(x + side - 1, y), MakeCorner(x + side - 1, y + side - 1),
                   MakeCorner(x, y + side - 1)});
  }
  const int64_t pixels = int64_t(set.size()) * side * side;
  for (auto _ : state) {
    for (const auto& c : set) Ras_DrawScaledSprite(&p, c.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * pixels);
  state.SetBytesProcessed(state.iterations() * pixels);
}
BENCHMARK(BM_ScaledSprite)->Arg(16)->Arg(64)->Arg(128);

void BM_MemsetSpriteBytes(benchmark::State& state) {
  screen();
  benchsupport::isBaseline(state);
  const int side = int(state.range(0));
  const size_t each = size_t(side) * side;
  uint8_t* dst = BackBuffer.surface;
  for (auto _ : state) {
    for (size_t i = 0; i < 16; ++i) std::memset(dst + (i * 4099) % (size_t(kW) * kH - each), 33, each);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(16 * each));
  state.SetBytesProcessed(state.iterations() * int64_t(16 * each));
}
BENCHMARK(BM_MemsetSpriteBytes)->Arg(16)->Arg(64)->Arg(128);

}  // namespace

// --- Image copies --------------------------------------------------------------------------------

namespace {

// A 64 x 64 image with a quarter of its texels 0 (transparent), drawn 16 times.
struct ImageSet {
  std::vector<uint8_t> texels = std::vector<uint8_t>(64 * 64);
  RasterParams params{};
  std::vector<std::vector<ScreenCorner>> corners;
  ImageSet(bool mirrored) {
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = (i * 11) % 4 == 0 ? 0 : uint8_t(1 + (i * 7) % 200);
    params.size = 64u << 16 | 64u;
    params.texels = texels.data();
    params.colour = 45;
    for (int i = 0; i < 16; ++i) {
      const int x = 80 + (i * 37) % (kW - 160), y = 10 + (i * 29) % (kH - 160);
      // The second corner's x only says whether the image is mirrored.
      corners.push_back({MakeCorner(x, y), MakeCorner(mirrored ? x - 1 : x + 1, y), 0, 0});
    }
  }
};

using Blit = void (*)(const RasterParams*, const ScreenCorner*);

// range(0): 0 copy, 1 mirrored copy, 2 half-size copy, 3 stencil.
void BM_CopyImage(benchmark::State& state) {
  screen();
  const int kind = int(state.range(0));
  const int side = kind == 2 ? 32 : 64;
  benchsupport::measuredAgainst(state, benchsupport::named("BM_MemcpyImageRows", {side}));
  const ImageSet set(kind == 1);
  const Blit blit = kind == 2 ? Ras_BlitImageHalf : kind == 3 ? Ras_BlitStencil : Ras_BlitImage;
  for (auto _ : state) {
    for (const auto& c : set.corners) blit(&set.params, c.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(set.corners.size()) * side * side);
}
BENCHMARK(BM_CopyImage)->ArgName("kind")->Arg(0)->Arg(1)->Arg(2)->Arg(3);

// Baseline: the same rows' bytes copied as they are, one memcpy per row.
void BM_MemcpyImageRows(benchmark::State& state) {
  screen();
  benchsupport::isBaseline(state);
  const int side = int(state.range(0));
  const ImageSet set(false);
  for (auto _ : state) {
    for (const auto& c : set.corners) {
      uint8_t* dst = BackBuffer.surface + CornerY(c[0]) * kW + CornerX(c[0]);
      for (int r = 0; r < side; ++r) std::memcpy(dst + r * kW, set.texels.data() + r * 64, size_t(side));
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(set.corners.size()) * side * side);
}
BENCHMARK(BM_MemcpyImageRows)->Arg(32)->Arg(64);

}  // namespace
