// Lorv.dat in both builds' forms (`patrol` 276 bytes, `patrolnv` 249) through the
// start-up read: the first input byte picks the build.
#include <vector>

#include "fuzz/support.h"
#include "lorvantis/front/game.h"
#include "lorvantis/game/save.h"

namespace {
std::string image(int32_t build, bool valid) {
  lorv::g_GameBuild = build;
  std::vector<uint8_t> bytes(lorv::Sav_ImageBytes() + 16);
  uint32_t n = lorv::Sav_BuildImage(bytes.data());
  if (!valid) bytes[n / 2] ^= 0x5A;
  std::string s(1, static_cast<char>(build));
  s.append(bytes.begin(), bytes.begin() + n);
  return s;
}
}  // namespace

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  seeds.add("patrol.bin", image(lorv::kBuildPatrol, true));
  seeds.add("patrolnv.bin", image(lorv::kBuildPatrolNv, true));
  seeds.add("patrol_sum.bin", image(lorv::kBuildPatrol, false));
}

void FuzzOne(const uint8_t* data, size_t size) {
  if (size < 1) return;
  lorv::g_GameBuild = (data[0] & 1) ? lorv::kBuildPatrolNv : lorv::kBuildPatrol;
  fuzzsupport::writeFile("Lorv.dat", data + 1, size - 1);
  lorv::Sav_Read();
  // The read keeps a rejected file under another name; the next input starts clean.
  fuzzsupport::removeFile("Lorv.dat");
  fuzzsupport::removeFile("Lorv.bak");
}
