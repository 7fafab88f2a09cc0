// `patrol`'s 8-bit BMP pictures (TITLE, ENTRY, SELECT, SIREI) as the screens show
// them: read into the picture buffers, checked, their colours and pixels drawn into
// the display's picture surfaces. The first input byte picks the picture and the
// colour depth.
#include <vector>

#include "content/lorvantis/pictures.h"
#include "fuzz/patrol_shell.h"
#include "fuzz/support.h"
#include "lorvantis/ddraw/host.h"
#include "lorvantis/front/services.h"
#include "lorvantis/front/stagebg.h"

namespace {
std::string picture(int width, int height) {
  std::vector<content::lorvantis::Bgr> palette(256);
  for (int i = 0; i < 256; ++i) palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)};
  std::vector<uint8_t> pixels(size_t(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 251);
  return content::lorvantis::writeBmp8(width, height, palette, pixels);
}
const char* const kNames[4] = {"TITLE.BMP", "ENTRY.BMP", "SELECT.BMP", "SIREI.BMP"};
}  // namespace

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  const std::string full = picture(640, 480);
  for (char which = 0; which < 4; ++which) seeds.add("pic" + std::to_string(int(which)) + ".bin", std::string(1, which) + full);
  seeds.add("deep.bin", std::string(1, 4) + full);
  seeds.add("small.bin", std::string(1, 0) + picture(64, 48));
}

void FuzzOne(const uint8_t* data, size_t size) {
  if (size < 1) return;
  if (!fuzzpatrol::openShell() || !fuzzpatrol::useDepth((data[0] & 4) ? 16 : 8)) return;
  lorv::g_InstallFromCd = 0;
  const int which = data[0] & 3;
  fuzzsupport::writeFile(kNames[which], data + 1, size - 1);
  switch (which) {
    case 0: lorv::Bgp_ShowTitlePicture(); break;
    case 1: lorv::Bgp_ShowEntryPicture(); break;
    case 2: lorv::Bgp_ShowSelectPicture(); break;
    default: lorv::Bgp_ShowSireiPicture(); break;
  }
  fuzzsupport::removeFile(kNames[which]);
}
