/*
 * Rewrites texture pixels in place to animate them. Both copy calls end in one routine, which
 * truncates the offsets, has Tscr_Track turn them into the change since the last call for that
 * destination, builds the shifted image in a scratch buffer and writes it back. The scratch buffer
 * and the offset table are shared static state, so calls must not overlap.
 */
#include "lorvantis/front/tscroll.h"

#include <cstring>

#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/textures.h"

namespace lorv {

ScrollOffsetTable g_ScrollOffsets;

namespace {

uint8_t g_scratch[kScrollScratchBytes];

int64_t floorMod(int64_t a, int64_t m) {  // m > 0
  const int64_t r = a % m;
  return r < 0 ? r + m : r;
}

void copy(int32_t source, int32_t destination, float fx, float fy, int32_t step) {
  int32_t x = P3d_FloatToInt(fx), y = P3d_FloatToInt(fy);
  // Tracking comes before the checks below, so a copy that is then refused still moves the last
  // offsets on.
  Tscr_Track(static_cast<uint32_t>(destination), &x, &y);
  const TextureEntry* table = g_CommandList.textureTable;
  if (!table || source < 0 || destination < 0 || source >= kTextureEntries || destination >= kTextureEntries) return;
  const TextureEntry& s = table[source];
  const TextureEntry& d = table[destination];
  const int32_t w = d.width, h = d.height;
  if (w <= 0 || h <= 0 || !s.pixels || !d.pixels) return;
  // Compares texel counts, not shapes, because the source is read with the destination's row
  // length: a 32 x 64 source can fill a 64 x 32 destination.
  if (int64_t{s.width} * s.height < int64_t{w} * h || s.width <= 0) return;
  const uint32_t texel = g_ColorDepth == 16 ? 2 : 1;
  const uint32_t rowBytes = static_cast<uint32_t>(w) * texel;
  if (uint64_t{rowBytes} * static_cast<uint32_t>(h) > kScrollScratchBytes) return;
  // The horizontal offset in steps of `step` texels.
  int64_t sx = x;
  const int32_t stepsPerRow = w / step;
  // Whole steps matter when the width is no multiple of the step: with w 63 and step 2, x -1
  // becomes 30 and shifts by 60 texels, where a plain modulo would give 61.
  if (sx < 0 && stepsPerRow > 0) sx += ((-sx + stepsPerRow - 1) / stepsPerRow) * stepsPerRow;
  const uint32_t shift = static_cast<uint32_t>(floorMod(sx * step, w));
  const uint32_t down = static_cast<uint32_t>(floorMod(y, h));
  const auto* from = static_cast<const uint8_t*>(s.pixels);
  // Each output row is a source row rotated left by the shift. The rows go to the scratch buffer
  // first because source and destination may be the same texture, and direct writes would destroy
  // texels still to be read.
  for (int32_t r = 0; r < h; ++r) {
    const uint8_t* srcRow = from + ((r + down) % static_cast<uint32_t>(h)) * rowBytes;
    uint8_t* out = g_scratch + r * rowBytes;
    const uint32_t head = (static_cast<uint32_t>(w) - shift) * texel;
    std::memcpy(out, srcRow + shift * texel, head);
    std::memcpy(out + head, srcRow, shift * texel);
  }
  // The table holds the pixels as read-only for drawing; the game's texture buffers
  // behind them are its own to rewrite.
  std::memcpy(const_cast<void*>(d.pixels), g_scratch, rowBytes * static_cast<uint32_t>(h));
}

}  // namespace

void Tscr_Track(uint32_t texture, int32_t* x, int32_t* y) {
  ScrollOffsetTable& t = g_ScrollOffsets;
  for (int32_t i = 0; i < t.count; ++i) {
    ScrollOffset& e = t.entry[i];
    if (e.texture != texture) continue;
    const int32_t nx = *x, ny = *y;
    *x = static_cast<int32_t>(static_cast<uint32_t>(nx) - static_cast<uint32_t>(e.lastX));
    *y = static_cast<int32_t>(static_cast<uint32_t>(ny) - static_cast<uint32_t>(e.lastY));
    e.lastX = nx;
    e.lastY = ny;
    return;
  }
  if (t.count >= kScrollOffsetEntries) return;
  t.entry[t.count++] = ScrollOffset{*x, *y, texture, 0};
}

void Tscr_Copy(int32_t, int32_t source, int32_t destination, float x, float y) { copy(source, destination, x, y, 2); }

void Tscr_CopyCoarse(int32_t, int32_t source, int32_t destination, float x, float y) {
  copy(source, destination, x, y, 8);
}

// On a 64-texel-wide texture, going from 31 to 0 is a change of -31 steps, or -62 texels, which
// wraps to 2 texels forward, the same as one ordinary step.
void Tscr_ScrollObject(TextureScroll* scroll, int32_t texture) {
  if (!scroll) return;
  if (scroll->x < 0.0f) {
    scroll->x = 31.0f;
  } else if (scroll->x > 31.0f) {
    scroll->x = 0.0f;
  }
  if (scroll->y < 0.0f) {
    scroll->y = 48.0f;
  } else if (scroll->y > 48.0f) {
    scroll->y = 0.0f;
  }
  Tscr_Copy(0, texture, texture, scroll->x, scroll->y);
}

}  // namespace lorv
