// Fixture of the match tests: the task list built, the rules at their defaults,
// the replay buffers ready, and passes of main mode 11 as the main loop runs
// them (the handler, then the sub-state timer lowered unless paused).
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "arena/fighters/record.h"
#include "arena/flow/captions.h"
#include "arena/flow/blocks.h"
#include "arena/flow/match.h"
#include "arena/flow/match_internal.h"
#include "arena/flow/options.h"
#include "arena/flow/replay.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/pads.h"
#include "tests/arena/flow/flow_fixture.h"

namespace arenaflow {

class MatchTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    arena::Cpu.r[10] = arena::Addr(arena::g_TaskTable);
    arena::Task_BuildList();
    arena::Replay_ResetForTests();
    arena::Rpl_InitBuffers();
    arena::Opt_SetDefaults();
    arena::Opt_ApplyTables();
    releasePads();
    arena::MAIN_MODE = 11;
    arena::g_StageNumber = 1;
    arena::g_StageId = 1;
    arena::g_PlayMode = 1;
    arena::g_PlayKind = 1;
    arena::g_RoundsToWin = 2;
    arena::g_MaxLife[0] = 160;
    arena::g_MaxLife[1] = 160;
    arena::g_AttractAlternation = 0;
    for (int p = 0; p < 2; ++p) {
      uint8_t* f = arena::FighterOf(p);
      arena::SetF8(f, arena::fgt::kPlayer, static_cast<uint8_t>(p));
      arena::SetFS32(f, arena::fgt::kLife, 160);
    }
    arena::SetF16(arena::FighterOf(1), arena::fgt::kCharacter, 4);
    // An announcement stored as the judgement stores it (row 95 at its cell).
    arena::Cpu.r[4] = arena::MatchCaptionCell(95);
    arena::Cpu.r[5] = 95;
    arena::Cpu.r[6] = 0;
    arena::Screen_SaveBlockArgs();
  }

  static void releasePads() {
    for (auto& p : arena::PadState) p = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  }
  // Newly pressed (and held) on a player's pad for the next pass.
  static void press(int player, uint16_t bits) {
    arena::PadState[player].pressed &= ~static_cast<uint32_t>(bits);
    arena::PadState[player].current &= ~static_cast<uint32_t>(bits);
  }
  // One pass of main mode 11 (with the replay task's frame when `replayTask`);
  // the pads are released after it.
  static void pass(bool replayTask = false) {
    arena::Cpu.r[13] = arena::Addr(arena::PadState);
    arena::Match_Run();
    if (replayTask) arena::Rpl_RecordFrame();
    if ((arena::g_PauseFlags & 1u) == 0) arena::g_SubModeTimer -= 1;
    releasePads();
  }
  // Passes until the state leaves `state` or `limit` passes; how many passes.
  static int passesIn(uint32_t state, int limit = 1000) {
    int n = 0;
    while (arena::SUB_MODE == state && arena::MAIN_MODE == 11 && n < limit) {
      pass();
      ++n;
    }
    return n;
  }
  static void knockOut(int player) {
    arena::OrF32(arena::FighterOf(player), arena::fgt::kStatus, arena::fgt::kSuKnockedOut);
    arena::SetFS32(arena::FighterOf(player), arena::fgt::kLife, 0);
  }
  static uint32_t caption(arena::MatchCaptionWord w) { return arena::MatchCaption(w); }
};

}  // namespace arenaflow
