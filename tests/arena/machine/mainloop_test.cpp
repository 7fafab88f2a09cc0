// The main loop and the task list: the pass, its recovery codes, the soft-reset
// chord, the PC sub-mode hooks, the stack check and the second-processor set.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "arena/display/planes/scl.h"
#include "arena/machine/cpu.h"
#include "arena/shell/glue.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"
#include "arena/machine/video_memory.h"
#include "arena/machine/workram_map.h"
#include "arena/fighters/actions.h"
#include "arena/fighters/control.h"
#include "arena/fighters/update.h"
#include "arena/judge/ai_task.h"
#include "arena/shell/cdaudio.h"
#include "arena/shell/input.h"
#include "arena/shell/settings.h"
#include "tests/arena/support/arena_testing.h"
#include "arena/display/geom/draw_task.h"
#include "arena/display/sprites/chars.h"
#include "arena/display/sprites/sprites.h"
#include "arena/machine/hooks.h"

namespace arena {

// Stand-ins for the PC sub-mode hooks of the game flow: they record their calls
// (the main loop's order of calls is what these tests check) and handle nothing.
int Pcs_WatchModeHook() {
  testing::CallRecorder::hook("Pcs_WatchModeHook");
  return 0;
}
void Pcs_WatchSelectInput() { testing::CallRecorder::hook("Pcs_WatchSelectInput"); }
int Team_MenuMachine() {
  testing::CallRecorder::hook("Team_MenuMachine");
  return 0;
}
int Team_MatchHook() {
  testing::CallRecorder::hook("Team_MatchHook");
  return 0;
}
void Team_SelectInput() { testing::CallRecorder::hook("Team_SelectInput"); }

namespace {

using testing::CallRecorder;

// --- A test game side: a mode table and a task table of recording routines ----------

std::vector<std::string> g_log;
std::function<void()> g_modeAction[kMainModeCount];
std::function<void()> g_taskAction[4];
int g_yieldOnCall = 1;  // the yielding task ends the frame on this call of each pass and later ones
int g_yieldCalls = 0;

template <int N>
void modeHandler() {
  g_log.push_back("mode" + std::to_string(N));
  if (g_modeAction[N]) g_modeAction[N]();
}

template <int... N>
constexpr std::array<Routine, kMainModeCount> makeModes(std::integer_sequence<int, N...>) {
  return {modeHandler<N>...};
}
const std::array<Routine, kMainModeCount> kTestModes = makeModes(std::make_integer_sequence<int, kMainModeCount>());

void taskA() {
  g_log.push_back("A");
  if (g_taskAction[0]) g_taskAction[0]();
}
void taskYield() {
  g_log.push_back("Yield");
  if (g_taskAction[1]) g_taskAction[1]();
  if (++g_yieldCalls >= g_yieldOnCall) g_FrameYield = 1;
}
void taskB() {
  g_log.push_back("B");
  if (g_taskAction[2]) g_taskAction[2]();
}
void taskOff() { g_log.push_back("Off"); }

// Rows A, Yield, B, Off (inactive); B and Off carry the handles of rows 12 and
// 13, so the walk ends after Off and the full soft reset stops them.
struct TestTable {
  uint32_t rowCount;
  TaskRow rows[4];
};
const TestTable kTestTable = {
    4,
    {
        {1, 4, 16, 1, taskA, WorkRam + 0x9EF30},
        {1, 4, 16, 1, taskYield, WorkRam + 0x9EF34},
        {1, 8, 32, 1, taskB, WorkRam + wram::kHandleRow12},
        {1, 4, 16, 0, taskOff, WorkRam + wram::kHandleRow13},
    },
};
constexpr uint32_t kRecA = 0x90000, kRecYield = 0x90010, kRecB = 0x90020, kRecOff = 0x90040;

// Calls of the test's stand-ins that the end of the list and the drive poll make
// on every pass; most tests leave them out of their sequences.
const std::vector<std::string> kRoutine = {"Cd_PollStatus", "Pad_Update"};

// What the display start-up leaves: the 704-dot display word in the register
// shadow. (Its start-up sprite command list at the sprite-command area, 0x4000,
// does not survive the pass: the texture table's conversion, later in the same
// start-up, decodes its characters there.)
bool displayStartedUp() { return Rd16(SclShadow + kSclDisplayMode) == 0x8003; }

// The texture table that the start-up path and the full soft reset load.
constexpr uint32_t kTableChar = testing::TextureTableFolder::kChar;
constexpr uint32_t kTableCharEntry = testing::TextureTableFolder::kEntry;

class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::resetArena();
    g_log.clear();
    for (auto& a : g_modeAction) a = nullptr;
    for (auto& a : g_taskAction) a = nullptr;
    g_yieldOnCall = 1;
    g_yieldCalls = 0;
    g_MainModes = kTestModes.data();
    g_TaskTable = &kTestTable;
  }

  // One pass as the shell runs it: the stacks re-based, then Main_Enter.
  void pass() {
    g_yieldCalls = 0;
    Cpu.r[15] = Addr(WorkRam + kMainStackTop);
    Cpu_SlaveStackInit();
    Main_Enter();
  }
  void setMode(uint32_t m) { SetRam32(wram::kMainMode, m); }
  uint32_t mode() { return Ram32(wram::kMainMode); }
  std::vector<std::string> log() {
    std::vector<std::string> out = g_log;
    g_log.clear();
    return out;
  }
  testing::TextureTableFolder textures_;
  CallRecorder recorder_;
};

using Names = std::vector<std::string>;

TEST_F(MainLoopTest, BuildsTheRealTaskList) {
  std::memset(WorkRam + 0x90000, 0xCC, 0x7000);
  Cpu.r[10] = Addr(&TaskCreationTable);
  Task_BuildList();
  struct Row {
    uint32_t record, size, handle;
  } rows[] = {
      {0x90000, 16, 0x9EE68},   {0x90010, 16, 0x9EE70},   {0x90020, 16, 0x9EE6C},   {0x90030, 16, 0x9EE30},
      {0x90040, 5172, 0x9EE14}, {0x91474, 416, 0x9EE08},  {0x91614, 16, 0x9EE44},   {0x91624, 256, 0x9EE58},
      {0x91724, 256, 0x9EE5C},  {0x91824, 16, 0x9EE2C},   {0x91834, 16, 0x9EE0C},   {0x91844, 256, 0x9EE74},
      {0x91944, 256, 0x9EE34},  {0x91A44, 256, 0x9EE38},  {0x91B44, 16, 0x9EE18},   {0x91B54, 16, 0x9EE4C},
      {0x91B64, 16, 0x9EE1C},   {0x91B74, 16, 0x9EE20},   {0x91B84, 8284, 0x9EE00}, {0x93BE0, 8284, 0x9EE04},
      {0x95C3C, 16, 0x9EE50},   {0x95C4C, 16, 0x9EE54},   {0x95C5C, 1536, 0x9EE60}, {0x9625C, 1536, 0x9EE64},
      {0x9685C, 16, 0x9EE10},
  };
  ASSERT_EQ(TaskCreationTable.rowCount, 25u);
  for (int i = 0; i < 25; ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(Ram32(r.handle), Addr(WorkRam + r.record));
    EXPECT_EQ(Ram32(r.record + kTaskActive), 0u);  // tasks start inactive
    EXPECT_EQ(Ram32(r.record + kTaskRoutine), RoutineWord(TaskCreationTable.rows[i].routine));
    EXPECT_EQ(Ram32(r.record + kTaskLink), i == 13 ? 0u : r.size);  // the walk ends at row 13
    for (uint32_t o = 12; o < r.size; o += 4) ASSERT_EQ(Ram32(r.record + o), 0u) << std::hex << o;
  }
  EXPECT_EQ(Ram32(wram::kTaskTerminator + kTaskActive), 0u);
  EXPECT_EQ(Ram32(wram::kTaskTerminator + kTaskLink), 0u);
  EXPECT_EQ(Ram32(wram::kTaskTerminator + 12), 0xCCCCCCCCu);  // nothing written past it
  EXPECT_EQ(TaskCreationTable.rows[0].routine, Task_SlaveKick);
  EXPECT_EQ(TaskCreationTable.rows[1].routine, Draw_FrameTask);
  EXPECT_EQ(TaskCreationTable.rows[2].routine, Task_SlaveWait);
}

TEST_F(MainLoopTest, FirstPassRunsTheStartUpAndModeZero) {
  // The start-up clears: work tables from 0x85000, display memory and sprite
  // memory from 0x4000; the emulated stacks and 0x84000-0x84fff stay.
  SetRam32(0x85000, 0x11);
  SetRam32(0xFFFFC, 0x22);
  SetRam32(0x50000, 0x33);
  SetRam32(0x84000, 0x44);
  PlaneMemory[0x7FFF0] = 0x55;
  ColorRam[0] = 0x66;
  ConsolePadWords.port[0].pad = 0xFBFF;  // A held
  pass();
  EXPECT_EQ(GameExitCode, 3u);
  EXPECT_EQ(log(), (Names{"mode0", "A", "Yield"}));
  // Draw_Init2D loaded the texture table (its hook is reached).
  EXPECT_TRUE(recorder_.names().empty());
  EXPECT_EQ(SizeClassTables.fullSize[255], 128u);  // Main_Enter's one-time part built the size tables
  EXPECT_EQ(CharTableEntry(kTableChar), kTableCharEntry);
  // The start-up path ends with a pad refresh (Pad_UpdateAlias).
  EXPECT_EQ(PadState[0].current, 0xFBFFu);
  EXPECT_EQ(Ram32(0x85000), 0u);
  EXPECT_EQ(Ram32(0xFFFFC), 0u);
  EXPECT_EQ(Ram32(0x50000), 0u);
  EXPECT_EQ(Ram32(0x84000), 0x44u);
  EXPECT_EQ(PlaneMemory[0x7FFF0], 0);
  EXPECT_EQ(ColorRam[0], 0);
  EXPECT_TRUE(displayStartedUp());
  EXPECT_EQ(g_DisplayRequest.bits, 0x80000003u);
  EXPECT_EQ(mode(), 0u);
  EXPECT_EQ(Ram32(wram::kSavedStackTop), Addr(WorkRam + kMainStackTop));
  EXPECT_EQ(Ram32(wram::kBlankInVector), RoutineWord(Vbl_BlankIn));
  // The handlers get player 1's pad state in r13.
  g_modeAction[0] = [] { EXPECT_EQ(Cpu.r[13], Addr(&PadState[0])); };
  pass();
}

TEST_F(MainLoopTest, LaterPassesResumeAfterTheTaskThatEndedTheFrame) {
  pass();
  std::memset(&SizeClassTables, 0, sizeof SizeClassTables);
  log();
  recorder_.clear();
  SetRam32(wram::kSubStateTimer, 10);
  g_RotationOn = 1;  // the end of the list computes the rotating plane's lines
  ConsolePadWords.port[1].pad = 0xFDFF;
  // The end of the list carries out the replay's reload request (Rpl_ReloadAfterReplay):
  // an unknown one is only cleared.
  const uint32_t kReloadRequest = 0x9E270;
  SetRam32(kReloadRequest, 7);
  pass();
  EXPECT_EQ(log(), (Names{"B", "mode0", "A", "Yield"}));
  EXPECT_EQ(recorder_.names(), Names{});
  EXPECT_EQ(Ram32(kReloadRequest), 0u);
  EXPECT_EQ(PadState[1].current, 0xFDFFu);  // the frame count refreshed the pads
  EXPECT_EQ(SclRotation.pending, 1u);
  g_RotationOn = 0;
  EXPECT_EQ(Ram32(wram::kSubStateTimer), 9u);
  // Paused: the sub-state timer stands still.
  SetRam32(wram::kPauseFlags, 1);
  pass();
  EXPECT_EQ(Ram32(wram::kSubStateTimer), 9u);
  // Inactive tasks are skipped; the walk ends at the record whose link is 0.
  SetRam32(kRecB + kTaskActive, 0);
  SetRam32(kRecOff + kTaskActive, 1);
  log();
  pass();
  EXPECT_EQ(log(), (Names{"Off", "mode0", "A", "Yield"}));
  // The Main_Enter start-up ran once: the size tables were not built again.
  EXPECT_EQ(SizeClassTables.fullSize[255], 0u);
}

TEST_F(MainLoopTest, APassWithoutAYieldWalksTheListAgain) {
  pass();
  log();
  g_yieldOnCall = 2;  // Yield ends the frame only on its second run of a pass
  pass();
  EXPECT_EQ(log(), (Names{"B", "mode0", "A", "Yield", "B", "mode0", "A", "Yield"}));
}

TEST_F(MainLoopTest, RecoveryCodes) {
  struct Case {
    int code;
    uint32_t exitCode;
    uint32_t modeAfter;
    Names pendingNames;
  } cases[] = {
      {kExitFileError, 99, 11, {}},
      {kExitSaveError, 999, 11, {}},
      {kExitSoftReset, 3, 29, {}},
      // The texture table's characters are registered again (checked below).
      {kExitSoftResetFull, 3, 29, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SetUp();
    pass();
    setMode(11);
    SetRam32(wram::kSelectScreenWord, 7);
    SetRam8(wram::kScreen2D, 1);
    std::memset(ColorRam, 0x55, 64);
    Wr16(ColorRam + 2 * 1025, 0);  // the base palettes: entry 1025 is 18
    SetRam32(kCharTable + 4 * kTableChar, 0);  // loaded by the start-up path; only the full reset loads it again
    pass();
    log();
    recorder_.clear();
    Scl_SetPriority(kSclSpriteField0 | kSclPlane4 | kSclPlane8, 1);
    int code = c.code;
    g_modeAction[11] = [code] {
      Cpu_Push(1);  // the jump leaves from deeper in the emulated stack
      Main_JumpToRecovery(code);
    };
    pass();
    EXPECT_EQ(log(), (Names{"B", "mode11"}));
    EXPECT_EQ(recorder_.namesWithout(kRoutine), c.pendingNames);
    EXPECT_EQ(GameExitCode, c.exitCode);
    EXPECT_EQ(mode(), c.modeAfter);
    bool full = c.code == kExitSoftResetFull;
    EXPECT_EQ(Ram32(kRecB + kTaskActive), full ? 0u : 1u);
    EXPECT_EQ(Ram32(wram::kSelectScreenWord), full ? 0u : 7u);
    EXPECT_EQ(Ram8(wram::kScreen2D), full ? 0 : 1);
    EXPECT_EQ(ColorRam[31], full ? 0 : 0x55);
    EXPECT_EQ(ColorRam[32], 0x55);
    // Both soft resets load the base palettes.
    EXPECT_EQ(Rd16(ColorRam + 2 * 1025), c.modeAfter == 29 ? 18 : 0);
    EXPECT_EQ(CharTableEntry(kTableChar), full ? kTableCharEntry : 0u);
    // The full reset applies the default plane preset: plane 4 at 7, sprite
    // field 0 at 6, plane 8 at 4.
    EXPECT_EQ(SclShadow[kSclPlanePriority], full ? 7 : 1);
    EXPECT_EQ(SclShadow[kSclSpritePriority], full ? 6 : 1);
    EXPECT_EQ(SclShadow[kSclPlanePriority + 1], full ? 4 : 1);
  }
}

TEST_F(MainLoopTest, SoftResetResumesWithTheOpening) {
  pass();
  setMode(11);
  g_modeAction[11] = [] { Main_ResetToOpening(); };
  pass();
  log();
  pass();
  // The pass that follows the reset begins with the end of the list and the
  // opening's handler.
  EXPECT_EQ(log(), (Names{"mode29", "A", "Yield"}));
  EXPECT_EQ(GameExitCode, 3u);
}

TEST_F(MainLoopTest, SaveErrorRebuildsTheTaskRecords) {
  pass();
  pass();
  setMode(11);
  SetRam32(kRecA + 12, 0x1234);           // the task's work area
  SetRam32(kRecOff + kTaskActive, 1);     // an inactive task started
  g_modeAction[11] = [] { Main_JumpToRecovery(kExitSaveError); };
  pass();
  ASSERT_EQ(GameExitCode, 999u);
  g_modeAction[11] = nullptr;
  log();
  recorder_.clear();
  Wr16(SclShadow + kSclDisplayMode, 0);
  pass();
  // The start-up path again (not the one-time part of Main_Enter), from mode 0.
  EXPECT_EQ(log(), (Names{"mode0", "A", "Yield"}));
  EXPECT_TRUE(recorder_.namesWithout(kRoutine).empty());
  EXPECT_TRUE(displayStartedUp());
  EXPECT_EQ(Ram32(kRecA + 12), 0u);
  EXPECT_EQ(Ram32(kRecOff + kTaskActive), 0u);
  EXPECT_EQ(GameExitCode, 3u);
  EXPECT_EQ(mode(), 0u);
}

// --- The soft-reset chord --------------------------------------------------------------------

// A, B, C and Start held on the player's port: the pads refresh of the pass's
// end-of-list work brings it into PadState before the chord test. With
// `startNewlyPressed` Start was free at the refresh before.
void holdChord(int player, bool startNewlyPressed = true) {
  ConsolePadWords.port[player].pad = startNewlyPressed ? 0xFFFF : 0xF0FF;
  Pad_Refresh();
  ConsolePadWords.port[player].pad = 0xF0FF;
}

TEST_F(MainLoopTest, SoftResetChordByMode) {
  struct Case {
    uint32_t mode;
    int player;
    bool fresh;
    bool resets;
    bool full;
  } cases[] = {
      {11, 1, true, true, false},  // pad 2 alone, in a match: to the opening
      {11, 0, true, true, false},
      {8, 0, true, true, true},    // the select screen: the full reset
      {9, 1, true, true, true},
      {3, 0, true, false, false},  // the title: nothing
      {0, 0, true, false, false},
      {12, 0, false, false, false},  // Start held since the previous pass
      {26, 0, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    SetUp();
    pass();
    setMode(c.mode);
    SetRam32(wram::kPauseFlags, 0x7);
    log();
    recorder_.clear();
    holdChord(c.player, c.fresh);
    g_CdMusic = 6;
    // A reset request waiting as well.
    GameSettings.ResetRequest = 1;
    const uint16_t pad1 = ConsolePadWords.port[0].pad;
    Wr16(ColorRam + 2 * 1025, 0);
    g_DisplayRequest = {};
    SetRam8(wram::kFightActive, 1);  // the round's tasks are stopped (Match_ClearTaskList)
    pass();
    if (c.resets) {
      EXPECT_EQ(mode(), 29u);
      EXPECT_EQ(log(), (Names{"B"}));  // the pass ends in the reset
      // Effects and CD music are stopped (Snd_StopEffects, Cd_Stop): the music is forgotten.
      EXPECT_EQ(g_CdMusic, 0);
      // The scene change ends the frame and asks for the display off; the base
      // palettes are loaded; the round's tasks are stopped.
      EXPECT_EQ(Ram8(wram::kFightActive), 0);
      EXPECT_EQ(recorder_.namesWithout(kRoutine), Names{});
      EXPECT_EQ(g_DisplayRequest.bits, 0x80002033u);
      EXPECT_EQ(g_DisplayRequest.scaleX, 0x23333);
      EXPECT_EQ(Rd16(ColorRam + 2 * 1025), 18);
      EXPECT_EQ(RamS8(wram::kSoftResetLockout), 5);
      EXPECT_EQ(Ram32(wram::kPauseFlags), 0x4u);
      // Key_ClearReset took the chord and the request away.
      EXPECT_EQ(ConsolePadWords.port[0].pad, 0xFFFF);
      EXPECT_EQ(GameSettings.ResetRequest, 0);
    } else {
      EXPECT_EQ(mode(), c.mode);
      EXPECT_EQ(g_CdMusic, 6);
      EXPECT_EQ(recorder_.namesWithout(kRoutine), Names{});
      EXPECT_EQ(g_DisplayRequest.bits, 0u);
      EXPECT_EQ(Rd16(ColorRam + 2 * 1025), 0);
      EXPECT_EQ(Ram8(wram::kFightActive), 1);
      EXPECT_EQ(Ram32(wram::kPauseFlags), 0x7u);
      EXPECT_EQ(ConsolePadWords.port[0].pad, pad1);
      EXPECT_EQ(GameSettings.ResetRequest, 1);
    }
  }
}

TEST_F(MainLoopTest, SoftResetLockOutLastsFivePasses) {
  pass();
  setMode(11);
  holdChord(1);
  pass();
  ASSERT_EQ(mode(), 29u);
  for (int i = 0; i < 5; ++i) {
    setMode(11);
    holdChord(1);
    pass();
    EXPECT_EQ(mode(), 11u) << "pass " << i;
    EXPECT_EQ(RamS8(wram::kSoftResetLockout), 4 - i);
  }
  holdChord(1);
  pass();
  EXPECT_EQ(mode(), 29u);
}

// --- PC sub-modes -------------------------------------------------------------------------------------

TEST_F(MainLoopTest, SubModeHooks) {
  struct Case {
    uint32_t subMode;
    Names calls;
  } cases[] = {
      {0, {}},
      {1, {"Pcs_WatchSelectInput", "Pcs_WatchSelectInput", "Pcs_WatchModeHook", "Pcs_WatchSelectInput"}},
      {2, {"Team_MenuMachine"}},
      {3, {"Team_SelectInput", "Team_SelectInput", "Team_MatchHook", "Team_SelectInput"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subMode);
    SetUp();
    pass();
    g_PcSubMode = c.subMode;
    log();
    recorder_.clear();
    pass();
    // The task that ended the last frame gets its after-task hook when the walk
    // resumes; then B ran (its hook), the mode hook and the handler, A (its
    // hook); Yield ends the frame, its hook waits for the next pass.
    EXPECT_EQ(log(), (Names{"B", "mode0", "A", "Yield"}));
    EXPECT_EQ(recorder_.namesWithout(kRoutine), c.calls);
  }
}

TEST_F(MainLoopTest, AHookThatSwitchesTheModeRunsTheNewHandler) {
  pass();
  g_PcSubMode = 3;
  setMode(9);
  recorder_.on("Team_MatchHook", [] { SetRam32(wram::kMainMode, 24); });
  log();
  pass();
  EXPECT_EQ(log(), (Names{"B", "mode24", "A", "Yield"}));
}

// --- Stack check ------------------------------------------------------------------------------------

// The characters of `count` cells of the debug cell map from a column and row
// (a cell holds the attribute 0x700000 and the character code times 2).
std::string debugText(int column, int row, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    uint32_t cell = Rd32(PlaneMemory + 0x10000 + (row * 64 + column + i) * 4);
    out += (cell & 0xFFFF0000u) == 0x700000u ? static_cast<char>((cell & 0xFFFF) >> 1) : '?';
  }
  return out;
}
// A word in hexadecimal as the debug layer writes it: its bytes lowest first.
std::string hexText(uint32_t v) {
  char text[9];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X", v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24);
  return text;
}

TEST_F(MainLoopTest, StackImbalanceStopsTheGameWithDiagnostics) {
  pass();
  pass();
  const uint32_t top = Addr(WorkRam + kMainStackTop);
  g_taskAction[0] = [] { Cpu_Push(0xBAD); };  // task A leaves r15 one word lower
  recorder_.clear();
  log();
  pass();
  EXPECT_TRUE(Main_Halted());
  EXPECT_EQ(log(), (Names{"B", "mode0", "A"}));
  // Rows 20-22 of the debug cell map: the value in hexadecimal at column 20,
  // its label at column 29.
  const uint32_t values[3] = {top, top - 4, Addr(WorkRam + kRecA)};
  const char* labels[3] = {"last SP", " now SP", "last event"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(debugText(20, 20 + i, 8), hexText(values[i])) << i;
    EXPECT_EQ(debugText(29, 20 + i, static_cast<int>(std::strlen(labels[i]))), labels[i]) << i;
  }
  EXPECT_EQ(Ram32(wram::kSavedStackTop), top - 4);
  // No further pass runs.
  log();
  pass();
  pass();
  EXPECT_EQ(log(), Names{});
}

TEST_F(MainLoopTest, StackCheckAfterTheModeHandler) {
  pass();
  g_modeAction[0] = [] { Cpu_Pop(); };
  recorder_.clear();
  log();
  pass();
  EXPECT_TRUE(Main_Halted());
  EXPECT_EQ(log(), (Names{"B", "mode0"}));
  EXPECT_EQ(debugText(20, 21, 8), hexText(Addr(WorkRam + kMainStackTop) + 4));
}

// --- The second-processor task set ---------------------------------------------------------------

TEST_F(MainLoopTest, SecondProcessorSetRunsRowsFourteenToTwentyOne) {
  g_MainModes = MainModeTable;
  Cpu.r[10] = Addr(&TaskCreationTable);
  Task_BuildList();
  // Row 14, the panorama scroll, runs first: a camera turn of a quarter two
  // runs ago puts plane 8 at -256.0 (a jump from 0).
  SetRam32(kSclPanoDelayH2, 0x4000);
  // A control task that installed its per-frame routine gets its entry back on
  // the set's first frame.
  SetRam32(0x91B64 + kTaskRoutine, RoutineWord(taskB));
  SetRam32(0x91B84 + kTaskRoutine, RoutineWord(taskB));
  for (int i = 0; i <= 14; ++i) Cpu.r[i] = 0x700 + static_cast<uint32_t>(i);
  uint8_t* row0 = WorkRam + 0x90000;
  Cpu.r[14] = Addr(row0);
  const uint32_t top = Cpu.r[15];
  Task_SlaveKick();
  // Row 14 (the panorama scroll) ran first: a camera turn of a quarter two runs
  // ago puts plane 8 at -256.0 (a jump from 0); row 15, the computer opponent,
  // ran its entry; the control rows (16, 17) ran their entries on their own
  // records, which installed the per-frame control routines.
  EXPECT_EQ(RdS32(SclRegisterImage + kSclPlane8ScrollX), -0x1000000);
  EXPECT_EQ(Ram32(0x91B54 + kTaskRoutine), RoutineWord(Ai_Frame));
  EXPECT_EQ(Ram32(0x91B64 + kTaskRoutine), RoutineWord(Ctl_TaskP1));
  EXPECT_EQ(Ram32(0x91B74 + kTaskRoutine), RoutineWord(Ctl_TaskP2));
  // The fighters' action and update tasks (rows 18-21) ran their entries, which
  // installed their per-frame routines.
  EXPECT_EQ(Ram32(0x91B84 + kTaskRoutine), RoutineWord(Fgt_ActionFrameTaskP1));
  EXPECT_EQ(Ram32(0x93BE0 + kTaskRoutine), RoutineWord(Fgt_ActionFrameTaskP2));
  EXPECT_EQ(Ram32(0x95C3C + kTaskRoutine), RoutineWord(Fgt_UpdateFrameP1));
  EXPECT_EQ(Ram32(0x95C4C + kTaskRoutine), RoutineWord(Fgt_UpdateFrameP2));
  EXPECT_EQ(Ram32(0x90000 + kTaskRoutine), RoutineWord(Task_SlaveKickNext));
  EXPECT_EQ(Slave.job, nullptr);
  EXPECT_EQ(Cpu.r[15], top);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(Cpu.r[i], 0x700u + static_cast<uint32_t>(i)) << i;
  EXPECT_EQ(Cpu.r[14], Addr(row0));

  // Later frames run the set as it stands; in the ending the computer opponent
  // is left out.
  SetRam32(0x91B64 + kTaskRoutine, RoutineWord(taskB));
  SetRam32(0x91B74 + kTaskRoutine, RoutineWord(taskB));
  for (uint32_t r : {0x91B84u, 0x93BE0u, 0x95C3Cu, 0x95C4Cu}) SetRam32(r + kTaskRoutine, RoutineWord(taskA));
  SetRam32(wram::kMainMode, 7);
  recorder_.clear();
  g_log.clear();
  Task_SlaveKickNext();
  EXPECT_EQ(recorder_.names(), Names{});
  EXPECT_EQ(g_log, (Names{"B", "B", "A", "A", "A", "A"}));
  // The first frame in the ending does not reinstall the opponent's entry.
  SetRam32(0x91B54 + kTaskRoutine, RoutineWord(taskA));
  SetRam32(wram::kMainMode, 6);
  g_log.clear();
  Cpu.r[14] = Addr(row0);
  Task_SlaveKick();
  EXPECT_EQ(g_log, Names{});
  EXPECT_EQ(Ram32(0x91B54 + kTaskRoutine), RoutineWord(taskA));
  Task_SlaveWait();
  EXPECT_EQ(Slave.job, nullptr);
}

}  // namespace
}  // namespace arena
