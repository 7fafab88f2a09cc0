// The NV1 driver libraries (NVAPI.dll and NVVIDMOD.dll in the programs' world) and
// the channel they map: the five calls `patrolnv` makes, and the accessor through
// which every access to the channel goes.
//
// The channel is 8 subchannels of 0x2000 bytes; subchannel n starts at n x 0x2000.
// Offset 0x0000 of a subchannel (write) binds an object handle to it, offset 0x0010
// (read) gives the free bytes of the command queue in its low 7 bits, and offsets
// 0x0100-0x1FFC (write) are the methods of the bound object. All accesses are 32-bit.
// Behind the channel sits this platform's software model of the chip (chip.h says
// what its objects do with the writes); tests may put a channel of their own there
// (testing.h), for instance one that records every access.
//
// The calls and the channel accessor are in driver.cpp; driver_probe.cpp and
// vidmod_library.cpp build the two libraries that hand them on.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace plat::nv1 {

// The mapped channel. Every access is decoded at once and in order: a write has had
// all its effects (pixels, notifiers, result buffers) when write() returns.
class NvChannel {
 public:
  virtual ~NvChannel() = default;
  virtual void write(uint32_t offset, uint32_t value) = 0;
  virtual uint32_t read(uint32_t offset) = 0;
};

constexpr uint32_t kSubchannelBytes = 0x2000;
constexpr uint32_t kBindOffset = 0x0000;
constexpr uint32_t kFreeOffset = 0x0010;
constexpr uint32_t kFirstMethod = 0x0100;

// --- NVAPI.dll -----------------------------------------------------------------------
// The selector that memory regions handed to the chip carry (a flat data selector).
uint32_t NvGetFlatDataSelector();
// The channel, or nullptr when there is no chip to open (PLAT_FAIL "NvOpen"), or it
// is open already. The argument is not used.
NvChannel* NvOpen(uint32_t flags);
// Closes the channel: every object the program made is gone.
void NvClose(NvChannel* channel);

// --- NVVIDMOD.dll --------------------------------------------------------------------
// Video modes: -1 keeps the desktop's; 1 is the chip's full-screen mode, in which a
// 640 x 400 window covers the screen; 2 to 7 are the desktop modes 640 x 480,
// 800 x 600, 1024 x 768, 1152 x 864, 1280 x 1024 and 1600 x 1200. Returns non-zero
// when the mode is set (every other mode number is refused, as is any request while
// PLAT_FAIL names "NvRequestVideoMode").
int NvRequestVideoMode(win::HINSTANCE instance, int kind, int mode, int bitsPerPixel);
// Back to the desktop's own mode.
void NvRestoreVideoMode();

}  // namespace plat::nv1

// The same five calls under the names the two libraries export them by, as a program
// calls them: `patrolnv` binds these at its start to the exports of NVAPI.dll and
// NVVIDMOD.dll (its load-time import), whose stand-ins (nvapi.so, nvvidmod.so) hand
// each call to the calls above in the program. A program without that import (a test)
// has them reach the calls above straight.
extern "C" {
plat::nv1::NvChannel* NvOpen(uint32_t flags);
void NvClose(plat::nv1::NvChannel* channel);
uint32_t NvGetFlatDataSelector();
int NvRequestVideoMode(plat::win::HINSTANCE instance, int kind, int mode, int bitsPerPixel);
void NvRestoreVideoMode();
}
