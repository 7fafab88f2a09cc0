#include "arena/data/decomp.h"

#include <cstring>

#include "arena/machine/cpu.h"
#include "arena/data/files.h"
#include "platform/win/runtime.h"

namespace arena {

uint8_t LzssRing[kLzssRingSize];

namespace {

void saveRegisters() {
  for (int i = 0; i <= 14; ++i) Cpu_Push(Cpu.r[i]);
}

void restoreRegisters() {
  for (int i = 14; i >= 0; --i) Cpu.r[i] = Cpu_Pop();
}

// A stream read byte by byte in image byte order, that ends (reads as 0) where
// the store holding it ends.
struct Source {
  uint32_t at;
  uint32_t left;  // bytes readable; kNoLimit for a stream outside the stores
  bool more() const { return left != 0; }
  uint8_t next() {
    if (left == 0) return 0;
    if (left != kNoLimit) --left;
    return ConRd8(Ptr(at++));
  }
};

// A stream in a store ends with it; one outside the stores (a buffer of the
// caller's own) is read up to its end marker.
Source sourceAt(uint32_t address) {
  uint32_t room = Mem_RoomAt(address & ~3u);
  return {address, room ? room - (address & 3u) : kNoLimit};
}

}  // namespace

void Dec_Lzss() {
  saveRegisters();
  Source in = sourceAt(Cpu.r[4]);
  uint32_t out = Cpu.r[5];
  // The output is written as plain bytes: its room starts at its own address.
  uint32_t outLeft = Mem_RoomAt(out);
  if (outLeft == 0) plat::logf("decomp", "output at %08X outside the memory images: refused", out);
  uint32_t ringPos = 0;
  uint32_t flags = 0;
  auto emit = [&](uint8_t b) -> bool {
    if (outLeft == 0) return false;
    --outLeft;
    *Ptr(out++) = b;
    LzssRing[ringPos] = b;
    ringPos = (ringPos + 1) & (kLzssRingSize - 1);
    return true;
  };
  for (;;) {
    flags >>= 1;
    if (!(flags & 0x100)) {
      if (!in.more()) break;
      flags = in.next() | 0xFF00u;
    }
    if (flags & 1) {
      if (!in.more() || !emit(in.next())) break;
      continue;
    }
    if (!in.more()) break;
    uint8_t lo = in.next();
    if (!in.more()) break;
    uint8_t hi = in.next();
    if ((lo | hi) == 0) break;
    uint32_t length = (hi >> 4) + 3u;
    uint32_t base = ringPos + ((static_cast<uint32_t>(hi & 0x0F) << 8) | lo);
    bool full = false;
    for (uint32_t k = 0; k < length; ++k) {
      if (!emit(LzssRing[(base + k) & (kLzssRingSize - 1)])) {
        full = true;
        break;
      }
    }
    if (full) break;
  }
  restoreRegisters();
}

void Dec_RunLength() {
  saveRegisters();
  Source in = sourceAt(Cpu.r[4]);
  const uint32_t base = Cpu.r[5];
  const uint32_t stride = Cpu.r[6];
  // Output offsets past the end of the store holding the output are not written;
  // an output outside the stores gets nothing.
  const uint32_t first = base & ~3u;
  uint32_t room = Mem_RoomAt(first);
  if (room == 0) plat::logf("decomp", "output at %08X outside the memory images: refused", base);
  const uint64_t limit = uint64_t(first) + room;
  for (uint32_t plane = 0; plane < 2; ++plane) {
    uint32_t offset = plane;
    // Bytes that would land past the end of the output's store are dropped; the
    // stream is still read to the plane's end.
    auto put = [&](uint8_t b) {
      uint32_t console = base + offset;
      offset += stride;
      if (console < first || (console & ~3u) >= limit) return;
      ConWr8(Ptr(console), b);
    };
    while (in.more()) {
      uint8_t c = in.next();
      if (c == 0) break;
      if (c < 0x80) {
        uint8_t v = in.next();
        for (uint32_t i = 0; i < c; ++i) put(v);
      } else {
        for (uint32_t i = 0; i < (c & 0x7Fu); ++i) put(in.next());
      }
    }
  }
  restoreRegisters();
}

void Dec_ResetForTests() { std::memset(LzssRing, 0, sizeof LzssRing); }

}  // namespace arena
