// `arena`'s fighters on damaged data: the real start-up, then two fighters on stage 1
// of the data set with the round's own rows (the player control from the pad words,
// the computer opponent, actions, motions, updates, hair and cloth chains, the judge,
// the camera and the fighters' drawing), run for some frames. One of their files is
// the input's: the common motions, a fighter's motions or a fighter's data.
//
// Input: two parts. The first: byte 0 the file kind (common motions, player 1's
// motions, player 1's fighter data), bytes 1 and 2 the characters, byte 3 the
// computer's players, then per frame one byte of each player's pad (up to 48
// frames). The second: the file.
#include <cstring>
#include <string>
#include <vector>

#include "arena/data/fdata.h"
#include "arena/data/loaders.h"
#include "arena/fighters/control.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/record.h"
#include "arena/flow/startup.h"
#include "arena/flow/view_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/pads.h"
#include "arena/machine/workram_map.h"
#include "fuzz/arena_game.h"
#include "fuzz/support.h"

using namespace arena;

namespace {

constexpr int kKinds = 3;
constexpr int kMaxFrames = 48;
constexpr int kCharacters = 9;
// The rows a round runs (their handle words) but the stage's: the second
// processor's kick and wait, the judge, the camera, the fighters' drawing, the head pieces,
// the computer opponent, the control, action and update rows and the chains.
constexpr uint32_t kRoundRows[] = {0x9EE68, 0x9EE6C, 0x9EE14, 0x9EE08, 0x9EE44, 0x9EE58, 0x9EE5C,
                                   0x9EE4C, 0x9EE1C, 0x9EE20, 0x9EE00, 0x9EE04, 0x9EE50, 0x9EE54, 0x9EE60, 0x9EE64};

std::string fileOf(int kind, int character) {
  switch (kind) {
    case 0: return "MOT__COM.BIN";
    case 1: return Ld_MotionName(character);
    default: return Ld_FDataName(character);
  }
}

struct Fight {
  int characters[2];
  uint8_t computer;
  std::vector<uint8_t> pads;  // two bytes per frame
};
Fight g_fight;

void enterRound() {
  SetRam32(wram::kStageIndex, 1);
  SetRam8(vw::kStageNumber, 1);
  Ld_LoadCommonTexture();
  Ld_LoadCommonMotions();
  Ld_SetFighterSlots(g_fight.characters[0], 0, g_fight.characters[1], 0);
  Ld_UpdateMotions();
  Ld_UpdateModels();
  Ld_UpdateTextures();
  Ld_LoadFDataBoth();
  for (int p = 0; p < 2; ++p) SetF16(FighterOf(p), fgt::kCharacter, static_cast<uint16_t>(g_fight.characters[p]));
  Ld_LayoutCommon();
  Ld_LayoutP1();
  Ld_LayoutP2();
  SetRoundConstants();
  SetRam32(vw::kRingHalfSize, 0x60000);
  SetRam32(vw::kRoundTimer, 1800);
  for (uint32_t p = 0; p < 2; ++p) SetRam32(vw::kMaxLife + 4 * p, 200);
  for (int p = 0; p < 2; ++p) SetRam8(wram::kComputerFlags + static_cast<uint32_t>(p), (g_fight.computer >> p) & 1 ? 1 : 0);
  SetRam8(vw::kControlPlayers, 1);
  SetRam8(vw::kGameKind, 1);
  SetRam8(vw::kWinsNeeded, 2);
  SetRam8(wram::kFightActive, 1);
  for (uint32_t handle : kRoundRows) {
    if (uint32_t record = Ram32(handle)) Wr32(Ptr(record) + kTaskActive, 1);
  }
  SetRam32(wram::kMainMode, mainmode::kMatch);
  SetRam32(wram::kSubMode, 7);
}

// The first passes run the real start-up; then the round is entered and held.
void scenePass() {
  if (Ram32(wram::kMainMode) == mainmode::kStartUp) {
    Mode_StartUp();
    if (Ram32(wram::kMainMode) != mainmode::kStartUp) enterRound();
    return;
  }
  SetRam32(wram::kMainMode, mainmode::kMatch);
  SetRam32(wram::kSubMode, 7);
}

void runFight() {
  Routine modes[kMainModeCount];
  for (Routine& r : modes) r = scenePass;
  fuzzarena::resetGameSide(modes);
  const int frames = static_cast<int>(g_fight.pads.size() / 2);
  fuzzarena::runPasses(frames + 2, [&](int pass, uint16_t* p1, uint16_t* p2) {
    if (pass >= frames) return;
    *p1 = fuzzarena::padWord(g_fight.pads[2 * pass]);
    *p2 = fuzzarena::padWord(g_fight.pads[2 * pass + 1]);
  });
}

std::string control(int kind, int c1, int c2, uint8_t computer, int frames) {
  std::string s{static_cast<char>(kind), static_cast<char>(c1), static_cast<char>(c2), static_cast<char>(computer)};
  for (int f = 0; f < frames; ++f) {
    s += static_cast<char>(f % 12 < 6 ? 0x01 : 0x20 << (f % 3));  // walk in, then punches and kicks
    s += static_cast<char>(f % 7 == 0 ? 0x40 : 0x02);
  }
  return s;
}

}  // namespace

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  // Among them the fighters with chains (RNK, SRO, TAV, LNN, OSK, VUN) and DNR.
  const int pairs[][2] = {{0, 2}, {4, 6}, {6, 4}, {1, 5}, {3, 7}};
  for (int kind = 0; kind < kKinds; ++kind) {
    for (const auto& pair : pairs) {
      auto f = fuzzarena::dataSet().find(fileOf(kind, pair[0]));
      if (f == fuzzarena::dataSet().end()) continue;
      const std::string file(f->second.begin(), f->second.end());
      seeds.add("kind" + std::to_string(kind) + "_" + std::to_string(pair[0]) + "_" + std::to_string(pair[1]) + ".bin",
                fuzzsupport::joinParts({control(kind, pair[0], pair[1], kind == 0 ? 2 : 0, 24), file}));
    }
  }
}

void FuzzOne(const uint8_t* data, size_t size) {
  if (!fuzzarena::writeDataSet()) return;
  std::vector<std::string> parts = fuzzsupport::splitParts(data, size, 2);
  const std::string& head = parts[0];
  if (head.size() < 4) return;
  const int kind = static_cast<uint8_t>(head[0]) % kKinds;
  g_fight.characters[0] = static_cast<uint8_t>(head[1]) % kCharacters;
  g_fight.characters[1] = static_cast<uint8_t>(head[2]) % kCharacters;
  g_fight.computer = static_cast<uint8_t>(head[3]) & 3;
  g_fight.pads.assign(head.begin() + 4, head.begin() + 4 + std::min<size_t>(head.size() - 4, 2 * kMaxFrames) / 2 * 2);
  const std::string name = fileOf(kind, g_fight.characters[0]);
  fuzzsupport::writeFile(name.c_str(), parts[1]);
  runFight();
  fuzzarena::restoreFile(name);
}
