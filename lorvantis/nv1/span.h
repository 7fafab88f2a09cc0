// The span and pixel-transfer routines of the NV1 build: console-format texels (4-bit
// with a 16-colour palette, 8-bit with a 256-colour one, 16-bit colours) are converted
// into 16-bit pixels and pushed as texel data of a textured quad already set up on a
// subchannel, two pixels a 32-bit word (the left one in the low half), in bursts of
// 8 words (4 for the unscaled 4-bit image) to the quad's data methods 0x400-0x41C.
//
// NvSpanTable[r][s] turns one 4-bit line of 8s texels into a line of
// w = max(4, P(8s) / 2^r) pixels (P: the next power of two): up to 8 pixels by
// nearest texel over the whole line; from 16 pixels on in blocks of 16 pixels, block
// i taking source bytes ceil(i B / n) to ceil((i + 1) B / n) of the line's B = 4s
// bytes (n = w / 16 blocks) and sampling its own bytes by nearest texel.
#pragma once

#include <array>
#include <cstdint>

#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/draw.h"
#include "lorvantis/nv1/draw_types.h"

namespace lorv {

// Pixels in bursts on one subchannel: reserve 32 bytes, then 8 words; the write
// cursor (the word index inside the burst) moves with every word.
class NvBurst {
 public:
  explicit NvBurst(int32_t subchannel, int32_t bytes = 32) : sub_(subchannel), words_(bytes / 4) {}
  void reserve();
  void word(uint32_t w) {
    Nv_Write(sub_, kNvTexelMethod + 4 * static_cast<uint32_t>(cursor_), w);
    if (++cursor_ == words_) cursor_ = 0;
  }
  void pixels(uint16_t left, uint16_t right) { word(left | (uint32_t(right) << 16)); }
  int32_t subchannel() const { return sub_; }

 private:
  int32_t sub_;
  int32_t words_;
  int32_t cursor_ = 0;
};

// One output line of a span routine: reads the source line through the palette and
// writes into the burst (the routines of 16 pixels and more reserve their own bursts).
using NvSpanRoutine = void (*)(const uint8_t* line, const uint16_t* palette, NvBurst& out);
// 7 rows (reduction 2^r) of 33 entries (entry s: lines of 8s texels; entry 0 null).
extern const std::array<std::array<NvSpanRoutine, 33>, 7> NvSpanTable;
// The output width of entry (r, s).
int32_t Nvs_SpanWidth(int32_t r, int32_t s);
// Row s, entry i = i x 4s: the bytes of i lines of 8s 4-bit texels.
extern const std::array<std::array<uint32_t, 65>, 33> NvRowOffsetTable;

// The line loops: `lines` output lines (already halved or quartered for the pair and
// quad loops), each from the current source line, which advances by `step` (16.16
// source lines per output line).
void Nvs_SpanLines(const uint8_t* texture, const uint32_t* rowOffsets, int32_t lines, uint32_t step,
                   const uint16_t* palette, int32_t subchannel, NvSpanRoutine span);
void Nvs_SpanLinePairs(const uint8_t* texture, const uint32_t* rowOffsets, int32_t pairs, uint32_t step,
                       const uint16_t* palette, int32_t subchannel, NvSpanRoutine span);
void Nvs_SpanLineQuads(const uint8_t* texture, const uint32_t* rowOffsets, int32_t quads, uint32_t step,
                       const uint16_t* palette, int32_t subchannel, NvSpanRoutine span);

// Whole textures. With the record's transparency word 0, palette entry 0 reads as 0
// (transparent) while the call runs; the palette is as it was afterwards.
void Nvs_Image4(const NvSpriteTexture* texture, int16_t paddedWidth, int16_t paddedHeight, int32_t subchannel,
                uint16_t* palette);
void Nvs_ScaledImage8(const NvSpriteTexture* texture, int32_t width, int32_t height, int32_t subchannel,
                      uint16_t* palette);
void Nvs_ScaledImage16(const NvSpriteTexture* texture, int32_t width, int32_t height, int32_t subchannel);

// 8 x 8 cells: 4 bursts of two cell rows each.
void Nvs_Cell4(const uint8_t* cell, int32_t subchannel, const uint16_t* palette);
void Nvs_Cell8(const uint8_t* cell, int32_t subchannel, const uint16_t* palette);

}  // namespace lorv
