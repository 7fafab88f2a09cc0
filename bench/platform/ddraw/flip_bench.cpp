// The cost of showing a 640 x 480 frame: the conversion of an 8-bit frame through
// its palette (and of a 16-bit frame) into the window's 32-bit pixels, what the sdl
// backend does at every flip, and a whole headless flip (counted; hashed only when
// logged) unlogged and logged, each beside a plain memcpy of the same output bytes in
// the same run.
//
// The 8-bit frames: a game frame (sky bands, a backdrop of runs of colour, sprites
// with fine detail, a ground of short runs), noise (every pixel its own random
// index: no two neighbours alike) and diagonal stripes (a repeating ramp).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/baseline.h"
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/testing.h"
#include "platform/win/backend.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"

namespace {

constexpr int kW = 640, kH = 480;

enum FrameKind { kGame = 0, kNoise = 1, kStripes = 2 };

// A small generator of our own, so every run converts the same frames.
struct Lcg {
  uint32_t state;
  uint32_t next() {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  }
  int below(int n) { return int(next() % uint32_t(n)); }
};

void fillRuns(std::vector<uint8_t>& px, int y, int minRun, int maxRun, int firstColour, int colours, Lcg& rng) {
  for (int x = 0; x < kW;) {
    const int run = minRun + rng.below(maxRun - minRun + 1);
    const auto colour = uint8_t(firstColour + rng.below(colours));
    for (int end = std::min(kW, x + run); x < end; ++x) px[size_t(y) * kW + size_t(x)] = colour;
  }
}

std::vector<uint8_t> makeFrame(FrameKind kind) {
  std::vector<uint8_t> px(size_t(kW) * kH);
  Lcg rng{12345};
  switch (kind) {
    case kGame:
      for (int y = 0; y < kH; ++y) {
        if (y < 160) {
          std::memset(&px[size_t(y) * kW], 16 + y / 8, kW);  // sky: bands of 8 rows
        } else if (y < 400) {
          fillRuns(px, y, 8, 64, 40, 48, rng);  // backdrop
        } else {
          fillRuns(px, y, 2, 16, 96, 32, rng);  // ground
        }
      }
      for (int s = 0; s < 12; ++s) {  // sprites of 48 x 64 with runs of 1 to 4 pixels
        const int left = rng.below(kW - 48), top = 140 + rng.below(kH - 140 - 64);
        for (int y = top; y < top + 64; ++y) {
          for (int x = left; x < left + 48;) {
            const int run = 1 + rng.below(4);
            const auto colour = uint8_t(160 + rng.below(96));
            for (int end = std::min(left + 48, x + run); x < end; ++x) px[size_t(y) * kW + size_t(x)] = colour;
          }
        }
      }
      break;
    case kNoise:
      for (uint8_t& p : px) p = uint8_t(rng.next());
      break;
    case kStripes:
      for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t((i * 7 + i / kW) & 0xFF);
      break;
  }
  return px;
}

std::vector<uint8_t> makePalette(int brightness /* 0-32 */) {
  std::vector<uint8_t> palette(256 * 4);
  for (int i = 0; i < 256; ++i) {
    palette[size_t(4 * i)] = uint8_t(i * brightness / 32);
    palette[size_t(4 * i + 1)] = uint8_t((255 - i) * brightness / 32);
    palette[size_t(4 * i + 2)] = uint8_t((i * 3 & 0xFF) * brightness / 32);
  }
  return palette;
}

plat::backend::Picture picture(const std::vector<uint8_t>& pixels, int bpp, const uint8_t* palette) {
  plat::backend::Picture p;
  p.pixels = pixels.data();
  p.width = kW;
  p.height = kH;
  p.pitch = kW * bpp / 8;
  p.bpp = bpp;
  p.palette = palette;
  return p;
}

void convertFrames(benchmark::State& state) {
  const std::vector<uint8_t> pixels = makeFrame(FrameKind(state.range(0)));
  const std::vector<uint8_t> palette = makePalette(32);
  std::vector<uint32_t> out(size_t(kW) * kH);
  const plat::backend::Picture p = picture(pixels, 8, palette.data());
  for (auto _ : state) {
    plat::backend::toXrgb8888(p, out.data(), kW * 4);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}

// The conversion as it runs on this processor (the fastest it has), with a
// palette that holds still.
void BM_ConvertFrame8To32(benchmark::State& state) {
  benchsupport::measuredAgainst(state, "BM_MemcpyFrame32");
  convertFrames(state);
}
BENCHMARK(BM_ConvertFrame8To32)->ArgName("frame")->Arg(kGame)->Arg(kNoise)->Arg(kStripes);

// The SSE2 conversion that every processor of the build has, where the one
// above takes a faster one.
void BM_ConvertFrame8To32Sse2(benchmark::State& state) {
  benchsupport::measuredAgainst(state, "BM_MemcpyFrame32");
  plat::backend::usePictureConversion(plat::backend::PictureConversion::kSse2);
  convertFrames(state);
  plat::backend::usePictureConversion(plat::backend::PictureConversion::kBest);
}
BENCHMARK(BM_ConvertFrame8To32Sse2)->ArgName("frame")->Arg(kGame)->Arg(kNoise)->Arg(kStripes);

// The SSE2 ways held fixed on each frame (way:0 the pair table, way:1 a palette
// look-up per pixel, way:2 the pair table laid out by difference): what the
// choice between them above picks from.
void BM_ConvertFrame8To32Way(benchmark::State& state) {
  benchsupport::measuredAgainst(state, "BM_MemcpyFrame32");
  using plat::backend::PictureConversion;
  const PictureConversion ways[] = {PictureConversion::kSse2Pairs, PictureConversion::kSse2Singles,
                                    PictureConversion::kSse2Differences};
  plat::backend::usePictureConversion(ways[state.range(1)]);
  convertFrames(state);
  plat::backend::usePictureConversion(PictureConversion::kBest);
}
BENCHMARK(BM_ConvertFrame8To32Way)->ArgNames({"frame", "way"})->ArgsProduct({{kGame, kNoise, kStripes}, {0, 1, 2}});

// A palette fade on the game frame: every frame has colours the one before did
// not. sse2:1 takes the SSE2 conversion, sse2:0 the fastest.
void BM_ConvertFrame8To32Fading(benchmark::State& state) {
  benchsupport::measuredAgainst(state, "BM_MemcpyFrame32");
  using plat::backend::PictureConversion;
  plat::backend::usePictureConversion(state.range(0) ? PictureConversion::kSse2 : PictureConversion::kBest);
  const std::vector<uint8_t> pixels = makeFrame(kGame);
  std::vector<std::vector<uint8_t>> palettes;
  for (int b = 0; b <= 32; ++b) palettes.push_back(makePalette(b));
  std::vector<uint32_t> out(size_t(kW) * kH);
  size_t n = 0;
  for (auto _ : state) {
    plat::backend::toXrgb8888(picture(pixels, 8, palettes[n].data()), out.data(), kW * 4);
    n = (n + 1) % palettes.size();
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
  plat::backend::usePictureConversion(PictureConversion::kBest);
}
BENCHMARK(BM_ConvertFrame8To32Fading)->ArgName("sse2")->Arg(0)->Arg(1);

// A 16-bit (red 5, green 6, blue 5) frame of every colour in turn. sse2:1 takes
// the SSE2 conversion, sse2:0 the fastest.
void BM_ConvertFrame16To32(benchmark::State& state) {
  benchsupport::measuredAgainst(state, "BM_MemcpyFrame32");
  using plat::backend::PictureConversion;
  plat::backend::usePictureConversion(state.range(0) ? PictureConversion::kSse2 : PictureConversion::kBest);
  std::vector<uint8_t> pixels(size_t(kW) * kH * 2);
  for (size_t i = 0; i < pixels.size() / 2; ++i) {
    const auto v = uint16_t(i * 40503u);
    std::memcpy(&pixels[2 * i], &v, 2);
  }
  std::vector<uint32_t> out(size_t(kW) * kH);
  const plat::backend::Picture p = picture(pixels, 16, nullptr);
  for (auto _ : state) {
    plat::backend::toXrgb8888(p, out.data(), kW * 4);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
  plat::backend::usePictureConversion(PictureConversion::kBest);
}
BENCHMARK(BM_ConvertFrame16To32)->ArgName("sse2")->Arg(0)->Arg(1);

// Baseline: the 8-bit frame's bytes copied as they are.
void BM_MemcpyFrame8(benchmark::State& state) {
  benchsupport::isBaseline(state);
  const std::vector<uint8_t> pixels = makeFrame(kGame);
  std::vector<uint8_t> dst(pixels.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), pixels.data(), pixels.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_MemcpyFrame8);

// Baseline: a 32-bit frame copied, the bytes every conversion above writes. It
// reads four times what an 8-bit conversion reads, so it is not the easier task.
void BM_MemcpyFrame32(benchmark::State& state) {
  benchsupport::isBaseline(state);
  std::vector<uint32_t> src(size_t(kW) * kH, 0x00123456), dst(size_t(kW) * kH);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * 4);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_MemcpyFrame32);

// A whole headless Flip of a 640 x 480 x 8 chain of game frames: rotation, log
// check; with `logged`, the event log on (a listener, as a test has), so that every
// flip is hashed and logged.
void headlessFlips(benchmark::State& state, bool logged) {
  using namespace plat::ddraw;
  benchsupport::measuredAgainst(state, "BM_MemcpyFrame8");
  plat::testing::resetPlatform();
  testing::reset();
  IDirectDraw* dd = nullptr;
  if (DirectDrawCreate(nullptr, &dd, nullptr) != DD_OK || !dd) {
    state.SkipWithError("no DirectDraw object");
    return;
  }
  plat::win::HWND hwnd = reinterpret_cast<plat::win::HWND>(1);
  if (dd->SetCooperativeLevel(hwnd, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) != DD_OK ||
      dd->SetDisplayMode(kW, kH, 8) != DD_OK) {
    state.SkipWithError("no 640 x 480 x 8 display");
    dd->Release();
    return;
  }
  DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  d.dwBackBufferCount = 1;
  IDirectDrawSurface* primary = nullptr;
  if (dd->CreateSurface(&d, &primary, nullptr) != DD_OK) {
    state.SkipWithError("no primary surface");
    dd->Release();
    return;
  }
  // Both surfaces of the chain hold the game frame.
  const std::vector<uint8_t> frame = makeFrame(kGame);
  for (int i = 0; i < 2; ++i) {
    DDSURFACEDESC locked{};
    locked.dwSize = sizeof locked;
    IDirectDrawSurface* s = primary;
    if (s->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr) == DD_OK) {
      for (int y = 0; y < kH; ++y) {
        std::memcpy(static_cast<uint8_t*>(locked.lpSurface) + y * locked.lPitch, &frame[size_t(y) * kW], kW);
      }
      s->Unlock(nullptr);
    }
    primary->Flip(nullptr, DDFLIP_WAIT);
  }
  int lines = 0;
  const int listener = logged ? plat::addLogListener([&lines](const std::string&) { ++lines; }) : -1;
  for (auto _ : state) {
    if (primary->Flip(nullptr, DDFLIP_WAIT) != DD_OK) {
      state.SkipWithError("the flip failed");
      break;
    }
  }
  if (logged) {
    plat::removeLogListener(listener);
    if (lines < int(state.iterations())) state.SkipWithError("the flips were not logged");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
  dd->Release();
  testing::reset();
}

void BM_HeadlessFlip(benchmark::State& state) { headlessFlips(state, false); }
BENCHMARK(BM_HeadlessFlip);

void BM_LoggedFlip(benchmark::State& state) { headlessFlips(state, true); }
BENCHMARK(BM_LoggedFlip);

}  // namespace
