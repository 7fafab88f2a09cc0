// Speed of `patrol`'s software rendering, each beside a baseline measured in the
// same run:
// - the rasterizer library's flat quads of 8, 32 and 128 pixels a side (8 and 16
//   bits, and the mesh form) beside memset of the same bytes;
// - its textured quads: 16 x 16 sprites drawn 1:1, the same scaled to 64 x 64, and
//   turned by 30 degrees, opaque and transparent, beside memcpy of the same bytes;
// - a frame of 1,900 sprite commands walked by the back end beside the same quads
//   handed to the rasterizer directly (the cost of the walk itself);
// - the text layer with every visible cell filled, 8 and 16 bits, beside memset of
//   the frame;
// - the 16-bit darken filter over a 640 x 480 frame beside a plain copy of it.
// Rates are in pixels (or bytes for the baselines) per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "lorvantis/ddraw/picture.h"
#include "lorvantis/ddraw/soft.h"
#include "lorvantis/ddraw/tcell.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/textures.h"
#include "lorvantis/front/vreg.h"
#include "bench/support/baseline.h"
#include "platform/dize/dize.h"

using namespace lorv;
using plat::dize::ScreenQuad;

namespace {

constexpr int kW = 640, kH = 480;

struct Frame {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(size_t(kW) * kH * 2 + 64);
  uint8_t* data() { return bytes.data(); }
};

Frame& frame() {
  static Frame f;
  return f;
}

plat::dize::RasterTable& table(int bpp) {
  static plat::dize::RasterTable t;
  plat::dize::DIZE_Init(&t);
  t.init(kW, kH, bpp);
  return t;
}

ScreenQuad rect(int x, int y, int w, int h) {
  auto p = [](int a, int b) { return plat::dize::ScreenPoint{int16_t(a), int16_t(b)}; };
  return ScreenQuad{p(x, y), p(x + w, y), p(x + w, y + h), p(x, y + h)};
}

// 64 quads of `side` pixels spread over the frame.
std::vector<ScreenQuad> quads(int side) {
  std::vector<ScreenQuad> out;
  for (int i = 0; i < 64; ++i) out.push_back(rect((i * 97) % (kW - side), (i * 53) % (kH - side), side, side));
  return out;
}

// The same squares turned by 30 degrees about their centres.
std::vector<ScreenQuad> turned(int side) {
  std::vector<ScreenQuad> out;
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6), h = side / 2.0;
  for (const ScreenQuad& q : quads(side)) {
    const double cx = q.a.x + h + side / 4, cy = q.a.y + h + side / 4;
    auto corner = [&](double x, double y) {
      return plat::dize::ScreenPoint{int16_t(std::lround(cx + x * c - y * s)), int16_t(std::lround(cy + x * s + y * c))};
    };
    out.push_back(ScreenQuad{corner(-h, -h), corner(h, -h), corner(h, h), corner(-h, h)});
  }
  return out;
}

void BM_FlatQuad8(benchmark::State& state) {
  benchsupport::measuredAgainst(state, benchsupport::named("BM_MemsetRows", {state.range(0), 1}));
  auto& t = table(8);
  const auto set = quads(int(state.range(0)));
  for (auto _ : state) {
    for (const ScreenQuad& q : set) t.flat8(frame().data(), kW, &q, 7);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(set.size()) * state.range(0) * state.range(0));
}
BENCHMARK(BM_FlatQuad8)->Arg(8)->Arg(32)->Arg(128);

void BM_FlatQuadMesh8(benchmark::State& state) {
  benchsupport::measuredAgainst(state, benchsupport::named("BM_MemsetRows", {state.range(0), 1}));
  auto& t = table(8);
  const auto set = quads(int(state.range(0)));
  for (auto _ : state) {
    for (const ScreenQuad& q : set) t.flatMesh8(frame().data(), kW, &q, 7);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(set.size()) * state.range(0) * state.range(0));
}
BENCHMARK(BM_FlatQuadMesh8)->Arg(32);

void BM_FlatQuad16(benchmark::State& state) {
  benchsupport::measuredAgainst(state, benchsupport::named("BM_MemsetRows", {state.range(0), 2}));
  auto& t = table(16);
  const auto set = quads(int(state.range(0)));
  for (auto _ : state) {
    for (const ScreenQuad& q : set) t.flat16(frame().data(), kW * 2, &q, 0x1234);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(set.size()) * state.range(0) * state.range(0));
}
BENCHMARK(BM_FlatQuad16)->Arg(8)->Arg(32)->Arg(128);

// The baseline of the flat quads: memset of the same rows.
void BM_MemsetRows(benchmark::State& state) {
  benchsupport::isBaseline(state);
  const int side = int(state.range(0)), bpp = int(state.range(1));
  const auto set = quads(side);
  for (auto _ : state) {
    for (const ScreenQuad& q : set) {
      for (int y = 0; y < side; ++y) std::memset(frame().data() + (q.a.y + y) * kW * bpp + q.a.x * bpp, 7, size_t(side) * bpp);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(set.size()) * side * side);
}
BENCHMARK(BM_MemsetRows)->Args({8, 1})->Args({32, 1})->Args({128, 1})->Args({8, 2})->Args({32, 2})->Args({128, 2});

struct Texels {
  std::vector<uint8_t> t8 = std::vector<uint8_t>(64 * 64);
  std::vector<uint16_t> t16 = std::vector<uint16_t>(64 * 64);
  Texels() {
    for (size_t i = 0; i < t8.size(); ++i) {
      t8[i] = uint8_t(i % 7);  // some zeros for the transparent forms
      t16[i] = uint16_t(i % 7);
    }
  }
};
const Texels& texels() {
  static Texels t;
  return t;
}

// Textured quads: range(0) the quad's side, range(1) 0 axis-aligned / 1 turned,
// range(2) 0 opaque / 1 transparent; a 16 x 16 texture.
void BM_TexturedQuad8(benchmark::State& state) {
  benchsupport::measuredAgainst(state, benchsupport::named("BM_MemcpyRows", {state.range(0), 1}));
  auto& t = table(8);
  const int side = int(state.range(0));
  const auto set = state.range(1) ? turned(side) : quads(side);
  const plat::dize::Texture tex{16, 16, texels().t8.data(), 0, 0};
  auto routine = state.range(2) ? t.texturedTransparent8 : t.textured8;
  for (auto _ : state) {
    for (const ScreenQuad& q : set) routine(frame().data(), kW, &q, &tex, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(set.size()) * side * side);
}
BENCHMARK(BM_TexturedQuad8)->Args({16, 0, 0})->Args({64, 0, 0})->Args({64, 1, 0})->Args({16, 0, 1})->Args({64, 1, 1});

void BM_TexturedQuad16(benchmark::State& state) {
  benchsupport::measuredAgainst(state, benchsupport::named("BM_MemcpyRows", {state.range(0), 2}));
  auto& t = table(16);
  const int side = int(state.range(0));
  const auto set = state.range(1) ? turned(side) : quads(side);
  const plat::dize::Texture tex{16, 16, texels().t16.data(), 0, 0};
  auto routine = state.range(2) ? t.texturedTransparent16 : t.textured16;
  for (auto _ : state) {
    for (const ScreenQuad& q : set) routine(frame().data(), kW * 2, &q, &tex, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(set.size()) * side * side);
}
BENCHMARK(BM_TexturedQuad16)->Args({16, 0, 0})->Args({64, 0, 0})->Args({64, 1, 0})->Args({64, 1, 1});

// The baseline of the textured quads: memcpy of the same rows from a texture row.
void BM_MemcpyRows(benchmark::State& state) {
  benchsupport::isBaseline(state);
  const int side = int(state.range(0)), bpp = int(state.range(1));
  const auto set = quads(side);
  std::vector<uint8_t> source(size_t(side) * bpp, 3);
  for (auto _ : state) {
    for (const ScreenQuad& q : set) {
      for (int y = 0; y < side; ++y) {
        std::memcpy(frame().data() + (q.a.y + y) * kW * bpp + q.a.x * bpp, source.data(), source.size());
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(set.size()) * side * side);
}
BENCHMARK(BM_MemcpyRows)->Args({16, 1})->Args({64, 1})->Args({16, 2})->Args({64, 2});

// A frame of 1,900 normal sprites (16 x 16 logical, 32 x 32 at 640 x 480), walked by
// the back end.
struct SpriteFrame {
  std::vector<ScreenQuad> quads;
  // The words the walk reads besides the list: set again by each benchmark.
  static void useWords() {
    g_ColorDepth = 8;
    g_RenderHiRes = 1;
    g_TextureTable[1] = TextureEntry{16, 16, texels().t8.data(), 1, 0};
  }
  SpriteFrame() {
    useWords();
    DrawCommand* list = g_CommandList.command;
    list[0].control = kCommandHead;
    list[0].link = 8;
    list[1].control = kCommandEnd;
    for (int i = 2; i < kCommandSlots; ++i) {
      DrawCommand& c = list[i];
      c = DrawCommand{};
      c.control = kCommandJump;  // type 0, a normal sprite
      c.link = uint16_t(4 * (i + 1 < kCommandSlots ? i + 1 : 1));
      c.texture = 1;
      c.size = kCommandSize16x16;
      c.ax = int16_t(16 + (i * 37) % 300);
      c.ay = int16_t((i * 23) % 220);
      quads.push_back(rect((c.ax - 16) * 2, c.ay * 2, 32, 32));
    }
  }
};

void BM_CommandListWalk(benchmark::State& state) {
  benchsupport::measuredAgainst(state, "BM_SameQuadsDirect");
  static SpriteFrame sprites;
  SpriteFrame::useWords();
  Soft_InitRasterizer(kW, kH, 8);
  int32_t visited = 0;
  for (auto _ : state) {
    visited = Soft_RunCommandList(g_CommandList.command, g_TextureTable, frame().data(), kW);
    benchmark::DoNotOptimize(visited);
    benchmark::ClobberMemory();
  }
  if (visited < int32_t(sprites.quads.size())) state.SkipWithError("the walk ended before the frame's sprites");
  state.SetItemsProcessed(state.iterations() * int64_t(sprites.quads.size()) * 32 * 32);
}
BENCHMARK(BM_CommandListWalk);

void BM_SameQuadsDirect(benchmark::State& state) {
  benchsupport::isBaseline(state);
  static SpriteFrame sprites;
  auto& t = table(8);
  const plat::dize::Texture tex{16, 16, texels().t8.data(), 1, 0};
  for (auto _ : state) {
    for (const ScreenQuad& q : sprites.quads) t.texturedTransparent8(frame().data(), kW, &q, &tex, 0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * int64_t(sprites.quads.size()) * 32 * 32);
}
BENCHMARK(BM_SameQuadsDirect);

// Every visible cell of the map holds a character with all its pixels drawn.
void fillTextLayer() {
  for (int n = 1; n < 16; ++n) g_TextColourMap[16 + n] = uint16_t(160 + n);
  for (int i = 0; i < 128; ++i) g_TextPatterns[128 + i] = uint8_t(0x12 + i % 0xEE);
  for (int r = 0; r < 30; ++r) {
    for (int c = 2; c < 42; ++c) g_CellMap[r * 64 + c] = 1u | (1u << 16);
  }
}

void BM_TextLayer(benchmark::State& state) {
  benchsupport::measuredAgainst(state, benchsupport::named("BM_MemsetFrame", {state.range(0)}));
  fillTextLayer();
  for (auto _ : state) {
    if (state.range(0) == 8) {
      Tcell_DrawLayer8(frame().data(), kW);
    } else {
      Tcell_DrawLayer16(frame().data(), kW * 2);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_TextLayer)->Arg(8)->Arg(16);

void BM_MemsetFrame(benchmark::State& state) {
  benchsupport::isBaseline(state);
  const size_t bytes = size_t(kW) * kH * size_t(state.range(0)) / 8;
  for (auto _ : state) {
    std::memset(frame().data(), 1, bytes);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_MemsetFrame)->Arg(8)->Arg(16);

void BM_DarkenFilter16(benchmark::State& state) {
  benchsupport::measuredAgainst(state, "BM_CopyFrame16");
  for (int i = 0; i < 65536; ++i) DarkenTable16[i] = uint16_t((i >> 1) & 0x7BEF);
  g_DisplayOutput.width = kW;
  g_DisplayOutput.height = kH;
  for (auto _ : state) {
    Soft_DarkenScreen16(frame().data(), kW * 2);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_DarkenFilter16);

void BM_CopyFrame16(benchmark::State& state) {
  benchsupport::isBaseline(state);
  static std::vector<uint8_t> other(size_t(kW) * kH * 2);
  for (auto _ : state) {
    std::memcpy(other.data(), frame().data(), other.size());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kW * kH);
}
BENCHMARK(BM_CopyFrame16);

}  // namespace
