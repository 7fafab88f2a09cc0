// The five driver calls, over the chip model (or a test's channel).
#include <cstdio>
#include <memory>

#include "platform/nv1/chip.h"
#include "platform/nv1/nvapi.h"
#include "platform/nv1/testing.h"
#include "platform/win/backend.h"
#include "platform/win/runtime.h"

namespace plat::nv1 {

namespace {

// Owns the chip model. NvOpen makes it when no replacement channel is set, and
// RecordingChannel::target() makes it on first use.
std::unique_ptr<chip::Chip> g_chip;
NvChannel* g_replacement = nullptr;
// Non-owning: points at g_chip's model or at g_replacement, and non-null means the channel is
// open.
NvChannel* g_open = nullptr;
int g_videoMode = -1;
std::function<uint64_t()> g_clock;

// The desktop modes of classes 2-7.
struct ModeSize {
  int width, height;
};
// Indexed by mode number. Entries 0 and 1 are never looked up, since mode 0 is refused and mode 1
// has its own branch.
constexpr ModeSize kDesktopModes[8] = {{0, 0},     {640, 400},   {640, 480},   {800, 600},
                                       {1024, 768}, {1152, 864}, {1280, 1024}, {1600, 1200}};

}  // namespace

uint64_t chip::clockNs() { return g_clock ? g_clock() : plat::clock::nowUs() * 1000; }

uint32_t NvGetFlatDataSelector() { return chip::kFlatSelector; }

NvChannel* NvOpen(uint32_t) {
  // Only one channel can be open at a time, so a second call gets nullptr until NvClose or
  // testing::reset() clears g_open.
  if (g_open || plat::shouldFail("NvOpen")) {
    plat::logf("nv1", "channel open ok=0");
    return nullptr;
  }
  if (g_replacement) {
    g_open = g_replacement;
  } else {
    g_chip = std::make_unique<chip::Chip>();
    g_open = g_chip.get();
  }
  plat::logf("nv1", "channel open ok=1");
  return g_open;
}

void NvClose(NvChannel* channel) {
  // A null pointer, or one that is not the open channel, changes nothing. A second close of the
  // same channel ends here too, because g_open is already null.
  if (!channel || channel != g_open) return;
  g_open = nullptr;
  // This also drops a chip that a RecordingChannel made for itself, and its next access makes a
  // fresh one.
  g_chip.reset();
  plat::logf("nv1", "channel close");
}

int NvRequestVideoMode(win::HINSTANCE, int, int mode, int bitsPerPixel) {
  if (plat::shouldFail("NvRequestVideoMode") || mode < -1 || mode == 0 || mode > 7) {
    plat::logf("nv1", "video mode=%d ok=0", mode);
    return 0;
  }
  backend::Backend& b = backend::current();
  if (mode == -1) {
    // The desktop's own mode stays.
  } else if (mode == 1) {
    b.setDisplayMode(640, 400, bitsPerPixel);
  } else {
    // The desktop's own mode comes back first, so that the size compared below is not that of a
    // mode set earlier. On a 1024 x 768 desktop, mode 4 then needs no further change.
    b.setDisplayMode(0, 0, 0);
    int w = 0, h = 0;
    b.desktopSize(&w, &h);
    if (w != kDesktopModes[mode].width || h != kDesktopModes[mode].height) {
      b.setDisplayMode(kDesktopModes[mode].width, kDesktopModes[mode].height, bitsPerPixel);
    }
  }
  g_videoMode = mode;
  plat::logf("nv1", "video mode=%d ok=1", mode);
  return 1;
}

void NvRestoreVideoMode() {
  backend::current().setDisplayMode(0, 0, 0);
  g_videoMode = -1;
  plat::logf("nv1", "video restore");
}

namespace testing {

std::string describe(const Access& a) {
  char text[96];
  if (!a.write) {
    std::snprintf(text, sizeof text, "S%d read 0x%04X -> 0x%X", a.subchannel, a.method, a.value);
  } else if (a.method == kBindOffset) {
    std::snprintf(text, sizeof text, "S%d bind 0x%X", a.subchannel, a.value);
  } else {
    std::snprintf(text, sizeof text, "S%d 0x%03X = 0x%X", a.subchannel, a.method, a.value);
  }
  return text;
}

// An explicit target wins. Otherwise the accesses go to the shared g_chip, which is where model(),
// pixel() and shownSurface() look.
NvChannel* RecordingChannel::target() {
  if (target_) return target_;
  if (!g_chip) g_chip = std::make_unique<chip::Chip>();
  return g_chip.get();
}

void RecordingChannel::write(uint32_t offset, uint32_t value) {
  // The offset splits into subchannel and method: 0x4304 is recorded as subchannel 2, method
  // 0x304. The target still gets the whole offset.
  accesses.push_back(Access{true, int(offset / kSubchannelBytes), offset % kSubchannelBytes, value});
  target()->write(offset, value);
}

uint32_t RecordingChannel::read(uint32_t offset) {
  uint32_t value;
  // Prepared answers are used up front first, for the free-space word of whichever subchannel is
  // read. Once they run out, and for other offsets, the target answers.
  if (!freeAnswers.empty() && offset % kSubchannelBytes == kFreeOffset) {
    value = freeAnswers.front();
    freeAnswers.erase(freeAnswers.begin());
  } else {
    value = target()->read(offset);
  }
  accesses.push_back(Access{false, int(offset / kSubchannelBytes), offset % kSubchannelBytes, value});
  return value;
}

std::vector<Access> RecordingChannel::writes() const {
  std::vector<Access> out;
  for (const Access& a : accesses) {
    if (a.write) out.push_back(a);
  }
  return out;
}

void reset() {
  g_open = nullptr;
  g_chip.reset();
  g_replacement = nullptr;
  g_videoMode = -1;
  g_clock = nullptr;
  setPorts(nullptr);
}

// Takes effect at the next NvOpen; a channel already open stays as it is. The caller keeps
// ownership, and nullptr brings back the chip model.
void replaceChannel(NvChannel* channel) { g_replacement = channel; }

chip::Chip* model() { return g_chip.get(); }

// Gives 0 without a chip, outside the 640 x 400 area or for a surface with no pixels, so 0 alone
// does not prove that a black pixel was drawn.
uint16_t pixel(int surface, int x, int y) {
  if (!g_chip || x < 0 || y < 0 || x >= chip::kWidth || y >= chip::kHeight) return 0;
  raster::Surface s = g_chip->surface(surface);
  return s.pixels ? s.at(x, y) : 0;
}

int shownSurface() { return g_chip ? g_chip->shownSurface() : -1; }

void setClock(std::function<uint64_t()> clockNs) { g_clock = std::move(clockNs); }

uint64_t nowNs() { return chip::clockNs(); }

int videoMode() { return g_videoMode; }

}  // namespace testing

}  // namespace plat::nv1

// A program that does not import the libraries reaches the calls straight.
extern "C" {
// Weak, so a strong definition of the same name linked into the program takes its place. The
// qualified call reaches the namespace's function, not this one again.
__attribute__((weak)) plat::nv1::NvChannel* NvOpen(uint32_t flags) { return plat::nv1::NvOpen(flags); }
__attribute__((weak)) void NvClose(plat::nv1::NvChannel* channel) { plat::nv1::NvClose(channel); }
__attribute__((weak)) uint32_t NvGetFlatDataSelector() { return plat::nv1::NvGetFlatDataSelector(); }
__attribute__((weak)) int NvRequestVideoMode(plat::win::HINSTANCE instance, int kind, int mode, int bitsPerPixel) {
  return plat::nv1::NvRequestVideoMode(instance, kind, mode, bitsPerPixel);
}
__attribute__((weak)) void NvRestoreVideoMode() { plat::nv1::NvRestoreVideoMode(); }
}
