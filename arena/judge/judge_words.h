// The judge's records and words: the JudgeRecord (the work area of task row 4),
// the computer opponent's task record (row 15) and its block in the fighter
// record, the play records, and the WorkRam words the judge owns. Offsets are
// image offsets (see arena/machine/memory.h).
#pragma once

#include <cstdint>

#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"

namespace arena {

// --- JudgeRecord (task row 4) ----------------------------------------------------------------
constexpr uint32_t kJudgeRecordOffset = 0x90040;  // WorkRam
constexpr uint32_t kJudgeRecordHandle = 0x9EE14;
constexpr uint32_t kJudgeRecordBytes = 5172;  // 0x1434
constexpr uint32_t kHudRecordHandle = 0x9EE10;  // task row 24
constexpr uint32_t kAiTaskHandle = wram::kHandleRow15;  // task row 15

namespace jr {
constexpr uint32_t kRelation = 56;     // relation bits
constexpr uint32_t kClearFrom = 60;    // Judge_TaskInit clears from here to the end
constexpr uint32_t kFighter1 = 64;     // native address of player 1's record
constexpr uint32_t kFighter2 = 68;
constexpr uint32_t kDepth = 72;        // s32 16.16, never positive
constexpr uint32_t kOverlap = 76;      // s32 16.16, never positive
constexpr uint32_t kDepthHistory = 4912;  // 3 x s32, newest first
constexpr uint32_t kZone1 = 4928;      // hit-zone word of player 1's touched part
constexpr uint32_t kZone2 = 4932;      // of player 2's
constexpr uint32_t kLineAngle = 4936;  // s16 line-of-action angle
constexpr uint32_t kPart1 = 5152;      // u8 number of player 1's touched part
constexpr uint32_t kPart2 = 5153;
constexpr uint32_t kEventFlag = 5154;  // u8 g_JudgeEventFlag: set by the ending's events (see below)
}  // namespace jr

// g_JudgeEventFlag: 1 once an ending event was queued for a fighter whose
// height (+20) is negative; cleared with the record when the round's tasks
// restart the judge.
inline uint8_t* JudgeEventFlag() {
  const uint32_t record = Ram32(kJudgeRecordHandle);
  return record ? Ptr(record) + jr::kEventFlag : nullptr;
}

// Relation bits (JudgeRecord +56).
namespace rel {
constexpr uint32_t kP1MayHit = 0x2;
constexpr uint32_t kP2MayHit = 0x4;
constexpr uint32_t kTimerSum = 0x20;
constexpr uint32_t kActive1or2 = 0x80;
constexpr uint32_t kNoContact = 0x100;
constexpr uint32_t kEitherFalling = 0x200;
constexpr uint32_t kEitherAirborne = 0x400;
constexpr uint32_t kOneAirborne = 0x800;
constexpr uint32_t kGuarded = 0x1000;
constexpr uint32_t kActiveWindow = 0x2000;
constexpr uint32_t kCloseMove = 0x4000;
constexpr uint32_t kP1Active = 0x8000;
constexpr uint32_t kP2Active = 0x10000;
constexpr uint32_t kP1Window = 0x20000;
constexpr uint32_t kP2Window = 0x40000;
constexpr uint32_t kP1LyingAttack = 0x80000;
constexpr uint32_t kP2LyingAttack = 0x100000;
constexpr uint32_t kKeepLine = 0x200000;
constexpr uint32_t kP1HitsBehind = 0x400000;
constexpr uint32_t kP2HitsBehind = 0x800000;
}  // namespace rel

inline uint8_t* JudgeRecord() { return RamPtr(kJudgeRecordOffset); }

// --- Play records ------------------------------------------------------------------------------
constexpr uint32_t kPlayRecordOffset = 0x9E400;  // WorkRam, 37 bytes
constexpr uint32_t kPlayRecordBytes = 37;
namespace prec {
constexpr uint32_t kHitTime = 0;       // s32 g_PlayRecHitTime: play time / +26
constexpr uint32_t kPlayTime = 4;      // s32 kept by the match flow
constexpr uint32_t kGrabTime = 8;      // s32 play time / +28
constexpr uint32_t kLowHits = 16;      // u8 part-3..6 landings of level 0-2
constexpr uint32_t kMove510 = 20;      // u8
constexpr uint32_t kRiseHits = 26;     // u8 landings in attacker state 0x40000
constexpr uint32_t kAiCooldown = 27;   // u8 g_AiCooldown
constexpr uint32_t kGrabCount = 28;    // u8 g_PlayRecGrabCount
constexpr uint32_t kSpecialHits = 29;  // u8
constexpr uint32_t kFlags = 31;        // u8 g_PlayRecFlags
constexpr uint32_t kRunFlags = 33;     // u8
constexpr uint32_t kRunLength = 34;    // u8
constexpr uint32_t kAiCounter = 36;    // u8 (the computer opponent's)
constexpr uint8_t kFlagWatchedHit = 0x40;
constexpr uint8_t kFlagRun = 0x10;
constexpr uint8_t kRunLastLow = 0x10;
constexpr uint8_t kSaturation = 126;
}  // namespace prec
inline uint8_t* PlayRecord() { return RamPtr(kPlayRecordOffset); }

// --- Words of the computer opponent ------------------------------------------------------------
constexpr uint32_t kAiLastOppState = 0x9E428;  // 32-bit, shared by both sides
constexpr uint32_t kAiDownHold = 0x9E42C;      // byte, shared by both sides

// The computer opponent's task record (row 15): +12 its 16-bit frame counter.
constexpr uint32_t kAiTaskCounter = 12;

// The computer opponent's block of the fighter record.
namespace ai {
constexpr uint32_t kRing = 7380;            // 64 bytes: PadInputRing
constexpr uint32_t kRingSize = 64;
constexpr uint32_t kPrevActionClass = 7444; // 32
constexpr uint32_t kPrevHeightDiff = 7448;  // 32
constexpr uint32_t kScript = 7452;          // 32: native address of the script
constexpr uint32_t kPrevLife = 7456;        // 16
constexpr uint32_t kPokeCounter = 7460;     // 16
constexpr uint32_t kCooldownTimer = 7462;   // 16
constexpr uint32_t kPadNew = 7468;          // 16
constexpr uint32_t kPadHeld = 7470;         // 16
constexpr uint32_t kPadLatch = 7472;        // 16
constexpr uint32_t kState = 7474;           // byte
constexpr uint32_t kSubState = 7480;
constexpr uint32_t kPauseLeft = 7482;
constexpr uint32_t kSubStateB = 7483;
constexpr uint32_t kGuardFrames = 7484;
constexpr uint32_t kShortGuards = 7485;
constexpr uint32_t kSinceHit = 7486;
constexpr uint32_t kHitCount = 7487;
constexpr uint32_t kRingWrite = 7489;
constexpr uint32_t kRingRead = 7490;
constexpr uint32_t kWait = 7493;
constexpr uint32_t kHitEta = 7494;
constexpr uint32_t kHeightFlags = 7496;
constexpr uint32_t kStepTimer = 7497;
constexpr uint32_t kRiseCount = 7501;
constexpr uint32_t kScriptStep = 7502;
constexpr uint32_t kScriptHold = 7503;
constexpr uint32_t kFollowUp = 7518;

// Fighter fields the decision reads that the fighter record names no further.
constexpr uint32_t kHeightDiff = 6464;  // the other fighter's root y minus this one's

// The parameter bytes (copied from the parameter row at task start) and their
// live copies (refreshed every decision), by column of the row.
enum Param {
  kStrikeRate = 0, kReactRate, kSpecialRate, kPunishRate, kComboRate, kMoveRate, kInputDelay,
  kEscapeRate, kFollowRate, kAirRate, kPressRate, kJumpRate, kRiseLimit, kEarlyRate, kParamCount
};
// Field of each column; 0 = the column has no live copy.
constexpr uint32_t kParamField[kParamCount] = {7481, 7475, 7476, 7477, 7478, 7479, 7488,
                                               7491, 7492, 7495, 7498, 7499, 7500, 7505};
constexpr uint32_t kLiveField[kParamCount] = {7507, 7509, 7512, 7517, 7508, 7506, 0,
                                              7513, 7514, 7510, 7511, 7515, 0, 7516};
}  // namespace ai

}  // namespace arena
