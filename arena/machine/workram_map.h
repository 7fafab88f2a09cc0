// Named WorkRam image offsets of the words the machine layer owns or reads.
// Offsets are image offsets (already mapped, see memory.h). Other layers name
// their own words next to their code.
#pragma once

#include <cstdint>

namespace arena::wram {

// Emulated stacks (cpu.h) and the two vertical-blank handler words.
constexpr uint32_t kBlankInVector = 0x100;   // routine pointer
constexpr uint32_t kBlankOutVector = 0x104;  // routine pointer

// Main loop and task list.
constexpr uint32_t kTaskRecords = 0x90000;     // first task record
constexpr uint32_t kTaskTerminator = 0x9686C;  // record after row 24 (active 0, link 0)
constexpr uint32_t kSoftResetLockout = 0x9D910;  // signed byte
constexpr uint32_t kPauseFlags = 0x9EA1C;        // bit 0 paused; bits 0, 1 cleared by a soft reset
constexpr uint32_t kSavedStackTop = 0x9EAB8;     // r15 at the first entry
constexpr uint32_t kTaskHandles = 0x9EE00;       // 0x9EE00-0x9EE74, one word per row
constexpr uint32_t kMainMode = 0x9EE80;          // MAIN_MODE, 0-41
constexpr uint32_t kSubStateTimer = 0x9EE98;     // lowered once per pass while not paused
constexpr uint32_t kSubMode = 0x9EE9C;           // SUB_MODE
constexpr uint32_t kSelectScreenWord = 0x9F540;  // cleared by the full soft reset
constexpr uint32_t kScreen2D = 0x9F583;          // 2D-screen byte, cleared by the full soft reset

// Handle words of the rows the machine layer itself reaches.
constexpr uint32_t kHandleRow12 = 0x9EE34;
constexpr uint32_t kHandleRow13 = 0x9EE38;
constexpr uint32_t kHandleRow14 = 0x9EE18;
constexpr uint32_t kHandleRow15 = 0x9EE4C;
constexpr uint32_t kHandleRow16 = 0x9EE1C;
constexpr uint32_t kHandleRow17 = 0x9EE20;
constexpr uint32_t kHandleRow18 = 0x9EE00;  // g_FighterP1
constexpr uint32_t kHandleRow19 = 0x9EE04;  // g_FighterP2
constexpr uint32_t kHandleRow20 = 0x9EE50;
constexpr uint32_t kHandleRow21 = 0x9EE54;

// Words of the game flow that the machine and shell layers read.
constexpr uint32_t kStageIndex = 0x9E0AC;     // 32-bit stage word
constexpr uint32_t kLogoPicture = 0x9EEB2;    // byte: 2 selects the studio logo
constexpr uint32_t kPadMode1 = 0x9F98C;       // byte 0-3
constexpr uint32_t kPadMode2 = 0x9F98D;       // byte 0-3

// Words of the game flow (arena/flow) that the fighter engine, the judge and the
// computer opponent read or write as well. Bytes unless noted; pairs are player
// 1 then player 2.
constexpr uint32_t kSelectResult = 0x9E200;   // 2 x signed 16-bit: -1 none, bits 0-2 id, 0x10/0x20 boss, 0x100 second colour
constexpr uint32_t kComputerFlags = 0x9E204;  // 2 bytes: non-zero = the side is the computer
constexpr uint32_t kFightActive = 0x9E206;    // 1 while a round is being fought
constexpr uint32_t kAiLevel = 0x9E207;        // the computer opponent's level 0-3
constexpr uint32_t kRoundNumber = 0x9E208;    // first round 1
constexpr uint32_t kRoundWinner = 0x9E209;    // 0 none, 1, 2, 3 draw with the match going on
constexpr uint32_t kRoundEndKind = 0x9E20A;   // 1 knock-out, 2 ring out, 3 time up
constexpr uint32_t kRoundOutcome = 0x9E20B;   // 1, 2, 3 draw
constexpr uint32_t kRoundWins = 0x9E20C;      // 2 bytes
constexpr uint32_t kPlayTime = 0x9E210;       // signed 32-bit, 1/100 s
constexpr uint32_t kLifeGauge = 0x9E214;      // 2 x signed 32-bit, 0-128 (the HUD's)
constexpr uint32_t kHudFlags = 0x9E21C;       // 32-bit
constexpr uint32_t kGameState = 0x9EA10;      // 32-bit: the kGameState... bits below
constexpr uint32_t kCameraRoundEnd = 0x9EA26;  // 2 bytes: the first takes the round winner at the round result
constexpr uint32_t kRoundTimer = 0x9EA2C;      // signed 32-bit frames left in the round
constexpr uint32_t kRingHalfSize = 0x9EA3C;    // signed 16.16
constexpr uint32_t kPlayKind = 0x9EA90;        // 1 player 1 alone, 2 player 2 alone, 3 both, 0 none
constexpr uint32_t kStageNumber = 0x9EA91;     // 1-9
constexpr uint32_t kPauseOwner = 0x9EA98;      // 0, or the player (1, 2) who paused the match
constexpr uint32_t kMaxLife = 0x9ED8C;         // 2 x signed 32-bit
constexpr uint32_t kRoundResult = 0x9E0E8;     // the side the round-end motions treat as winner

// Fixed-point maths: 1 while the arctangent interpolates.
constexpr uint32_t kAtanMode = 0x9EF84;

// Vertical blank: a non-zero byte here blocks the rotation-table upload.
constexpr uint32_t kRotationUploadBlock = 0x9C80D;

// g_GameState bits.
constexpr uint32_t kGameStatePlayback = 0x8000;    // a replay plays back
constexpr uint32_t kGameStateRecording = 0x10000;  // the replay records
constexpr uint32_t kGameStateFinalRound = 0x100000;
constexpr uint32_t kGameStateMatchOver = 0x20000000;
constexpr uint32_t kGameStateTimeUp = 0x40000000;

}  // namespace arena::wram
