// The select cursor tasks of task rows 12 and 13.
#include "arena/flow/select_cursor.h"

#include "arena/display/planes/scl.h"
#include "arena/flow/flow_words.h"
#include "arena/flow/screen.h"
#include "arena/flow/select_draw.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/machine/pads.h"
#include "arena/shell/sound.h"

namespace arena {

// Two tasks, one per player, turn pad presses into a cursor position and finally into a stored
// fighter result. A start routine fills the task record and writes the frame routine's word into
// it; each frame then reads the pad, checks the timer, handles joining, takes input and passes the
// outcome to the sprite objects. Private state lives in the record at r14, while the g_Sel words
// are shared, so each side sees the other's position and row. Player 1's start clears those shared
// words and so has to run before player 2's. The task that finds everything finished commits both
// sides.
const int8_t SlotToCharacter[8] = {0, 7, 6, 3, 2, 1, 5, 4};
// The inverse of SlotToCharacter: slot 6 holds character 5, and entry 5 here leads back to slot 6.
// Change both tables together, or a kept result reopens on the wrong slot.
const int8_t CharacterToSlot[8] = {0, 5, 4, 3, 7, 6, 2, 1};
const uint16_t SelectHiddenSequence[3] = {0x1000, 0x1000, 0x2000};  // up, up, down

namespace {

constexpr uint16_t kRight = 0x8000, kLeft = 0x4000, kStart = 0x0800, kButtonA = 0x0400, kButtonB = 0x0100,
                   kButtonC = 0x0200;

uint8_t* task() { return Ptr(Cpu.r[14]); }
uint32_t taskWord(uint32_t offset) { return Rd32(task() + offset); }
int32_t taskInt(uint32_t offset) { return RdS32(task() + offset); }
void setTask(uint32_t offset, uint32_t v) { Wr32(task() + offset, v); }
uint16_t taskHalf(uint32_t offset) { return Rd16(task() + offset); }
void setTaskHalf(uint32_t offset, uint16_t v) { Wr16(task() + offset, v); }

// The side of the running task: 0 for row 12's record, 1 for row 13's, -1 for
// any other.
int runningSide() {
  const uint32_t r = Cpu.r[14];
  if (r == Ram32(wram::kHandleRow12)) return 0;
  if (r == Ram32(wram::kHandleRow13)) return 1;
  return -1;
}

// The same masks serve g_SelJoined, g_SelDecidedBits and g_PlayKind, so 3 stands for both players.
uint32_t bit(int side) { return side ? 2u : 1u; }
uint32_t other(int side) { return side ? 0u : 1u; }
uint32_t own(int side) { return static_cast<uint32_t>(side); }

// A side's place compared with a slot: positions -1 stand for no place.
bool samePlace(int32_t position, int32_t slot) { return position >= 0 && position % 8 == slot; }

void effect(uint32_t number) {
  Cpu.r[4] = 1;
  Cpu.r[5] = 0;
  Cpu.r[6] = number;
  Cpu.r[7] = 1;
  Sreq_Request();
}

// The task word steers Sel_CursorInput(), the per-side word stops the cursor frame's blinking, and
// the bit selects how a shared slot is drawn.
void decide(int side) {
  setTask(kSelTaskDecided, 1);
  g_SelDecided[own(side)] = 1;
  g_SelDecidedBits |= static_cast<int32_t>(bit(side));
}

// With both players joined, the first to confirm only marks itself done and the timer runs on. The
// second, or a lone player, ends the timer and raises g_SelAllDone; the results still wait for the
// decided animation.
void confirm(int side) {
  g_SelDecidedBits |= static_cast<int32_t>(bit(side));
  g_SelDone[own(side)] = 1;
  if (g_SelJoined != 3 || (g_SelDone[0] && g_SelDone[1])) {
    g_SelTimer = 0;
    g_SelAllDone = 1;
  }
  Sel_StepDecided();
}

void moveRule(int side) {
  const int32_t slot = taskInt(kSelTaskSlot);
  g_SelSharedSlot = 0;
  if (taskWord(kSelTaskSequence) != 1) g_SelBossRequest[own(side)] = 0;
  // Two players may stand on one slot, but then this side takes whichever colour row the other is
  // not using.
  if (samePlace(g_SelPosition[other(side)], slot)) {
    g_SelSharedSlot = 1;
    g_SelSecondRow[own(side)] = g_SelSecondRow[other(side)] == 0 ? 1 : 0;
  } else if (g_SelSecondRow[other(side)] == 0) {
    // On a slot of its own the side returns to the first row. If the other side holds the second
    // row, this side's row stays as it was.
    g_SelSecondRow[own(side)] = 0;
  }
  g_SelPosition[own(side)] = slot;
  Sel_PlaceCursorFrame(side, slot);
  Sel_PlacePortrait();
}

void taskStart(Routine frame, int side) {
  setTask(4, RoutineWord(frame));
  // All ones make each button count as already held, so one kept down from before the screen gives
  // no new press: held & ~0xFFFF is 0.
  for (uint32_t o : {kSelTaskNew, kSelTaskHeld, kSelTaskHistory0, kSelTaskHeldBefore}) setTaskHalf(o, 0xFFFF);
  if (side == 0) {
    Sel_ResetState();
    Sel_SetupP1();
  } else {
    Sel_SetupP2();
  }
}

void setup(int side) {
  // 1. A return to the select screen: the side that chooses anew lets the other
  // one be done.
  if (g_SelFinished == -1 && g_SelectResult[own(side)] == -1) {
    g_SelDone[other(side)] = 1;
    g_SelFinished = 0;
  }
  // 2. The side's animation, seen frame and decision start again.
  setTask(kSelTaskAnimFrame, 0);
  setTask(kSelTaskFrameSeen, 0xFFFFFFFF);
  setTask(kSelTaskDecided, 0);
  g_SelActiveSide = side;
  int32_t index;
  const int16_t kept = g_SelectResult[own(side)];
  if (kept != -1) {
    // 3. A kept result.
    int32_t boss = 0;
    index = SelDecode(kept, &boss);
    setTask(kSelTaskBoss, static_cast<uint32_t>(boss));
    if (boss == 1 || boss == 2) g_SelBossRequest[own(side)] = boss;
    // Outside mode 3 a kept result counts as a decision, which Sel_ApplyAfterMatch() below can
    // reopen. In mode 3 the player chooses again, starting from the kept slot.
    if (g_PlayMode != 3) {
      decide(side);
    } else if (side == 0 && g_SelectResult[1] != -1) {
      int32_t b = 0;
      // Sel_ResetState() has just set this position to -1 and player 2's own setup comes later, so
      // it is filled in here for the shared-slot tests.
      g_SelPosition[1] = SelDecode(g_SelectResult[1], &b);
    }
    g_SelCursor[own(side)] = index;
  } else if (side == 0) {
    // 4. No kept result: player 1 starts on slot 0, player 2 on slot 7.
    index = 0;
    if (g_SelectResult[1] != -1) {
      int32_t b = 0;
      g_SelPosition[1] = SelDecode(g_SelectResult[1], &b);
    }
    if (g_SelPosition[1] == 0) {
      g_SelSharedSlot = 1;
      g_SelSecondRow[0] = 1;
    }
  } else {
    index = 7;
    if (g_SelPosition[0] == 7) {
      g_SelSharedSlot = 1;
      g_SelSecondRow[1] = 1;
    }
  }
  // 5., 6.
  int32_t slot = index;
  // Index 12 becomes slot 4 on the second row. The task word holds just the slot, 0 to 7; the row
  // lives in g_SelSecondRow.
  if (index >= 8) {
    slot = index - 8;
    g_SelSecondRow[own(side)] = 1;
    if (samePlace(g_SelPosition[other(side)], slot)) g_SelSharedSlot = 1;
  }
  setTask(kSelTaskSlot, static_cast<uint32_t>(slot));
  setTask(kSelTaskLastIndex, static_cast<uint32_t>(slot));
  // 7. A joined side keeps the index as its position.
  if (g_SelJoined & static_cast<int32_t>(bit(side))) g_SelPosition[own(side)] = index;
  // 8.-10. The after-match rules, the portrait with its frame, and the cursor frames.
  Sel_ApplyAfterMatch();
  Sel_PlacePortrait();
  Cpu.r[4] = 0;
  Cpu.r[5] = static_cast<uint32_t>(index);
  Sel_SetPortraitFrame();
  // Drawing a shared slot leaves kinds 35 to 37 in the cursor frames, so the plain kinds are put
  // back.
  Sel_SetObjectKind(kSelFrameP1, 33);
  Sel_SetObjectKind(kSelFrameP2, 34);
  Sel_PlaceCursorFrame(side, slot);
}

void join(int side) {
  effect(11);
  effect(13);
  g_SelPosition[own(side)] = side ? 7 : 0;
  g_SelJoined |= static_cast<int32_t>(bit(side));
  if (g_SelPosition[other(side)] == (side ? 7 : 0)) {
    g_SelSharedSlot = 1;
    g_SelSecondRow[own(side)] = 1;
  }
  // A lone player who has confirmed leaves the timer at 0. Without this restart the next frame()
  // would decide for the newcomer at once.
  g_SelTimer = 19;
  setTask(kSelTaskDecided, 0);
  g_SelDecided[own(side)] = 0;
  g_SelDecidedBits &= ~static_cast<int32_t>(bit(side));
  g_SelFinished = 0;
  g_SelAllDone = 0;
  g_SelDone[own(side)] = 0;
  g_SelExitDelay = 0;
  // Placement follows g_SelActiveSide, so the caller has to set it before joining a side.
  Sel_PlacePortrait();
}

void frame(int side) {
  // 1., 2.
  Sel_ReadPad();
  Cpu.r[4] = static_cast<uint32_t>(-1);
  Cpu.r[5] = 0;
  Cpu.r[6] = 1;
  Scl_ScrollSelectBackground();
  // 3. Time is up: every side is decided and done.
  if (g_SelTimer == 0) {
    // This repeats on each frame spent at 0 and also marks an absent side; join() clears those
    // marks again.
    decide(side);
    g_SelDone[own(side)] = 1;
    if (g_SelJoined != 3 || g_SelDone[other(side)] != 0) g_SelAllDone = 1;
  }
  // 4. An absent side may join with Start (in ranking mode only the player's side).
  if ((g_SelJoined & static_cast<int32_t>(bit(side))) == 0) {
    if (g_PlayMode == 2 && g_PlayKind != side + 1) return;
    if ((taskHalf(kSelTaskNew) & kStart) == 0) return;
    g_SelActiveSide = side;
    if (side == 0) {
      Sel_JoinP1();
    } else {
      Sel_JoinP2();
    }
  }
  // 5. The side becomes the active one and its panel is blanked.
  g_SelActiveSide = side;
  if (side == 0) {
    Screen_BlankSelectPanelP1();
  } else {
    Screen_BlankSelectPanelP2();
  }
  Sel_CursorInput();
  // 6.-9. The cursor, its portrait, plate and big picture, and the decision.
  int32_t index = taskInt(kSelTaskSlot);
  if (g_SelSecondRow[own(side)] == 1) index += 8;
  g_SelCursor[own(side)] = index;
  g_SelPartFlags[own(side)] = SelectSlotTable[index & 7].flags;
  // Sel_CursorInput() has just copied the animation frame to the seen one, so they differ only if
  // Sel_StepDecided() then advanced the animation. The portrait is therefore chosen again on a
  // cursor change or an animation step, and rests once frame 15 is reached.
  if (index != taskInt(kSelTaskLastIndex) || taskInt(kSelTaskAnimFrame) != taskInt(kSelTaskFrameSeen)) {
    Cpu.r[4] = taskWord(kSelTaskAnimFrame);
    Cpu.r[5] = static_cast<uint32_t>(index);
    Sel_SetPortraitFrame();
  }
  const SelectKinds& kinds = SelectKindTable[index & 15];
  Sel_SetObjectKind(side ? kSelPortraitP2 : kSelPortraitP1, kinds.portrait);
  Sel_SetObjectKind(side ? kSelPlateP2 : kSelPlateP1, kinds.plate);
  // Both sides share one big picture object, which the versus layout does not draw, so it is set
  // just for a lone player.
  if (g_SelJoined != 3) Sel_SetObjectKind(kSelBigPicture, kinds.bigPicture);
  setTask(kSelTaskLastIndex, static_cast<uint32_t>(index));
  g_SelDecided[own(side)] = taskInt(kSelTaskDecided);
}

void commitSide(int side) {
  // A cursor still at -1 means that the side never took part: its human bit is cleared and the
  // computer plays it.
  if (static_cast<uint16_t>(g_SelCursor[own(side)]) == 0xFFFF) {
    g_PlayKind &= static_cast<int8_t>(~bit(side));
    g_ComputerFlags[own(side)] = 1;
    return;
  }
  // Sel_EncodeResult() reads the boss request from the running task's record, so each side's
  // request passes through that one word and is cleared afterwards.
  setTask(kSelTaskBoss, static_cast<uint32_t>(g_SelBossRequest[own(side)]));
  Cpu.r[4] = static_cast<uint32_t>(g_SelCursor[own(side)]);
  Sel_EncodeResult();
  g_SelectResult[own(side)] = static_cast<int16_t>(Cpu.r[4]);
  setTask(kSelTaskBoss, 0);
  g_PlayKind |= static_cast<int8_t>(bit(side));
  g_ComputerFlags[own(side)] = 0;
}

}  // namespace

// --- Results ---------------------------------------------------------------------------------------

int32_t SelEncode(int32_t index, int32_t boss) {
  // Bits 0 to 2 hold the character, bits 4 and 5 the boss request and bit 8 the colour row. Index
  // 9 with boss 1 is slot 1, character 7, on the second row: 0x117.
  int32_t colour = 0;
  if (index >= 8) {
    index -= 8;
    colour = 0x100;
  }
  int32_t result = SlotToCharacter[index & 7] | colour;
  if (boss == 1) {
    result |= 0x10;
  } else if (boss == 2) {
    result |= 0x20;
  } else {
    result &= ~0x30;
  }
  return result;
}

// Result 0x117 gives back index 9 and boss 1. With neither boss bit set, *boss is left alone, so
// the caller must give it a value first.
int32_t SelDecode(int32_t result, int32_t* boss) {
  if (result & 0x10) {
    *boss = 1;
  } else if (result & 0x20) {
    *boss = 2;
  }
  return CharacterToSlot[result & 7] + ((result & 0x100) ? 8 : 0);
}

void Sel_EncodeResult() {
  Cpu.r[4] = static_cast<uint32_t>(SelEncode(static_cast<int32_t>(Cpu.r[4]), taskInt(kSelTaskBoss)));
}

void Sel_DecodeResult() {
  int32_t boss = taskInt(kSelTaskBoss);
  const int32_t index = SelDecode(static_cast<int32_t>(Cpu.r[4]), &boss);
  setTask(kSelTaskBoss, static_cast<uint32_t>(boss));
  Cpu.r[4] = static_cast<uint32_t>(index);
}

// --- Task routines ---------------------------------------------------------------------------------

void Sel_P1TaskStart() { taskStart(Sel_P1TaskFrame, 0); }
void Sel_P2TaskStart() { taskStart(Sel_P2TaskFrame, 1); }
void Sel_P1TaskFrame() { frame(0); }
void Sel_P2TaskFrame() { frame(1); }

void Sel_ResetState() {
  g_SelTimer = 19;
  g_SelTimerFrames = 0;
  g_SelBlink = 0;
  g_SelActiveSide = -1;
  for (uint32_t p = 0; p < 2; ++p) {
    g_SelPosition[p] = -1;
    g_SelCursor[p] = -1;
    g_SelSecondRow[p] = 0;
    g_SelDecided[p] = 0;
    g_SelDone[p] = 0;
    g_SelBossRequest[p] = 0;
  }
  g_SelSharedSlot = 0;
  g_SelDecidedBits = 0;
  g_SelAllDone = 0;
  g_SelExitDelay = 0;
  if (g_PlayMode == 3) {
    g_SelJoined = 3;
    g_SelAfterMatch = 0;
  } else if (g_PlayKind == 1 || g_PlayKind == 2) {
    // Other values of g_PlayKind leave g_SelJoined as it was.
    g_SelJoined = g_PlayKind;
  }
}

void Sel_SetupP1() { setup(0); }
void Sel_SetupP2() { setup(1); }

void Sel_ApplyAfterMatch() {
  if (g_SelAfterMatch == 0) return;
  if (g_SelPosition[0] >= 0 && g_SelPosition[1] >= 0 && g_SelPosition[0] % 8 == g_SelPosition[1] % 8) g_SelSharedSlot = 1;
  const int side = runningSide();
  if (g_RoundWinner == 1) {
    g_SelDone[0] = 1;
    g_SelDone[1] = 0;
    g_SelBossRequest[1] = 0;
    // The task word can be reached only from its own task, which is why each side's setup calls
    // this routine.
    if (side == 1) setTask(kSelTaskDecided, 0);
    g_SelDecided[1] = 0;
    g_SelDecidedBits = 1;
  } else if (g_RoundWinner == 2) {
    g_SelDone[0] = 0;
    g_SelDone[1] = 1;
    g_SelBossRequest[0] = 0;
    if (side == 0) setTask(kSelTaskDecided, 0);
    g_SelDecided[0] = 0;
    g_SelDecidedBits = 2;
  }
}

void Sel_JoinP1() { join(0); }
void Sel_JoinP2() { join(1); }

void Sel_ReadPad() {
  const int side = runningSide();
  if (side < 0) return;
  // The previous frame's press enters the history before the new one is worked out, so a press
  // shows up there one frame late. Frames without a press do not shift it.
  if (taskHalf(kSelTaskNew) != 0) {
    setTaskHalf(kSelTaskHistory2, taskHalf(kSelTaskHistory1));
    setTaskHalf(kSelTaskHistory1, taskHalf(kSelTaskHistory0));
    setTaskHalf(kSelTaskHistory0, taskHalf(kSelTaskNew));
  }
  setTaskHalf(kSelTaskHeldBefore, taskHalf(kSelTaskHeld));
  // Pad bits are 0 while pressed, hence the inversion. Held 0x8000 before and 0x8400 now gives the
  // new press 0x0400.
  setTaskHalf(kSelTaskHeld, static_cast<uint16_t>(~PadState[side].current));
  setTaskHalf(kSelTaskNew, static_cast<uint16_t>(taskHalf(kSelTaskHeld) & ~taskHalf(kSelTaskHeldBefore)));
}

void Sel_CursorInput() {
  const int side = runningSide();
  if (side < 0) return;
  // 1. The first frame of the screen takes no input.
  uint16_t p = taskHalf(kSelTaskNew);
  if (g_SelTimer == 19 && g_SelTimerFrames == 0) p = 0;
  // 2.-4. The frame seen; the commit once all are done, or the decided side's step.
  setTask(kSelTaskFrameSeen, taskWord(kSelTaskAnimFrame));
  if (taskInt(kSelTaskFrameSeen) == 15 && g_SelAllDone == 1) {
    Sel_CommitResults();
    return;
  }
  if (taskInt(kSelTaskDecided) == 1) {
    Sel_StepDecided();
    return;
  }
  // 5. The hidden boss request.
  if (taskWord(kSelTaskSequence) == 1 && (p & kSelectHiddenClose) == kSelectHiddenClose) {
    // If the other side already asked for boss 1, this one gets 2. The closing press contains A,
    // so it also confirms just below.
    g_SelBossRequest[own(side)] = g_SelBossRequest[other(side)] == 1 ? 2 : 1;
    effect(12);
  }
  // 6.-9. A, B or C confirms; Right and Left move along the row.
  if (p & kButtonA) confirm(side);
  if (p & kRight) {
    const int32_t slot = taskInt(kSelTaskSlot);
    setTask(kSelTaskSlot, static_cast<uint32_t>(slot == 7 ? 0 : slot + 1));
    moveRule(side);
  }
  if (p & kLeft) {
    const int32_t slot = taskInt(kSelTaskSlot);
    setTask(kSelTaskSlot, static_cast<uint32_t>(slot == 0 ? 7 : slot - 1));
    moveRule(side);
  }
  if (p & kButtonB) confirm(side);
  if (p & kButtonC) confirm(side);
  // 10. The hidden sequences.
  Sel_CheckSequence();
}

// Running after the input, this sets the flag that the next frame tests. Whole words are compared,
// so a press of two directions at once breaks the sequence.
void Sel_CheckSequence() {
  const bool match = taskHalf(kSelTaskHistory2) == SelectHiddenSequence[0] &&
                     taskHalf(kSelTaskHistory1) == SelectHiddenSequence[1] &&
                     taskHalf(kSelTaskHistory0) == SelectHiddenSequence[2];
  setTask(kSelTaskSequence, match ? 1 : 0);
}

void Sel_StepDecided() {
  setTask(kSelTaskDecided, 1);
  // One step per frame from 0 to 15; Sel_CursorInput() commits only after seeing 15.
  if (taskInt(kSelTaskAnimFrame) < 15) {
    setTask(kSelTaskAnimFrame, taskWord(kSelTaskAnimFrame) + 1);
  } else {
    setTask(kSelTaskFrameSeen, 15);
  }
}

void Sel_CommitResults() {
  commitSide(0);
  commitSide(1);
  g_SelFinished = 1;
}

}  // namespace arena
