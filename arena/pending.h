// Routines of arena that the built code calls (through its tables, task rows,
// hooks and services) before the code that owns them exists. Each one is
// defined in arena/pending.cpp as a placeholder: reaching it reports
// "not built yet: <Name>" and ends the program with exit code 70 (a test may
// install a hook through plat::pending::setHook that records the call instead;
// the routine then returns a zero value).
//
// The placeholders are weak symbols: a routine defined for real takes precedence
// over its placeholder, and a test program may define a stand-in of its own
// (weak as well, so that the real routine still wins once it is built).
//
// When you build one of them: define it in your own file with this signature,
// delete its PENDING line from pending.cpp, and move its declaration from here
// to your header; include that header where the routine is called. This header
// includes no owner's header: a caller includes the header of what it calls.
//
// A caller in a lower folder than the owner (see arena/README.md) does not include
// the owner's header: the routines the lower layers call are also declared in
// their own hooks headers (machine/hooks.h, data/hooks.h, shell/hooks.h,
// display/hooks.h), and the tables that name higher routines are filled in at
// start-up by app/startup.cpp.
//
// Routines without parameters are translated routines: they take their
// arguments in the emulated registers r4-r7 and leave their result in r0.
#pragma once

#include <cstdint>

namespace plat::ddraw {
class IDirectDraw;
class IDirectDrawSurface;
class IDirectDrawPalette;
}  // namespace plat::ddraw

namespace arena {

// --- Game flow: main-mode handlers (MainModeTable) -------------------------------------
void Mode_TitleEnter();      // 1
void Mode_TitleSetup();      // 2
void Mode_Title();           // 3
void Mode_GameStart();       // 4
void Mode_ModeSelect();      // 5
void End_Enter();            // 6
void End_Run();              // 7
void Rank_EntryEnter();      // 14
void Rank_EntryRun();        // 15
void Opt_Enter();            // 16 and 34
void Opt_Run();              // 17 and 35
void BUP_err_init();         // 18
void BUP_err_ctrl();         // 19
void BUP_err_wait();         // 20
void BUP_err_exit();         // 21
void Rank_DisplayEnter();    // 32
void Rank_DisplayRun();      // 33
void Mode_CreditScreen36();  // 36
void Mode_CreditWait37();    // 37
void Mode_CreditScreen38();  // 38
void Mode_CreditWait39();    // 39
void Mode_CreditScreen40();  // 40
void Mode_CreditWait41();    // 41

// --- Game flow: task entry routines (r14 = the task record) ---------------------------
void Rank_TaskEntry();          // row 11

// --- Game flow: PC sub-mode hooks and screen work -------------------------------------
// Called before the mode handler; non-zero = the hook did this pass's mode work.
int Pcs_WatchModeHook();
int Team_MenuMachine();
int Team_MatchHook();
// Called after every task routine that ran and did not end the frame.
void Pcs_WatchSelectInput();
void Team_SelectInput();
void Team_FrameBackdrop();

// --- Game flow: services of the ranking and the PC screens that the match, select
// and certification flow calls --------------------------------------------------
void Rank_ClearEntryFlags();   // the two ranking bytes := 0
void Pcs_DanComputeResult();   // r4 task set, r5 play time, r6 stage, r7 frame counter; r0 := result
void Pcs_DanDrawResult();
void Pcs_DanRestoreScreen();
void End_PollLoad();

// --- Game flow: save record --------------------------------------------------------------------
// The save-error path: MAIN_MODE := 0, g_BupRestarted := 1, Bup_Recreate, then
// the jump to the recovery point with code 999 (it does not return).
void _BUP_error();
// The 32 GameOptionBytes to their defaults, applied.
void Opt_ResetDefaults();
// The 15 RankRecords of the save record from the default ranking table.
void Rank_ResetRecords();

}  // namespace arena
