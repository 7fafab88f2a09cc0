// Rank certification: in the ranking mode the game grades the play of the
// chosen character against a list of up to eight tasks (moves or groups of
// moves performed in a judged frame) and four levels of how often each must be
// done; after the course the result screen (main modes 25 and 26) shows the
// rank that the PC screens compute from the grading state.
//
// The hooks do nothing outside the ranking mode (g_PlayMode 2).
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace arena {

// Compiled-in tables by task set (the player's character id 0-7).
extern const int16_t DanTaskTable[8][8];   // a move number, or -1 - g for move group g
extern const uint8_t DanTaskCountTable[8];
extern const uint8_t DanThresholdTable[8][4][8];  // row L: the counts that pass level L
extern const int16_t DanResultTimes[3];

// The danidata.bin block of the result screen (0 when none is held).
extern plat::win::HGLOBAL g_DanDataHandle;
extern uint32_t g_DanData;

void Dan_PickTaskSet();  // the select's end (main mode 9)
void Dan_RoundStart();   // every round set-up
void Dan_JudgeFrame();   // every frame of the fight and of the post-knock-out wait
void Dan_Enter();        // main mode 25
void Dan_Run();          // main mode 26

// Whether the task entry matches the player's current move (and, for the
// combo groups, the recorded hits).
bool Dan_TaskMatches(int16_t entry, const uint8_t* player, const uint8_t* opponent);

}  // namespace arena
