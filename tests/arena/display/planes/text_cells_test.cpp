// The debug text layer and the menu cell layer: number fields, hexadecimal
// cells, strings, the print gate and the cell blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "arena/display/planes/text_cells.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "arena/machine/video_memory.h"
#include "tests/arena/support/arena_testing.h"

namespace arena {
namespace {

// A fixture with the debug gate open and a menu map at PlaneMemory + 0x18000
// with character base 0x100 and attribute 0x200000.
class TextCellsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::resetArena();
    SetRam8(kTxtDebugPrintLevel, 1);
    Cpu.r[4] = Addr(PlaneMemory + kMenuMap);
    Cpu.r[5] = kBase;
    Cell_SetMap();
  }
  static constexpr uint32_t kMenuMap = 0x18000;
  static constexpr uint32_t kBase = 0x100;
  static constexpr uint32_t kAttr = 0x200000;

  static void regs(uint32_t r4, uint32_t r5, uint32_t r6, uint32_t r7 = 0) {
    Cpu.r[4] = r4;
    Cpu.r[5] = r5;
    Cpu.r[6] = r6;
    Cpu.r[7] = r7;
  }
  static uint32_t debugCell(int column, int row) { return Rd32(PlaneMemory + 0x10000 + (row * 64 + column) * 4); }
  // Debug cells as text ('?' for a cell that is not a debug-layer cell).
  static std::string debugText(int column, int row, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
      uint32_t cell = debugCell(column + i, row);
      out += (cell & 0xFFFF0000u) == kTxtDebugAttribute ? static_cast<char>((cell & 0xFFFF) >> 1) : '?';
    }
    return out;
  }
  static uint32_t menuCell(uint32_t offset) { return Rd32(PlaneMemory + kMenuMap + offset); }
  // The menu cell of a code with the test's attribute and base.
  static uint32_t menu(uint32_t code) { return kAttr | ((kBase + code) << 1); }
};

TEST_F(TextCellsTest, DecimalField) {
  struct Case {
    int32_t value;
    const char* field;
  } cases[] = {
      {-5, "         - 5"}, {0, "           0"},     {7, "           7"},      {1234, "        1234"},
      {-120, "       - 120"}, {2147483647, "  2147483647"}, {INT32_MIN, "- 2147483648"},
  };
  for (const Case& c : cases) {
    Cpu.r[4] = static_cast<uint32_t>(c.value);
    Txt_FormatDecimal();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Ptr(Cpu.r[0])), 12), c.field) << c.value;
  }
}

TEST_F(TextCellsTest, DebugDecimalCells) {
  regs(3, 4, static_cast<uint32_t>(-120));
  Txt_DbgPrintDecimal();
  EXPECT_EQ(debugText(3, 4, 12), "       - 120");
  EXPECT_EQ(debugCell(3, 4), 0x700040u);  // attribute 0x700000, blank 0x20 << 1
  // The last n characters, the first of them replaced by the field's first.
  uint8_t* cell = PlaneMemory + 0x10000 + (5 * 64) * 4;
  regs(Addr(cell), 98765, 4);
  Txt_DbgPrintDecimalN();
  EXPECT_EQ(debugText(0, 5, 5), " 765?");
  regs(Addr(cell), 5, 12);
  Txt_DbgPrintDecimalN();
  EXPECT_EQ(debugText(0, 5, 12), "           5");
  // n beyond the field prints the field; n of 0 or less nothing.
  regs(Addr(cell), 42, 40);
  Txt_DbgPrintDecimalN();
  EXPECT_EQ(debugText(0, 5, 13), "          42?");
  std::memset(cell, 0, 64);
  regs(Addr(cell), 42, 0);
  Txt_DbgPrintDecimalN();
  regs(Addr(cell), 42, static_cast<uint32_t>(-3));
  Txt_DbgPrintDecimalN();
  EXPECT_EQ(debugText(0, 5, 1), "?");
}

TEST_F(TextCellsTest, HexCellsTakeTheBytesLowestFirst) {
  regs(20, 21, 0x12345678);
  Txt_PrintHex();
  EXPECT_EQ(debugText(20, 21, 8), "78563412");
  regs(0, 0, 0xFEDCBA09);
  Txt_PrintHex();
  EXPECT_EQ(debugText(0, 0, 8), "09BADCFE");
  EXPECT_EQ(debugCell(0, 0), 0x700000u | (0x30 << 1));
  EXPECT_EQ(debugCell(8, 0), 0u);
}

TEST_F(TextCellsTest, DebugStrings) {
  const char* twenty = "ABCDEFGHIJKLMNOPQRST";
  regs(1, 2, Addr(twenty));
  Txt_DbgPrintString();
  EXPECT_EQ(debugText(1, 2, 17), "ABCDEFGHIJKLMNOP?");
  regs(1, 3, Addr("AB"));
  Txt_DbgPrintString2();
  EXPECT_EQ(debugText(1, 3, 16), "AB              ");
  // Buffer A is filled anew each time.
  regs(1, 2, Addr("xy"));
  Txt_DbgPrintString();
  EXPECT_EQ(debugText(1, 2, 16), "xy              ");
  // The plain string: until a character of 0 or below, the count in r0.
  const char text[] = {'O', 'K', '!', static_cast<char>(0x80), 'Z', 0};
  regs(Addr(PlaneMemory + 0x10000 + 4 * 64 * 7), Addr(text), 0);
  Txt_PrintString();
  EXPECT_EQ(Cpu.r[0], 3u);
  EXPECT_EQ(debugText(0, 7, 4), "OK!?");
}

TEST_F(TextCellsTest, DebugGateClosedWritesNothing) {
  for (int8_t level : {0, -1}) {
    SetRam8(kTxtDebugPrintLevel, static_cast<uint8_t>(level));
    std::memset(PlaneMemory + 0x10000, 0, 0x4000);
    regs(0, 0, 1234);
    Txt_DbgPrintDecimal();
    regs(0, 1, 0x1234);
    Txt_DbgPrintHex();
    regs(0, 2, Addr("X"));
    Txt_DbgPrintString();
    Txt_DbgPrintString2();
    regs(Addr(PlaneMemory + 0x10000 + 256 * 3), 7, 3);
    Txt_DbgPrintDecimalN();
    Cpu.r[14] = Addr(WorkRam + 0x91B84);
    Txt_DbgFighterReadout();
    for (uint32_t o = 0; o < 0x4000; o += 4) ASSERT_EQ(Rd32(PlaneMemory + 0x10000 + o), 0u) << o;
  }
  // Open, the gated hex prints.
  SetRam8(kTxtDebugPrintLevel, 2);
  regs(0, 1, 0x1234);
  Txt_DbgPrintHex();
  EXPECT_EQ(debugText(0, 1, 8), "34120000");
}

TEST_F(TextCellsTest, MenuNumbers) {
  regs(1234, 8, kAttr);
  Cell_PrintDec3();
  EXPECT_EQ(menuCell(8), menu(2));
  EXPECT_EQ(menuCell(12), menu(3));
  EXPECT_EQ(menuCell(16), menu(4));
  EXPECT_EQ(menuCell(20), 0u);
  regs(static_cast<uint32_t>(-7), 256, kAttr);
  Cell_PrintDec5();
  const uint32_t expect[5] = {menu(32), menu(32), menu(45), menu(32), menu(7)};  // blank, blank, "-", blank, 7
  for (int i = 0; i < 5; ++i) EXPECT_EQ(menuCell(256 + 4 * i), expect[i]) << i;
  regs(0, 512, kAttr);
  Cell_PrintDec4();
  EXPECT_EQ(menuCell(512 + 12), menu(0));  // the digit 0 is code 0
  EXPECT_EQ(menuCell(512 + 8), menu(32));
}

TEST_F(TextCellsTest, MenuPercent) {
  struct Case {
    int32_t tenths;
    uint32_t codes[6];
  } cases[] = {
      {1000, {1, 0, 0, '.', 0, '%'}},
      {5, {32, 32, 0, '.', 5, '%'}},
      {987, {32, 9, 8, '.', 7, '%'}},
  };
  uint32_t offset = 0;
  for (const Case& c : cases) {
    regs(static_cast<uint32_t>(c.tenths), offset, kAttr);
    Cell_PrintPercent();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(menuCell(offset + 4 * i), menu(c.codes[i])) << c.tenths << " " << i;
    EXPECT_EQ(menuCell(offset + 24), 0u);
    offset += 256;
  }
  // A thousands digit of 3 prints "-----" (five cells).
  regs(3250, offset, kAttr);
  Cell_PrintPercent();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(menuCell(offset + 4 * i), menu('-')) << i;
  EXPECT_EQ(menuCell(offset + 20), 0u);
}

TEST_F(TextCellsTest, MenuStringAndFill) {
  regs(Addr("Hi!"), 256 * 2 + 8, kAttr);
  Cell_PrintString();
  EXPECT_EQ(menuCell(520), menu('H'));
  EXPECT_EQ(menuCell(524), menu('i'));
  EXPECT_EQ(menuCell(528), menu('!'));
  EXPECT_EQ(menuCell(532), 0u);
  // A rectangle of 3 x 2 cells of the byte repeated in the low half.
  regs(3, 256 * 4 + 4, 2, 0x1AB);
  Cell_FillBlock();
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const bool inside = y < 2 && x >= 1 && x <= 3;
      EXPECT_EQ(menuCell(256 * (4 + y) + 4 * x), inside ? 0xABABu : 0u) << x << "," << y;
    }
  }
  // An offset inside a cell fills from the cell that holds it, whole cells
  // only: no cell is left with half of the byte pair (the option screen blanks
  // its hidden row from 0x170A).
  std::memset(PlaneMemory + kMenuMap + 256 * 8, 0, 256);
  regs(3, 256 * 8 + 10, 1, 0x80);
  Cell_FillBlock();
  for (int x = 0; x < 6; ++x) {
    EXPECT_EQ(menuCell(256 * 8 + 4 * x), x >= 2 && x <= 4 ? 0x8080u : 0u) << x;
  }
}

TEST_F(TextCellsTest, CellBlocks) {
  // A 3 x 2 block in the WorkRam layout: 16-bit items in console order.
  uint8_t* block = WorkRam + 0xC0000;
  const int16_t items[] = {3, 2, 1, 2, -1, 4, 5, 6};
  for (int i = 0; i < 8; ++i) ConWr16(block + 2 * i, static_cast<uint16_t>(items[i]));
  regs(Addr(block), 256 + 8, 0x100, 0x20);
  Cell_CopyBlock();
  EXPECT_EQ(menuCell(256 + 8), 0x121u);
  EXPECT_EQ(menuCell(256 + 12), 0x122u);
  EXPECT_EQ(menuCell(256 + 16), 0x11Fu);  // the cells are signed
  EXPECT_EQ(menuCell(256 + 20), 0u);
  EXPECT_EQ(menuCell(512 + 8), 0x124u);
  EXPECT_EQ(menuCell(512 + 16), 0x126u);
  // The same as big-endian byte pairs, unsigned.
  const uint8_t be[] = {0, 2, 0, 1, 0xFF, 0xFF, 0x12, 0x34};
  regs(Addr(be), 1024, 1, 0);
  Cell_CopyBlockBE();
  EXPECT_EQ(menuCell(1024), 0x10000u);
  EXPECT_EQ(menuCell(1028), 0x1235u);
  EXPECT_EQ(menuCell(1032), 0u);
  EXPECT_EQ(menuCell(1024 + 256), 0u);
}

}  // namespace
}  // namespace arena
