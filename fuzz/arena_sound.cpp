// `arena`'s sound banks (snd_map.bin with snd_kv.bin, and snd_dbuf.bin): rows of
// wave formats and sizes, then the samples, through the sound driver's bank load,
// which makes a static sound buffer of each row's format; then a few of them played.
#include <vector>

#include "arena/shell/settings.h"
#include "arena/shell/sound.h"
#include "arena/shell/state.h"
#include "content/arena/media.h"
#include "fuzz/arena_game.h"
#include "fuzz/support.h"
#include "platform/win/user.h"

using namespace arena;

namespace {
std::string bankFile(const char* name) {
  for (const content::arena::MediaFile& f : content::arena::makeSoundBanks()) {
    if (f.name == name) return std::string(f.bytes.begin(), f.bytes.end());
  }
  return "";
}
}  // namespace

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  seeds.add("banks.bin", fuzzsupport::joinParts({bankFile("snd_map.bin"), bankFile("snd_kv.bin"), bankFile("snd_dbuf.bin")}));
  content::arena::SoundSample wide = content::arena::toneSound(440, 50, 0.5, 22050, 16);
  wide.channels = 2;
  seeds.add("wide.bin", fuzzsupport::joinParts({std::string(), std::string(), [&] {
                                                  content::arena::Bytes b = content::arena::writeSoundBank({wide}, 15);
                                                  return std::string(b.begin(), b.end());
                                                }()}));
}

void FuzzOne(const uint8_t* data, size_t size) {
  if (!fuzzarena::startSound()) return;
  const std::vector<std::string> parts = fuzzsupport::splitParts(data, size, 3);
  fuzzsupport::writeFile("snd_map.bin", parts[0]);
  fuzzsupport::writeFile("snd_kv.bin", parts[1]);
  fuzzsupport::writeFile("snd_dbuf.bin", parts[2]);
  Se_Command(kSeLoadBank);
  g_GameSound = 1;
  for (int n : {0, 10, 11, 30, 50}) Se_Play(n);
}
