// Character conversion and sprite drawing of the 2D layer.
//
// Conversion: Gfx_ConvertTexture8 (16-bit texels to an 8-bit polygon texture)
// and Gfx_ConvertChar4 (a 4-bit character to 16-bit texels) for a 128 x 128
// texture and a 100 x 60 image resampled to 64 x 32; each beside a plain
// nearest-sample loop that divides per texel (the conversion without its
// sample tables and unrolled routines) and memcpy of the bytes written, in the
// same run. Rates are in destination texels per second.
//
// Drawing: a sprite command of 32 x 32 through the bridge (size classes, flip,
// the 2D layer's wrapper and the gate) beside the scaled sprite routine called
// directly with the same parameters.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "arena/display/display.h"
#include "arena/display/sprites/gfx2d.h"
#include "arena/display/raster/raster.h"
#include "arena/display/sprites/sprites.h"
#include "arena/machine/memory.h"
#include "arena/machine/video_memory.h"
#include "arena/app/app.h"
#include "arena/data/texels.h"
#include "arena/display/raster/tables.h"
#include "bench/support/baseline.h"

namespace {

using namespace arena;

struct Setup {
  Setup() {
    Ras_BuildTables();
    Spr_BuildSizeTables();
    // 16-bit source texels (index in the low byte) at unit 0x6000 of the sprite
    // memory, 4-bit characters at unit 0x4000.
    for (uint32_t i = 0; i < 128 * 128; ++i) Wr16(WorkRam + 0x4000 + 0x30000 + 2 * i, uint16_t(0x100 | (i * 7 % 251)));
    for (uint32_t i = 0; i < 128 * 128 / 2; ++i) WorkRam[0x4000 + 0x20000 + i] = uint8_t(i * 13);
    for (uint32_t e = 0; e < 2048; ++e) Wr16(ColorRam + 2 * e, uint16_t(e & 0xFF));
  }
};
Setup& setup() {
  static Setup s;
  return s;
}

struct Size {
  int sw, sh, dw, dh, kw, kh;
};
const Size kSizes[] = {{128, 128, 128, 128, 7, 7}, {100, 60, 64, 32, 6, 5}};

void BM_ConvertTexture8(benchmark::State& state) {
  setup();
  benchsupport::measuredAgainst(state, benchsupport::named("BM_PlainResample8", {state.range(0)}));
  const Size& s = kSizes[state.range(0)];
  for (auto _ : state) {
    benchmark::DoNotOptimize(Gfx_ConvertTexture8(WorkRam + 0x4000, 0x6000, s.sw, s.sh, s.dw, s.dh, s.kw, s.kh));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * s.dw * s.dh);
}
BENCHMARK(BM_ConvertTexture8)->Arg(0)->Arg(1);

// The same result without tables: a division per texel.
void BM_PlainResample8(benchmark::State& state) {
  setup();
  benchsupport::isBaseline(state);
  const Size& s = kSizes[state.range(0)];
  const uint8_t* source = WorkRam + 0x4000 + 0x30000;
  uint8_t* out = TexelMemory + 16 * 0x6000;
  for (auto _ : state) {
    int zeros = 0;
    for (int i = 0; i < s.dh; ++i) {
      const int row = i * s.sh / s.dh;
      for (int j = 0; j < s.dw; ++j) {
        const uint8_t v = source[2 * (row * s.sw + j * s.sw / s.dw)];
        out[i * s.dw + j] = v;
        zeros += v == 0;
      }
    }
    benchmark::DoNotOptimize(zeros);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * s.dw * s.dh);
}
BENCHMARK(BM_PlainResample8)->Arg(0)->Arg(1);

void BM_MemcpyTexture8(benchmark::State& state) {
  setup();
  benchsupport::isBaseline(state);
  const Size& s = kSizes[state.range(0)];
  for (auto _ : state) {
    std::memcpy(TexelMemory + 16 * 0x6000, WorkRam + 0x4000 + 0x30000, size_t(s.dw) * s.dh);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * s.dw * s.dh);
}
BENCHMARK(BM_MemcpyTexture8)->Arg(0)->Arg(1);

void BM_ConvertChar4(benchmark::State& state) {
  setup();
  benchsupport::measuredAgainst(state, benchsupport::named("BM_PlainChar4", {state.range(0)}));
  const Size& s = kSizes[state.range(0)];
  for (auto _ : state) {
    Gfx_ConvertChar4(WorkRam + 0x4000, 0x4000, 192, s.sw, s.sh, s.dw, s.dh, s.kw, s.kh);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * s.dw * s.dh);
}
BENCHMARK(BM_ConvertChar4)->Arg(0)->Arg(1);

// Decode and resample in one loop, dividing per texel.
void BM_PlainChar4(benchmark::State& state) {
  setup();
  benchsupport::isBaseline(state);
  const Size& s = kSizes[state.range(0)];
  const uint8_t* source = WorkRam + 0x4000 + 0x20000;
  uint8_t* out = TexelMemory;
  for (auto _ : state) {
    for (int i = 0; i < s.dh; ++i) {
      const int row = i * s.sh / s.dh;
      for (int j = 0; j < s.dw; ++j) {
        const uint32_t p = uint32_t(row * s.sw + j * s.sw / s.dw);
        const uint8_t b = ConRd8(source + p / 2);
        const uint32_t nibble = (p & 1) ? (b & 15) : (b >> 4);
        const uint16_t v = nibble ? ConRd16(ColorRam + 2 * (192 + nibble)) : 0;
        std::memcpy(out + 2 * (i * s.dw + j), &v, 2);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * s.dw * s.dh);
}
BENCHMARK(BM_PlainChar4)->Arg(0)->Arg(1);

void BM_MemcpyChar4(benchmark::State& state) {
  setup();
  benchsupport::isBaseline(state);
  const Size& s = kSizes[state.range(0)];
  for (auto _ : state) {
    std::memcpy(TexelMemory, WorkRam + 0x4000 + 0x30000, size_t(s.dw) * s.dh * 2);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * s.dw * s.dh);
}
BENCHMARK(BM_MemcpyChar4)->Arg(0)->Arg(1);

// --- Drawing ----------------------------------------------------------------------------------

// A 640 x 480 back buffer with the draw gate open and a 32 x 32 sprite of 16-bit
// texels at unit 0x6000 of the texel memory (which the conversions above write
// over): set again by every drawing benchmark.
void useScreen() {
  static std::vector<uint8_t> pixels(640 * 480);
  setup();
  BackBuffer.surface = pixels.data();
  BackBuffer.pitch = 640;
  for (int r = 0; r < 480; ++r) BackBuffer.rowOffsets[r] = r * 640;
  BackBuffer.width = 640;
  BackBuffer.height = 480;
  BackBuffer.lastColumn = 639;
  BackBuffer.lastRow = 479;
  BackBuffer.lowResolution = 0;
  g_DrawThisFrame = 1;
  for (int i = 0; i < 32 * 32; ++i) Wr16(TexelMemory + 16 * 0x6000 + 2 * i, uint16_t(1 + i % 200));
}

void BM_SpriteCommand32(benchmark::State& state) {
  useScreen();
  benchsupport::measuredAgainst(state, "BM_ScaledSpriteDirect32");
  SpriteCommand c{};
  for (auto _ : state) {
    c.control = 0x10;
    c.address = 0x6000;
    c.sizeWord = (4 << 8) | 32;
    c.corners[0] = MakeCorner(100, 100);
    c.corners[1] = MakeCorner(131, 100);
    c.corners[2] = MakeCorner(131, 131);
    c.corners[3] = MakeCorner(100, 131);
    Spr_DrawSpriteCommand(reinterpret_cast<uint8_t*>(&c));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 32 * 32);
}
BENCHMARK(BM_SpriteCommand32);

void BM_ScaledSpriteDirect32(benchmark::State& state) {
  useScreen();
  benchsupport::isBaseline(state);
  const ScreenCorner corners[4] = {MakeCorner(131, 100), MakeCorner(100, 100), MakeCorner(100, 131),
                                   MakeCorner(131, 131)};
  RasterParams p{0, 0, (32u << 16) | 32u, TexelMemory + 16 * 0x6000, 0};
  for (auto _ : state) {
    Ras_DrawScaledSprite(&p, corners);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 32 * 32);
}
BENCHMARK(BM_ScaledSpriteDirect32);

}  // namespace
