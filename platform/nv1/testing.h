// Test support of the NV1 model: a channel that records every access, the model's
// state after the writes, and the knobs for the clock and the game ports.
// In driver.cpp (the game ports in ports.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/nv1/nvapi.h"
#include "platform/nv1/ports.h"

namespace plat::nv1::chip {
class Chip;
}

namespace plat::nv1::testing {

// One access of the channel.
struct Access {
  bool write = true;
  int subchannel = 0;
  uint32_t method = 0;  // offset inside the subchannel (0 bind, 0x10 free space, 0x100.. methods)
  uint32_t value = 0;   // written, or read back
  bool operator==(const Access&) const = default;
};
std::string describe(const Access& a);

// Passes every access on to another channel (the model when none is given) and keeps
// it. Reads of the free-space word answer from `freeAnswers` while it lasts (in turn),
// without asking the channel behind.
class RecordingChannel : public NvChannel {
 public:
  explicit RecordingChannel(NvChannel* target = nullptr) : target_(target) {}
  void write(uint32_t offset, uint32_t value) override;
  uint32_t read(uint32_t offset) override;
  std::vector<Access> accesses;
  std::vector<Access> writes() const;
  std::vector<uint32_t> freeAnswers;
  // The channel behind (the open model when none was given).
  NvChannel* target();

 private:
  NvChannel* target_;
};

// A channel that takes every write and completes nothing: its notifiers stay as the
// program left them.
class DeafChannel : public NvChannel {
 public:
  void write(uint32_t, uint32_t) override { ++writes; }
  uint32_t read(uint32_t) override { return 124; }
  uint64_t writes = 0;
};

// Closes the model and undoes the knobs below.
void reset();
// NvOpen hands out `channel` (nullptr: the model again).
void replaceChannel(NvChannel* channel);
// The model while it is open (nullptr otherwise).
chip::Chip* model();
// Pixels of surface 0 or 1 of the open model (0 when there is none).
uint16_t pixel(int surface, int x, int y);
int shownSurface();

// The chip's clock in nanoseconds: by default the platform clock (virtual in
// headless), or this function.
void setClock(std::function<uint64_t()> clockNs);
uint64_t nowNs();
// The game ports (nullptr: the setting PLAT_NV1_PORTS again).
void setPorts(const PortSetup* setup);
// The video mode last set through NvRequestVideoMode (-1 the desktop's).
int videoMode();

}  // namespace plat::nv1::testing
