// TEAM BATTLE MODE: two teams of three or five fighters fight one bout after
// another until a team has lost all its members. Under PC sub-mode 2 the menus
// (game kind, team size, life, selection method), the selection of both teams,
// their order and the pairing board run in place of the mode select; under
// sub-mode 3 the ordinary versus flow plays one bout with a hidden select.
// The menus, the selection and the match hook live in team_battle.cpp, the
// settings, the state and the menus' backdrop in team_state.cpp.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace arena {

// Menu settings.
extern uint32_t g_TeamState;        // 0-15
extern uint32_t g_TeamKind;         // 0 PLAYER vs PLAYER, 1 PLAYER vs CPU, 2 CPU vs CPU
extern uint32_t g_TeamHumanPad;     // 1 or 2 in PLAYER vs CPU, else 0
extern uint32_t g_TeamSize;         // 3 or 5
extern uint32_t g_TeamRandomSelect;
extern uint32_t g_TeamBoutOver;
extern int32_t g_TeamMenuCursor;
extern int32_t g_TeamTimer;

// The face shown in the menus -> character id.
extern const int32_t TeamFaceCharacters[8];
// The pairing board: {member of team 1, member of team 2}, -1 empty.
extern int32_t g_TeamPairs[9][2];
extern int32_t g_TeamPairCount;

// The object list of the menus: 32 kinds, 0 = free.
constexpr int kTeamObjects = 32;
extern uint32_t TeamObjects[kTeamObjects];

// Per team selection state.
struct TeamSelect {
  int32_t faceCursor;      // -1 hidden
  int32_t memberCount;
  int32_t available[8];    // 1 = not yet in this team
  int32_t blink;           // 6 down to 0
  int32_t orderCursor;     // 0 .. team size (team size = OK)
  int32_t firstPick, secondPick;
  int32_t randomTarget;
  int32_t stepTimer;
  int32_t swaps, swapsDone;
  int32_t captionBlink;
};
extern TeamSelect g_TeamSelect[2];
extern uint32_t g_TeamDoneMask;

// teamdata.bin, held from the menus' start to their end.
extern plat::win::HGLOBAL g_TeamDataHandle;
extern const uint8_t* g_TeamData;
extern uint32_t g_TeamDataSize;
// The highest end of a picture of teamdata.bin: a shorter file is refused.
constexpr uint32_t kTeamDataBytes = 1036176;

int Team_MenuMachine();
int Team_MatchHook();
void Team_SelectInput();
void Team_FrameBackdrop();
void Team_MenuCursor(int32_t ignored, int32_t last);
// The screen-clear request of the backdrops.
void Team_RequestScreenClear();
// Object list.
int Team_AddObject(uint32_t kind, bool last = false);
void Team_RemoveObject(uint32_t kind);
void Team_RunObjects();
void Team_ClearObjects();

// The canned select input (per player 4 rows x 16 words) and its position.
extern const uint32_t TeamSelectInput[4][16];
extern int g_TeamSelectStep[2], g_TeamSelectRow[2];

// Test support: random numbers and seconds of the team battle come from here.
extern int (*g_TeamRandom)();
extern long (*g_TeamSeconds)();
void Team_ResetForTests();

}  // namespace arena
