// Fighter images into sprite memory: the pack's 24-bit index images converted to
// texel words and registered as 8-bit polygon textures.
#pragma once

#include <cstdint>

namespace arena {

// A 24-bit image (rows bottom-up, exactly 3 x width bytes each, the first byte of
// each pixel a colour index) into width x height 16-bit texels from the top row
// down: 0 for index 0 (transparent), index + colour base otherwise.
void Img_IndexRowsToWords(uint16_t* destination, const uint8_t* pixels, int32_t width, int32_t height,
                          int32_t colourBase);
// Converts one fighter image into sprite memory (WorkRam 0x4000 + destination
// offset) and registers it as an 8-bit polygon texture (Gfx_ConvertTexture8);
// returns that routine's result (1 when a texel is 0). The kind and the sixth
// argument do not change anything. An image that does not fit the sprite memory
// (or is empty) is not converted and gives 0.
int Img_UploadFighterImage(uint32_t destinationOffset, int32_t width, int32_t height, const uint8_t* pixels,
                           int32_t kind, int32_t unused, int32_t colourBase);
constexpr uint32_t kSpriteMemoryOffset = 0x4000;
constexpr uint32_t kSpriteMemoryEnd = 0x84000;

}  // namespace arena
