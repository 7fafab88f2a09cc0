// An 8-bit (or 4-bit) BMP picture through `arena`'s loader of its pictures: the
// headers, the colour table, a DIB section of the header's size and the pixel rows.
#include <vector>

#include "arena/display/backdrop.h"
#include "content/formats/formats.h"
#include "fuzz/support.h"
#include "platform/gdi/gdi.h"

namespace {
std::string picture(int width, int height, int bits, uint32_t used, int entries) {
  std::vector<uint8_t> pixels(size_t(width) * size_t(height > 0 ? height : -height));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 % (1 << bits));
  content::formats::BmpPicture p;
  p.width = width;
  p.height = height;
  p.bitsPerPixel = bits;
  p.indices = pixels.data();
  p.indexCount = pixels.size();
  for (int i = 0; i < entries; ++i) p.colours.push_back(0x010203u * uint32_t(i));
  p.tableEntries = entries;
  p.coloursUsed = used;
  return content::formats::writeBmp(p);
}
}  // namespace

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  seeds.add("8bit.bmp", picture(32, 24, 8, 0, 256));
  seeds.add("8bit_used.bmp", picture(17, 5, 8, 20, 20));
  seeds.add("4bit.bmp", picture(16, 8, 4, 0, 16));
}

void FuzzOne(const uint8_t* data, size_t size) {
  fuzzsupport::writeFile("FUZZ.BMP", data, size);
  if (plat::win::HBITMAP b = arena::Bmp_LoadDibSection("FUZZ.BMP")) plat::gdi::DeleteObject(b);
}
