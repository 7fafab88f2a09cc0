// Text as character cells in the pattern-name maps of PlaneMemory: the debug
// text layer (its map fixed at PlaneMemory + 0x10000, the plane-4 map the PC
// caption overlay draws) and the menu cell layer (map and character base set by
// Cell_SetMap). Both are translated routines: arguments in r4-r7, result in r0.
//
// A map has 64 columns of 32-bit cells (256 bytes a row); a cell is
// attribute bits OR ((character base + character code) << 1). Positions are a
// column and row, a byte offset from the map base, or a cell address.
#pragma once

#include <cstdint>

namespace arena {

// --- Debug text layer ---------------------------------------------------------------------------
constexpr uint32_t kTxtDebugMap = 0x10000;       // PlaneMemory offset
constexpr uint32_t kTxtDebugAttribute = 0x700000;
constexpr uint32_t kTxtDebugPrintLevel = 0x9F842;    // WorkRam, signed byte: the gated routines print above 0

void Txt_FormatDecimal();     // r4 value; r0 := the 12-character field
void Txt_DbgPrintDecimal();   // r4 column, r5 row, r6 value (gated)
void Txt_DbgPrintDecimalN();  // r4 cell address, r5 value, r6 n (gated)
void Txt_DbgPrintHex();       // r4 column, r5 row, r6 value (gated)
void Txt_PrintHex();          // r4 column, r5 row, r6 value: 8 hexadecimal cells
void Txt_DbgPrintString();    // r4 column, r5 row, r6 string (gated): 16 cells through buffer A
void Txt_DbgPrintString2();   // the same through buffer B
void Txt_PrintString();       // r4 cell address, r5 string; r0 := cells written
void Txt_DbgFighterReadout();  // r14 fighter record: prints nothing

// --- Menu cell layer -------------------------------------------------------------------------------
void Cell_SetMap();        // r4 map base (address), r5 character base
void Cell_PrintDec3();     // r4 value, r5 byte offset, r6 attribute: the last 3 characters
void Cell_PrintDec4();     // ... 4
void Cell_PrintDec5();     // ... 5
void Cell_PrintPercent();  // r4 value in tenths, r5 byte offset, r6 attribute: "ddd.d%" or "-----"
void Cell_PrintString();   // r4 string, r5 byte offset, r6 attribute
void Cell_CopyBlock();     // r4 block (WorkRam layout), r5 byte offset, r6 + r7 added to each cell
void Cell_CopyBlockBE();   // r4 block (big-endian byte pairs), r5 byte offset, r6 + r7
void Cell_FillBlock();     // r4 width, r5 byte offset, r6 height, r7 byte

// The menu layer's map and character base (Cell_SetMap).
extern uint32_t g_CellMapBase;
extern uint32_t g_CellCharBase;

// Test support: both layers' state as at program start.
void TextCells_ResetForTests();

}  // namespace arena
