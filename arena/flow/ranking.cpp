// Ranking records, name entry on the letter ring, ranking display.
#include "arena/flow/ranking.h"

#include <cstring>

#include "arena/data/loaders.h"
#include "arena/data/save.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/geom/matrix.h"
#include "arena/display/sprites/chars.h"
#include "arena/fighters/record.h"
#include "arena/flow/blocks.h"
#include "arena/flow/captions.h"
#include "arena/flow/match.h"
#include "arena/flow/overlays.h"
#include "arena/flow/play_clock.h"
#include "arena/flow/screen.h"
#include "arena/flow/screens_words.h"
#include "arena/judge/round_end.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/glue.h"
#include "arena/shell/state.h"

namespace arena {

// Letters run backwards as the angle grows: slot 0 holds letter 2, slot 31 letter 3, slot 30
// letter 4. Slots 2 and 3 (angles 0x1000 and 0x1800) hold the end and delete marks, and
// Rank_RingTask relies on those two angles once the name is full.
const uint8_t RankRingSlots[32] = {2,  29, 1,  0,  28, 31, 30, 27, 26, 25, 24, 23, 22, 21, 20, 19,
                                   18, 17, 16, 15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3};
const char RankForbiddenWords[6][4] = {"ASS", "SEX", "FUK", "KKK", "NAZ", "PIS"};
const char RankReplacementNames[8][4] = {"ACE", "ZAP", "JOY", "SKY", "ORB", "RAY", "GEM", "ARC"};

namespace {

constexpr uint16_t kLeft = 0x4000, kRight = 0x8000, kStart = 0x0800, kAbc = 0x0700;
constexpr uint32_t kHandleRow11 = 0x9EE74;
constexpr int kEntryLine = 23;
constexpr int kNameColumn = 11;

// A reference into the save record itself, so edits stand there at once; Rank_EntryFinish then
// calls Bup_Save.
RankRecord& recordAt(int i) { return RankTable()[i]; }

// The entering player (0 or 1) by g_ControlPlayers.
int entryPlayer() { return g_ControlPlayers == 2 ? 1 : 0; }
// The pad words have a 0 bit for a button that is down, hence the inversion; the low three bits
// are masked off.
uint16_t entryPressed() { return static_cast<uint16_t>(~PadState[entryPlayer()].pressed & 0xFFF8); }
uint16_t entryHeld() { return static_cast<uint16_t>(~PadState[entryPlayer()].current & 0xFFF8); }

void blankMenu(uint32_t byteOffset, int width, int height) {
  Cpu.r[4] = TextCell(0, 0) + byteOffset;
  Cpu.r[5] = static_cast<uint32_t>(width);
  Cpu.r[6] = static_cast<uint32_t>(height);
  Screen_FillBlank();
}

// A digit or letter pattern of the menu font (pattern row 12).
void drawPattern(int line, int column, int pattern) { Screen_DrawBlockAt(TextCell(line, column), 12, pattern); }

// The pattern of a RankLetters index (0-31) in the menu font: the letters and
// marks follow the digits.
int letterPattern(int index) { return 10 + index; }

// Fills columns 31 to 38: two characters, a mark, two characters, a mark, two characters. Blanks
// in TimeText become pattern 39 (letter 29), which overwrites whatever stood in the cell.
void drawEntryTime() {
  Cpu.r[6] = static_cast<uint32_t>(g_RankEntryTime);
  Hud_FormatTime();
  int column = 31;
  for (int i = 0; i < 6; ++i) {
    const char c = TimeText[i];
    if (i == 2) drawPattern(kEntryLine, column++, letterPattern(30));  // the "]" mark between the groups
    if (i == 4) drawPattern(kEntryLine, column++, letterPattern(31));  // the "\" mark
    drawPattern(kEntryLine, column++, c >= '0' && c <= '9' ? c - '0' : letterPattern(29));
  }
}

// The name places are two columns apart (11, 13, 15). The current letter and the blank alternate
// every four frames, and with three letters placed there is no cursor to draw.
void cursorBlink() {
  if (g_RankCursor >= 3) return;
  const uint32_t frame = Ram32(0x9EA30);
  const int cell = kNameColumn + 2 * g_RankCursor;
  drawPattern(kEntryLine, cell, (frame & 4) == 0 ? letterPattern(g_RankLetterIndex) : letterPattern(29));
}

// A null routine leaves the task's routine word as it is and changes only the active word, which
// is how the ring is stopped after the entry.
void setRingTask(Routine routine, uint32_t active) {
  uint8_t* record = Rank_RingRecord();
  if (!record) return;
  if (routine) Wr32(record + kTaskRoutine, RoutineWord(routine));
  Wr32(record + kTaskActive, active);
}

}  // namespace

uint8_t* Rank_RingRecord() { return Ptr(Ram32(kHandleRow11)); }


void Rank_ClearEntryFlags() {
  g_RankEntryBytes[0] = 0;
  g_RankEntryBytes[1] = 0;
  SetRam8(wram::kScreen2D, 0);
}

// The last record is overwritten without being compared, so the caller must have checked the time
// first. The strict comparison puts a tie below the older record: with the default ranking (60000,
// 61500, 63000, 64500, 66000 and so on) a time of 64500 stops at position 4, on page 0.
void Rank_InsertRecord() {
  const int32_t time = g_RankEntryTime;
  int pos = kRankRecords - 1;
  // Records at or below the new time's place move down; the 15th falls off.
  while (pos > 0 && time < recordAt(pos - 1).time) {
    recordAt(pos) = recordAt(pos - 1);
    pos -= 1;
  }
  RankRecord& r = recordAt(pos);
  r.stages = 9;
  r.character = g_ControlPlayers == 1 ? g_RankPlayerChars[0] : g_RankPlayerChars[1];
  r.time = time;
  // All four bytes become 0, so places the player never fills stay null and the name is ended from
  // the start.
  std::memset(r.name, 0, 4);
  g_RankPlayerChars[0] = 0;
  g_RankPlayerChars[1] = 0;
  g_RankInsertPos = static_cast<uint8_t>(pos);
  g_RankPage = static_cast<uint8_t>(pos / 5);
}

// Called on successive frames: byte 0 lets the loading run once, then the round-end motions are
// queued until the mode timer is negative. Only then is the result judged, leading either to the
// name entry or straight to Rank_EntryFinish.
void Rank_EntryEnter() {
  if (g_RankEntryBytes[0] == 0) {
    Ld_LoadRing();
    Pcov_LoadRankPictures();
    Chr_RecolorCharacters16to46();
    g_RankEntryBytes[0] = 1;
    // The entry screen is a 2D screen: the draw task draws the floor list, which
    // the letter ring fills, as sprites of the letters' characters, and no
    // stage floor.
    SetRam8(wram::kScreen2D, 1);
  }
  Judge_QueueRoundEndMotions();
  if (g_ModeTimer >= 0) return;
  g_RankPlayerChars[0] = static_cast<int16_t>(CharacterId(FighterOf(0)));
  g_RankPlayerChars[1] = static_cast<int16_t>(CharacterId(FighterOf(1)));
  g_RankEntryTime = g_TotalGameTime;
  const int players = g_ControlPlayers;
  const bool onePlayer = players == 1 || players == 2;
  // Since onePlayer limits the player word to 1 or 2, it can be compared directly with the round
  // result.
  const bool won = g_StageNumber >= 9 || g_RoundResult == players;
  // A time equal to the fifteenth still qualifies and takes its place.
  const bool fastEnough = g_RankEntryTime <= recordAt(kRankRecords - 1).time;
  if (!onePlayer || g_GameKind == 2 || !won || g_OptionsNonStandard != 0 || !fastEnough) {
    Rank_EntryFinish();
    return;
  }
  Rank_InsertRecord();
  blankMenu(0x1600, 44, 4);
  g_RankEntryState = 1;
  setRingTask(Rank_RingTaskInit, 1);
  Rank_NameEntryStart();
  // A negative timer marks the letter-entry phase for Rank_EntryRun, so it has to be set before
  // the mode changes.
  g_RankTimer = -1;
  g_ModeTimer = -1;
  MAIN_MODE = mainmode::kRankEntry;
}

void Rank_NameEntryStart() {
  g_RankCursor = 0;
  // Letter 2 is what the ring shows at angle 0, where Rank_RingTaskInit leaves it, so cursor and
  // ring agree from the first frame.
  g_RankLetterIndex = 2;
  g_RankPage = static_cast<uint8_t>(g_RankInsertPos / 5);
  Screen_RunTransfer(12);
  MatchCaption(kCaptionBig) = kBigCongratulations;
  Glue_CdPlay(16, 16, 0);
  Screens_PlayEffect(56);
}

// The sign of g_RankTimer selects the phase. Below zero it counts further down while letters are
// entered; when the entry ends it becomes 90 and counts to 0 while the full table shows, unless
// the entering player presses a button of kAbc sooner.
void Rank_EntryRun() {
  Judge_QueueRoundEndMotions();
  if (g_RankTimer < 0) {
    g_RankTimer = g_RankTimer - 1;
    g_RankOverlay = 2;
    Rank_NameEntryStep();
    // Rank_NameEntryEnd leaves 0xFF in the state, which is negative as a signed byte. The timer it
    // set to -1 is replaced here by 90.
    if (static_cast<int8_t>(g_RankEntryState) < 0) {
      g_RankOverlay = 3;
      g_RankTimer = 90;
      blankMenu(0x800, 44, 18);
      setRingTask(nullptr, 0);
    }
    return;
  }
  if (g_RankTimer == 0 || Screens_Pressed(entryPlayer(), kAbc)) {
    Rank_EntryFinish();
    return;
  }
  g_RankTimer = g_RankTimer - 1;
}

void Rank_NameEntryStep() {
  const uint16_t pressed = entryPressed();
  // Each number stays for 64 frames. The first step sees -2, so 1498 >> 6 is 23 and 22 is shown;
  // the clamp keeps the last 64 frames at 0 instead of -1.
  int left = ((g_RankTimer + 1500) >> 6) - 1;
  if (left < 0) left = 0;
  drawPattern(3, 37, (left / 10) % 10);
  drawPattern(3, 39, left % 10);
  // When time runs out the name is taken as it stands, even if it is incomplete.
  if (g_RankTimer + 1500 <= 0) {
    Rank_NameEntryEnd();
    return;
  }
  drawEntryTime();
  if ((pressed & kAbc) != 0) {
    if (g_RankLetterIndex == 1) {
      Rank_NameEntryEnd();
    } else {
      Rank_NameEntryPress();
    }
    return;
  }
  cursorBlink();
}

// Acts on the letter the ring last published. With two letters placed, the delete mark blanks the
// cell under the cursor, steps back to place 1 and stores '_' there; at place 0 it does nothing.
void Rank_NameEntryPress() {
  RankRecord& r = recordAt(g_RankInsertPos);
  const int letter = g_RankLetterIndex;
  if (letter == 0) {
    if (g_RankCursor > 0) {
      drawPattern(kEntryLine, kNameColumn + 2 * g_RankCursor, letterPattern(29));
      g_RankCursor = static_cast<uint8_t>(g_RankCursor - 1);
      r.name[g_RankCursor] = '_';
    }
  } else if (g_RankCursor < 3) {
    // Only the three name places take a letter: the fourth byte ends the name.
    drawPattern(kEntryLine, kNameColumn + 2 * g_RankCursor, letterPattern(letter));
    r.name[g_RankCursor] = RankLetters[letter];
    g_RankCursor = static_cast<uint8_t>(g_RankCursor + 1);
    // The third letter selects the end mark at once, so another press finishes the name; the ring
    // task makes the matching jump when it sees the cursor reach 3.
    if (g_RankCursor == 3) g_RankLetterIndex = 1;
  }
  // With the name full only the two marks may be chosen: a letter index of 2 becomes the delete
  // mark and a higher one the end mark.
  if (g_RankCursor == 3 && g_RankLetterIndex >= 2) g_RankLetterIndex = g_RankLetterIndex > 2 ? 1 : 0;
  cursorBlink();
}

void Rank_NameEntryEnd() {
  g_RankEntryState = 0xFF;
  g_RankTimer = -1;
  Rank_FilterName();
  blankMenu(0x1700, 43, 3);
}

// Compares all three letters exactly, so a shorter name or one with '_' in it cannot match this
// list. The low three bits of the frame word pick the substitute, and the fourth byte stays null.
void Rank_FilterName() {
  RankRecord& r = recordAt(g_RankInsertPos);
  for (int w = 5; w >= 0; --w) {
    if (std::memcmp(r.name, RankForbiddenWords[w], 3) != 0) continue;
    const uint32_t frame = Ram32(0x9EA30);
    std::memcpy(r.name, RankReplacementNames[frame & 7], 3);
    return;
  }
}

// Reached both after a name entry and directly from Rank_EntryEnter when the game does not
// qualify; the save is requested either way. Clearing byte 0 makes the next entry load its data
// again.
void Rank_EntryFinish() {
  Pcov_FreeRankPictures();
  Glue_EmptyHookD();
  Glue_EmptyHookE();
  Bup_Save();
  g_RankEntryBytes[1] = 1;
  g_RankEntryBytes[0] = 0;
  SetRam8(wram::kScreen2D, 0);
  MAIN_MODE = mainmode::kEndOfGame;
  Glue_CdStop();
}

// --- The letter ring ------------------------------------------------------------------------------

int32_t Rank_RingTarget(int32_t angle, int32_t speed) {
  // Rounds up for a positive speed, otherwise down; an angle already on a slot is its own target.
  // Going up from 0xF900 gives 0, because the mask drops the carry past the last slot.
  return speed > 0 ? ((angle + 2047) & 0xF800) : (angle & 0xF800);
}

void Rank_TaskEntry() { Rank_RingTaskInit(); }

void Rank_RingTaskInit() {
  uint8_t* t = Ptr(Cpu.r[14]);
  if (!t) t = Rank_RingRecord();
  if (!t) return;
  using namespace ringrec;
  // Clears bytes 12 to 92 and leaves the first 12 alone. Angle, speed, state and queue all start
  // at 0, so the ring rests on letter 2.
  std::memset(t + kPressed, 0, 93 - kPressed);
  Wr32(t + kDepth, 0x178000);
  Wr32(t + kHeight, 0x4800);
  Wr32(t + kDepthScale, static_cast<uint32_t>(-0x6C000));
  Wr32(t + kSlot, 0x800);
  t[kCursorPrev] = g_RankCursor;
  Wr32(t + kTaskRoutine, RoutineWord(Rank_RingTask));
}

// States: 0 steps slot by slot from queued presses, 1 swings between the two marks when the name
// is full, 2 spins while a direction is held, 3 slows down to the next slot. Each frame ends by
// publishing the letter under the front slot in g_RankLetterIndex.
void Rank_RingTask() {
  using namespace ringrec;
  uint8_t* t = Ptr(Cpu.r[14]);
  if (!t) t = Rank_RingRecord();
  if (!t) return;
  Judge_QueueRoundEndMotions();
  // A press is the edge of the held word against the ring's own previous one:
  // the task runs at the start of the walk, where the pad's newly pressed word
  // of a one-frame tap is no longer (or not yet) the frame's.
  Wr16(t + kPressedPrev, Rd16(t + kPressed));
  // The old held word must be saved before the new one is stored, or no press edge would be found.
  Wr16(t + kHeldPrev, Rd16(t + kHeld));
  const uint16_t held = entryHeld();
  const uint16_t pressed = static_cast<uint16_t>(held & ~Rd16(t + kHeldPrev));
  Wr16(t + kPressed, pressed);
  Wr16(t + kHeld, held);

  int32_t angle = RdS32(t + kAngle) & 0xFFFF;
  int32_t speed = RdS32(t + kSpeed);
  uint8_t state = t[kState];
  const int cursor = g_RankCursor;
  auto emptyQueue = [&] { t[kQueueWrite] = t[kQueueRead] = t[kQueueCount] = 0; };

  // True only on the frame after the cursor moved from 2 to 3. The angle 0xF000 lies above 0x1800,
  // so the range check further down turns it into 0x1000, the end mark.
  if (cursor >= 3 && t[kCursorPrev] == 2) {
    angle = 0xF000;
    speed = 0;
    emptyQueue();
    state = 1;
  } else if (state == 1 && cursor < 3) {
    state = 0;
  }

  if (state != 1) {
    if (state == 3 && speed == 0) state = 0;
    if ((held & (kLeft | kRight)) != 0) {
      const int32_t count = RdS32(t + kHoldCount) + 1;
      Wr32(t + kHoldCount, static_cast<uint32_t>(count));
      // After 30 frames of holding, the ring leaves single steps and spins freely.
      if (count >= 30) state = 2;
    } else {
      Wr32(t + kHoldCount, 0);
      if (state == 2) state = 3;
    }
    if (state == 2) {
      emptyQueue();
      if ((held & kLeft) != 0) {
        // Spinning starts at 128 and gains 24 a frame until it reaches about 640; reversing the
        // direction restarts at 128 the other way.
        speed = speed <= 0 ? 128 : (speed < 640 ? speed + 24 : speed);
      } else if ((held & kRight) != 0) {
        speed = speed >= 0 ? -128 : (speed >= -640 ? speed - 24 : speed);
      }
      angle += speed;
    } else if (state == 3) {
      if (speed > 0) {
        if (speed > 128) speed = speed - 40 < 128 ? 128 : speed - 40;
        // At 128 a frame or less, an angle within 128 of the next slot snaps onto it: 0x0790
        // becomes 0x0800. The ring therefore comes to rest exactly on a slot, as queued steps
        // require.
        if (speed <= 128 && (angle & 0x7FF) >= 1920) {
          angle = (angle + 128) & 0xF800;
          speed = 0;
        } else {
          angle += speed;
        }
      } else if (speed < 0) {
        if (speed < -128) speed = speed + 40 > -128 ? -128 : speed + 40;
        if (speed >= -128 && (angle & 0x7FF) < 129) {
          angle &= 0xF800;
          speed = 0;
        } else {
          angle += speed;
        }
      }
    }
  }

  if (state == 0 || state == 1) {
    // The queue holds eight presses in a circle; a ninth is dropped. Presses made during a step
    // wait their turn.
    if ((pressed & (kLeft | kRight)) != 0 && t[kQueueCount] < 8) {
      Wr16(t + kQueue + 2u * t[kQueueWrite], (pressed & kLeft) != 0 ? kLeft : kRight);
      t[kQueueWrite] = static_cast<uint8_t>((t[kQueueWrite] + 1) & 7);
      t[kQueueCount] = static_cast<uint8_t>(t[kQueueCount] + 1);
    }
    if ((angle & 0x7FF) == 0 && speed == 0 && t[kQueueCount] > 0) {
      const uint16_t dir = Rd16(t + kQueue + 2u * t[kQueueRead]);
      t[kQueueRead] = static_cast<uint8_t>((t[kQueueRead] + 1) & 7);
      t[kQueueCount] = static_cast<uint8_t>(t[kQueueCount] - 1);
      // A slot is 2048 wide, so one step takes eight frames.
      speed = dir == kLeft ? 256 : -256;
    }
    if (speed != 0) {
      angle = (angle + speed) & 0xFFFF;
      const int32_t target = Rank_RingTarget(angle, speed) & 0xFFFF;
      Wr32(t + kTarget, static_cast<uint32_t>(target));
      // A target of 0 may be approached from 0xF900 upwards. Read as signed, that angle is
      // negative and so still short of the target; unsigned, it would seem to have passed it
      // already.
      const int32_t a = target == 0 ? static_cast<int16_t>(angle) : angle;
      if ((speed > 0 && a >= target) || (speed < 0 && a <= target)) {
        angle = target;
        speed = 0;
      }
    }
  }
  angle &= 0xFFFF;
  if (state == 1) {
    // Leaving the span of the two marks on either side lands on the opposite mark, so both
    // directions toggle between end and delete.
    if (angle < 0x1000) {
      angle = 0x1800;
      speed = 0;
    } else if (angle > 0x1800) {
      angle = 0x1000;
      speed = 0;
    }
  }
  Wr32(t + kAngle, static_cast<uint32_t>(angle));
  Wr32(t + kSpeed, static_cast<uint32_t>(speed));
  t[kState] = state;
  g_RankLetterIndex = RankRingSlots[(angle >> 11) & 31];

  // The ring: 32 letter models of RING.BIN (a table of 32 model offsets at the
  // start of the file), each at its own place; the front one blinks at rest.
  // Only the letters turned to the viewer are drawn: the sprite path would show
  // the ones seen from behind (the far side of the ring) mirrored.
  Mtx_Push1();
  Mtx_Identity1();
  Cpu.r[4] = 0;
  Cpu.r[5] = Rd32(t + kHeight);
  Cpu.r[6] = Rd32(t + kDepth);
  Mtx_Translate1();
  Cpu.r[4] = 0x100;
  Mtx_RotateX1();
  Cpu.r[4] = 0x10000;
  Cpu.r[5] = 0x10000;
  Cpu.r[6] = Rd32(t + kDepthScale);
  Mtx_Scale1();
  // Model k is in front when the ring has turned back by k slots: at angle 0xF800 front is 0x0800,
  // so model 1 matches letter 3.
  const uint32_t front = static_cast<uint32_t>(-angle) & 0xFFFF;
  const uint32_t frame = Ram32(0x9EA30);
  for (uint32_t k = 0; k < 32; ++k) {
    const uint32_t offset = Ram32(kRingData + 4 * k);
    // The offset table takes the first 128 bytes, so a smaller offset cannot point to a model.
    if (offset < 128 || offset >= kRingDataRoom - 16) continue;  // no model there
    if (k * 0x800 == front && speed == 0 && (frame & 3) != 0) continue;
    Mtx_Push1();
    Cpu.r[4] = front;
    Mtx_RotateY1();
    Cpu.r[4] = 0x7BF0;
    Mtx_RotateY1();
    Cpu.r[4] = Addr(RamPtr(kRingData + offset));
    Geo_DrawFrontFacesToFloorList();
    Mtx_Pop1();
  }
  Mtx_Pop1();
  // Stored last, so that the next frame can still see the cursor's change from 2 to 3.
  t[kCursorPrev] = static_cast<uint8_t>(cursor);
}

// --- Ranking display --------------------------------------------------------------------------------

void Rank_DisplayEnter() {
  Glue_CdStop();
  // The PC side redoes its per-scene set-up (the backdrop of the stage behind
  // the list) on the next frame.
  g_SceneChangeRequest = 1;
  Pcov_LoadRankPictures();
  g_ModeTimer = 45;
  g_RoundTimer = g_RuleTime;
  g_MaxLife[0] = g_RuleLife[0];
  g_MaxLife[1] = g_RuleLife[1];
  g_RoundsToWin = g_RuleRoundsToWin;
  g_SelectResult[0] = -1;
  g_SelectResult[1] = -1;
  g_ComputerFlags[0] = 1;
  g_ComputerFlags[1] = 1;
  g_CameraRoundEnd[0] = 0;
  g_CameraRoundEnd[1] = 0;
  Match_ReloadForRanking();
  Match_RestartRoundTasks();
  Geo_SetStageLight();
  g_DisplayRequest.bits |= 0x40010000;
  Screen_LoadNameEntryBlocks();
  g_RankPage = 0;
  g_RankTimer = 150;
  MAIN_MODE = mainmode::kRankDisplay;
}

// Shows three pages in turn, each until its timer falls below 0. Start from either pad skips the
// remaining pages and goes directly to the way out.
void Rank_DisplayRun() {
  Match_StepStageCycle();
  g_ComputerFlags[0] = 1;
  g_ComputerFlags[1] = 1;
  g_SelectResult[0] = -1;
  g_SelectResult[1] = -1;
  // Bit 3 of the timer flips every eight frames, so the caption blinks.
  if ((g_RankTimer & 8) != 0) {
    g_ModeCaptionIndex = 0;
    ModeCaption(kModeCaptionOn) = 1;
  } else {
    Screen_EraseBlockAt(TextCell(18, 9), PickByAltFlag(10, 11));
  }
  const bool start = Screens_Pressed(0, kStart) || Screens_Pressed(1, kStart);
  if (!start) {
    g_RankTimer = g_RankTimer - 1;
    if (g_RankTimer >= 0) return;
    if (g_RankPage < 2) {
      g_RankPage = static_cast<uint8_t>(g_RankPage + 1);
      g_RankTimer = 150;
      blankMenu(0x800, 44, 18);
      return;
    }
  }
  g_DisplayRequest.bits |= 0x80000033;
  // The current stage word from the display's stage byte, which counts the
  // visits: each visit moves the stage on, 1 to 8 in turn.
  g_StageId = g_RankStage % 8 + 1;
  // The byte may wrap: 255 gives stage 8 and the following 0 gives stage 1, because 256 is a
  // multiple of 8.
  g_RankStage = static_cast<uint8_t>(g_RankStage + 1);
  Match_ClearTaskList();
  MAIN_MODE = mainmode::kOpeningEnter;
  Pcov_FreeRankPictures();
}

}  // namespace arena
