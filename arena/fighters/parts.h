// Part lists and head pieces.
//
// A fighter is drawn joint by joint: +616 + 4 j holds the address of joint j's
// PartList, a list of polygon model addresses ended by -1 (+624 the head list).
// Two characters, SRO and VUN, wear a head piece that a hit can knock off: the
// head list is then replaced by one without the piece, and the piece becomes an
// object of its own (task rows 7 and 8) that flies off, falls, lands, bounces,
// slides, can be kicked or flattened by a foot, and is drawn by its own task
// until the next round. The state at which it left the head is kept per stage
// and player so that the replay releases it the same way.
#pragma once

#include <cstdint>

namespace arena {

// --- HeadPiece record (256 bytes, the task record of row 7 or 8) ------------------------------
namespace head {
constexpr uint32_t kFlags = 56;       // bit 1 released, 28 hold, 29 flattened, 30 released this round
constexpr uint32_t kOwner = 104;      // the owner's FighterRecord
constexpr uint32_t kTextureSelect = 108;  // 16-bit copy of the owner's +6622
constexpr uint32_t kColourBase = 110;     // byte copy of the owner's +7372
constexpr uint32_t kModelList = 112;  // the piece's model list: a count, then model addresses
constexpr uint32_t kFlightFrames = 116;   // 16-bit
constexpr uint32_t kBounce = 118;         // 16-bit: -1 in flight, 14-1 bouncing, 0 at rest
constexpr uint32_t kPos = 168;            // x, y, z 16.16
constexpr uint32_t kVel = 180;            // x, y, z per frame
constexpr uint32_t kRot = 192;            // X, Y, Z angles
constexpr uint32_t kHeading = 204;
constexpr uint32_t kSpinRate = 208;
constexpr uint32_t kSlideSpeed = 216;
constexpr uint32_t kSlideDirection = 220;
constexpr uint32_t kBounceOffset = 228;   // x, y, z
constexpr uint32_t kStart = 240;          // x, y, z: the start of the current flight
constexpr uint32_t kPlayer = 252;         // byte
constexpr uint32_t kBytes = 256;

constexpr uint32_t kReleased = 0x2;
constexpr uint32_t kHold = 0x10000000;
constexpr uint32_t kFlattened = 0x20000000;
constexpr uint32_t kReleasedThisRound = 0x40000000;
}  // namespace head

constexpr uint32_t kHeadPieceHandleP1 = 0x9EE58;  // task row 7
constexpr uint32_t kHeadPieceHandleP2 = 0x9EE5C;  // task row 8
constexpr uint32_t kHeadPieceP1 = 0x91624;
constexpr uint32_t kHeadPieceP2 = 0x91724;
// The release rows: nine per player (stages 1-9) of eight words, in WorkRamLow.
constexpr uint32_t kHeadPieceRows = 0xE50DC;
constexpr uint32_t kHeadPieceRowsP2 = kHeadPieceRows + 0x120;
// The judge's record (task row 4) and the attack words of the hits each player receives.
constexpr uint32_t kJudgeHandle = 0x9EE14;
constexpr uint32_t kJudgeAttackWordP1 = 4928;

// Tables of the flight.
extern const int32_t kHeadPieceSpin[50];
struct BounceRow {
  int32_t offset[3];
  int32_t rotation[3];
};
extern const BounceRow kHeadPieceBounce[14];

// The piece of a player (0 or 1): its task record.
uint8_t* HeadPieceOf(int player);

// --- Routines -----------------------------------------------------------------------------------
// Match set-up: for player 1 then 2, bit 19 of +6100 cleared and the 16 part lists filled.
void Fgt_SetCharPointersBoth();
// After a change of the model set: the lists of the fighters whose piece is off.
void Fgt_SelectModelPartsBoth();
// r11 = r14 = fighter, r12 = its HeadPiece.
void Fgt_SelectModelParts();
// r4 = the fighter (from its knock-down reaction): the knock-off test and release.
void Fgt_KnockOffHeadPiece();
// r11 = owner, r12 = HeadPiece, r14 = owner.
void Fgt_ReleaseHeadPiece();
// r11 = owner, r12 = HeadPiece: release, then the values of the stage's row (replay).
void Fgt_LoadStageRow();
// r12 = HeadPiece: the release values into the row of the current stage.
void Fgt_SaveStageRow();
// r12 = HeadPiece: the piece falls again from where it is.
void Fgt_RestartHeadPieceFall();
// Task rows 7 and 8.
void Fgt_HeadPieceTaskP1();
void Fgt_HeadPieceTaskP2();
// r14 = HeadPiece.
void Fgt_HeadPieceStart();
void Fgt_HeadPieceStep();
void Fgt_HeadPieceFeetTest();
// r5 = address of a foot position, r6, r7, r8 = piece x, y, z, r9 = the foot's fighter.
void Fgt_HeadPieceFootTest();

// Native forms.
void SelectModelParts(uint8_t* fighter, uint8_t* piece);
bool KnockOffHeadPiece(uint8_t* fighter);
void ReleaseHeadPiece(uint8_t* owner, uint8_t* piece);
void HeadPieceStep(uint8_t* piece);

}  // namespace arena
