// An 8-bit BMP's colour table through `arena`'s reader of it (Pal_ReadBmpColourTable)
// and the palettes built from it: a stage panorama (its colours kept to the
// backdrop's entries) and the title picture, then the fight's, the picture's and the
// select screen's palettes made from them.
#include <string>
#include <vector>

#include "arena/display/backdrop.h"
#include "arena/display/palette.h"
#include "content/formats/formats.h"
#include "fuzz/support.h"

using namespace arena;

namespace {

std::string picture(int entries, uint32_t used) {
  std::vector<uint8_t> pixels(16 * 8);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i);
  content::formats::BmpPicture p;
  p.width = 16;
  p.height = 8;
  p.bitsPerPixel = 8;
  p.indices = pixels.data();
  p.indexCount = pixels.size();
  for (int i = 0; i < entries; ++i) p.colours.push_back(0x030507u * uint32_t(i));
  p.tableEntries = entries;
  p.coloursUsed = used;
  return content::formats::writeBmp(p);
}

}  // namespace

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  seeds.add("full.bmp", picture(256, 0));
  seeds.add("used.bmp", picture(64, 64));
  seeds.add("short.bmp", picture(256, 0).substr(0, 300));
}

void FuzzOne(const uint8_t* data, size_t size) {
  fuzzsupport::writeFile("FUZZ.BMP", data, size);
  PALETTEENTRY table[256];
  Pal_ReadBmpColourTable(table, "FUZZ.BMP");
  Bmp_LoadPanorama("FUZZ.BMP");
  Pal_ApplyGamePalette(0);
  Pal_StageCycleColours();
  Pal_ReadBmpColourTable(PicturePalette, "FUZZ.BMP");
  Pal_ApplyPicturePalette();
  Pal_ApplySelectPalette();
  Pal_BuildDisplayEntries();
  Pal_ResetForTests();
}
