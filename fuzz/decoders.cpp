// The two decoders of the compressed screen data (LZSS and the two-plane run
// length), as the translated code calls them: the stream at the end of work RAM, so
// that a read past it leaves the image, and the output at an offset the input picks
// (near the end of an image too).
#include <cstring>

#include "arena/data/decomp.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "content/arena/writers.h"
#include "fuzz/support.h"

using namespace arena;

namespace {
std::string withHeader(uint8_t kind, uint16_t outPage, uint8_t stride, const content::arena::Bytes& stream) {
  std::string s;
  s.push_back(static_cast<char>(kind));
  s.push_back(static_cast<char>(outPage & 0xFF));
  s.push_back(static_cast<char>(outPage >> 8));
  s.push_back(static_cast<char>(stride));
  s.append(stream.begin(), stream.end());
  return s;
}
}  // namespace

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  content::arena::Bytes text(3000);
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<uint8_t>("repeat the words, repeat "[i % 25]);
  content::arena::Bytes plane0(800, 7), plane1(800);
  for (size_t i = 0; i < plane1.size(); ++i) plane1[i] = static_cast<uint8_t>(i / 13);
  seeds.add("lzss.bin", withHeader(0, 0x0100, 0, content::arena::encodeLzss(text)));
  seeds.add("lzss_end.bin", withHeader(0, 0x0FFF, 0, content::arena::encodeLzss(text)));
  seeds.add("rle.bin", withHeader(1, 0x0100, 2, content::arena::encodeRunLength(plane0, plane1)));
  seeds.add("rle_low.bin", withHeader(3, 0x0FF0, 64, content::arena::encodeRunLength(plane0, plane1)));
}

void FuzzOne(const uint8_t* data, size_t size) {
  if (size < 5) return;  // the header and a stream of at least one byte
  const uint8_t kind = data[0];
  // The output page (4 KB units) inside work RAM or the low image.
  const uint32_t out = (uint32_t(data[1]) | (uint32_t(data[2]) << 8)) % (kImageSize / 0x1000) * 0x1000;
  const uint32_t stride = data[3];
  data += 4;
  size -= 4;
  if (size > 0x40000) size = 0x40000;
  // The stream is placed in console order, ending at the last byte of work RAM.
  const uint32_t at = kImageSize - static_cast<uint32_t>(size);
  std::memset(WorkRam + kImageSize - 0x40000, 0, 0x40000);
  for (size_t i = 0; i < size; ++i) ConWr8(RamPtr(at + static_cast<uint32_t>(i)), data[i]);
  uint8_t* image = (kind & 2) ? WorkRamLow : WorkRam;
  Cpu.r[15] = Addr(WorkRam + kMainStackTop);  // the decoders keep the registers on the stack
  Cpu.r[4] = Addr(RamPtr(at));
  Cpu.r[5] = Addr(image + out);
  Cpu.r[6] = stride;
  if (kind & 1) {
    Dec_RunLength();
  } else {
    Dec_Lzss();
  }
}
