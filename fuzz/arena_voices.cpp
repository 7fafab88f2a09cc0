// `arena`'s voice banks (v_<fighter>.bin, seven rows of wave formats and sizes, then
// the samples) through the sound driver as a fight's set-up loads them for player 1
// and player 2, each row a static sound buffer of its format; then each voice played
// as the fight's voice requests play them. The input's first byte picks the fighter
// (bits 0-2) and the player (bit 3); the rest is the bank.
#include <string>

#include "arena/shell/settings.h"
#include "arena/shell/sound.h"
#include "arena/shell/state.h"
#include "content/arena/media.h"
#include "fuzz/arena_game.h"
#include "fuzz/support.h"
#include "platform/win/user.h"

using namespace arena;

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  int set = 0;
  for (const content::arena::MediaFile& f : content::arena::makeSoundBanks()) {
    if (f.name.rfind("v_", 0) != 0) continue;
    seeds.add(f.name, std::string(1, static_cast<char>(set | (set & 1 ? 8 : 0))) + std::string(f.bytes.begin(), f.bytes.end()));
    ++set;
  }
  content::arena::SoundSample wide = content::arena::toneSound(220, 80, 0.7, 22050, 16);
  wide.channels = 2;
  const content::arena::Bytes odd = content::arena::writeSoundBank({wide, content::arena::toneSound(880, 5)}, 7);
  seeds.add("wide.bin", std::string(1, '\x04') + std::string(odd.begin(), odd.end()));
}

void FuzzOne(const uint8_t* data, size_t size) {
  if (size < 1) return;
  if (!fuzzarena::startSound()) return;
  const int set = data[0] & 7;
  const int firstSlot = (data[0] & 8) ? 63 : 62;
  fuzzsupport::writeFile(Se_VoiceName(set), data + 1, size - 1);
  Se_LoadVoiceSet(set, firstSlot);
  g_GameSound = 1;
  for (int i = 0; i < kVoiceRows; ++i) Se_Play(firstSlot + 2 * i);
  fuzzsupport::removeFile(Se_VoiceName(set));
}
