#include "arena/display/sprites/fighter_image.h"

#include <algorithm>
#include <cstring>

#include "arena/display/sprites/gfx2d.h"
#include "arena/display/sprites/sprites.h"
#include "arena/machine/memory.h"
#include "arena/shell/state.h"
#include "platform/win/runtime.h"

namespace arena {

namespace {

// Scratch for one fighter image's texel words before they go to sprite memory
// (the image may lie where its own words go). Pack images stay well below this.
constexpr int32_t kImageScratchWords = 0x10000;
uint16_t g_ImageScratch[kImageScratchWords];

}  // namespace

void Img_IndexRowsToWords(uint16_t* destination, const uint8_t* pixels, int32_t width, int32_t height,
                          int32_t colourBase) {
  if (width <= 0 || height <= 0) return;
  const size_t rowBytes = size_t(width) * 3;
  for (int32_t r = 0; r < height; ++r) {
    const uint8_t* src = pixels + size_t(height - 1 - r) * rowBytes;
    uint16_t* out = destination + size_t(r) * width;
    for (int32_t x = 0; x < width; ++x) {
      const uint8_t index = src[size_t(x) * 3];
      out[x] = index == 0 ? 0 : static_cast<uint16_t>(index + colourBase);
    }
  }
}

int Img_UploadFighterImage(uint32_t destinationOffset, int32_t width, int32_t height, const uint8_t* pixels,
                           int32_t, int32_t, int32_t colourBase) {
  if (width <= 0 || height <= 0) return 0;
  const int64_t words = int64_t(width) * height;
  // Image sizes come from the pack's headers: one that does not fit the scratch or
  // would run past the end of sprite memory is refused instead of overwriting
  // what lies behind.
  if (words > kImageScratchWords ||
      int64_t(kSpriteMemoryOffset) + destinationOffset + 2 * words > int64_t(kSpriteMemoryEnd)) {
    plat::logf("fighter-image", "refused offset=0x%X width=%d height=%d", destinationOffset, width, height);
    return 0;
  }
  Img_IndexRowsToWords(g_ImageScratch, pixels, width, height, colourBase);
  std::memcpy(WorkRam + kSpriteMemoryOffset + destinationOffset, g_ImageScratch, size_t(words) * 2);
  // The size class tables cover 0-255 pixels; larger sizes take the last entry.
  const int hi = std::min(height, 255), wi = std::min(width, 255);
  const int32_t dh = SizeClassTables.fullSize[hi];
  const int32_t kh = SizeClassTables.fullShift[hi];
  const bool fullWidth = g_CharacterDetail >= 2;
  const int32_t dw = fullWidth ? SizeClassTables.fullSize[wi] : SizeClassTables.halfSize[wi];
  const int32_t kw = fullWidth ? SizeClassTables.fullShift[wi] : SizeClassTables.halfShift[wi];
  return Gfx_ConvertTexture8(WorkRam + kSpriteMemoryOffset, static_cast<uint16_t>(destinationOffset / 8), width,
                             height, dw, dh, kw, kh);
}

}  // namespace arena
