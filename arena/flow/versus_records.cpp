// The versus records screens of the options mode: the table of wins by the two
// sides' characters, one character's win rates, and the clearing of the records.
#include <cstring>

#include "arena/data/save.h"
#include "arena/display/display.h"
#include "arena/display/planes/text_cells.h"
#include "arena/flow/match.h"
#include "arena/flow/options_mode.h"
#include "arena/flow/overlays.h"
#include "arena/flow/screen.h"
#include "arena/flow/screens_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/pads.h"
#include "arena/machine/vblank.h"
#include "arena/machine/video_memory.h"
#include "content/arena/menu_art.h"

namespace arena {

namespace {

// Each button is its own bit, so masks can be OR-ed for an either-or test; 0x0070 is the three
// bits of X, Y and Z, which are tested as a group.
constexpr uint16_t kUp = 0x1000, kDown = 0x2000, kStart = 0x0800, kButtonA = 0x0400, kButtonB = 0x0100,
                   kButtonC = 0x0200, kButtonXYZ = 0x0070;
constexpr uint32_t kRecordsBase = 0x28C2;
constexpr uint16_t kDetailColours[16] = {0x000a, 0x000a, 0x000b, 0x000a, 0x000e, 0x000a, 0x000d, 0x000a,
                                         0x0012, 0x001d, 0x000b, 0x000d, 0x000a, 0x000a, 0x000a, 0x000a};
const char kClearHint[] = "PRESS   X+Y+Z BUTTON    TO CLEAR RECORD";
// Same length as kClearHint, 39 characters, so printing one at the same cell fully covers the
// other.
const char kClearQuestion[] = " YES:  A or C BUTTON  /  NO:  B BUTTON ";

bool pressed(uint16_t mask) { return Screens_Pressed(0, mask); }
uint32_t at(int line, int column) { return static_cast<uint32_t>((line * 64 + column) * 4); }
// Any character count other than 9 is taken as 8, so loops bounded by this stay inside the
// nine-by-nine table.
int count() { return g_CharacterCount == 9 ? 9 : 8; }
// The sub mode word holds the number times four: setSubMode(5) stores 20.
void setSubMode(int n) { g_OptionsSubMode = static_cast<uint8_t>(4 * n); }

// The cell printers take their arguments from the Cpu registers r4 to r6, so these must be set
// just before the call.
void print(const char* text, uint32_t offset, uint32_t attribute) {
  Cpu.r[4] = Addr(text);
  Cpu.r[5] = offset;
  Cpu.r[6] = attribute;
  Cell_PrintString();
}
void number(void (*printer)(), int32_t value, uint32_t offset, uint32_t attribute) {
  Cpu.r[4] = static_cast<uint32_t>(value);
  Cpu.r[5] = offset;
  Cpu.r[6] = attribute;
  printer();
}
// Wins x 1000 / matches; no matches gives the divider's 0x7fffffff ("-----").
int32_t rate(int32_t wins, int32_t matches) { return matches == 0 ? 0x7FFFFFFF : wins * 1000 / matches; }

// Adds up the first count() columns, so with eight characters any wins stored in the ninth column
// stay out of the sum.
int32_t rowSum(int side, int r) {
  int32_t s = 0;
  for (int c = 0; c < count(); ++c) s += VersusWins(side, r, c);
  return s;
}
// Matches of `side` with character row r: its own wins with r and the other
// side's wins against r.
int32_t matchesOf(int side, int r) {
  int32_t m = rowSum(side, r);
  // Side and indices are both swapped: a row is the winner's character and a column the loser's,
  // so the other side's wins against r lie in column r.
  for (int c = 0; c < count(); ++c) m += VersusWins(1 - side, c, r);
  return m;
}

// Layout of g_RecordsSums, nine words each: wins of side 0 from 0, wins of side 1 from 9, matches
// of side 0 from 18, matches of side 1 from 27, then the total at 36. Values are cut to 16 bits.
// The printing below calls rowSum and matchesOf itself instead of reading these words.
void computeSums() {
  int32_t total = 0;
  for (int r = 0; r < 9; ++r) {
    g_RecordsSums[static_cast<uint32_t>(r)] = static_cast<uint16_t>(rowSum(0, r));
    g_RecordsSums[static_cast<uint32_t>(9 + r)] = static_cast<uint16_t>(rowSum(1, r));
    g_RecordsSums[static_cast<uint32_t>(18 + r)] = static_cast<uint16_t>(matchesOf(0, r));
    g_RecordsSums[static_cast<uint32_t>(27 + r)] = static_cast<uint16_t>(matchesOf(1, r));
    // With eight characters, row 8 still gets its four words above but does not count towards the
    // total.
    if (r < count()) total += rowSum(0, r) + rowSum(1, r);
  }
  g_RecordsSums[36] = static_cast<uint16_t>(total);
}

}  // namespace

// Rows are nine words wide whatever count() says, so the layout does not move with the number of
// characters. Row 2, column 3 is word 21, 42 bytes past the side's base. Row and column are not
// range-checked.
uint16_t VersusWins(int side, int row, int column) {
  const uint32_t base = side == 0 ? kVersusWinsP1 : kVersusWinsP2;
  return Rd16(SaveRecord() + base + 2u * static_cast<uint32_t>(9 * row + column));
}
// Writes the same word VersusWins reads. It does not call Bup_Save; a caller that wants the change
// saved does that itself.
void SetVersusWins(int side, int row, int column, uint16_t value) {
  const uint32_t base = side == 0 ? kVersusWinsP1 : kVersusWinsP2;
  Wr16(SaveRecord() + base + 2u * static_cast<uint32_t>(9 * row + column), value);
}

void Opt_RecordsPrintTable() {
  const int n = count();
  for (int w = 0; w < n; ++w) {
    const bool cursor = w == g_RecordsCursor;
    // The attribute number sits from bit 20 up: 4 and 5 for the cursor's row, 6 and 7 for the
    // others, the odd one being side 1.
    const uint32_t a1 = (cursor ? 4u : 6u) << 20, a2 = (cursor ? 5u : 7u) << 20;
    for (int l = 0; l < n; ++l) {
      number(Cell_PrintDec3, VersusWins(0, w, l), at(2 * w + 6, 4 * l + 7), a1);
      number(Cell_PrintDec3, VersusWins(1, w, l), at(2 * w + 7, 4 * l + 7), a2);
    }
    number(Cell_PrintDec4, rowSum(0, w), at(2 * w + 6, 44), a1);
    number(Cell_PrintDec4, rowSum(1, w), at(2 * w + 7, 44), a2);
  }
}

void Opt_RecordsSetup() {
  g_RecordsScreenOn = 1;
  g_PictureRequest = 2;
  // The detail set-up raises this flag and draws over the planes at 0x18000 and 0x40000. Both are
  // put back here from the copies at 0x20000 and 0x28000, before anything new is unpacked, and the
  // flag is cleared so that this happens once per visit.
  if (g_OptPlaneSaved) {
    g_OptPlaneSaved = 0;
    std::memmove(PlaneMemory + 0x40000, PlaneMemory + 0x28000, 0x8C20 * 2);
    std::memmove(PlaneMemory + 0x18000, PlaneMemory + 0x20000, 0x4000 * 2);
  }
  for (int i = 0; i < 256; ++i) SetColourEntry(256 + i, OptMenuPalette[i]);
  for (int i = 0; i < 32; ++i) SetColourEntry(i, OptScreenColours[i]);
  Opt_LoadTextColoursFrom(OptRecordsTextColours);
  Opt_Unpack(0x3FED, PlaneMemory + 0x51840);
  Opt_CopyPackedBlock(0x0A00, 0x10, 0, kRecordsBase);
  Opt_CopyPackedBlock(0x0BF8, count() == 9 ? 0x5A8 : 0x5A0, 0, kRecordsBase);
  if (count() == 8) {
    print("   ", at(4, 39), 0);
    print("   ", at(22, 3), 0);
  }
  // The cursor may still stand on row 8 from a time with nine characters; it must be in range
  // before the table is printed.
  if (g_RecordsCursor >= count()) g_RecordsCursor = 0;
  computeSums();
  Opt_RecordsPrintTable();
  print(kClearHint, at(26, 6), 0x200000);
  g_DisplayRequest.scaleX = 0x1B000;
  setSubMode(4);
  g_DisplayRequest.bits |= 0x40001000;
}

// Leaving and the clear request return before the table is printed; choosing a character goes on
// to the cursor and the print.
void Opt_RecordsLoop() {
  if (pressed(kStart | kButtonB)) {
    g_DisplayRequest.scaleX = 0x20000;
    g_DisplayRequest.scaleY = 0x10000;
    Screens_PlayEffect(7);
    setSubMode(1);
    g_DisplayRequest.bits |= 0x1101;
    return;
  }
  // Pad bits are 0 while a button is down, hence the inversion. The current state is read, not
  // pressed(), so the three buttons need to be down together but not to go down in the same frame.
  if ((~PadState[0].current & kButtonXYZ) == kButtonXYZ) {
    Screens_PlayEffect(10);
    setSubMode(11);
    return;
  }
  if (pressed(kButtonA | kButtonC)) {
    g_DisplayRequest.scaleX = 0x20000;
    g_DisplayRequest.scaleY = 0x10000;
    Screens_PlayEffect(10);
    setSubMode(5);
    g_DisplayRequest.bits |= 0x80001001;
  }
  // The cursor stops at both ends and does not wrap round.
  if (pressed(kUp) && g_RecordsCursor > 0) g_RecordsCursor = static_cast<uint8_t>(g_RecordsCursor - 1);
  else if (pressed(kDown) && g_RecordsCursor + 1 < count()) g_RecordsCursor = static_cast<uint8_t>(g_RecordsCursor + 1);
  Opt_RecordsPrintTable();
}

// The blink counter is a byte that runs down and wraps; its bit 0x10 changes every 16 calls, which
// switches the question between two attributes.
void Opt_RecordsClearConfirm() {
  g_BlinkCounter = static_cast<uint8_t>(g_BlinkCounter - 1);
  print(kClearQuestion, at(26, 6), (g_BlinkCounter & 0x10) == 0 ? 0x300000 : 0x200000);
  if (pressed(kButtonA | kButtonC)) {
    // The records are cleared before the save so that the cleared state is what gets saved. Yes
    // goes to sub mode 3, where the detail screen also returns; no goes straight to 4 and so has
    // to put the hint back itself.
    Bup_ClearRanking();
    Bup_Save();
    Screens_PlayEffect(10);
    setSubMode(3);
    g_DisplayRequest.bits |= 0x101;
  } else if (pressed(kButtonB)) {
    Screens_PlayEffect(7);
    print(kClearHint, at(26, 6), 0x200000);
    setSubMode(4);
  }
}

namespace {

void selectMap(uint8_t* map) {
  Cpu.r[4] = Addr(map);
  Cpu.r[5] = 0;
  Cell_SetMap();
}

}  // namespace

// Builds the screen for the character under the table's cursor, which is read but not changed, so
// the table comes back with the same row chosen.
void Opt_RecordsDetailSetup() {
  const int c = g_RecordsCursor;
  g_RecordsScreenOn = 0;
  g_OptPlaneSaved = 1;
  for (int i = 0; i < 16; ++i) SetColourEntry(i, kDetailColours[i]);
  Opt_Unpack(0x4396, PlaneMemory + 0x51840);
  Opt_CopyPackedBlock(0x0D74, 0, 0, kRecordsBase);
  g_PictureRequest = 1;
  g_PictureRequestIndex = static_cast<uint32_t>(c);
  // The row's name picture, and on the text map its portrait with its palette.
  using namespace content::arena;
  const uint32_t row = static_cast<uint32_t>(c) % 9;
  Opt_CopyVsBlock(kVsCgDetailNames + kVsCgDetailNameBytes * row, 0x408, 0, kRecordsBase);
  selectMap(PlaneMemory + 0x18000);
  const uint32_t palette = kVsCgDetailPalettes + kVsCgDetailPaletteBytes * row;
  // The palette is copied only if it ends within the loaded bytes; otherwise colour entries 256 to
  // 511 keep what they had.
  if (palette + kVsCgDetailPaletteBytes <= g_VsCgBytes) {
    const uint8_t* words = WorkRamLow + kVsCgAddress + palette;
    for (int i = 0; i < 256; ++i) SetColourEntry(256 + i, ConRd16(words + 2 * i));
  }
  Opt_Unpack(kVsCgDetailPortraits + kVsCgDetailPortraitRoom * row, PlaneMemory + 0x40000);
  Opt_CopyVsBlock(kVsCgDetailPortraitCells + kVsCgDetailPortraitCellBytes * row, 0x2000, 0x100000, 0x2000);
  // Leaves the portrait's map before the text below is printed.
  selectMap(PlaneMemory + 0x10000);
  if (count() == 8) {
    static const char kSpaces[] = "                                       ";
    print(kSpaces, at(22, 0), 0);
    print(kSpaces, at(23, 0), 0);
  }
  for (int o = 0; o < count(); ++o) {
    const uint32_t attr = (o & 1) == 0 ? 0x300000 : 0x200000;
    for (int side = 0; side < 2; ++side) {
      const int32_t wins = VersusWins(side, c, o);
      // Matches of this pairing are the wins of both sides, with the characters swapped for the
      // other side. 3 wins and 1 loss give 4 matches and a rate of 3 * 1000 / 4 = 750.
      const int32_t matches = wins + VersusWins(1 - side, o, c);
      const int col = side == 0 ? 10 : 32;
      number(Cell_PrintDec5, wins, at(2 * o + 6, col), attr);
      print("/", at(2 * o + 6, col + 5), attr);
      number(Cell_PrintDec5, matches, at(2 * o + 6, col + 6), attr);
      number(Cell_PrintPercent, rate(wins, matches), at(2 * o + 7, col + 5), attr);
    }
  }
  for (int side = 0; side < 2; ++side) {
    const int col = side == 0 ? 10 : 32;
    const int32_t wins = rowSum(side, c);
    const int32_t matches = matchesOf(side, c);
    number(Cell_PrintDec5, wins, at(25, col), 0x200000);
    print("/", at(25, col + 5), 0x200000);
    number(Cell_PrintDec5, matches, at(25, col + 6), 0x200000);
    number(Cell_PrintPercent, rate(wins, matches), at(26, col + 5), 0x200000);
  }
  g_DisplayRequest.scaleX = 0x23333;
  g_DisplayRequest.scaleY = 0x10000;
  g_DisplayRequest.positionX = 0;
  g_DisplayRequest.positionY = 0x1000000;
  setSubMode(6);
  g_DisplayRequest.bits |= 0x4000A000;
}

// Draws nothing and waits for Start or B. The plane flag stays raised, so the table's set-up knows
// it has planes to put back.
void Opt_RecordsDetailLoop() {
  if (!pressed(kStart | kButtonB)) return;
  Screens_PlayEffect(7);
  setSubMode(3);
  g_DisplayRequest.bits |= 0x8000A001;
  g_DisplayRequest.scaleX = 0x23333;
  g_DisplayRequest.scaleY = 0x10000;
  g_DisplayRequest.positionX = 0;
  g_DisplayRequest.positionY = 0;
}

}  // namespace arena
