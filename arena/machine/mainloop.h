// The game's main loop and task list: one pass per Windows frame.
//
// A pass keeps a recovery point for the game side's non-local exits, tests the
// soft-reset chord, runs the handler of the current main mode and walks the task
// list until a task ends the frame (the draw task sets g_FrameYield). It then
// returns with exit code 3 and resumes on the next frame right after that task.
//
// The recovery point: g_RecoveryPoint is a setjmp buffer set at the start of
// every pass. Game code anywhere below Main_Step leaves the pass with
//   Main_JumpToRecovery(code)     (longjmp(g_RecoveryPoint, code))
// and these codes:
//   1   full soft reset (select screen): base palettes, texture table, the select
//       cursor tasks stopped, opening next (Main_ResetToOpeningFull)
//   2   soft reset: base palettes, opening next (Main_ResetToOpening)
//   99  a data file failed three times: the shell shows "file access error" and
//       quits (the file layer's abort)
//   999 the save memory failed: the next frame runs the start-up path again and
//       main mode 0 reloads (the save-error path)
// The jump crosses the native frames of the routines in between: no object with
// a destructor may live on them (game code keeps its state in globals).
#pragma once

#include <csetjmp>
#include <cstdint>

#include "arena/machine/cpu.h"

namespace arena {

// --- Exit codes ------------------------------------------------------------------------
constexpr int kExitSoftResetFull = 1;
constexpr int kExitSoftReset = 2;
constexpr int kExitFrame = 3;
constexpr int kExitFileError = 99;
constexpr int kExitSaveError = 999;

// 0 until the first pass has finished its first frame; 3 after a pass ended at a
// frame boundary; 99 after a data-file failure; 999 after a save-memory failure.
// Written only by Main_Step through the pointer it is given.
extern uint32_t GameExitCode;
// Set to 1 by the end-of-frame routine when the frame's drawing is finished;
// cleared by Main_Step.
extern uint32_t g_FrameYield;
// 0 normal, 1 computer-against-computer watch, 2 team-battle menus, 3 team-battle
// match; set by the game flow.
extern uint32_t g_PcSubMode;
// The saved context of the running pass.
extern jmp_buf g_RecoveryPoint;

[[noreturn]] void Main_JumpToRecovery(int code);
[[noreturn]] void Main_ResetToOpeningFull();  // code 1
[[noreturn]] void Main_ResetToOpening();      // code 2

// Once per frame with the back buffer locked: on the very first call (exit code
// still 0) r15 := WorkRam + 0x3000, the second processor's stack and the sprite
// size tables; then Main_Step(&GameExitCode).
void Main_Enter();
// One pass; returns when the frame is done or the game side exits.
void Main_Step(uint32_t* exitCode);

// True once the emulated stack check failed: the game side has stopped for good
// (the diagnostics are in the debug cell map) and no further pass runs.
bool Main_Halted();

// --- Main modes ---------------------------------------------------------------------------
constexpr int kMainModeCount = 42;
// MAIN_MODE values, by the handler the main-mode table runs for them.
namespace mainmode {
constexpr uint32_t kStartUp = 0;
constexpr uint32_t kTitleEnter = 1;
constexpr uint32_t kTitleSetup = 2;
constexpr uint32_t kTitle = 3;
constexpr uint32_t kGameStart = 4;
constexpr uint32_t kModeSelect = 5;
constexpr uint32_t kEndingEnter = 6;
constexpr uint32_t kEnding = 7;
constexpr uint32_t kSelectEnter = 8;
constexpr uint32_t kSelect = 9;
constexpr uint32_t kMatchSetup = 10;
constexpr uint32_t kMatch = 11;
constexpr uint32_t kAfterMatch = 12;
constexpr uint32_t kEndOfGame = 13;
constexpr uint32_t kRankEntryEnter = 14;
constexpr uint32_t kRankEntry = 15;
constexpr uint32_t kOptionsEnter = 16;
constexpr uint32_t kOptions = 17;
constexpr uint32_t kSaveErrorInit = 18;
constexpr uint32_t kSaveErrorControl = 19;
constexpr uint32_t kSaveErrorWait = 20;
constexpr uint32_t kSaveErrorExit = 21;
constexpr uint32_t kReplaySceneEnter = 22;
constexpr uint32_t kReplayScene = 23;
constexpr uint32_t kEnterMatch = 24;
constexpr uint32_t kDanEnter = 25;
constexpr uint32_t kDan = 26;
constexpr uint32_t kMenuEnter = 27;
constexpr uint32_t kMenu = 28;
constexpr uint32_t kOpeningEnter = 29;
constexpr uint32_t kOpeningUnpack = 30;
constexpr uint32_t kOpeningFade = 31;
constexpr uint32_t kRankDisplayEnter = 32;
constexpr uint32_t kRankDisplay = 33;
constexpr uint32_t kOptionsEnter2 = 34;
constexpr uint32_t kOptions2 = 35;
constexpr uint32_t kCreditScreen36 = 36;
constexpr uint32_t kCreditWait37 = 37;
constexpr uint32_t kCreditScreen38 = 38;
constexpr uint32_t kCreditWait39 = 39;
constexpr uint32_t kCreditScreen40 = 40;
constexpr uint32_t kCreditWait41 = 41;
}  // namespace mainmode
// The 42 handlers indexed by MAIN_MODE. The handlers belong to the game flow:
// app/ fills the table at start-up (App_RegisterTables); a row still empty is
// skipped.
extern Routine MainModeTable[kMainModeCount];
// Main_ResetToOpeningFull for modes 8 and 9, Main_ResetToOpening for 10-13 and
// 24-28; the other rows are never used.
extern const Routine MainModeResetTable[kMainModeCount];
// 1 for modes 8-13 and 24-28: the soft-reset chord is honoured there.
extern const uint8_t SoftResetPermission[kMainModeCount];
// The table Main_Step dispatches through (tests substitute their own).
extern const Routine* g_MainModes;

// --- Task list ------------------------------------------------------------------------------
// One row of the task-creation table (24 bytes).
struct TaskRow {
  uint32_t count;      // records made from this row (1 in every row)
  uint32_t sizeLongs;  // record size in 32-bit words
  uint32_t link;       // byte offset from this record to the next (the record size)
  uint32_t active;     // written to +0 of each record (0: tasks start inactive)
  Routine routine;     // the task's entry routine, written to +4
  uint8_t* handle;     // the handle word that receives the record's address, or nullptr
};
static_assert(sizeof(TaskRow) == 24);

constexpr int kTaskRowCount = 25;
// A 32-bit row count, then the rows.
struct TaskCreationTableRecord {
  uint32_t rowCount;
  TaskRow rows[kTaskRowCount];
};
static_assert(sizeof(TaskCreationTableRecord) == 4 + 24 * kTaskRowCount);
// The rows' sizes and handle words are fixed here, and so are the routines of the
// main loop's own rows (0 and 2); app/ fills in the other rows' entry routines at
// start-up (App_RegisterTables). A row without a routine makes records that do
// nothing when they run.
extern TaskCreationTableRecord TaskCreationTable;
// The table the start-up path builds from (tests substitute their own: any
// record of a 32-bit count followed by that many rows).
extern const void* g_TaskTable;

// Task records (in WorkRam from offset 0x90000): +0 active word (0 = skipped),
// +4 routine, +8 link (0 ends the walk), +12 the work area.
constexpr uint32_t kTaskActive = 0;
constexpr uint32_t kTaskRoutine = 4;
constexpr uint32_t kTaskLink = 8;

// r10 = address of a task-creation table: builds the records from WorkRam +
// 0x90000, writes the terminating record, and ends the walk at row 13.
void Task_BuildList();

// The second-processor task set (task routines, r14 = own record).
void Task_SlaveKick();      // row 0, first frame
void Task_SlaveKickNext();  // row 0, later frames
void Task_SlaveFirst();     // job: entry routines reinstalled, then the set
void Task_SlaveRun();       // job: the set
void Task_SlaveWait();      // row 2
void Task_RunSlaveSet();    // rows 14, 15 (not in modes 6 and 7), 16-21

// Test support: every main-loop global as at program start (the tables back to
// the real ones).
void Main_ResetForTests();

}  // namespace arena
