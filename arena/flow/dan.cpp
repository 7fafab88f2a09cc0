// Rank certification: the grading hooks and the result screen.
#include "arena/flow/dan.h"

#include "arena/fighters/control.h"
#include "arena/fighters/record.h"

#include "arena/display/planes/scl.h"
#include "arena/display/planes/text_cells.h"
#include "arena/display/geom/draw_task.h"
#include "arena/flow/flow_words.h"
#include "arena/flow/options.h"
#include "arena/flow/overlays.h"
#include "arena/flow/screens_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"
#include "arena/flow/watch_certify.h"
#include "arena/shell/glue.h"
#include "arena/shell/sound.h"
#include "platform/win/kernel.h"
#include "platform/win/runtime.h"

namespace arena {

// Grades one player's moves against a task list and turns the grade into a result screen.
// Dan_PickTaskSet copies one set of the compiled tables into WorkRam, Dan_RoundStart reopens tasks
// for a new round, and Dan_JudgeFrame counts matched tasks and lowers g_DanLevel from 3 towards
// -1. Dan_Enter then has the result computed, and Dan_Run shows it, waits for a button and frees
// the picture data. The copy must come before any judging, because Dan_JudgeFrame takes the tasks,
// thresholds and fighter addresses from WorkRam.
const int16_t DanTaskTable[8][8] = {
    {233, 855, 412, 238, 477, 19, 19, 19},
    {37, 312, 326, 420, 851, -2, -7, 19},
    {282, 280, 760, -3, -8, 19, 19, 19},
    {441, 379, 680, 265, 259, 471, 284, 19},
    {-6, 267, 247, 459, 848, 255, 19, 19},
    {230, -1, 247, 626, 76, 19, 19, 19},
    {-5, 816, 481, 328, 253, 332, -4, 19},
    {-5, 240, 757, 804, 276, 730, 860, 19},
};

// Entries in use per set; the rest of each task row is filled with 19. Dan_JudgeFrame stops at
// this count, so the filler is never matched.
const uint8_t DanTaskCountTable[8] = {5, 7, 5, 7, 6, 5, 7, 7};

// Level 3 is the easiest row and level 0 the hardest. Columns past a set's task count hold 0 and
// so pass uncounted: set 0, level 3 asks for its first three tasks once each.
const uint8_t DanThresholdTable[8][4][8] = {
    {{3, 2, 2, 2, 2, 0, 0, 0}, {2, 1, 1, 1, 1, 0, 0, 0}, {2, 1, 1, 1, 0, 0, 0, 0}, {1, 1, 1, 0, 0, 0, 0, 0}},
    {{2, 2, 2, 2, 2, 2, 2, 0}, {1, 1, 1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 0, 0, 0}, {1, 1, 1, 1, 0, 0, 0, 0}},
    {{3, 2, 2, 2, 2, 0, 0, 0}, {2, 1, 1, 1, 1, 0, 0, 0}, {2, 1, 1, 1, 0, 0, 0, 0}, {1, 1, 1, 1, 0, 0, 0, 0}},
    {{2, 2, 2, 2, 2, 2, 1, 0}, {1, 1, 1, 1, 1, 1, 0, 0}, {1, 1, 1, 1, 1, 0, 0, 0}, {1, 1, 1, 1, 0, 0, 0, 0}},
    {{3, 2, 2, 2, 2, 1, 0, 0}, {3, 2, 1, 1, 1, 0, 0, 0}, {2, 1, 1, 1, 1, 0, 0, 0}, {1, 1, 1, 1, 0, 0, 0, 0}},
    {{2, 3, 2, 2, 1, 0, 0, 0}, {2, 2, 1, 1, 0, 0, 0, 0}, {1, 2, 1, 1, 0, 0, 0, 0}, {1, 1, 1, 1, 0, 0, 0, 0}},
    {{3, 2, 2, 2, 2, 2, 2, 0}, {2, 1, 1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 0, 0, 0}, {1, 1, 1, 1, 0, 0, 0, 0}},
    {{3, 2, 2, 2, 2, 2, 2, 0}, {2, 1, 1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 0, 0, 0}, {1, 1, 1, 1, 0, 0, 0, 0}},
};

const int16_t DanResultTimes[3] = {105, 105, 240};

plat::win::HGLOBAL g_DanDataHandle = nullptr;
uint32_t g_DanData = 0;

namespace {

bool rankingMode() { return g_PlayMode == 2; }
uint8_t* fighterAt(uint32_t address) { return Ptr(address); }

void debugHex(uint32_t column, uint32_t row, uint32_t value) {
  Cpu.r[4] = column;
  Cpu.r[5] = row;
  Cpu.r[6] = value;
  Txt_DbgPrintHex();
}

bool moveIn(int32_t move, std::initializer_list<int32_t> moves) {
  for (int32_t m : moves) {
    if (m == move) return true;
  }
  return false;
}

}  // namespace

bool Dan_TaskMatches(int16_t entry, const uint8_t* player, const uint8_t* opponent) {
  const int32_t move = RdS32(player + fgt::kMove);
  if (entry >= 0) return move == entry;
  // -1 gives group 0 and -8 gives group 7; anything below -8 falls back to group 0.
  int group = -1 - entry;
  if (group > 7) group = 0;
  switch (group) {
    case 0: return moveIn(move, {846, 507, 772});
    case 1: return moveIn(move, {504, 740});
    case 2:
      return move == 259 && (Rd16(player + fgt::kPadHeld) & pad::kGuard) != 0;
    case 3:
    case 6:
      // The combo groups change state as well as answer: while the opponent's bit is set they arm
      // g_DanHitFlag, which the next Dan_JudgeFrame may turn into a counted hit. Only sets 1 and 6
      // hold such an entry (-7 and -4), so g_DanComboHits stays 0 in the others.
      g_DanHitFlag = TestF32(opponent, fgt::kState, fgt::kStMirrorNext) ? 8 : 0;
      return g_DanComboHits == 4;
    case 4: return moveIn(move, {66, 762});
    case 5: return moveIn(move, {508, 369, 104, 370, 298, 490, 864, 865});
    case 7: return moveIn(move, {769, 113, 745});
    default: return false;
  }
}

void Dan_PickTaskSet() {
  if (!rankingMode()) return;
  const int side = g_PlayKind == 2 ? 1 : 0;
  g_DanFighters[0] = Addr(FighterOf(side));
  g_DanFighters[1] = Addr(FighterOf(1 - side));
  // The mask keeps the set inside the eight table rows, and the masked number becomes the
  // selection too: 8 turns into 0.
  const int set = g_SelectResult[static_cast<uint32_t>(side)] & 7;
  g_SelectResult[static_cast<uint32_t>(side)] = static_cast<int16_t>(set);
  g_DanTaskSet = static_cast<int8_t>(set);
  g_DanTaskCount = static_cast<int8_t>(DanTaskCountTable[set]);
  g_DanLevel = 3;
  for (uint32_t row = 0; row < 4; ++row) {
    for (uint32_t t = 0; t < 8; ++t) g_DanThresholds[row * 8 + t] = DanThresholdTable[set][row][t];
  }
  for (uint32_t t = 0; t < 8; ++t) {
    g_DanTaskCounts[t] = 0;
    g_DanTasks[t] = DanTaskTable[set][t];
    g_DanTaskState[t] = 0;
  }
  g_DanHitFlag = 0;
  g_DanComboHits = 0;
  g_DanStageHit = 0;
  g_DanStagesHit = 0;
  g_DanCourseCleared = 0;
}

void Dan_RoundStart() {
  if (!rankingMode()) return;
  if (g_RoundNumber == 0) g_DanStageHit = 0;
  for (uint32_t t = 0; t < 8; ++t) {
    // A task counted in the last round (state 1) may count again; state 2, reached at four, stays
    // closed.
    if (g_DanTaskState[t] == 1) g_DanTaskState[t] = 0;
  }
  g_DanHitFlag = 0;
  g_DanComboHits = 0;
}

void Dan_JudgeFrame() {
  if (!rankingMode()) return;
  const uint8_t* player = fighterAt(g_DanFighters[0]);
  const uint8_t* opponent = fighterAt(g_DanFighters[1]);
  if (!player || !opponent) return;
  // 1. The combo count.
  // The opponent's mirror-next bit stands for its hit state here.
  if (!TestF32(opponent, fgt::kState, fgt::kStMirrorNext)) g_DanComboHits = 0;
  if (g_DanHitFlag != 0) {
    // The flag was armed on an earlier call and is used up whether or not a hit counts. Asking for
    // frame 1 of the opponent's move counts it once, not on every frame it lasts.
    g_DanHitFlag = 0;
    if (RdS32(opponent + fgt::kFrame) == 1) {
      g_DanComboHits += 1;
      debugHex(2, 11, static_cast<uint32_t>(g_DanComboHits));
    }
  }
  // 2. A judged frame: the player's attack landed on an opponent not guarding.
  const bool judged =
      TestF32(player, fgt::kState, fgt::kStNoContact) ||
      (TestF32(player, fgt::kStatus, fgt::kSuAttackLanded) && !TestF32(opponent, fgt::kState, fgt::kStGuarding));
  if (judged) {
    // 3. The tasks, from the last to the first.
    for (int t = g_DanTaskCount - 1; t >= 0; --t) {
      const uint32_t i = static_cast<uint32_t>(t);
      if (!Dan_TaskMatches(g_DanTasks[i], player, opponent)) continue;
      // The first match of a stage adds one to g_DanStagesHit; later ones do not until round 0
      // clears the mark.
      if (g_DanStageHit == 0) {
        g_DanStageHit = 1;
        g_DanStagesHit += 1;
      }
      if (g_DanTaskState[i] == 0) {
        const uint8_t count = static_cast<uint8_t>(g_DanTaskCounts[i] + 1);
        g_DanTaskCounts[i] = count;
        g_DanTaskState[i] = count >= 4 ? 2 : 1;
      }
    }
    // 4. The levels passed.
    while (g_DanLevel >= 0) {
      const uint32_t row = static_cast<uint32_t>(g_DanLevel);
      bool passed = true;
      for (uint32_t t = 0; t < 8; ++t) {
        if (g_DanTaskCounts[t] < g_DanThresholds[row * 8 + t]) passed = false;
      }
      // Several levels can fall in one frame; the first row not met ends the loop. In set 0,
      // counts of 1, 1, 1 pass row 3, but row 2 needs 2 of the first task.
      if (!passed) break;
      g_DanLevel -= 1;
    }
  }
  // 5. The level and the task counts on the debug text layer.
  debugHex(2, 6, static_cast<uint32_t>(static_cast<int32_t>(g_DanLevel)));
  debugHex(2, 8, Rd32(g_DanTaskCounts[0].ptr()));
  debugHex(2, 9, Rd32(g_DanTaskCounts[4].ptr()));
}

void Dan_Enter() {
  if (!rankingMode()) {
    MAIN_MODE = mainmode::kOpeningEnter;
    g_PlayKind = 0;
    return;
  }
  g_DanDataHandle = nullptr;
  g_DanData = 0;
  uint32_t handle = 0;
  if (!Pcov_LoadFile("danidata.bin", &handle, &g_DanData)) {
    // The result screen then draws nothing from it; say so in the log.
    g_DanData = 0;
    handle = 0;
    plat::logf("flow", "danidata.bin not loaded: the certification result shows no pictures");
  }
  g_DanDataHandle = reinterpret_cast<plat::win::HGLOBAL>(static_cast<uintptr_t>(handle));
  g_DisplayRequest.bits = 0x400;
  Sreq_SetSoundState3();
  Sreq_EmptyHookA();
  Cpu.r[4] = static_cast<uint32_t>(g_DanTaskSet);
  Cpu.r[5] = static_cast<uint32_t>(g_PlayTime);
  Cpu.r[6] = static_cast<uint32_t>(g_StageNumber);
  // Flag bit 0: a second player joined during the run (the result then says
  // so in its second comment).
  Cpu.r[7] = ((g_JoinedPlayers & 3) == 3 || (g_SelJoined & 3) == 3) ? 1u : 0u;
  Pcs_DanComputeResult();
  const int32_t result = static_cast<int32_t>(Cpu.r[0]);
  // From here g_DanHitFlag holds the result number instead of a hit mark; Dan_Run hands it to the
  // sound player.
  g_DanHitFlag = static_cast<int8_t>(result);
  // Results below 6 give class 0, 14 gives class 2 and the rest class 1.
  const int resultClass = (result >= 6 ? 1 : 0) + (result == 14 ? 1 : 0);
  g_DanResultTimer = DanResultTimes[resultClass];
  Glue_CdPlay(17 + resultClass, 17 + resultClass, 0);
  MAIN_MODE = mainmode::kDan;
}

void Dan_Run() {
  Pcs_DanDrawResult();
  g_DisplayRequest.bits = 0x40000000;
  g_DanResultTimer -= 1;
  if (g_DanResultTimer > 0) return;
  if (g_DanResultTimer == 0) {
    // Zero is met on one pass only, so the sound plays once; buttons are not read until the pass
    // after.
    Snd_PlayDbufSound(g_DanHitFlag);
    return;
  }
  // Put back to -1 on each waiting pass, so the 16-bit timer cannot run down and wrap to positive
  // values.
  g_DanResultTimer = -1;
  // Start, A, B or C on either pad (the words are active-low).
  constexpr uint16_t kButtons = kPadStart | kPadA | kPadB | kPadC;
  const bool pressed = (~PadState[0].pressed & kButtons) != 0 || (~PadState[1].pressed & kButtons) != 0;
  if (!pressed) return;
  g_DisplayRequest.bits = 0x80000000;
  Scl_PresetPlanesB();
  Pcs_DanRestoreScreen();
  Opt_ApplyTables();
  g_PlayKind = 0;
  MAIN_MODE = mainmode::kOpeningEnter;
  // A failed load leaves the handle null, with nothing to free. Clearing both globals afterwards
  // keeps no address of the freed block.
  if (g_DanDataHandle) {
    plat::win::GlobalUnlock(g_DanDataHandle);
    plat::win::GlobalFree(g_DanDataHandle);
  }
  g_DanDataHandle = nullptr;
  g_DanData = 0;
}

}  // namespace arena
