// The native texel store: TexelMemory, where every sprite character and
// polygon texture is converted to (a sprite-memory unit u at byte 16 u, 4-bit
// characters at 32 (u - 0x4000)), and, 1 MB after its start, FloorTexture, the
// stage floor's converted tiles and their transposed copies.
//
// The store is sized for the largest file loaded into it: SELECT.BIN, read
// whole from the start of TexelMemory, holds 1,734,994 bytes for the select
// screen's definition tables - more than the 1 MB texel area and the floor
// area behind it. The floor texels are rebuilt by the next stage texture load.
#pragma once

#include <cstdint>

namespace arena {

constexpr uint32_t kTexelMemoryBytes = 0x100000;
constexpr uint32_t kFloorTextureOffset = 0x100000;
constexpr uint32_t kFloorTextureBytes = 528384;  // 258 tiles of 32 x 32 and their transposed copies
// The stage texture file: 264,192 texel pairs, then 128 bytes of colours.
constexpr uint32_t kStageFileBytes = 528512;
constexpr uint32_t kTexelStoreBytes = 0x1A8000;
static_assert(kFloorTextureOffset + kStageFileBytes <= kTexelStoreBytes);
static_assert(1734996 <= kTexelStoreBytes);

alignas(16) extern uint8_t TexelMemory[kTexelStoreBytes];
inline uint8_t* const FloorTexture = TexelMemory + kFloorTextureOffset;

}  // namespace arena
