// The cost of showing a 640 x 480 8-bit frame: the conversion through the palette
// into the window's 32-bit pixels (what the sdl backend does at every flip), and
// a whole headless flip (counted, hashed), each beside a plain memcpy of the same
// bytes measured in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/support/baseline.h"
#include "platform/ddraw/ddraw.h"
#include "platform/ddraw/testing.h"
#include "platform/win/backend.h"
#include "platform/win/testing.h"

namespace {

constexpr int kW = 640, kH = 480;

struct Frame {
  Frame() : pixels(size_t(kW) * kH), palette(256 * 4), out(size_t(kW) * kH) {
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i * 7 + i / kW) & 0xFF);
    for (int i = 0; i < 256; ++i) {
      palette[4 * i] = uint8_t(i);
      palette[4 * i + 1] = uint8_t(255 - i);
      palette[4 * i + 2] = uint8_t(i * 3);
    }
  }
  plat::backend::Picture picture() const {
    plat::backend::Picture p;
    p.pixels = pixels.data();
    p.width = kW;
    p.height = kH;
    p.pitch = kW;
    p.bpp = 8;
    p.palette = palette.data();
    return p;
  }
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> palette;
  std::vector<uint32_t> out;
};

void BM_ConvertFrame8To32(benchmark::State& state) {
  benchsupport::measuredAgainst(state, "BM_MemcpyFrame32");
  Frame f;
  plat::backend::Picture p = f.picture();
  for (auto _ : state) {
    plat::backend::toXrgb8888(p, f.out.data(), kW * 4);
    benchmark::DoNotOptimize(f.out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_ConvertFrame8To32);

// Baseline: the 8-bit frame's bytes copied as they are.
void BM_MemcpyFrame8(benchmark::State& state) {
  benchsupport::isBaseline(state);
  Frame f;
  std::vector<uint8_t> dst(f.pixels.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), f.pixels.data(), f.pixels.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_MemcpyFrame8);

// Baseline: the 32-bit result's bytes copied (what an upload of it costs at least).
void BM_MemcpyFrame32(benchmark::State& state) {
  benchsupport::isBaseline(state);
  Frame f;
  std::vector<uint32_t> dst(f.out.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), f.out.data(), f.out.size() * 4);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_MemcpyFrame32);

// A whole headless Flip of a 640 x 480 x 8 chain: rotation, hash, log check.
void BM_HeadlessFlip(benchmark::State& state) {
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
  for (auto _ : state) {
    if (primary->Flip(nullptr, DDFLIP_WAIT) != DD_OK) {
      state.SkipWithError("the flip failed");
      break;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
  dd->Release();
  testing::reset();
}
BENCHMARK(BM_HeadlessFlip);

}  // namespace
