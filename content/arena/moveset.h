// This build's own move set for arena: the 874 move records (the built-in move
// table), the move lists of the nine characters, and the builder of move
// records. The motions that go with the moves are in motions.h.
//
// Move numbering (move_numbers.h): the numbers that the fighter engine, the
// judge, the player control and the computer opponent name as constants keep
// the meaning those parts give them (reactions, guards, ring-out falls, the
// command-table moves of each character); this build's own common moves take
// free numbers of their own, and every other number points at the neutral
// record, so that each number keeps its meaning for the parts that name it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "content/arena/table_pointer.h"
#include "content/arena/writers.h"

namespace content::arena {

constexpr int kMoveCount = 874;

// --- Move records ----------------------------------------------------------------------
// Field sizes in cells (32-bit) by presence bit; bit 8 is never present.
extern const int kMoveFieldCells[32];

// A move record as its parts. encodeMoveRecord checks every field's size.
struct MoveRecordDesc {
  int length = 30;         // frames, 1-255
  uint32_t flags = 0;      // the move flags cell
  uint32_t packed = 7;     // cell 3: bits 0-2 layer kind out, 3-5 kind in, 6-13 layer flags
  std::map<int, std::vector<uint32_t>> fields;  // presence bit (0-30) -> its cells
  uint32_t extMask = 0;                         // bit 31's extension mask (0: no bit 31)
  std::map<int, std::vector<uint32_t>> extFields;  // extension bit (0-11, 16) -> cells
  std::vector<uint32_t> events;  // frame, code, arguments ...; the end cell is added
};
// The cells of the record; an empty vector when a field has the wrong size.
std::vector<uint32_t> encodeMoveRecord(const MoveRecordDesc& move);

// Field makers (cells in the order the unpacker reads them).
std::vector<uint32_t> attackTiming(int windUpEnd, int windowEnd, int recoveryEnd);  // bit 0
struct AttackData {
  uint8_t set = 0, level = 0, power = 10;
  int32_t reach = 0x18000, direction = 0;
  uint8_t attackClass = 1;
  uint32_t reaction = 0;
  uint16_t value = 0;
  uint8_t soundSet = 0, hitClass = 0;
};
std::vector<uint32_t> attackData(const AttackData& a);  // bit 1
struct MotionControl {
  uint8_t takeOff = 0, clampFloor = 0, landing = 0;
  uint32_t cell3 = 0;
  int32_t landingHeight = 0;
  uint8_t anchorMode = 0;
};
std::vector<uint32_t> motionControl(const MotionControl& m);  // bit 2
struct ThrowData {
  uint32_t thrownMove = 0;
  uint8_t damage = 0;
  int32_t reach = 0x14000;
  int32_t turn = 0;
  uint8_t attackClass = 1;
  uint16_t value = 0;
};
std::vector<uint32_t> throwData(const ThrowData& t);  // bit 4

// --- The move table -------------------------------------------------------------------------
// Entry n - 1 is move n: its cells and their count.
struct MoveTableDesc {
  const uint32_t* records[kMoveCount];
  uint32_t cells[kMoveCount];
};
extern TablePointer<MoveTableDesc> g_MoveTable;  // built when first read
const MoveTableDesc& builtinMoveTable();
// The description the built-in record of move n was made from.
const MoveRecordDesc& builtinMove(int number);
// True when move n is one of this build's authored moves (not the neutral record).
bool moveAuthored(int number);

// --- Move lists ---------------------------------------------------------------------------------
// Per character the 159 standard move words (slot 0 the stance move).
constexpr int kMoveListWords = 159;
struct MoveListTable {
  uint32_t words[9][kMoveListWords];
};
extern TablePointer<MoveListTable> g_MoveLists;  // built when first read
const MoveListTable& builtinMoveLists();

// --- Motions ---------------------------------------------------------------------------------------
// The motion of an authored move, or nullptr; the motion file that carries it
// (-1 MOT__COM.BIN, 0-8 the character's MOT file, -2 none); its record image.
// The motion layout lists (tables.h) list these records file by file.
const MotionRecordDesc* builtinMotion(int number);
int motionFileOf(int number);
Bytes builtinMotionImage(int number);

// All pointers of this file back to the built-in tables.
void restoreBuiltinMoveTables();

// The built-in move set is built when first read, and the build takes some tens of
// milliseconds (its motions are posed and solved frame by frame). A program that will
// read it calls this where such a pause does not show, rather than meet the pause at
// its first read (the start of the first fight); a later call does nothing.
void prepareBuiltinMoveSet();

}  // namespace content::arena
