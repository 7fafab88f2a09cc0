// The backend table's own parts: the backend in force, the clocked sources and
// the picture conversion the backends share.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/win/backend.h"
#include "platform/win/internal.h"

namespace plat::backend {

namespace {

std::unique_ptr<Backend> g_backend;

struct ClockedSource {
  PollRoutine poll;
  DueRoutine due;
};
std::vector<ClockedSource>& sources() {
  static std::vector<ClockedSource> s;
  return s;
}

}  // namespace

void toXrgb8888(const Picture& picture, void* out, int outPitch) {
  const int w = picture.width, h = picture.height;
  if (!picture.pixels || !out || w <= 0 || h <= 0) return;
  auto* dstBase = static_cast<uint8_t*>(out);
  if (picture.bpp == 8) {
    uint32_t lut[256];
    for (int i = 0; i < 256; ++i) {
      const uint8_t* e = picture.palette ? picture.palette + 4 * i : nullptr;
      lut[i] = e ? (uint32_t(e[0]) << 16) | (uint32_t(e[1]) << 8) | e[2] : 0;
    }
    for (int y = 0; y < h; ++y) {
      const uint8_t* src = picture.pixels + ptrdiff_t(y) * picture.pitch;
      auto* dst = reinterpret_cast<uint32_t*>(dstBase + ptrdiff_t(y) * outPitch);
      for (int x = 0; x < w; ++x) dst[x] = lut[src[x]];
    }
  } else if (picture.bpp == 16) {
    for (int y = 0; y < h; ++y) {
      const auto* src = reinterpret_cast<const uint16_t*>(picture.pixels + ptrdiff_t(y) * picture.pitch);
      auto* dst = reinterpret_cast<uint32_t*>(dstBase + ptrdiff_t(y) * outPitch);
      for (int x = 0; x < w; ++x) {
        uint32_t p = src[x];
        uint32_t r = (p >> 11) & 0x1F, g = (p >> 5) & 0x3F, b = p & 0x1F;
        dst[x] = (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
      }
    }
  } else {
    for (int y = 0; y < h; ++y) {
      std::memcpy(dstBase + ptrdiff_t(y) * outPitch, picture.pixels + ptrdiff_t(y) * picture.pitch, size_t(w) * 4);
    }
  }
}

void addClockedSource(PollRoutine poll, DueRoutine nextDueUs) {
  for (const ClockedSource& s : sources()) {
    if (s.poll == poll) return;
  }
  sources().push_back({poll, nextDueUs});
}

void pollClockedSources() {
  for (const ClockedSource& s : sources()) s.poll();
}

uint64_t nextClockedDueUs() {
  uint64_t best = UINT64_MAX;
  for (const ClockedSource& s : sources()) {
    if (s.due) best = std::min(best, s.due());
  }
  return best;
}

Backend& current() {
  if (!g_backend) g_backend.reset(makeHeadless());
  return *g_backend;
}

void install(Backend* backend) {
  if (g_backend) g_backend->shutdown();
  g_backend.reset(backend);
}

}  // namespace plat::backend
