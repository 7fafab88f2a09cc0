// The sight bitmaps S1P.BMP and S2P.BMP through `patrol`'s reader: the input is one
// of them (the first byte says which), the other is the data set's own.
#include "content/lorvantis/shell_files.h"
#include "fuzz/support.h"
#include "lorvantis/ddraw/host.h"

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  seeds.add("p1.bmp", std::string(1, '\0') + content::lorvantis::defaultSight(1));
  seeds.add("p2.bmp", std::string(1, '\1') + content::lorvantis::defaultSight(2));
  seeds.add("wide.bmp", std::string(1, '\0') +
                            content::lorvantis::writeBmp4(64, 16, {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}},
                                                          std::vector<uint8_t>(64 * 16, 1)));
}

void FuzzOne(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const int player = data[0] & 1;
  fuzzsupport::writeFile(player ? "S2P.BMP" : "S1P.BMP", data + 1, size - 1);
  fuzzsupport::writeFile(player ? "S1P.BMP" : "S2P.BMP", content::lorvantis::defaultSight(2 - player));
  lorv::Host_LoadSightBitmaps();
}
