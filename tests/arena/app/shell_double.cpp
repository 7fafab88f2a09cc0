// The arena program with its game side replaced by a test double: the real
// shell, settings, display and main loop, a main-mode table and a task list of
// one task that ends every frame. At exit the platform log gets "double
// passes=N starts=M": the passes and the start-ups of the game side.
//
// Environment (for the tests that run it):
//   ARENA_DOUBLE_EXIT=<code>@<pass>   the game side jumps to its recovery point
//                                     with <code> on pass <pass> (1 = the first)
//   ARENA_DOUBLE_HALT=<pass>          the game side leaves the emulated stack out
//                                     of balance on pass <pass>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/display/sprites/sprites.h"
#include "arena/app/app.h"
#include "tests/arena/support/arena_testing.h"
#include "platform/win/runtime.h"

namespace {

using namespace arena;

int g_pass = 0;
int g_exitCode = 0;
int g_exitPass = -1;
int g_haltPass = -1;
// A word of the work tables that the game side's start-up clears: the double
// marks it, so a pass that finds it clear follows a start-up.
constexpr uint32_t kStartMark = 0xFFF00;
int g_starts = 0;

// Every main mode: count the pass (and the start-ups), present the frames, and
// exit or unbalance the stack when asked.
void doubleMode() {
  ++g_pass;
  if (Ram32(kStartMark) == 0) ++g_starts;
  SetRam32(kStartMark, 1);
  g_PresentEnabled = 1;
  if (g_pass == g_exitPass) Main_JumpToRecovery(g_exitCode);
  if (g_pass == g_haltPass) Cpu_Push(0);
}

void doubleTask() { g_FrameYield = 1; }

Routine g_modes[kMainModeCount];

struct OneRow {
  uint32_t rowCount;
  TaskRow rows[1];
};
const OneRow kTable = {1, {{1, 4, 16, 1, doubleTask, nullptr}}};

}  // namespace

int WinMain(plat::win::HINSTANCE instance, plat::win::HINSTANCE previous, char* commandLine, int show) {
  if (const char* e = std::getenv("ARENA_DOUBLE_EXIT")) std::sscanf(e, "%d@%d", &g_exitCode, &g_exitPass);
  if (const char* h = std::getenv("ARENA_DOUBLE_HALT")) g_haltPass = std::atoi(h);
  for (Routine& r : g_modes) r = doubleMode;
  g_MainModes = g_modes;
  g_TaskTable = &kTable;
  int result = App_WinMain(instance, previous, commandLine, show);
  // The sprite size tables, built by the first entry of the main loop.
  plat::logf("double-sizes", "class100=%u", arena::SizeClassTables.fullSize[100]);
  plat::logf("double", "passes=%d starts=%d", g_pass, g_starts);
  return result;
}
