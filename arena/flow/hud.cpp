// The in-fight head-up display.
#include "arena/flow/hud.h"

#include <cstring>

#include "arena/display/planes/text_cells.h"
#include "arena/flow/blocks.h"
#include "arena/flow/captions.h"
#include "arena/flow/fighter_view.h"
#include "arena/flow/view_words.h"
#include "arena/flow/play_clock.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/machine/video_memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/sound.h"

namespace arena {

// Runs the fight display from emulated work RAM. Hud_TaskInit loads the graphics, sets the flag
// word and hands its task record to Hud_Frame, which each unpaused frame advances blinking,
// messages, round timer, clock and life values. Results go into the sprite records, which
// Hud_DrawList later draws, and into the g_Hud copies kept for the PC display. Arguments and
// results of the machine routines pass through Cpu registers, so these are loaded right before
// each call. Hud_SelectJoinMessage shares the message recording but works on a copied row.
SpriteCommand HudSprites[kHudSpriteCount];

// x, y, width, height, control, character.
const HudDescriptor HudTemplates[kHudSpriteCount] = {
    {276, -66, 6, 6, 0, 13, {}}, {412, -66, 6, 6, 0, 13, {}},  // markers 1
    {254, -66, 6, 6, 0, 13, {}}, {434, -66, 6, 6, 0, 13, {}},  // markers 2
    {232, -66, 6, 6, 0, 13, {}}, {456, -66, 6, 6, 0, 13, {}},  // markers 3
    {210, -66, 6, 6, 0, 13, {}}, {478, -66, 6, 6, 0, 13, {}},  // markers 4
    {188, -66, 6, 6, 0, 13, {}}, {500, -66, 6, 6, 0, 13, {}},  // markers 5
    {166, -66, 6, 6, 0, 13, {}}, {522, -66, 6, 6, 0, 13, {}},  // markers 6
    {502, 132, 21, 13, 0, 1, {}},  {525, 132, 21, 13, 0, 1, {}},   // minutes
    {559, 132, 21, 13, 0, 1, {}},  {582, 132, 21, 13, 0, 1, {}},   // seconds
    {615, 132, 21, 13, 0, 1, {}},  {638, 132, 21, 13, 0, 1, {}},   // hundredths
    {548, 132, 21, 13, 0, 11, {}}, {601, 132, 21, 13, 0, 12, {}},  // separators
};
const SpriteCommand HudSpriteTemplate = {};

// Player 1 owns the even records, player 2 the odd ones. Numbers 7-10 reuse the fifth marker's
// record, which is among the five pairs shown when seven or more wins are needed, so a late win
// still blinks on a visible marker.
const uint8_t HudMarkerLists[2][11] = {
    {0, 0, 2, 4, 6, 8, 10, 8, 8, 8, 8},
    {1, 1, 3, 5, 7, 9, 11, 9, 9, 9, 9},
};
const uint8_t NamePlatePatterns[9] = {0x52, 0x59, 0x5A, 0x55, 0x57, 0x58, 0x54, 0x53, 0x5B};

const uint32_t HudAfterMatchBlocks[2][4] = {
    {0x11A08, 0x11A18, 0x11A68, 0x11A78},
    {0x11B08, 0x11B18, 0x11B68, 0x11B78},
};
const uint32_t HudNotPlayingBlocks[4] = {0x10108, 0x10118, 0x10168, 0x10178};
const uint32_t HudJoinBlocks[4] = {0x8, 0x18, 0x58, 0x68};

uint8_t g_HudCharIds[2] = {};
uint8_t g_HudTimeShown = 0;
uint8_t g_HudTimeDigits[4] = {};
int32_t g_HudLifeShown[2] = {};
uint8_t g_MessageRowCopy[kMessageRowCopyBytes] = {};

namespace {

// Debug-map cells of the life readouts (row 3, columns 4 and 32).
constexpr uint32_t kLifeReadout[2] = {kTxtDebugMap + 3 * 256 + 4 * 4, kTxtDebugMap + 3 * 256 + 32 * 4};
constexpr int kMarkerWidth = 12;

uint32_t Flags() { return Ram32(vw::kHudFlags); }
void SetFlags(uint32_t f) { SetRam32(vw::kHudFlags, f); }

// The second choice while the title alternation byte is positive, else the
// first (the rule of the screen utilities' choice).
uint32_t PickByAlt(uint32_t first, uint32_t second) { return RamS8(vw::kTitleAlternate) > 0 ? second : first; }

// Overwrites r4 and r5, so a caller that needs an incoming register must read it before the first
// call.
void SetChar(int record, int32_t character) {
  Cpu.r[4] = Addr(&HudSprites[record]);
  Cpu.r[5] = static_cast<uint32_t>(character);
  Draw_SetCommandChar();
}
// The width at byte 16 doubles as the visibility switch: Hud_DrawList skips a record whose width
// is kHudHidden.
void SetWidth(int record, int16_t width) { Wr16(reinterpret_cast<uint8_t*>(&HudSprites[record]) + 16, width); }
int16_t Width(int record) { return RdS16(reinterpret_cast<uint8_t*>(&HudSprites[record]) + 16); }

void ShowPair(int pair) {
  SetWidth(2 * pair, kMarkerWidth);
  SetWidth(2 * pair + 1, kMarkerWidth);
}

// The blink phase and message number of a pair of message blocks: with the
// first title variant the number is lowered by 2 and the block does not
// alternate; with the second, the pair's second block is taken every other 32
// frames and the number raised by 2. Records the message.
uint32_t RecordMessage(const uint32_t* pair, int n, uint32_t base) {
  // The resulting number also serves as the block shape when the message is erased. A base number
  // of 5 becomes 3 on the first variant, and 5 or 7 on the second, depending on bit 5 of the frame
  // counter.
  const uint8_t f = Ram8(vw::kHudFrame);
  uint32_t block = pair[0];
  if (RamS8(vw::kTitleAlternate) <= 0) {
    n -= 2;
  } else if (f & 0x20) {
    block = pair[1];
    n += 2;
  }
  SetRam8(vw::kHudMessageKind, static_cast<uint8_t>(n));
  SetRam32(vw::kHudMessageBlock, base + block);
  return base + block;
}

void BlankBlock(uint32_t address, uint32_t shape) {
  Cpu.r[4] = address;
  Cpu.r[5] = shape;
  Screen_EraseBlock();
}

}  // namespace

// Record and descriptor share an index, so the order of HudTemplates fixes which record is which.
// Rebuilding replaces widths and characters, so markers and time display have to be set up after
// it.
void Hud_ResetSprites() {
  for (int i = 0; i < kHudSpriteCount; ++i) {
    Cpu.r[4] = Addr(&HudSprites[i]);
    Cpu.r[5] = Addr(&HudTemplates[i]);
    Cpu.r[6] = Addr(&HudSpriteTemplate);
    Draw_CopyCommand();
  }
}

void Hud_ShowMarkers1() { ShowPair(0); }
void Hud_ShowMarkers2() {
  ShowPair(1);
  Hud_ShowMarkers1();
}
// Each step shows its own pair and then calls the next lower one, so this lights pairs 2, 1 and 0,
// that is records 0-5.
void Hud_ShowMarkers3() {
  ShowPair(2);
  Hud_ShowMarkers2();
}
void Hud_ShowMarkers4() {
  ShowPair(3);
  Hud_ShowMarkers3();
}
void Hud_ShowMarkers5() {
  ShowPair(4);
  Hud_ShowMarkers4();
}
void Hud_ShowMarkers6() {
  ShowPair(5);
  Hud_ShowMarkers5();
}

void Hud_UpdateVoiceFlag() {
  const bool streak = (Ram8(vw::kWinStreakCount) & 3) == 3;
  const bool on = Ram8(vw::kControlPlayers) == 3 && RamS8(vw::kTitleAlternate) <= 0 &&
                  (streak || RamS32(wram::kStageIndex) == 4);
  SetRam8(kVoiceQueueHudFlag, on ? 1 : 0);
}

void Hud_ResetMarkers() {
  // All twelve are hidden first, so pairs left visible by an earlier, longer match do not remain.
  // With zero wins needed, none come back.
  for (int i = 0; i < 12; ++i) {
    SetChar(i, kHudCharEmptyMarker);
    SetWidth(i, kHudHidden);
  }
  // Wins needed 1-6 show that many pairs; 7 and more show five (the chain's
  // entries 7-9; a larger count is taken as they are).
  static constexpr Routine kChain[7] = {nullptr,           &Hud_ShowMarkers1, &Hud_ShowMarkers2, &Hud_ShowMarkers3,
                                        &Hud_ShowMarkers4, &Hud_ShowMarkers5, &Hud_ShowMarkers6};
  const uint8_t n = Ram8(vw::kWinsNeeded);
  if (n >= 7) {
    Hud_ShowMarkers5();
  } else if (n != 0) {
    kChain[n]();
  }
  Hud_UpdateVoiceFlag();
}

void Hud_SetTimeDisplay() {
  // The width is the low half of r4, while the shown state below tests the sign of the full 32
  // bits; -1 therefore has to be passed sign-extended.
  const int16_t w = static_cast<int16_t>(Cpu.r[4]);
  for (int i = 12; i < 20; ++i) SetWidth(i, w);
  g_HudTimeShown = static_cast<int32_t>(Cpu.r[4]) >= 0 ? 1 : 0;
}

void Hud_TaskInit() {
  // The record address is taken from r14 at entry, before the calls below, because the last step
  // writes through it.
  uint8_t* record = Ptr(Cpu.r[14]);
  SetRam8(vw::kHudBlink, 0);
  SetRam8(vw::kHudFrame, 0);
  SetRam8(vw::kHudMessageKind, 0);
  SetRam32(vw::kHudMessageBlock, 0);
  g_HiresHudRequest = 1;

  for (int p = 0; p < 2; ++p) {
    const uint16_t id = Rd16(fighter::Record(p) + fighter::kCharacter);
    g_HudCharIds[p] = static_cast<uint8_t>(id);
    // Only ids 0-8 have an entry in NamePlatePatterns; a larger id loads no plate, though its low
    // byte is still kept for the PC display.
    if (id < 9) {
      Cpu.r[4] = p == 0 ? kNamePlateRowP1 : kNamePlateRowP2;
      Cpu.r[5] = NamePlatePatterns[id];
      Screen_RunTransferInto();
    }
  }
  for (int p = 0; p < 2; ++p) {
    const uint8_t w = Ram8(vw::kWinCounts + static_cast<uint32_t>(p));
    if (w == 0) continue;
    const uint8_t* list = HudMarkerLists[p];
    SetChar(list[6], kHudCharEmptyMarker);
    // Repaints markers 1-5 from the win count: with 2 wins, markers 1 and 2 are won and 3-5 empty.
    // Marker 6 is always reset to empty, and a player without wins is skipped.
    for (int m = 5; m >= 1; --m) SetChar(list[m], m <= w ? kHudCharWonMarker : kHudCharEmptyMarker);
  }
  for (int p = 0; p < 2; ++p) {
    // 0x81 is 129, one above the 128 that Hud_Frame computes for full life, so the first update
    // with full life steps down by one and settles.
    SetRam32(vw::kLifeShown + 4u * static_cast<uint32_t>(p), 0x81);
    SetRam8(vw::kNewWinMarker + static_cast<uint32_t>(p), 0);
  }

  const uint8_t kind = Ram8(vw::kGameKind);
  uint32_t flags = kHudDrawList;
  if (kind != 2) flags |= kHudNotPlaying;
  // Three in the players word hides the clock; otherwise it shows, except on stage number 9 when
  // the game kind is not 2.
  const bool clock = Ram8(vw::kControlPlayers) != 3 && (Ram8(vw::kStageNumber) != 9 || kind == 2);
  if (clock) flags |= kHudClock;
  SetFlags(flags);
  Cpu.r[4] = clock ? 0x15u : static_cast<uint32_t>(-1);
  Hud_SetTimeDisplay();

  Cpu.r[4] = PickByAlt(4, 6);
  Screen_RunTransferEntry();
  Cpu.r[4] = 8;
  Screen_RunTransferEntry();

  // The win-streak caption of the last versus match's winner.
  const uint8_t side = Ram8(vw::kWinStreakSide);
  const uint8_t streak = Ram8(vw::kWinStreakCount);
  if (side != 0) {
    MatchCaption(kCaptionSide) = side == 2 ? 4 : 3;
    if (streak == 0) {
      MatchCaption(kCaptionSide) = 0;
    } else {
      // The streak count is stored even when the side request is withdrawn here; only a zero
      // streak leaves it untouched.
      if (Ram8(vw::kControlPlayers) != 3) MatchCaption(kCaptionSide) = 0;
      MatchCaption(kCaptionStreak) = streak;
    }
  }

  // Later runs of the task enter Hud_Frame directly. Calling it now as well makes the display
  // values current in the same frame as the set-up.
  Wr32(record + 4, RoutineWord(&Hud_Frame));
  Hud_Frame();
}

void Hud_Frame() {
  // A paused frame returns before any counter moves, so blink phases and round timer resume
  // exactly where they stopped.
  if (Ram32(wram::kPauseFlags) & 1) return;
  uint32_t flags = Flags();

  if (flags & kHudBlinkNewest) {
    const uint8_t blink = static_cast<uint8_t>(Ram8(vw::kHudBlink) + 1);
    SetRam8(vw::kHudBlink, blink);
    // Bit 3 of the counter swaps the character every 8 frames. Marker number 0 means that the
    // player has no new win to blink.
    const uint16_t c = (blink & 8) ? kHudCharEmptyMarker : kHudCharWonMarker;
    for (int p = 0; p < 2; ++p) {
      const uint8_t m = Ram8(vw::kNewWinMarker + static_cast<uint32_t>(p));
      if (m != 0 && m <= 10) SetChar(HudMarkerLists[p][m], c);
    }
  }
  SetRam8(vw::kHudFrame, static_cast<uint8_t>(Ram8(vw::kHudFrame) + 1));

  // The message: recorded for Hud_ClearMessage; only the side caption reaches
  // the screen.
  const uint32_t* list = HudAfterMatchBlocks[RamS8(vw::kTitleAlternate) > 0 ? 1 : 0];
  int n = 5;
  bool record = true;
  if (flags & kHudAfterMatch) {
    // A decision winner of 2 keeps the first pair of blocks; any other value moves on to the
    // second pair.
    if (Ram8(vw::kDecisionWinner) != 2) list += 2;
  } else {
    list = HudNotPlayingBlocks;
    n = 6;
    const uint8_t players = Ram8(vw::kControlPlayers);
    if ((flags & kHudNotPlaying) == 0 || players == 3) {
      record = false;
    } else {
      MatchCaption(kCaptionSide) = 2;
      if (players != 2) {
        MatchCaption(kCaptionSide) = 1;
        list += 2;
      }
    }
  }
  if (record) {
    RecordMessage(list, n, Addr(PlaneMemory));
    // The request is dropped on one frame in sixteen. The not-playing branch raises it again on
    // the next frame, which makes that caption flicker.
    if ((Ram8(vw::kHudFrame) & 15) == 15) MatchCaption(kCaptionSide) = 0;
  }

  // The round timer.
  if (flags & kHudTimerRunning) {
    SetRam32(vw::kRoundTimer, Ram32(vw::kRoundTimer) - 1);
    Hud_TickPlayTime();
  }
  const int32_t t = RamS32(vw::kRoundTimer);
  int32_t shown;
  if (t <= 0) {
    // Runs on every frame with the timer at zero or below, not just the one that reaches it. The
    // local flags are reloaded because the clock test below still uses them.
    SetRam32(vw::kRoundTimer, 0);
    flags = Flags() & ~kHudTimerRunning;
    SetFlags(flags);
    SetRam32(vw::kGameState, Ram32(vw::kGameState) | wram::kGameStateTimeUp);
    shown = 0;
  } else if (t >= 3000) {
    // The cap keeps the value within four digits: 3000 would scale to 10000, while 2999 gives
    // 9996. A timer of 45 gives 150.
    shown = 9999;
  } else {
    shown = t * 100 / 30;
  }
  Cpu.r[4] = static_cast<uint32_t>(shown);
  Txt_FormatDecimal();
  const char* field = reinterpret_cast<const char*>(Ptr(Cpu.r[0]));
  for (int i = 0; i < 4; ++i) {
    // The four digits are taken from characters 8-11 of the formatted field; anything there that
    // is not a digit is stored as 0.
    const char ch = field[8 + i];
    g_HudTimeDigits[i] = static_cast<uint8_t>(ch >= '0' && ch <= '9' ? ch - '0' : 0);
  }

  // The play-time clock.
  if (flags & kHudClock) {
    Hud_FormatPlayTime();
    const char* s = TimeTextPtr;
    // Subtracting 0x2F maps '0' to character 1 and '9' to 10, just below the separators 11 and 12.
    // A blank would give a negative number, so the lines below hide the records of blank leading
    // positions.
    for (int i = 0; i < 6; ++i) SetChar(12 + i, static_cast<int32_t>(s[i]) - 0x2F);
    SetWidth(13, s[1] > ' ' ? 0x15 : kHudHidden);
    // Record 18 is the separator between minutes and seconds; it follows the second minutes digit
    // so that it never stands alone.
    SetWidth(18, s[1] > ' ' ? 0x15 : kHudHidden);
    SetWidth(12, s[0] > ' ' ? 0x15 : kHudHidden);
    SetWidth(14, s[2] > ' ' ? 0x15 : kHudHidden);
  }

  // The life bars close half the gap to the life every frame, the last unit in
  // one step; they stand still during a time-out.
  for (int p = 0; p < 2; ++p) {
    uint8_t* f = fighter::Record(p);
    int32_t life = fighter::Field(f, fighter::kLife);
    if (life < 0) {
      life = 0;
      Wr32(f + fighter::kLife, 0);
    }
    // The negative-life correction above still applies during a time-out; only the readout and the
    // bar are skipped. The flag may have been set earlier in this same call.
    if (Ram32(vw::kGameState) & wram::kGameStateTimeUp) continue;
    Cpu.r[4] = Addr(PlaneMemory + kLifeReadout[p]);
    Cpu.r[5] = static_cast<uint32_t>(life);
    Cpu.r[6] = 4;
    Txt_DbgPrintDecimalN();
    const uint32_t at = vw::kLifeShown + 4u * static_cast<uint32_t>(p);
    // The divisor comes first, then the life times 128, so the target is on a 0-128 scale: life 60
    // of 120 gives 64.
    Cpu_DivSet32(RamS32(vw::kMaxLife + 4u * static_cast<uint32_t>(p)), static_cast<int32_t>(static_cast<uint32_t>(life) << 7));
    const int32_t target = Cpu_DivQuotient();
    int32_t d = RamS32(at) - target;
    // A gap of 1 is kept whole, since halving it would give 0 and the bar would never arrive. From
    // 128 towards 100 the bar goes 114, 107, 104, 102, 101, 100. A gap of -1 stays -1 when
    // shifted, so a rising bar arrives too.
    if (d != 0 && d != 1) d >>= 1;
    SetRam32(at, static_cast<uint32_t>(RamS32(at) - d));
    g_HudLifeShown[p] = RamS32(at);
  }
}

void Hud_ClearMessage() {
  if (Cpu.t == 0) MatchCaption(kCaptionSide) = 0;
  // Number 0, set by Hud_TaskInit, means no message has been recorded yet, so there is no block to
  // erase.
  const uint8_t kind = Ram8(vw::kHudMessageKind);
  if (kind > 0) BlankBlock(Ram32(vw::kHudMessageBlock), kind);
}

void Hud_DrawList() {
  const uint8_t* task = Ptr(Ram32(0x9EE10));
  // Draws only while the word at 0x9EE10 points to a record whose first word is 1 and the
  // draw-list flag is set.
  if (Addr(task) == 0 || Rd32(task) != 1 || (Flags() & kHudDrawList) == 0) return;
  for (int i = 0; i < kHudSpriteCount; ++i) {
    if (Width(i) != kHudHidden) Spr_DrawHudGlyph(reinterpret_cast<uint8_t*>(&HudSprites[i]));
  }
}

void Hud_SelectJoinMessage() {
  // Starts each call from a fresh copy of the plane row, so erasing and drawing below change the
  // copy and leave the plane itself alone.
  std::memcpy(g_MessageRowCopy, PlaneMemory + 0x10100, 256);
  SetRam8(vw::kHudFrame, static_cast<uint8_t>(Ram8(vw::kHudFrame) + 1));
  const uint32_t base = Addr(g_MessageRowCopy);
  const uint32_t joined = Ram32(vw::kJoinedPlayers);
  auto blankBoth = [&] {
    BlankBlock(base + 0x20, 3);
    BlankBlock(base + 0x160, 3);
  };
  const uint32_t* pair = HudJoinBlocks + 2;
  if (joined == 2) {
    pair = HudJoinBlocks;
  } else if (joined == 3) {
    blankBoth();
    return;
  }
  const uint32_t decided = Ram32(vw::kSelectJoinWord);
  // Nothing is left to offer when the select word is 3 or equals the joined players, so both
  // message places are blanked.
  if (decided == 3 || decided == joined) {
    blankBoth();
    return;
  }
  const uint32_t block = RecordMessage(pair, 5, base);
  const uint8_t kind = Ram8(vw::kHudMessageKind);
  // Erased on one frame in sixteen and redrawn on the others. The counter is the one Hud_Frame
  // also advances.
  if ((Ram8(vw::kHudFrame) & 15) == 15) {
    BlankBlock(block, kind);
  } else {
    Cpu.r[4] = block;
    Cpu.r[5] = kind;
    Cpu.r[6] = 0;
    Screen_TransferAndDrawBlock();
  }
}

// Clears only the arrays and values defined here; the flags, counters, timer and shown life in
// emulated RAM keep their contents.
void Hud_ResetForTests() {
  std::memset(HudSprites, 0, sizeof HudSprites);
  std::memset(g_HudCharIds, 0, sizeof g_HudCharIds);
  g_HudTimeShown = 0;
  std::memset(g_HudTimeDigits, 0, sizeof g_HudTimeDigits);
  std::memset(g_HudLifeShown, 0, sizeof g_HudLifeShown);
  std::memset(g_MessageRowCopy, 0, sizeof g_MessageRowCopy);
}

}  // namespace arena
