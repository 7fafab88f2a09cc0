// Animated textures: a texture of the game's texture table rewritten in place each
// frame from a source texture, as a wrap-around scroll or as a copy of one of
// several animation frames. Scroll offsets are absolute positions kept by the
// caller; a small table of last offsets turns them into the change since the
// previous call for each destination texture, so that a texture scrolled onto
// itself moves by the change each frame.
#pragma once

#include <cstdint>

namespace lorv {

// The texture scroll position of a stage object (its two consecutive float fields,
// scroll x and scroll y).
struct TextureScroll {
  float x;
  float y;
};

struct ScrollOffset {
  int32_t lastX, lastY;
  uint32_t texture;
  uint32_t spare;
};

constexpr int kScrollOffsetEntries = 40;
struct ScrollOffsetTable {
  ScrollOffset entry[kScrollOffsetEntries];
  int32_t count;  // filled in first-use order, never emptied
};
extern ScrollOffsetTable g_ScrollOffsets;

// The largest destination texture a copy rewrites, in bytes; larger ones are left
// as they are.
constexpr uint32_t kScrollScratchBytes = 262144;

// For a tracked texture: x, y := the change since the last call, and the new values
// become the last ones. A new texture while fewer than 40 are tracked is appended
// with x, y, which stay as they are; a new texture when 40 are tracked changes
// nothing (x and y stay absolute).
void Tscr_Track(uint32_t texture, int32_t* x, int32_t* y);

// Copies the source texture into the destination, shifted by the offsets (truncated
// toward zero, then tracked): destination texel (c, r) := source texel
// ((c + u x) mod w, (r + y) mod h) with w, h the destination's size (the source is
// read with the same size) and u = 2 texels (Tscr_Copy) or 8 (Tscr_CopyCoarse). A
// negative x is first brought to 0 or above by steps of w / u, as the console did.
// Textures come from the texture table of the screen start-up; a destination or a
// source that is smaller than w x h, empty or missing is not copied.
void Tscr_Copy(int32_t ignored, int32_t source, int32_t destination, float x, float y);
void Tscr_CopyCoarse(int32_t ignored, int32_t source, int32_t destination, float x, float y);

// Wraps the scroll position (x: negative -> 31.0, above 31.0 -> 0; y: negative -> 48.0,
// above 48.0 -> 0; -0.0 is not negative), then scrolls the texture onto itself with
// Tscr_Copy.
void Tscr_ScrollObject(TextureScroll* scroll, int32_t texture);

}  // namespace lorv
