// The arena program with short stand-ins for the logo, title, mode-select and
// name-entry screens, so that a scripted run reaches every other part of the
// game and that part runs as the real program runs it: start-up, the
// opening, the character select, the match against the computer round by round,
// the continue, the challenger, the end of the game, the rank certification
// and the next game. The real shell, settings, display, input, overlays, main
// loop, game flow, fighters and judge; only these stand in:
//   main modes 1-5 (logo, title, game start, mode select): the logo set-up's
//     select entry clear; after start-up once the opening (main mode 29, as the
//     attract does), then the title waits for Start on either pad, which starts
//     an arcade game for that pad (main mode 10);
//   main modes 14/15 (name entry): the entry is done at once (main mode 13).
// With ROAD_WINS set in the environment the name entry runs as built instead,
// and player 1 takes every round on time: as soon as a round's fight starts
// its clock is run down and player 2's life set to 1, so a whole arcade game
// reaches the entry in a few thousand frames whichever fighter player 1 picked.
// In the platform log:
//   road-mode pass=P mode=M sub=S  every change of main mode or sub-state
//   road-judge play=K stage=S stageid=I round=R outcome=O kind=K w1=A w2=B winner=W over=0|1
//                                the judgement of a round (over: the match is decided)
//   road-stage p1=R1 p2=R2 play=K  the select results and the play kind at a stage's set-up
//   road pass=P                  at the end
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "arena/app/app.h"
#include "arena/data/fdata.h"
#include "arena/flow/flow_words.h"
#include "arena/flow/options.h"
#include "arena/fighters/record.h"
#include "arena/flow/startup.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/pads.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/glue.h"
#include "arena/shell/sound.h"
#include "platform/win/runtime.h"

// The stand-ins run in place of the built title and name entry (through this
// program's own mode table), so that the match flow's road keeps its timing.

namespace {

using namespace arena;

int g_pass = 0;
uint32_t g_lastMode = 0xFFFFFFFFu, g_lastSub = 0xFFFFFFFFu;
bool g_openingShown = false;
void effect(uint32_t number) {
  Cpu.r[4] = 1;
  Cpu.r[5] = 0;
  Cpu.r[6] = number;
  Cpu.r[7] = 1;
  Sreq_Request();
}

// Newly pressed bits (active high) of a player's pad this pass.
uint32_t pressed(int player) { return ~PadState[player].pressed & 0xFFFFu; }

// The logo and title: the select entry cleared (as the logo set-up does), the
// opening once after start-up, then Start on a pad begins an arcade game.
void titleStandIn() {
  if (MAIN_MODE != 3) {
    Sel_ClearEntry();
    MAIN_MODE = g_openingShown ? 3 : 29;
    g_openingShown = true;
    return;
  }
  for (int p = 0; p < 2; ++p) {
    if ((pressed(p) & 0x800u) == 0) continue;
    g_PlayMode = 1;
    g_PlayKind = static_cast<int8_t>(p + 1);
    g_SelJoined = g_SelJoined | (1 << p);
    g_SelCursor[p] = p ? 7 : 0;
    Opt_ApplyTables();
    Glue_CdPlay(6, 6, 15);
    effect(11);
    effect(13);
    MAIN_MODE = 10;
    return;
  }
}

void nameEntryStandIn() {
  g_RankEntryBytes[1] = 1;
  MAIN_MODE = 13;
}

const bool g_wins = std::getenv("ROAD_WINS") != nullptr;

bool standsIn(uint32_t mode) { return (mode >= 1 && mode <= 5) || (!g_wins && (mode == 14 || mode == 15)); }

// Player 1 far ahead when the round's clock runs out, two seconds on.
void player1TakesTheRound() {
  if (!g_wins || MAIN_MODE != 11 || SUB_MODE != 7) return;
  SetLife(FighterOf(1), 1);
  if (g_RoundTimer > 60) g_RoundTimer = 60;  // time for the life bar to follow
}

template <int M>
void mode() {
  ++g_pass;
  const uint32_t before = MAIN_MODE, subBefore = SUB_MODE;
  if (before != g_lastMode || (before == 11 && subBefore != g_lastSub)) {
    plat::logf("road-mode", "pass=%d mode=%u sub=%u", g_pass, before, subBefore);
    if (before == 11 && subBefore == 0) {
      plat::logf("road-stage", "p1=%d p2=%d play=%d", int(g_SelectResult[0]), int(g_SelectResult[1]),
                 int(g_PlayKind));
    }
  }
  g_lastMode = before;
  g_lastSub = subBefore;
  if (standsIn(M)) {
    if (M == 14 || M == 15) {
      nameEntryStandIn();
    } else {
      titleStandIn();
    }
    return;
  }
  player1TakesTheRound();
  MainModeTable[M]();
  if (before == 11 && subBefore <= 8 && MAIN_MODE == 11 && SUB_MODE == 9) {
    plat::logf("road-judge", "play=%d stage=%d stageid=%d round=%d outcome=%d kind=%d w1=%d w2=%d winner=%d over=%d",
               int(g_PlayKind), int(g_StageNumber), int(g_StageId), int(g_RoundNumber), int(g_RoundOutcome),
               int(g_RoundEndKind), int(g_RoundWins[0]), int(g_RoundWins[1]), int(g_RoundWinner),
               (g_GameState & wram::kGameStateMatchOver) ? 1 : 0);
  }
}

template <int... M>
struct Table {
  static constexpr Routine routines[] = {mode<M>...};
};

template <int... M>
constexpr const Routine* tableOf(std::integer_sequence<int, M...>) {
  return Table<M...>::routines;
}

}  // namespace

int WinMain(plat::win::HINSTANCE instance, plat::win::HINSTANCE previous, char* commandLine, int show) {
  g_MainModes = tableOf(std::make_integer_sequence<int, kMainModeCount>{});
  int result = App_WinMain(instance, previous, commandLine, show);
  plat::logf("road", "pass=%d", g_pass);
  return result;
}
