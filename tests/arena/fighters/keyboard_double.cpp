// The arena program with a game side that goes straight into a fight: the real
// shell, window, keyboard and pad input, main loop and task list, with the
// fighters' own tasks (the control tasks with their set-up from the select
// result, the action and update tasks); only the match flow's main modes are
// the double's: mode 0 loads both fighters (player 1 RNK, player 2 HOL, both
// human, unless DOUBLE_FIGHTERS names the two characters as "7,2") from the
// data set in the current folder and starts the fight's rows, mode 11 watches.
// In the platform log:
//   double-move pass=N move=M action=A x=X distance=D
//                                        player 1's move whenever it changes
//   double-move2 ...                     the same for player 2
//   double passes=N                      at exit
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "arena/app/app.h"
#include "arena/data/fdata.h"
#include "arena/data/loaders.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/record.h"
#include "arena/fighters/setup.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/state.h"
#include "platform/win/runtime.h"
#include "tests/arena/support/arena_testing.h"

namespace {

using namespace arena;

constexpr int kCharacter1 = 0;  // RNK
constexpr int kCharacter2 = 2;  // HOL

int g_pass = 0;
uint32_t g_lastMove[2] = {0, 0};
// What the match flow does before a round: the select result into fighters,
// their files loaded and laid out, the round's words, the rows of the fight.
void enterFight() {
  g_PresentEnabled = 1;
  int characters[2] = {kCharacter1, kCharacter2};
  if (const char* named = std::getenv("DOUBLE_FIGHTERS")) {
    int a = 0, b = 0;
    if (std::sscanf(named, "%d,%d", &a, &b) == 2 && a >= 0 && a <= 8 && b >= 0 && b <= 8) {
      characters[0] = a;
      characters[1] = b;
    }
  }
  SetRam16(wram::kSelectResult, static_cast<uint16_t>(characters[0]));
  SetRam16(wram::kSelectResult + 2, static_cast<uint16_t>(characters[1]));
  SetRam8(wram::kComputerFlags, 0);
  SetRam8(wram::kComputerFlags + 1, 0);
  SetRam8(wram::kStageNumber, 1);
  Fgt_SetCharacterIds();
  // Some life, as a round's start gives: a throw's landing takes it, and a
  // fighter left with none is knocked out.
  for (int p = 0; p < 2; ++p) SetFS32(FighterOf(p), fgt::kLife, 100);
  Fgt_SetColourVariants();
  Ld_SetFighterSlots(CharacterId(FighterP1()), 0, CharacterId(FighterP2()), 0);
  Ld_LoadCommonMotions();
  Ld_UpdateMotions();
  Ld_UpdateModels();
  Ld_LayoutCommon();
  Ld_LayoutP1();
  Ld_LayoutP2();
  SetRam32(fight::kRingHalfSize, 0x40000);
  // The second processor's set (row 0 with the control, action and update
  // rows) and the draw task.
  for (uint32_t handle : {0x9EE68u, 0x9EE70u, 0x9EE6Cu}) Wr32(Ptr(Ram32(handle)) + kTaskActive, 1);
  SetRam32(wram::kMainMode, 11);
  SetRam32(wram::kSubMode, 7);  // the match's fight state: the players' input reaches the fighters
}

void fightMode() {
  ++g_pass;
  g_PresentEnabled = 1;
  for (int p = 0; p < 2; ++p) {
    const uint8_t* f = FighterOf(p);
    if (MoveNumber(f) == g_lastMove[p]) continue;
    g_lastMove[p] = MoveNumber(f);
    plat::logf(p ? "double-move2" : "double-move", "pass=%d move=%u action=%x x=%d distance=%d", g_pass, g_lastMove[p], CurrentAction(f), PosX(f), Distance(f));
  }
}

Routine g_modes[kMainModeCount];

}  // namespace

int WinMain(plat::win::HINSTANCE instance, plat::win::HINSTANCE previous, char* commandLine, int show) {
  for (Routine& r : g_modes) r = fightMode;
  g_modes[0] = enterFight;
  g_MainModes = g_modes;
  int result = App_WinMain(instance, previous, commandLine, show);
  plat::logf("double", "passes=%d", g_pass);
  return result;
}
