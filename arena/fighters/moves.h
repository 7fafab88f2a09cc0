// Moves: the move table of 874 built-in move records, the field reader, the
// unpacking of a record into the fighter record, and the move start family.
//
// A move record is a run of 32-bit cells: a 16-byte header (presence mask,
// length, flags, packed bytes), the optional fields present in the mask in bit
// order, the extension fields of bit 31, then the event list (frame, code,
// arguments; a frame cell whose low byte is 0 ends it). The records are this
// build's own content (content/arena/moves.h), reached through one replaceable
// table pointer; every read of a record stays inside the record.
//
// Start words: bits 0-13 the move number (1-874), bit 14 keep the position,
// bit 15 toggle mirroring. A number above 874 starts the fighter's stance move
// (standard slot 0) instead; the word 0 ends the current move.
#pragma once

#include <cstdint>

namespace arena {

constexpr uint32_t kMoveCount = 874;
constexpr uint32_t kMoveNumberMask = 0x3FFF;
constexpr uint32_t kStartKeepPosition = 0x4000;
constexpr uint32_t kStartToggleMirror = 0x8000;

// Field sizes in bytes by presence bit 0-31.
extern const uint8_t kMoveFieldBytes[32];
// The 30-entry attack-set mirror table (left and right limbs exchanged).
extern const uint8_t kAttackSetMirror[30];

// The record of move number n (1-874) and its size in cells; nullptr and 0 for
// a number outside the table or an empty entry.
const uint32_t* Move_Record(uint32_t number, uint32_t* cells = nullptr);
// True when a native address lies inside some move record (the event cursor and
// record pointers of a fighter are checked against it before use).
bool Move_AddressInRecord(uint32_t address, uint32_t* recordStart = nullptr, uint32_t* recordEnd = nullptr);

// r4 = field bit k (1-31), r5 = move word: r1 := the address where field k
// begins (header, then the present fields below k); r4 ends at 0. A move number
// outside 1-874 is taken as move 1. The field itself need not be present.
void Move_FieldPtr();
// The same natively: the address of field k of move `move` (bits 0-13), or 0
// when the field would start beyond the record's end.
uint32_t Move_FieldAddress(uint32_t move, int field);
// Cell i of field k of a move, or 0 when it lies outside the record.
uint32_t Move_FieldCell(uint32_t move, int field, int cell);

// r11 = move number (1-874), r14 = fighter: the record's fields into the record.
void Move_Unpack();

// r11 = start word, r14 = fighter. r8-r14 keep their values.
void Fgt_StartMove();
// The same, first turning the facing toward the saved facing +52 (reactions).
void Fgt_StartMoveTurning();
// The same without applying the previous move's turn (follow-ups).
void Fgt_StartMoveDirect();
// The names the action layer's callers use for the last two.
void Fgt_StartReactionMove();
void Fgt_StartFollowUpMove();

// Native forms on a record (they leave the emulated registers as they found them).
void StartMove(uint8_t* fighter, uint32_t word);
void StartMoveTurning(uint8_t* fighter, uint32_t word);
void StartMoveDirect(uint8_t* fighter, uint32_t word);
// Ends the current move: decoder counters cleared, +6084 := 0, +1304 &= 0x804170,
// +80 := 0, +64 := 0.
void ClearMove(uint8_t* fighter);

}  // namespace arena
