// The match: everything between leaving the character select and returning to
// it or to the title. Main modes 10-13 and, inside main mode 11, the 18 states
// of MatchStateTable indexed by SUB_MODE: the stage and round set-up (0-7), the
// judgement, the replay hand-off and the round end (8-13), the continue and the
// challenger (14-17). A state routine runs once a frame and either waits
// (usually on g_SubModeTimer) or sets the next state, often running it at once.
//
// The routines live in four files: the main modes, the pause, the state table
// and the play records in match_flow.cpp; states 0-7 in round_start.cpp; states
// 8-13 and the round-end step in round_end.cpp; states 14-17 and the return to
// the select in continue.cpp.
#pragma once

#include <cstdint>

#include "arena/machine/cpu.h"

namespace arena {

// --- Main modes ------------------------------------------------------------------------------------
void Match_Setup();       // 10
void Match_Run();         // 11
void Match_AfterMatch();  // 12
void Match_EndOfGame();   // 13
void Match_ClearPlayRecords();
void Match_AddRoundPlayTime();

// --- The states ------------------------------------------------------------------------------------
constexpr int kMatchStates = 18;
extern const Routine MatchStateTable[kMatchStates];
void Match_BeginStage();         // 0
void Match_LoadFighters();       // 1
void Match_RoundSetup();         // 2
void ps_sd_skip_voice();         // 3
void Match_ReadyCall();          // 4
void ps_ready_disp();            // 5
void Match_FightStart();         // 6
void Match_Fight();              // 7
void Match_Judge();              // 8
void Match_JudgeWait();          // 9
void Match_ReplayDecide();       // 10
void Match_ReplayPlay();         // 11
void Match_RoundResult();        // 12
void Match_RoundEndWait();       // 13
void Match_ContinueSetup();      // 14
void Match_ContinueCountdown();  // 15
void Match_ChallengerSetup();    // 16
void Match_ChallengerWait();     // 17

// --- Steps between the states ----------------------------------------------------------------------
void Match_RoundEndStep();
void Match_RestartFromLoad();
void Match_NextRound();
void Match_ReturnToSelect();

// --- The round's task records, the reload of the ranking display, the stage animation ---------------
void Match_RestartRoundTasks();
void Match_RestartRoundTasksKeepCamera();
void Match_ClearTaskList();
void Match_ReloadForRanking();
void Match_ResetAnimPhase();
void Match_StepAnimPhase();
// The same two under the names the ending and the ranking display use.
void Match_ResetStageCycle();
void Match_StepStageCycle();

// VersusRecord slot by character id.
extern const uint8_t VersusSlotTable[9];
// The save record's two 9 x 9 tables of wins (player-1 side at +0x10, player-2
// side at +0xB2), indexed 9 x winner's slot + loser's slot.
constexpr uint32_t kVersusWinsP1 = 0x10;
constexpr uint32_t kVersusWinsP2 = 0xB2;

// The two buttons of the text-menu condition of the return to select (held on
// either pad in versus mode): X and Y.
constexpr uint16_t kMenuConditionButtons = 0x0040 | 0x0020;
// The button that steps one frame while the match is paused with the debug rule
// on: X on player 1's pad.
constexpr uint16_t kFrameStepButton = 0x0040;

// The PC's pause marker: set while the window's own hold (an option overlay)
// keeps the game paused; the pause caption is not shown then.
bool Match_PcPauseMarker();

}  // namespace arena
