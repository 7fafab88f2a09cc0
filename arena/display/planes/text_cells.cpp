// The debug text layer and the menu cell layer: numbers, hexadecimal words,
// strings and blocks written as 32-bit cells into the cell maps of PlaneMemory.
#include "arena/display/planes/text_cells.h"

#include <cstdio>
#include <cstring>

#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/machine/video_memory.h"
#include "arena/shell/state.h"

namespace arena {

uint32_t g_CellMapBase = 0;
uint32_t g_CellCharBase = 0;

namespace {

// Room for ten digits, a blank and the sign: -2147483648 puts its digits in places 2 to 11 and the
// minus in place 0.
constexpr int kFieldSize = 12;
constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kMinus = 0x2D;

// The debug layer's buffers.
uint8_t g_numberBuffer[kFieldSize];
uint8_t g_stringBufferA[16];
uint8_t g_stringBufferB[16];
// The menu layer's number buffer.
uint8_t g_menuNumber[kFieldSize];

uint32_t debugCell(uint32_t code) { return kTxtDebugAttribute | (code << 1); }
uint32_t menuCell(uint32_t attribute, uint32_t code) { return attribute | ((g_CellCharBase + code) << 1); }

uint8_t* debugCellAt(uint32_t column, uint32_t row) {
  return PlaneMemory + kTxtDebugMap + (row * 64 + column) * 4;
}
uint8_t* menuCellAt(uint32_t offset) { return Ptr(g_CellMapBase + offset); }

// The byte is signed, so 0x80 to 0xFF count as negative and keep the gate shut.
bool debugGateOpen() { return RamS8(kTxtDebugPrintLevel) > 0; }

// The 12-character number field: blanks, the digits right-aligned, the sign two
// places before the first digit (just before the "0" of a zero). `zero` is the
// code of digit 0 ("0" for the debug layer, 0 for the menu layer).
void formatNumber(uint8_t* field, int32_t value, uint8_t zero) {
  std::memset(field, kBlank, kFieldSize);
  // Written up front because the digit loop does not run for a value of zero.
  field[kFieldSize - 1] = zero;
  uint8_t sign = kBlank;
  uint32_t magnitude = static_cast<uint32_t>(value);
  if (value < 0) {
    // Negated as unsigned so that -2147483648, which has no positive int32_t, gives 2147483648.
    magnitude = 0u - magnitude;
    sign = kMinus;
  }
  int p = kFieldSize - 1;
  for (int digits = 0; magnitude != 0 && digits < 10; ++digits) {
    field[p--] = static_cast<uint8_t>(zero + magnitude % 10);
    magnitude /= 10;
  }
  // p has ended one place left of the first digit, or on the 0 of a zero. For -42 the digits fill
  // places 10 and 11, p ends at 9 and the minus goes to 8.
  field[p - 1] = sign;
}

void writeDebugCells(uint8_t* cell, const uint8_t* text, int count) {
  for (int i = 0; i < count; ++i) Wr32(cell + 4 * i, debugCell(text[i]));
}

void writeMenuCells(uint32_t offset, uint32_t attribute, const uint8_t* text, int count) {
  uint8_t* cell = menuCellAt(offset);
  for (int i = 0; i < count; ++i) Wr32(cell + 4 * i, menuCell(attribute, text[i]));
}

void debugString(uint8_t* buffer) {
  if (!debugGateOpen()) return;
  // The blanks let a shorter string cover the rest of a longer one drawn earlier at the same
  // position, since 16 cells are written whatever the length.
  std::memset(buffer, kBlank, 16);
  const uint8_t* s = Ptr(Cpu.r[6]);
  for (int i = 0; i < 16 && s[i] != 0; ++i) buffer[i] = s[i];
  writeDebugCells(debugCellAt(Cpu.r[4], Cpu.r[5]), buffer, 16);
}

// Prints the right end of the field: 12345 with a count of 3 shows 345, and shorter numbers are
// padded with blanks on the left.
void menuDecimal(int count) {
  formatNumber(g_menuNumber, static_cast<int32_t>(Cpu.r[4]), 0);
  writeMenuCells(Cpu.r[5], Cpu.r[6], g_menuNumber + kFieldSize - count, count);
}

}  // namespace

// --- Debug text layer ---------------------------------------------------------------------------------

void Txt_FormatDecimal() {
  formatNumber(g_numberBuffer, static_cast<int32_t>(Cpu.r[4]), '0');
  // The result points into a buffer shared with the decimal debug printers, so its text holds
  // until the next of these calls.
  Cpu.r[0] = Addr(g_numberBuffer);
}

void Txt_DbgPrintDecimal() {
  if (!debugGateOpen()) return;
  formatNumber(g_numberBuffer, static_cast<int32_t>(Cpu.r[6]), '0');
  writeDebugCells(debugCellAt(Cpu.r[4], Cpu.r[5]), g_numberBuffer, kFieldSize);
}

void Txt_DbgPrintDecimalN() {
  if (!debugGateOpen()) return;
  // n is limited to the field: more than 12 characters print the whole field.
  int32_t n = static_cast<int32_t>(Cpu.r[6]);
  if (n <= 0) return;
  if (n > kFieldSize) n = kFieldSize;
  formatNumber(g_numberBuffer, static_cast<int32_t>(Cpu.r[5]), '0');
  // The first printed place takes field place 0, which is blank unless the value is negative with
  // ten digits. That leaves n - 1 places for digits: 42 with n = 4 prints two blanks and 42.
  g_numberBuffer[kFieldSize - n] = g_numberBuffer[0];
  writeDebugCells(Ptr(Cpu.r[4]), g_numberBuffer + kFieldSize - n, n);
}

void Txt_DbgPrintHex() {
  if (debugGateOpen()) Txt_PrintHex();
}

void Txt_PrintHex() {
  uint8_t word[4];
  Wr32(word, Cpu.r[6]);
  uint8_t text[8];
  for (int i = 0; i < 4; ++i) {
    for (int half = 0; half < 2; ++half) {
      const uint8_t n = half == 0 ? word[i] >> 4 : word[i] & 0xF;
      text[2 * i + half] = static_cast<uint8_t>(0x30 + n + (n >= 10 ? 7 : 0));
    }
  }
  writeDebugCells(debugCellAt(Cpu.r[4], Cpu.r[5]), text, 8);
}

void Txt_DbgPrintString() { debugString(g_stringBufferA); }
void Txt_DbgPrintString2() { debugString(g_stringBufferB); }

void Txt_PrintString() {
  uint8_t* cell = Ptr(Cpu.r[4]);
  const int8_t* s = reinterpret_cast<const int8_t*>(Ptr(Cpu.r[5]));
  uint32_t count = 0;
  // Codes are read as signed, so the string ends at a zero or at a code of 0x80 and above. Nothing
  // is padded or cleared after it.
  for (; s[count] > 0; ++count) Wr32(cell + 4 * count, debugCell(static_cast<uint8_t>(s[count])));
  Cpu.r[0] = count;
}

void Txt_DbgFighterReadout() {}

// --- Menu cell layer ------------------------------------------------------------------------------------

void Cell_SetMap() {
  g_CellMapBase = Cpu.r[4];
  g_CellCharBase = Cpu.r[5];
}

void Cell_PrintDec3() { menuDecimal(3); }
void Cell_PrintDec4() { menuDecimal(4); }
void Cell_PrintDec5() { menuDecimal(5); }

void Cell_PrintPercent() {
  formatNumber(g_menuNumber, static_cast<int32_t>(Cpu.r[4]), 0);
  // Place 8 is the thousands digit of the value in tenths. A 3 there, as in 3000, prints dashes
  // instead of a number.
  if (g_menuNumber[8] == 3) {
    static const char kDashes[] = "-----";
    // r5 and r6 still hold the offset and attribute that Cell_PrintString reads; r4 is overwritten
    // and not put back.
    Cpu.r[4] = Addr(kDashes);
    Cell_PrintString();
    return;
  }
  // Keeps a digit before the point: 5 prints as 0.5%, and 1000 as 100.0%.
  if (g_menuNumber[10] == kBlank) g_menuNumber[10] = 0;
  const uint8_t text[6] = {g_menuNumber[8], g_menuNumber[9], g_menuNumber[10], '.', g_menuNumber[11], '%'};
  writeMenuCells(Cpu.r[5], Cpu.r[6], text, 6);
}

void Cell_PrintString() {
  const uint8_t* s = Ptr(Cpu.r[4]);
  const uint32_t offset = Cpu.r[5];
  char trace[96];
  // Column and row are worked back from the byte offset: 528 gives column 4, row 2.
  std::snprintf(trace, sizeof trace, "%.64s,(%d,%d)\n", reinterpret_cast<const char*>(s), static_cast<int>((offset / 4) % 64),
                static_cast<int>(offset / 256));
  App_DebugPrint(trace);
  uint8_t* cell = menuCellAt(offset);
  for (uint32_t i = 0; s[i] != 0; ++i) Wr32(cell + 4 * i, menuCell(Cpu.r[6], s[i]));
}

void Cell_CopyBlock() {
  const uint8_t* block = Ptr(Cpu.r[4]);
  // The block starts with its width and height, and the items follow row by row without gaps. A
  // size of 0 or less writes nothing.
  const int32_t width = ConRdS16(block);
  const int32_t height = ConRdS16(block + 2);
  const uint32_t base = Cpu.r[6] + Cpu.r[7];
  uint8_t* row = menuCellAt(Cpu.r[5]);
  const uint8_t* item = block + 4;
  for (int32_t y = 0; y < height; ++y, row += 256) {
    for (int32_t x = 0; x < width; ++x, item += 2) {
      // Items are sign-extended, so 0xFFFF gives the base less 1; Cell_CopyBlockBE zero-extends
      // and adds 65535 for the same item.
      Wr32(row + 4 * x, static_cast<uint32_t>(static_cast<int32_t>(ConRdS16(item))) + base);
    }
  }
}

void Cell_CopyBlockBE() {
  const uint8_t* block = Ptr(Cpu.r[4]);
  auto be16 = [](const uint8_t* p) { return static_cast<uint32_t>(p[0] << 8 | p[1]); };
  const uint32_t width = be16(block);
  const uint32_t height = be16(block + 2);
  const uint32_t base = Cpu.r[6] + Cpu.r[7];
  uint8_t* row = menuCellAt(Cpu.r[5]);
  const uint8_t* item = block + 4;
  for (uint32_t y = 0; y < height; ++y, row += 256) {
    for (uint32_t x = 0; x < width; ++x, item += 2) Wr32(row + 4 * x, be16(item) + base);
  }
}

void Cell_FillBlock() {
  const int32_t width = static_cast<int32_t>(Cpu.r[4]);
  const int32_t height = static_cast<int32_t>(Cpu.r[6]);
  const uint32_t b = Cpu.r[7] & 0xFF;
  // The byte fills the low two bytes of the cell and the upper half is 0: 0x20 gives 0x2020.
  // Neither an attribute nor the character base is added.
  const uint32_t value = b | (b << 8);
  // The cells are 32-bit: an offset inside a cell (the option screen blanks
  // from 0x170A) names the cell that holds it, so that every write covers one
  // whole cell instead of the halves of two.
  uint8_t* row = menuCellAt(Cpu.r[5] & ~3u);
  for (int32_t y = 0; y < height; ++y, row += 256) {
    for (int32_t x = 0; x < width; ++x) Wr32(row + 4 * x, value);
  }
}

void TextCells_ResetForTests() {
  g_CellMapBase = 0;
  g_CellCharBase = 0;
  std::memset(g_numberBuffer, 0, sizeof g_numberBuffer);
  std::memset(g_stringBufferA, 0, sizeof g_stringBufferA);
  std::memset(g_stringBufferB, 0, sizeof g_stringBufferB);
  std::memset(g_menuNumber, 0, sizeof g_menuNumber);
}

}  // namespace arena
