// `arena`'s whole-file screen data with the screens that show it: the ranking
// display (rankdata.bin and the letters of rank_asc.bin), the ending with its
// captions (enddata.bin, rank_asc.bin), the certification result (danidata.bin) and
// the team battle's menus (teamdata.bin). The real start-up runs, then the screen's
// main mode for some passes under pads the input gives.
//
// Input: two parts. The first: byte 0 the screen (and, for the ranking and the
// ending, whether the file is the pictures or the letters), then one byte of each
// player's pad a pass (up to 60 passes). The second: the file.
#include <string>
#include <vector>

#include "arena/flow/startup.h"
#include "arena/flow/team_battle.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "fuzz/arena_game.h"
#include "fuzz/support.h"

using namespace arena;

namespace {

struct Screen {
  const char* file;
  uint32_t mode;     // the main mode that enters the screen
  uint32_t subMode;  // g_PcSubMode (2: the team battle's menus)
};
const Screen kScreens[] = {
    {"rankdata.bin", mainmode::kRankDisplayEnter, 0}, {"rank_asc.bin", mainmode::kRankDisplayEnter, 0},
    {"enddata.bin", mainmode::kEndingEnter, 0},       {"rank_asc.bin", mainmode::kEndingEnter, 0},
    {"danidata.bin", mainmode::kDanEnter, 0},         {"teamdata.bin", mainmode::kModeSelect, 2},
};
constexpr int kScreenCount = static_cast<int>(sizeof kScreens / sizeof kScreens[0]);
constexpr int kMaxPasses = 60;

const Screen* g_screen = nullptr;
bool g_entered = false;

// The real start-up, then the screen's mode; from then on the real modes.
void startUpThenScreen() {
  Mode_StartUp();
  if (Ram32(wram::kMainMode) == mainmode::kStartUp) return;
  g_entered = true;
  SetRam32(wram::kMainMode, g_screen->mode);
  g_PcSubMode = g_screen->subMode;
  g_TeamState = 0;
}

void pass() {
  if (!g_entered) return startUpThenScreen();
  MainModeTable[Ram32(wram::kMainMode) % kMainModeCount]();
}

std::string control(int screen, int passes) {
  std::string s(1, static_cast<char>(screen));
  for (int p = 0; p < passes; ++p) {
    s += static_cast<char>(p % 10 == 5 ? 0x10 : p % 7 == 3 ? 0x04 : 0);  // A now and then, and down
    s += static_cast<char>(p % 13 == 6 ? 0x20 : 0);
  }
  return s;
}

}  // namespace

void FuzzSeeds(fuzzsupport::Seeds& seeds) {
  for (int k = 0; k < kScreenCount; ++k) {
    auto f = fuzzarena::dataSet().find(kScreens[k].file);
    if (f == fuzzarena::dataSet().end()) continue;
    seeds.add("screen" + std::to_string(k) + ".bin",
              fuzzsupport::joinParts({control(k, 40), std::string(f->second.begin(), f->second.end())}));
  }
}

void FuzzOne(const uint8_t* data, size_t size) {
  if (!fuzzarena::writeDataSet()) return;
  const std::vector<std::string> parts = fuzzsupport::splitParts(data, size, 2);
  if (parts[0].empty()) return;
  g_screen = &kScreens[static_cast<uint8_t>(parts[0][0]) % kScreenCount];
  g_entered = false;
  const std::string pads = parts[0].substr(1, 2 * kMaxPasses);
  fuzzsupport::writeFile(g_screen->file, parts[1]);
  Routine modes[kMainModeCount];
  for (Routine& r : modes) r = pass;
  fuzzarena::resetGameSide(modes);
  fuzzarena::runPasses(static_cast<int>(pads.size() / 2) + 2, [&](int p, uint16_t* p1, uint16_t* p2) {
    if (2 * static_cast<size_t>(p) + 1 >= pads.size()) return;
    *p1 = fuzzarena::padWord(static_cast<uint8_t>(pads[2 * p]));
    *p2 = fuzzarena::padWord(static_cast<uint8_t>(pads[2 * p + 1]));
  });
  fuzzarena::restoreFile(g_screen->file);
}
