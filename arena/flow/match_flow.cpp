// The match's main modes 10-13, the pause and the challenger entry, the state
// table, the play records and the play time of a round.
#include "arena/flow/match.h"

#include <algorithm>

#include "arena/fighters/record.h"
#include "arena/flow/blocks.h"
#include "arena/flow/captions.h"
#include "arena/flow/flow_words.h"
#include "arena/flow/replay.h"
#include "arena/flow/screen.h"
#include "arena/judge/round_end.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/pads.h"
#include "arena/flow/ranking.h"
#include "arena/shell/glue.h"
#include "arena/shell/input.h"
#include "arena/shell/sound.h"

namespace arena {

// Drives a match from setup to game over. Match_Setup resets the match words and goes to the
// fighter select. Match_Run then makes one pass per call: a challenger's Start or the pause is
// handled first, and unless paused the state in SUB_MODE runs through this table. A row's position
// is its state number, so rows cannot be reordered. Match_AfterMatch prepares the game over and
// runs Match_EndOfGame at once, which ends in rank entry or the dan mode. g_PlayKind steers the
// branches throughout.
const Routine MatchStateTable[kMatchStates] = {
    Match_BeginStage,    Match_LoadFighters,      Match_RoundSetup,      ps_sd_skip_voice,     Match_ReadyCall,
    ps_ready_disp,       Match_FightStart,        Match_Fight,           Match_Judge,          Match_JudgeWait,
    Match_ReplayDecide,  Match_ReplayPlay,        Match_RoundResult,     Match_RoundEndWait,   Match_ContinueSetup,
    Match_ContinueCountdown, Match_ChallengerSetup, Match_ChallengerWait,
};

namespace {

constexpr uint32_t kPlayRecords = 0x9E400;  // the judge's PlayRecord
constexpr uint16_t kStart = 0x0800;

// Newly pressed on a player's pad (PadState is active low).
bool pressed(int player, uint16_t mask) { return (~PadState[player].pressed & mask) != 0; }

void togglePause() {
  // Bit 0 is the pause itself and bit 1 a request to toggle it. The request is dropped here, so
  // one request toggles once.
  g_PauseFlags = (g_PauseFlags ^ 1u) & ~2u;
  if ((g_PauseFlags & 1u) == 0) {
    MatchCaption(kCaptionPause) = 0;
    g_PauseOwner = 0;
  } else {
    MatchCaption(kCaptionPause) = Match_PcPauseMarker() ? 0 : (g_PauseOwner == 1 ? 1 : 2);
  }
}

void pauseStep() {
  const uint32_t state = SUB_MODE;
  if (!(state >= 6 && state <= 9) && g_RuleDebug == 0) return;
  if (g_AttractAlternation > 0) return;
  bool toggle = (g_PauseFlags & 2u) != 0;
  // With no owner either Start pauses and names the owner; after that only the owner's Start
  // resumes.
  if (g_PauseOwner == 0) {
    if (pressed(0, kStart)) {
      g_PauseOwner = 1;
      toggle = true;
    } else if (pressed(1, kStart)) {
      g_PauseOwner = 2;
      toggle = true;
    }
  } else if ((g_PauseFlags & 1u) && pressed(g_PauseOwner - 1, kStart)) {
    toggle = true;
  }
  if (toggle) togglePause();
  // With the debug rule on, X on player 1's pad while paused runs one frame:
  // the pause comes back with the next pass.
  if (g_RuleDebug && (g_PauseFlags & 1u) && pressed(0, kFrameStepButton)) g_PauseFlags = 2;
}

}  // namespace

bool Match_PcPauseMarker() { return g_OverlayHold != 0; }

void Match_ClearPlayRecords() {
  // Bytes 4-7 are left alone: Match_AddRoundPlayTime keeps the running total there.
  uint8_t* r = WorkRam + kPlayRecords;
  Wr32(r + 0, 0);
  Wr32(r + 8, 0);
  r[12] = 0;
  for (int i = 16; i <= 36; ++i) r[i] = 0;
}

void Match_AddRoundPlayTime() {
  // The remaining time in 1/100 s (in 64 bits: a round without a time limit
  // holds 0x7FFFFFFF frames).
  int64_t remaining = 0;
  const int64_t timer = g_RoundTimer;
  // At 30 frames a second, a timer of 455 gives 1500 + 16 = 1516, so a 900-frame round adds 3000 -
  // 1516 = 1484, or 14.84 s.
  if (timer > 0) remaining = (timer / 30) * 100 + ((timer % 30) * 100) / 30;
  if (g_PlayKind == 3) return;
  const int64_t elapsed = static_cast<uint16_t>(3000 - remaining);
  int64_t sum = static_cast<int64_t>(g_PlayTime) + elapsed;
  // The total stops at 99 min 59.99 s.
  if (sum >= 599999) sum = 599999;
  Wr32(WorkRam + kPlayRecords + 4, static_cast<uint32_t>(sum));
}

void Match_Setup() {
  g_StageNumber = g_RuleStartStage;
  g_AiLevel = g_RuleCpuLevel;
  g_VersusStageCounter = 0;
  g_WinStreak = 0;
  g_LastWinnerSide = 0;
  g_PauseOwner = 0;
  g_PlayTime = 0;
  g_PlayTimeAtStage = 0;
  Rpl_InitBuffers();
  Match_ClearPlayRecords();
  Match_ResetAnimPhase();
  g_SelectResult[0] = -1;
  g_SelectResult[1] = -1;
  MAIN_MODE = mainmode::kSelectEnter;
}

void Match_Run() {
  Match_StepAnimPhase();
  const bool paused = (g_PauseFlags & 1u) != 0;
  if ((g_HudFlags & kHudFightUp) && !paused &&
      ((g_PlayKind == 2 && pressed(0, kStart)) || (g_PlayKind == 1 && pressed(1, kStart)))) {
    // Skipping pauseStep keeps the same Start from also pausing. State 16, the challenger setup,
    // runs in this very pass.
    SUB_MODE = 16;
  } else {
    pauseStep();
  }
  // The flags are read again because pauseStep may just have changed them.
  if (g_PauseFlags & 1u) return;
  const uint32_t state = SUB_MODE;
  if (state < kMatchStates) MatchStateTable[state]();
}

void Match_AfterMatch() {
  Rank_ClearEntryFlags();
  if (g_StageNumber == 9) {
    g_RoundResult = g_PlayKind;
    g_RoundWinner = g_PlayKind;
    const int side = g_PlayKind == 2 ? 1 : 0;
    ClearF32(FighterOf(side), fgt::kStatus, 0x4000);
  } else {
    Cpu.r[4] = 1;
    Cpu.r[5] = 0;
    Cpu.r[7] = 1;
    Cpu.r[6] = 9;
    Sreq_Request();
    Cpu.r[6] = 49;
    Sreq_Request();
    Screen_LoadBlockArgs();
  }
  MatchCaption(kCaptionBig) = kBigGameOver;
  g_SubModeTimer = 90;
  // The mode is set before the call, since Match_EndOfGame may replace it with the rank entry.
  MAIN_MODE = mainmode::kEndOfGame;
  Match_EndOfGame();
}

void Match_EndOfGame() {
  if (g_StageNumber >= 9) {
    if (g_RankEntryBytes[1] == 0) {
      MAIN_MODE = mainmode::kRankEntryEnter;
      g_RankEntryBytes[0] = 0;
      return;
    }
  } else {
    Judge_QueueRoundEndMotions();
    // Below stage 9 the motions are queued each pass until the timer, started at 90, drops below
    // zero.
    if (g_SubModeTimer >= 0) return;
  }
  Sreq_StopEffects();
  Sreq_ClearSoundState();
  Match_ClearTaskList();
  Screen_SceneChange();
  g_SelJoined = 0;
  g_PlayKind = 0;
  MAIN_MODE = mainmode::kDanEnter;
}

}  // namespace arena
