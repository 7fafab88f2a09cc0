/*
 * Sets aside the display memories and register shadows, 16-byte aligned, all zero at start with no
 * commit pending.
 */
#include "arena/machine/video_memory.h"

namespace arena {

alignas(16) uint8_t ColorRam[kColorRamSize];
alignas(16) uint8_t PlaneMemory[kPlaneMemorySize];
alignas(16) uint8_t SclRegisterImage[kSclRegisterBytes];
alignas(16) uint8_t SclShadow[kSclRegisterBytes];
uint16_t SclCommitState = 0;
uint32_t SclDirtyBits = 0;
uint16_t g_RotationOn = 0;

}  // namespace arena
