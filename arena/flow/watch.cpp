// WATCH MODE: the hooks that make both sides computer-driven and pick random
// characters in the select.
#include "arena/flow/watch_certify.h"

#include "arena/flow/match.h"
#include "arena/flow/screens_words.h"
#include "arena/flow/title.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/pads.h"

namespace arena {

WatchInput g_WatchInput[2];

namespace {

// The canned record of (phase, step) for player p.
PadStateRecord watchRecord(int p, int phase, int step) {
  // A cleared bit is a button held down. While moving, the two players use different bits (15 and
  // 14); when confirming, both use bit 9.
  const uint32_t w = phase == 0 ? (p == 0 ? 0x7FFFu : 0xBFFFu) : 0xFDFFu;
  // One button press spans steps 6 to 10: going down, held for three steps, let go. The other
  // steps are an idle pad.
  if (step == 6) return {w, 0xFFFF, w, 0xFFFF};
  if (step >= 7 && step <= 9) return {w, w, 0xFFFF, 0xFFFF};
  if (step == 10) return {0xFFFF, w, 0xFFFF, w};
  return {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
}

}  // namespace

// --- Watch mode ------------------------------------------------------------------------------------------

int Pcs_WatchModeHook() {
  // Returns 1 only in mode 11, where the match has been run here; mode 5 starts a versus game but
  // still returns 0.
  switch (MAIN_MODE) {
    case 5:
      Mode_StartVersus();
      Cpu.r[0] = 10;
      return 0;
    case 11:
      g_ComputerFlags[0] = 1;
      g_ComputerFlags[1] = 1;
      Match_Run();
      return 1;
    default:
      return 0;
  }
}

void Pcs_WatchSelectInput() {
  if (MAIN_MODE == mainmode::kSelectEnter) {
    for (WatchInput& w : g_WatchInput) {
      w.step = 0;
      w.phase = 0;
      Math_Random();
      // Gives 5 to 27 moves.
      w.moves = static_cast<int32_t>(Cpu.r[0] % 23) + 5;
    }
    return;
  }
  if (MAIN_MODE != mainmode::kSelect) return;
  for (int p = 0; p < 2; ++p) {
    WatchInput& w = g_WatchInput[p];
    if (w.phase > 1) continue;
    PadState[p] = watchRecord(p, w.phase, w.step);
    // One round of 16 steps is one press. With 5 moves, five rounds move, the sixth confirms, and
    // then the pad is left alone.
    if (++w.step >= 16) {
      w.step = 0;
      w.moves -= 1;
      w.phase = w.moves > 0 ? 0 : (w.moves == 0 ? 1 : 2);
    }
  }
}

}  // namespace arena
