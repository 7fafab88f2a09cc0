/*
 * Drives the game one pass at a time: the handler of the current main mode runs, then the task
 * records are walked in list order, and the cycle repeats until a task sets g_FrameYield. That
 * ends the pass with kExitFrame in the exit word, and the next pass picks up behind the same task.
 * Any other exit word makes the pass begin with startUp, which builds the records and notes the
 * stack top. One slot in the walk runs the second processor's tasks as a job. Soft resets and file
 * or save errors leave through a long jump to the recovery point set at the start of each pass.
 */
#include "arena/machine/mainloop.h"

#include <cstdio>
#include <cstring>

#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/machine/pads.h"
#include "arena/machine/video_memory.h"
#include "arena/machine/workram_map.h"
#include "arena/machine/hooks.h"
#include "platform/win/runtime.h"

namespace arena {

// 0 asks Main_Enter for a start from nothing, kExitFrame for a continuation of the interrupted
// walk.
uint32_t GameExitCode = 0;
// A task routine sets this non-zero to end the pass; Main_Step clears it again before it returns.
uint32_t g_FrameYield = 0;
// Selects the hooks called around the mode handler and after tasks: 1, 2 and 3 have a mode hook, 1
// and 3 an input hook, other values none.
uint32_t g_PcSubMode = 0;
// Filled anew by each Main_Step and valid only until that call returns, so a jump may be made only
// from code running beneath it.
jmp_buf g_RecoveryPoint;

namespace {

// The exit-code word of the running pass (kept outside the pass's own frame,
// since the recovery point returns into it).
uint32_t* g_exitWord = &GameExitCode;
// The task record the walk is at; the next pass resumes after it.
uint8_t* g_current = nullptr;
// Once set, Main_Step returns at once; only Main_ResetForTests clears it.
bool g_halted = false;

constexpr uint8_t* handleAt(uint32_t offset) { return WorkRam + offset; }

// Task records: sizes in bytes and handle words as laid out from 0x90000.
#define TASK_ROW(bytes, handle, routine) {1, (bytes) / 4, (bytes), 0, routine, handleAt(handle)}

}  // namespace

// The main walk covers rows 0 to 13, and Task_RunSlaveSet runs rows 14 to 21 by their handles. A
// null routine here is skipped when its record is run.
TaskCreationTableRecord TaskCreationTable = {
    kTaskRowCount,
    {
        TASK_ROW(16, 0x9EE68, Task_SlaveKick),           // 0   0x90000
        TASK_ROW(16, 0x9EE70, nullptr),                  // 1   0x90010 Draw_FrameTask
        TASK_ROW(16, 0x9EE6C, Task_SlaveWait),           // 2   0x90020
        TASK_ROW(16, 0x9EE30, nullptr),                  // 3   0x90030 Scene_StageTaskEntry
        TASK_ROW(5172, 0x9EE14, nullptr),                // 4   0x90040 Judge_TaskInit
        TASK_ROW(416, 0x9EE08, nullptr),                 // 5   0x91474 Cam_TaskInit
        TASK_ROW(16, 0x9EE44, nullptr),                  // 6   0x91614 Scene_FighterTaskStart
        TASK_ROW(256, 0x9EE58, nullptr),                 // 7   0x91624 Fgt_HeadPieceTaskP1
        TASK_ROW(256, 0x9EE5C, nullptr),                 // 8   0x91724 Fgt_HeadPieceTaskP2
        TASK_ROW(16, 0x9EE2C, nullptr),                  // 9   0x91824 Rpl_TaskEntry
        TASK_ROW(16, 0x9EE0C, nullptr),                  // 10  0x91834 Sreq_VoiceTaskInit
        TASK_ROW(256, 0x9EE74, nullptr),                 // 11  0x91844 Rank_TaskEntry
        TASK_ROW(256, 0x9EE34, nullptr),                 // 12  0x91944 Sel_P1TaskStart
        TASK_ROW(256, 0x9EE38, nullptr),                 // 13  0x91A44 Sel_P2TaskStart (the walk ends here)
        TASK_ROW(16, 0x9EE18, nullptr),                  // 14  0x91B44 Scl_PanoramaScrollTask
        TASK_ROW(16, 0x9EE4C, nullptr),                  // 15  0x91B54 Ai_TaskInit
        TASK_ROW(16, 0x9EE1C, nullptr),                  // 16  0x91B64 Fgt_ControlEntryP1
        TASK_ROW(16, 0x9EE20, nullptr),                  // 17  0x91B74 Fgt_ControlEntryP2
        TASK_ROW(8284, 0x9EE00, nullptr),                // 18  0x91B84 Fgt_ActionTaskP1
        TASK_ROW(8284, 0x9EE04, nullptr),                // 19  0x93BE0 Fgt_ActionTaskP2
        TASK_ROW(16, 0x9EE50, nullptr),                  // 20  0x95C3C Fgt_UpdateTaskP1
        TASK_ROW(16, 0x9EE54, nullptr),                  // 21  0x95C4C Fgt_UpdateTaskP2
        TASK_ROW(1536, 0x9EE60, nullptr),                // 22  0x95C5C Chain_RowTaskP1
        TASK_ROW(1536, 0x9EE64, nullptr),                // 23  0x9625C Chain_RowTaskP2
        TASK_ROW(16, 0x9EE10, nullptr),                  // 24  0x9685C Hud_TaskInit
    },
};
#undef TASK_ROW

Routine MainModeTable[kMainModeCount] = {};

// Has to agree with SoftResetPermission: both carry entries for modes 8 to 13 and 24 to 28, and
// softResetChord refuses a mode that is absent from either.
const Routine MainModeResetTable[kMainModeCount] = {
    nullptr,                  nullptr,                  nullptr,             nullptr,             nullptr,
    nullptr,                  nullptr,                  nullptr,             Main_ResetToOpeningFull, Main_ResetToOpeningFull,
    Main_ResetToOpening,      Main_ResetToOpening,      Main_ResetToOpening, Main_ResetToOpening, nullptr,
    nullptr,                  nullptr,                  nullptr,             nullptr,             nullptr,
    nullptr,                  nullptr,                  nullptr,             nullptr,             Main_ResetToOpening,
    Main_ResetToOpening,      Main_ResetToOpening,      Main_ResetToOpening, Main_ResetToOpening, nullptr,
    nullptr,                  nullptr,                  nullptr,             nullptr,             nullptr,
    nullptr,                  nullptr,                  nullptr,             nullptr,             nullptr,
    nullptr,                  nullptr,
};

const uint8_t SoftResetPermission[kMainModeCount] = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1,  // 0-9
    1, 1, 1, 1, 0, 0, 0, 0, 0, 0,  // 10-19
    0, 0, 0, 0, 1, 1, 1, 1, 1, 0,  // 20-29
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 30-39
    0, 0,                          // 40-41
};

const Routine* g_MainModes = MainModeTable;
const void* g_TaskTable = &TaskCreationTable;

// --- Recovery point ---------------------------------------------------------------------------

void Main_JumpToRecovery(int code) { std::longjmp(g_RecoveryPoint, code); }
void Main_ResetToOpeningFull() { Main_JumpToRecovery(kExitSoftResetFull); }
void Main_ResetToOpening() { Main_JumpToRecovery(kExitSoftReset); }

bool Main_Halted() { return g_halted; }

// --- Task list ----------------------------------------------------------------------------------

void Task_BuildList() {
  const uint8_t* table = Ptr(Cpu.r[10]);
  uint32_t rows = Rd32(table);
  const TaskRow* row = reinterpret_cast<const TaskRow*>(table + 4);
  uint8_t* record = RamPtr(wram::kTaskRecords);
  for (uint32_t i = 0; i < rows; ++i, ++row) {
    if (row->handle) Wr32(row->handle, Addr(record));
    for (uint32_t n = 0; n < row->count; ++n) {
      std::memset(record, 0, static_cast<size_t>(row->sizeLongs) * 4);
      Wr32(record + kTaskActive, row->active);
      Wr32(record + kTaskLink, row->link);
      Wr32(record + kTaskRoutine, RoutineWord(row->routine));
      record += static_cast<size_t>(row->sizeLongs) * 4;
    }
  }
  // An inactive record with link 0 closes the list behind the last row.
  Wr32(record + kTaskActive, 0);
  Wr32(record + kTaskLink, 0);
  // Cutting the link of row 13 ends the main walk there, so the rows behind it, the second
  // processor's among them, are not run a second time by it.
  if (uint32_t last = Ram32(wram::kHandleRow13)) Wr32(Ptr(last) + kTaskLink, 0);
}

namespace {

uint8_t* recordOf(uint32_t handleOffset) { return Ptr(Ram32(handleOffset)); }

// r14 is set before the call because a routine finds its own record through it; Task_SlaveKick,
// for one, rewrites its routine word that way.
void runRecord(uint8_t* record) {
  Cpu.r[14] = Addr(record);
  if (uint32_t routine = Rd32(record + kTaskRoutine)) RoutineAt(routine)();
}

bool modeEndsAi() {
  uint32_t m = Ram32(wram::kMainMode);
  return m == mainmode::kEndingEnter || m == mainmode::kEnding;
}

void setRoutine(uint32_t handleOffset, Routine routine) {
  if (uint32_t record = Ram32(handleOffset)) Wr32(Ptr(record) + kTaskRoutine, RoutineWord(routine));
}

}  // namespace

// Replaces its own routine word, so the set-up in Task_SlaveFirst happens on the first kick only
// and later frames enter at Task_SlaveKickNext.
void Task_SlaveKick() {
  Cpu_SyncHook();
  Wr32(Ptr(Cpu.r[14]) + kTaskRoutine, RoutineWord(Task_SlaveKickNext));
  Slave.job = Task_SlaveFirst;
  Cpu_RunSlaveJob();
}

void Task_SlaveKickNext() {
  Cpu_SyncHook();
  Slave.job = Task_SlaveRun;
  Cpu_RunSlaveJob();
}

// Puts the rows back to their entry routines and runs them in the same job. The table is read at
// this moment, so its routines must have been filled in before the first kick. Row 15 is left
// alone in the two ending modes, in which Task_RunSlaveSet skips it too.
void Task_SlaveFirst() {
  // The entry routines of the second processor's rows, as the task table has them.
  const TaskRow* rows = TaskCreationTable.rows;
  setRoutine(wram::kHandleRow14, rows[14].routine);
  setRoutine(wram::kHandleRow16, rows[16].routine);
  setRoutine(wram::kHandleRow17, rows[17].routine);
  setRoutine(wram::kHandleRow18, rows[18].routine);
  setRoutine(wram::kHandleRow19, rows[19].routine);
  setRoutine(wram::kHandleRow20, rows[20].routine);
  setRoutine(wram::kHandleRow21, rows[21].routine);
  if (!modeEndsAi()) setRoutine(wram::kHandleRow15, rows[15].routine);
  Task_RunSlaveSet();
}

void Task_SlaveRun() { Task_RunSlaveSet(); }

// Runs the second processor's tasks in fixed row order on its own registers. Unlike the main walk
// it does not look at kTaskActive, so clearing that word does not stop these rows; clearing the
// routine word does.
void Task_RunSlaveSet() {
  static constexpr uint32_t kOrder[] = {wram::kHandleRow14, wram::kHandleRow15, wram::kHandleRow16,
                                        wram::kHandleRow17, wram::kHandleRow18, wram::kHandleRow19,
                                        wram::kHandleRow20, wram::kHandleRow21};
  for (uint32_t handle : kOrder) {
    if (handle == wram::kHandleRow15 && modeEndsAi()) continue;
    if (uint8_t* record = recordOf(handle)) runRecord(record);
  }
}

void Task_SlaveWait() {
  // Jobs run to completion when they are started, so the slot is always empty
  // here and there is nothing to wait for.
  Cpu_SyncHook();
}

// --- One pass ------------------------------------------------------------------------------------

namespace {

// The stack-check report: the hex value at column 20, its label after it.
constexpr uint32_t kReportColumn = 20;
constexpr uint32_t kReportLabelColumn = 29;
constexpr uint32_t kDebugCellMap = 0x10000;

void reportLine(uint32_t row, uint32_t value, const char* label) {
  Cpu.r[4] = kReportColumn;
  Cpu.r[5] = row;
  Cpu.r[6] = value;
  Txt_PrintHex();
  // A map row is 64 cells of 4 bytes: for row 20 the label starts at (20 x 64 + 29) x 4 = 0x1474
  // into the map.
  Cpu.r[4] = Addr(PlaneMemory + kDebugCellMap + (row * 64 + kReportLabelColumn) * 4);
  Cpu.r[5] = Addr(label);
  Txt_PrintString();
}

// r15 against the saved stack top; on a mismatch the game side halts for good.
bool stackCheck() {
  uint32_t saved = Ram32(wram::kSavedStackTop);
  uint32_t now = Cpu.r[15];
  if (now == saved) return true;
  // The record the walk last stood at. After an imbalance in the mode handler this is still a
  // record of the previous walk, because g_current is reset only after that check.
  uint32_t event = Addr(g_current);
  reportLine(20, saved, "last SP");
  reportLine(21, now, " now SP");
  reportLine(22, event, "last event");
  SetRam32(wram::kSavedStackTop, now);
  g_halted = true;
  std::fprintf(stderr, "arena: the game stopped: emulated stack out of balance (last SP %08X, now SP %08X, last event %08X)\n",
               saved, now, event);
  plat::logf("stackcheck", "saved=%08X now=%08X event=%08X", saved, now, event);
  return false;
}

// Pad bits are 0 while held, so three buttons must read 0 in current and the fourth in pressed:
// 0xF8FF passes the first test, the idle 0xFFFF does not.
bool chordHeld(const PadStateRecord& pad) { return (pad.current & 0x700) == 0 && (pad.pressed & 0x800) == 0; }

// The chord on either pad is enough. All clean-up has to stand before the last line, as the reset
// routine jumps to the recovery point and does not come back.
void softResetChord() {
  if (!chordHeld(PadState[0]) && !chordHeld(PadState[1])) return;
  if (RamS8(wram::kSoftResetLockout) != 0) return;
  uint32_t m = Ram32(wram::kMainMode);
  if (m >= kMainModeCount || !SoftResetPermission[m] || !MainModeResetTable[m]) return;
  Key_ClearReset();
  // Main_Step takes 1 off before each mode dispatch, so a value of 5 turns the chord away five
  // times before it works again.
  SetRam8(wram::kSoftResetLockout, 5);
  Snd_StopEffects();
  Glue_CdStop();
  Match_ClearTaskList();
  SetRam32(wram::kPauseFlags, Ram32(wram::kPauseFlags) & ~3u);
  Screen_SceneChange();
  MainModeResetTable[m]();
}

// A non-zero result from a hook replaces the mode handler for this round. A mode that is out of
// range or has no handler is passed over, and the task walk follows all the same.
void dispatchMode() {
  Cpu.r[13] = Addr(PadState);
  int handled = 0;
  switch (g_PcSubMode) {
    case 1: handled = Pcs_WatchModeHook(); break;
    case 2: handled = Team_MenuMachine(); break;
    case 3: handled = Team_MatchHook(); break;
    default: break;
  }
  if (handled) return;
  // A hook that switched the main mode and returned 0 has the new mode's
  // handler run at once.
  uint32_t m = Ram32(wram::kMainMode);
  if (m >= kMainModeCount || !g_MainModes[m]) return;
  // Loaded again because the hook may have changed r13.
  Cpu.r[13] = Addr(PadState);
  g_MainModes[m]();
}

void afterTaskHooks() {
  if (g_PcSubMode == 1) {
    Pcs_WatchSelectInput();
  } else if (g_PcSubMode == 3) {
    Team_SelectInput();
  }
}

// Runs when a pass does not resume. r10 must hold the table address before Task_BuildList, and the
// stack top is noted last, as the level every later stack check compares with.
void startUp() {
  Cpu_SetInterruptLevel(0);
  Scl_ClearWorkTables();
  Scl_ClearDisplayMemory();
  Glue_SystemInit();
  Cpu.r[10] = Addr(g_TaskTable);
  Task_BuildList();
  SetRam32(wram::kPauseFlags, 0);
  SetRam32(wram::kMainMode, mainmode::kStartUp);
  SetRam32(wram::kSavedStackTop, Cpu.r[15]);
}

void endOfList() {
  Rpl_ReloadAfterReplay();
  Scl_ComputeRotationLines();
  Draw_CountFrame();
  // Bit 0 of the pause flags freezes the timer; otherwise it loses 1 for each completed walk, with
  // no stop at 0.
  if ((Ram32(wram::kPauseFlags) & 1) == 0) SetRam32(wram::kSubStateTimer, Ram32(wram::kSubStateTimer) - 1);
}

// Finishes a pass that ended in a long jump. The soft resets only set the next mode and leave the
// exit word as it was; with kExitFrame in it the next pass first completes the interrupted walk,
// and the opening starts with the dispatch after that.
void recover(int code) {
  switch (code) {
    case kExitSoftResetFull:
      Screen_LoadBasePalettes();
      Chr_LoadTextureTable();
      // The records of rows 12 and 13 are still in the list, so they are switched off to make the
      // walk step over them.
      if (uint8_t* r = recordOf(wram::kHandleRow12)) Wr32(r + kTaskActive, 0);
      if (uint8_t* r = recordOf(wram::kHandleRow13)) Wr32(r + kTaskActive, 0);
      SetRam32(wram::kSelectScreenWord, 0);
      std::memset(ColorRam, 0, 32);
      Scl_PresetPlanesB();
      SetRam8(wram::kScreen2D, 0);
      SetRam32(wram::kMainMode, mainmode::kOpeningEnter);
      break;
    case kExitSoftReset:
      Screen_LoadBasePalettes();
      SetRam32(wram::kMainMode, mainmode::kOpeningEnter);
      break;
    // The code goes to the caller through the exit word; any value but kExitFrame sends the
    // following pass through startUp.
    case kExitFileError:
    case kExitSaveError:
      *g_exitWord = static_cast<uint32_t>(code);
      break;
    default:
      break;
  }
}

}  // namespace

// The outer loop is one mode dispatch plus one full walk, the inner loop the walk itself. Without
// a yielding task the cycle simply starts again within the same pass, so something in the list has
// to yield for the caller to get control back.
void Main_Step(uint32_t* exitCode) {
  if (g_halted) return;
  g_exitWord = exitCode;
  // Locals changed after setjmp have no dependable value once a jump lands here, so the recovery
  // branch uses only the code and globals.
  if (int code = setjmp(g_RecoveryPoint)) {
    recover(code);
    return;
  }
  g_FrameYield = 0;
  bool resume = *g_exitWord == static_cast<uint32_t>(kExitFrame);
  bool fromStartUp = false;
  if (!resume) {
    startUp();
    fromStartUp = true;
  }
  for (;;) {
    if (!resume) {
      // Straight after startUp the CD status call and the reset chord are left out for one round.
      if (!fromStartUp) {
        Glue_CdStatus();
        softResetChord();
      }
      fromStartUp = false;
      int8_t lockout = RamS8(wram::kSoftResetLockout);
      if (lockout != 0) SetRam8(wram::kSoftResetLockout, static_cast<uint8_t>(lockout - 1));
      dispatchMode();
      if (!stackCheck()) return;
      // Rewound only when a new walk begins; a resumed pass needs the old position.
      g_current = RamPtr(wram::kTaskRecords);
    }
    for (;;) {
      if (resume) {
        // Continue after the task that ended the last frame.
        resume = false;
        // The yielding task left before its hooks and stack check were done, so they are made up
        // for here; each task that ran gets them once.
        afterTaskHooks();
        if (!stackCheck()) return;
      } else {
        if (Rd32(g_current + kTaskActive) != 0) {
          runRecord(g_current);
          if (g_FrameYield != 0) {
            *g_exitWord = kExitFrame;
            g_FrameYield = 0;
            return;
          }
          afterTaskHooks();
        }
        if (!stackCheck()) return;
      }
      // The link is the byte distance to the next record, read after the task has run: row 4 at
      // 0x90040 with 5172 leads to 0x91474.
      uint32_t link = Rd32(g_current + kTaskLink);
      if (link == 0) break;
      g_current += link;
    }
    endOfList();
  }
}

// Only a start from nothing sets both emulated stack pointers and builds the size tables. On a
// continuing pass r15 must stay as it was, or the stack check would fail.
void Main_Enter() {
  if (GameExitCode == 0) {
    Cpu.r[15] = Addr(WorkRam + kMainStackTop);
    Cpu_SlaveStackInit();
    Spr_BuildSizeTables();
  }
  Main_Step(&GameExitCode);
}

// Restores this module's own variables but leaves the contents of the work RAM and of both tables
// alone.
void Main_ResetForTests() {
  GameExitCode = 0;
  g_FrameYield = 0;
  g_PcSubMode = 0;
  g_MainModes = MainModeTable;
  g_TaskTable = &TaskCreationTable;
  g_exitWord = &GameExitCode;
  g_current = nullptr;
  g_halted = false;
}

}  // namespace arena
