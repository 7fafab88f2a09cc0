// WorkRam words of the fight that the fighter engine reads or writes (image
// offsets; 16.16 values unless said). The round constants are set at round start
// by the player control's input reset; the match flow owns the stage and round
// words.
#pragma once

#include <cstdint>

#include "arena/machine/workram_map.h"

namespace arena::fight {

constexpr uint32_t kGravityScale = 0x9EA14;    // 1.0 at round start
constexpr uint32_t kSlideFriction = 0x9EA18;   // 10.0
constexpr uint32_t kPauseFlags = wram::kPauseFlags;  // bit 0 paused
constexpr uint32_t kFloorLevel = 0x9EA20;      // the ground outside the ring: -0.5
constexpr uint32_t kRoundResultPlayer = wram::kCameraRoundEnd;  // byte
constexpr uint32_t kRoundResultKind = 0x9EA27;    // byte
constexpr uint32_t kGravity = 0x9EA28;         // 0x2CA
constexpr uint32_t kRoundTimer = wram::kRoundTimer;  // 32-bit frames
constexpr uint32_t kFrameCounter = 0x9EA30;    // 32-bit, once per frame
constexpr uint32_t kRingHalfSize = wram::kRingHalfSize;
constexpr uint32_t kChainScratchP1 = 0x9EA40;  // six words each
constexpr uint32_t kChainScratchP2 = 0x9EA58;
constexpr uint32_t kSkipBodyCollision = 0x9EAE8;  // two bytes
constexpr uint32_t kPoseScratchP1 = 0x9B000;   // 92 bytes each
constexpr uint32_t kPoseScratchP2 = 0x9B05C;
// The body-part points (30 x (x, y, z) in 1/256 units each): player 1 current,
// player 1 previous, player 2 current, player 2 previous, 512 bytes apart.
constexpr uint32_t kPartPointsP1 = 0x9B200;
constexpr uint32_t kPartPointsP1Previous = 0x9B400;
constexpr uint32_t kPartPointsP2 = 0x9B600;
constexpr uint32_t kPartPointsP2Previous = 0x9B800;
constexpr uint32_t kViewMatrixFixed = 0x9D810; // twelve 16.16 integers, written by the camera
constexpr uint32_t kChainHide = 0x9D900;       // byte: 1 hides player 1's chains, 2 player 2's
constexpr uint32_t kStageIndex = wram::kStageIndex;    // 32-bit stage word
constexpr uint32_t kRoundWinner = wram::kRoundResult;  // byte: the player who won the round (1 or 2)
constexpr uint32_t kStageNumber = wram::kStageNumber;  // byte 1-9
constexpr uint32_t kCameraHandle = 0x9EE08;    // CameraRecord address
constexpr uint32_t kCameraFlags = 56;          // CameraRecord +56
constexpr uint32_t kCameraShake = 228;         // CameraRecord +228

}  // namespace arena::fight
