// The arena program with a game side that stands in a match (MAIN_MODE 11,
// SUB_MODE 7) on every pass, so that the option overlays can hold it: the real
// shell, settings, display, input, overlays and main loop. In the platform log:
//   double-mode pass=N mode=M   a pass that found the game in another main mode
//                               (29: a soft reset sent it to the opening)
//   double-pause pass=N flags=F the pause word when it changed
#include <cstdio>
#include <map>
#include <string>

#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/app/app.h"
#include "platform/win/runtime.h"
#include "tests/arena/support/arena_testing.h"

namespace {

using namespace arena;

int g_pass = 0;
uint32_t g_lastPause = 0;
void matchMode() {
  ++g_pass;
  g_PresentEnabled = 1;
  const uint32_t mode = Ram32(wram::kMainMode);
  if (g_pass > 1 && mode != 11) plat::logf("double-mode", "pass=%d mode=%u", g_pass, mode);
  SetRam32(wram::kMainMode, 11);
  SetRam32(wram::kSubMode, 7);
}

void matchTask() {
  const uint32_t pause = Ram32(wram::kPauseFlags);
  if (pause != g_lastPause) plat::logf("double-pause", "pass=%d flags=%u", g_pass, pause);
  g_lastPause = pause;
  g_FrameYield = 1;
}

Routine g_modes[kMainModeCount];

struct OneRow {
  uint32_t rowCount;
  TaskRow rows[1];
};
const OneRow kTable = {1, {{1, 4, 16, 1, matchTask, nullptr}}};

}  // namespace

int WinMain(plat::win::HINSTANCE instance, plat::win::HINSTANCE previous, char* commandLine, int show) {
  for (Routine& r : g_modes) r = matchMode;
  g_MainModes = g_modes;
  g_TaskTable = &kTable;
  int result = App_WinMain(instance, previous, commandLine, show);
  plat::logf("double", "passes=%d", g_pass);
  return result;
}
