// The LZSS and two-plane run-length decoders: hand-made streams for the edge
// cases, round trips through this build's encoders, the ring kept between
// decodes, the registers kept, and the end of the output's store.
#include <cstring>

#include "arena/machine/cpu.h"
#include "arena/machine/video_memory.h"
#include "content/arena/writers.h"
#include "platform/win/testing.h"
#include "tests/arena/data/data_fixture.h"

namespace arenadata {
namespace {

using namespace arena;

// Places a stream at a WorkRam offset in console order (byte i at i XOR 3).
void placeStream(uint32_t offset, const Bytes& stream) {
  for (size_t i = 0; i < stream.size(); ++i) ConWr8(RamPtr(offset + static_cast<uint32_t>(i)), stream[i]);
}

Bytes lzss(const Bytes& stream, uint32_t outOffset, size_t outBytes) {
  placeStream(0x10000, stream);
  Cpu.r[4] = Addr(RamPtr(0x10000));
  Cpu.r[5] = Addr(RamPtr(outOffset));
  Dec_Lzss();
  return Bytes(RamPtr(outOffset), RamPtr(outOffset) + outBytes);
}

// The plane bytes of the run-length output read back in console order.
Bytes runLength(const Bytes& stream, uint32_t outOffset, uint32_t stride, size_t outBytes) {
  placeStream(0x10000, stream);
  Cpu.r[4] = Addr(RamPtr(0x10000));
  Cpu.r[5] = Addr(RamPtr(outOffset));
  Cpu.r[6] = stride;
  Dec_RunLength();
  Bytes out;
  for (size_t i = 0; i < outBytes; ++i) out.push_back(ConRd8(RamPtr(outOffset + static_cast<uint32_t>(i))));
  return out;
}

using DecompTest = DataTest;

TEST_F(DecompTest, LzssHandMadeStreams) {
  struct Case {
    const char* what;
    Bytes stream;
    Bytes out;
  };
  const Case cases[] = {
      {"a literal, then the end", {0x01, 0x41, 0x00, 0x00}, {0x41, 0xEE}},
      {"a one-back reference repeats the literal", {0x01, 0x41, 0xFF, 0x0F, 0x00, 0x00}, {0x41, 0x41, 0x41, 0x41, 0xEE}},
      {"eight literals, then the next flag byte",
       {0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0x01, 9, 0x00, 0x00},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE}},
      {"the end marker at the last item of a flag byte",
       {0x7F, 1, 2, 3, 4, 5, 6, 7, 0x00, 0x00, 0x55},
       {1, 2, 3, 4, 5, 6, 7, 0xEE}},
      {"an 18-byte overlapping copy two back", {0x03, 'a', 'b', 0xFE, 0xFF, 0x00, 0x00},
       {'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 0xEE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::memset(RamPtr(0x20000), 0xEE, 64);
    Dec_ResetForTests();
    EXPECT_EQ(lzss(c.stream, 0x20000, c.out.size()), c.out);
  }
}

TEST_F(DecompTest, LzssKeepsItsRingBetweenDecodesAndEveryRegister) {
  // A reference 4096 back (d = 0, length 4) reads ring positions the stream has
  // not written: zeros before the first decode, the previous decode's bytes after.
  const Bytes farBack = {0x00, 0x00, 0x10, 0x00, 0x00};
  std::memset(RamPtr(0x20000), 0xEE, 8);
  EXPECT_EQ(lzss(farBack, 0x20000, 5), (Bytes{0, 0, 0, 0, 0xEE}));
  EXPECT_EQ(lzss({0x0F, 'w', 'x', 'y', 'z', 0x00, 0x00}, 0x21000, 4), (Bytes{'w', 'x', 'y', 'z'}));
  EXPECT_EQ(lzss(farBack, 0x20000, 5), (Bytes{'w', 'x', 'y', 'z', 0xEE}));
  // A stream that refers only to its own bytes decodes the same every time.
  Bytes data;
  for (int i = 0; i < 10000; ++i) data.push_back(static_cast<uint8_t>((i / 3) % 17 + (i % 251 == 0 ? 100 : 0)));
  Bytes stream = content::arena::encodeLzss(data);
  EXPECT_LT(stream.size(), data.size() / 2);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 16; ++i) Cpu.r[i] = 0x1000u * static_cast<uint32_t>(i) + 7;
    Cpu.r[15] = Addr(WorkRam + kMainStackTop);
    CpuRegs before = Cpu;
    placeStream(0x10000, stream);
    Cpu.r[4] = Addr(RamPtr(0x10000));
    Cpu.r[5] = Addr(RamPtr(0x30000));
    before.r[4] = Cpu.r[4];
    before.r[5] = Cpu.r[5];
    Dec_Lzss();
    EXPECT_EQ(std::memcmp(&Cpu, &before, sizeof Cpu), 0);
    EXPECT_EQ(Bytes(RamPtr(0x30000), RamPtr(0x30000) + data.size()), data);
  }
}

TEST_F(DecompTest, LzssRoundTripsThroughTheEncoder) {
  const Bytes inputs[] = {
      {},
      {7},
      Bytes(5000, 0x33),
      ramp(9000, 5),
      content::arena::swapWords(ramp(300, 9)),
  };
  for (const Bytes& data : inputs) {
    SCOPED_TRACE(data.size());
    Bytes stream = content::arena::encodeLzss(data);
    std::memset(RamPtr(0x40000), 0xEE, data.size() + 4);
    EXPECT_EQ(lzss(stream, 0x40000, data.size() + 1), [&] {
      Bytes b = data;
      b.push_back(0xEE);
      return b;
    }());
  }
}

TEST_F(DecompTest, LzssStopsAtTheEndOfItsOutputsStore) {
  Bytes data(64, 0x5A);
  Bytes stream = content::arena::encodeLzss(data);
  placeStream(0x10000, stream);
  std::memset(PlaneMemory + kPlaneMemorySize - 16, 0, 16);
  Cpu.r[4] = Addr(RamPtr(0x10000));
  Cpu.r[5] = Addr(PlaneMemory + kPlaneMemorySize - 10);
  Dec_Lzss();
  EXPECT_EQ(Bytes(PlaneMemory + kPlaneMemorySize - 10, PlaneMemory + kPlaneMemorySize), Bytes(10, 0x5A));
  EXPECT_EQ(PlaneMemory[kPlaneMemorySize - 11], 0);
  // A stream without an end marker stops at the end of the image that holds it.
  std::memset(WorkRam + kImageSize - 8, 0xFF, 8);  // flag bytes of literals, to the last byte
  std::memset(WorkRamLow, 0, 16);
  Cpu.r[4] = Addr(WorkRam + kImageSize - 8);
  Cpu.r[5] = Addr(WorkRamLow);
  Dec_Lzss();
  EXPECT_EQ(Bytes(WorkRamLow, WorkRamLow + 8), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}));
}

TEST_F(DecompTest, RunLengthPlanesAtTheirStride) {
  struct Case {
    const char* what;
    Bytes stream;
    uint32_t stride;
    Bytes out;
  };
  const Case cases[] = {
      {"a run and a literal block", {0x03, 0x41, 0x00, 0x82, 0x42, 0x43, 0x00}, 2,
       {0x41, 0x42, 0x41, 0x43, 0x41, 0xEE}},
      {"0x80 writes nothing", {0x80, 0x01, 0x07, 0x00, 0x80, 0x00}, 2, {0x07, 0xEE, 0xEE}},
      {"stride 4 leaves the bytes between", {0x02, 0x11, 0x00, 0x81, 0x22, 0x00}, 4,
       {0x11, 0x22, 0xEE, 0xEE, 0x11, 0xEE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t i = 0; i < 16; ++i) ConWr8(RamPtr(0x50000 + i), 0xEE);
    EXPECT_EQ(runLength(c.stream, 0x50000, c.stride, c.out.size()), c.out);
  }
}

TEST_F(DecompTest, RunLengthRoundTripsAndKeepsItsRegisters) {
  // The opening's use: 16-bit cell words, the low halves written every 4 bytes.
  Bytes plane0, plane1;
  for (int i = 0; i < 2048; ++i) {
    plane0.push_back(static_cast<uint8_t>(i / 300));
    plane1.push_back(static_cast<uint8_t>(i % 7 == 0 ? i : 9));
  }
  Bytes stream = content::arena::encodeRunLength(plane0, plane1);
  for (int i = 0; i < 16; ++i) Cpu.r[i] = 0x2000u * static_cast<uint32_t>(i) + 3;
  Cpu.r[15] = Addr(WorkRam + kMainStackTop);
  placeStream(0x10000, stream);
  Cpu.r[4] = Addr(RamPtr(0x10000));
  Cpu.r[5] = Addr(PlaneMemory + 0x18002);
  Cpu.r[6] = 4;
  CpuRegs before = Cpu;
  Dec_RunLength();
  EXPECT_EQ(std::memcmp(&Cpu, &before, sizeof Cpu), 0);
  for (uint32_t i = 0; i < 2048; ++i) {
    // Console bytes 0x18002 + 4i and 0x18003 + 4i: the low 16-bit half of cell i.
    ASSERT_EQ(ConRd8(PlaneMemory + 0x18002 + 4 * i), plane0[i]) << i;
    ASSERT_EQ(ConRd8(PlaneMemory + 0x18003 + 4 * i), plane1[i]) << i;
    ASSERT_EQ(ConRd16(PlaneMemory + 0x18002 + 4 * i), (plane0[i] << 8) | plane1[i]);
  }
}

TEST_F(DecompTest, RunLengthDropsBytesPastTheEndOfItsStore) {
  // A run of 100 bytes at stride 1 from 8 bytes before the end of plane memory.
  Bytes stream = {100, 0x66, 0x00, 0x00};
  placeStream(0x10000, stream);
  ColorRam[0] = 0x12;  // a neighbour store: untouched
  Cpu.r[4] = Addr(RamPtr(0x10000));
  Cpu.r[5] = Addr(PlaneMemory + kPlaneMemorySize - 8);
  Cpu.r[6] = 1;
  Dec_RunLength();
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(ConRd8(PlaneMemory + kPlaneMemorySize - 8 + i), 0x66);
  EXPECT_EQ(ColorRam[0], 0x12);
}

// A destination outside the five stores has no room: neither decoder writes a byte
// there.
TEST_F(DecompTest, NeitherDecoderWritesOutsideTheStores) {
  placeStream(0x10000, content::arena::encodeLzss(Bytes(300, 0x5A)));
  placeStream(0x11000, content::arena::encodeRunLength(Bytes(300, 0x66), Bytes(300, 0x77)));
  struct Case {
    const char* what;
    void (*decode)();
    uint32_t stream;
  } cases[] = {
      {"lzss", Dec_Lzss, Addr(RamPtr(0x10000))},
      {"run-length", Dec_RunLength, Addr(RamPtr(0x11000))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::testing::LogCapture log;
    // A native buffer with guards on both sides: the decoder leaves all of it alone.
    uint8_t native[64 + 1024 + 64];
    std::memset(native, 0xEE, sizeof native);
    Cpu.r[4] = c.stream;
    Cpu.r[5] = Addr(native + 64);
    Cpu.r[6] = 2;
    c.decode();
    EXPECT_EQ(Bytes(native, native + sizeof native), Bytes(sizeof native, 0xEE));
    EXPECT_EQ(log.of("decomp").size(), 1u);
  }
}

}  // namespace
}  // namespace arenadata
