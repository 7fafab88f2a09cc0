/*
 * Converts palettised or 16-bit texels into pixel pairs and pushes them through an NvBurst to a
 * subchannel. The span routines each write one output line, and a line loop steps through the
 * source in 16.16 fixed point and calls the chosen routine. Reservation is split by width: spans
 * of 16 pixels or more reserve their own bursts, while those of 4 or 8 rely on the loop having
 * reserved. The whole-texture and cell functions skip the table and drive a burst themselves.
 */
#include "lorvantis/nv1/span.h"

#include <array>
#include <utility>

#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/draw.h"

namespace lorv {

void NvBurst::reserve() {
  Nv_Reserve(sub_, words_ * 4);
  // Restarts at the first data method, so a new reservation must come only after the previous
  // burst's words are written.
  cursor_ = 0;
}

namespace {

constexpr int32_t pow2Above(int32_t n) {
  int32_t p = 8;
  while (p < n) p <<= 1;
  return p;
}

// The floor of 4 keeps strong reductions usable: s = 1, r = 2 gives 8 >> 2 = 2, raised to 4. For s
// = 3, r = 0, 24 texels become 32 pixels.
constexpr int32_t spanWidth(int32_t r, int32_t s) {
  const int32_t w = pow2Above(8 * s) >> r;
  return w < 4 ? 4 : w;
}

// The high nibble is the left (even) texel.
inline uint8_t texelAt(const uint8_t* line, int32_t t) { return (t & 1) ? (line[t >> 1] & 15) : (line[t >> 1] >> 4); }

// Entry (r, s), specialised at compile time so that every block's byte range and
// sampling positions are constants.
template <int R, int S>
void span(const uint8_t* line, const uint16_t* palette, NvBurst& out) {
  constexpr int32_t w = spanWidth(R, S);
  constexpr int32_t texels = 8 * S;
  // No reserve here: 4 or 8 pixels are only 2 or 4 words, so the caller packs several lines into
  // one burst.
  if constexpr (w <= 8) {
    for (int32_t j = 0; j < w; j += 2) {
      out.pixels(palette[texelAt(line, j * texels / w)], palette[texelAt(line, (j + 1) * texels / w)]);
    }
  } else {
    constexpr int32_t bytes = 4 * S, n = w / 16;
    for (int32_t i = 0; i < n; ++i) {
      // Rounding up both ends makes blocks meet without gap or overlap. With S = 9, R = 0, 36
      // bytes over 8 blocks start 0-5, then 5-9, so k alternates between 5 and 4.
      const int32_t b0 = (i * bytes + n - 1) / n, b1 = ((i + 1) * bytes + n - 1) / n, k = b1 - b0;
      out.reserve();
      for (int32_t j = 0; j < 16; j += 2) {
        // A block's 2k texels spread over 16 pixels, hence j * k / 8; k = 6 samples texels 0, 0,
        // 1, 2, 3, 3 and so on.
        out.pixels(palette[texelAt(line, 2 * b0 + j * k / 8)], palette[texelAt(line, 2 * b0 + (j + 1) * k / 8)]);
      }
    }
  }
}

template <int R, int... S>
constexpr std::array<NvSpanRoutine, 33> row(std::integer_sequence<int, S...>) {
  // Entry 0 is null and must not be called; the shift by one lets s index the row directly.
  return {nullptr, &span<R, S + 1>...};
}

template <int... R>
constexpr std::array<std::array<NvSpanRoutine, 33>, 7> table(std::integer_sequence<int, R...>) {
  return {row<R>(std::make_integer_sequence<int, 32>{})...};
}


constexpr std::array<std::array<uint32_t, 65>, 33> rowOffsets() {
  std::array<std::array<uint32_t, 65>, 33> t{};
  for (uint32_t s = 0; s < 33; ++s) {
    for (uint32_t i = 0; i < 65; ++i) t[s][i] = i * 4 * s;
  }
  return t;
}

// Palette entry 0 as 0 while a call runs, when the record asks for transparency.
class TransparentZero {
 public:
  // Changes the caller's own palette, so it must be writable and not in use elsewhere until the
  // destructor restores entry 0.
  TransparentZero(uint16_t* palette, uint16_t transparency) : palette_(transparency == 0 ? palette : nullptr) {
    if (palette_) {
      kept_ = palette_[0];
      palette_[0] = 0;
    }
  }
  ~TransparentZero() {
    if (palette_) palette_[0] = kept_;
  }

 private:
  uint16_t* palette_;
  uint16_t kept_ = 0;
};

}  // namespace

const std::array<std::array<NvSpanRoutine, 33>, 7> NvSpanTable = table(std::make_integer_sequence<int, 7>{});
const std::array<std::array<uint32_t, 65>, 33> NvRowOffsetTable = rowOffsets();

int32_t Nvs_SpanWidth(int32_t r, int32_t s) { return spanWidth(r, s); }

// Needs a routine of 16 pixels or more, as nothing is reserved here.
void Nvs_SpanLines(const uint8_t* texture, const uint32_t* rowOffsets, int32_t lines, uint32_t step,
                   const uint16_t* palette, int32_t sub, NvSpanRoutine span) {
  NvBurst out(sub);
  const uint8_t* line = texture;
  uint32_t f = 0;
  for (int32_t y = 0; y < lines; ++y) {
    span(line, palette, out);
    f += step;
    line += rowOffsets[f >> 16];
    f &= 0xFFFF;
  }
}

namespace {
// perBurst lines must fill exactly 8 words: two of 8 pixels or four of 4.
void packedLines(const uint8_t* texture, const uint32_t* rowOffsets, int32_t groups, int32_t perBurst, uint32_t step,
                 const uint16_t* palette, int32_t sub, NvSpanRoutine span) {
  NvBurst out(sub);
  const uint8_t* line = texture;
  uint32_t f = 0;
  for (int32_t g = 0; g < groups; ++g) {
    out.reserve();
    for (int32_t k = 0; k < perBurst; ++k) {
      span(line, palette, out);
      f += step;
      line += rowOffsets[f >> 16];
      f &= 0xFFFF;
    }
  }
}
}  // namespace

void Nvs_SpanLinePairs(const uint8_t* texture, const uint32_t* rowOffsets, int32_t pairs, uint32_t step,
                       const uint16_t* palette, int32_t sub, NvSpanRoutine span) {
  packedLines(texture, rowOffsets, pairs, 2, step, palette, sub, span);
}

void Nvs_SpanLineQuads(const uint8_t* texture, const uint32_t* rowOffsets, int32_t quads, uint32_t step,
                       const uint16_t* palette, int32_t sub, NvSpanRoutine span) {
  packedLines(texture, rowOffsets, quads, 4, step, palette, sub, span);
}

void Nvs_Image4(const NvSpriteTexture* t, int16_t paddedWidth, int16_t paddedHeight, int32_t sub, uint16_t* palette) {
  TransparentZero zero(palette, t->transparency);
  const int32_t w = (t->width8 * 8) & 0x1FFF, h = t->height;
  const int32_t W = paddedWidth, H = paddedHeight;
  const auto* src = static_cast<const uint8_t*>(t->texels);
  NvBurst out(sub, 16);
  // One group is 4 source bytes, 8 pixels; null sends zeros without consulting the palette.
  auto group = [&](const uint8_t* bytes) {
    out.reserve();
    for (int i = 0; i < 4; ++i) {
      const uint8_t b = bytes ? bytes[i] : 0;
      out.pixels(bytes ? palette[b >> 4] : 0, bytes ? palette[b & 15] : 0);
    }
  };
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* line = src + y * (w / 2);
    for (int32_t x = 0; x < w; x += 8) group(line + x / 2);
    // Pads on the right, so paddedWidth should be a multiple of 8 and no less than the texture
    // width.
    for (int32_t x = 0; x < (W - w) / 8; ++x) group(nullptr);
  }
  for (int32_t y = h; y < H; ++y) {
    for (int32_t x = 0; x < W / 8; ++x) group(nullptr);
  }
}

namespace {
// W and H must be non-zero, and W even because pixels go out in pairs.
template <typename Texel>
void scaledImage(const NvSpriteTexture* t, int32_t W, int32_t H, int32_t sub, Texel colourOf) {
  const int32_t w = t->width8 * 8, h = t->height;
  const uint32_t u = static_cast<uint32_t>(w) * 65536u / static_cast<uint32_t>(W);
  const uint32_t v = static_cast<uint32_t>(h) * 65536u / static_cast<uint32_t>(H);
  NvBurst out(sub);
  int32_t sent = 0;
  uint32_t ly = 0;
  for (int32_t y = 0; y < H; ++y, ly += v) {
    const int32_t line = static_cast<int32_t>(ly >> 16);
    uint32_t lx = 0;
    for (int32_t x = 0; x < W; x += 2) {
      // Counts words across rows, so a burst may span two lines; W * H must be a multiple of 16 to
      // fill the last one.
      if ((sent++ & 7) == 0) out.reserve();
      const uint16_t a = colourOf(line * w + static_cast<int32_t>(lx >> 16));
      lx += u;
      const uint16_t b = colourOf(line * w + static_cast<int32_t>(lx >> 16));
      lx += u;
      out.pixels(a, b);
    }
  }
}
}  // namespace

void Nvs_ScaledImage8(const NvSpriteTexture* t, int32_t width, int32_t height, int32_t sub, uint16_t* palette) {
  TransparentZero zero(palette, t->transparency);
  const auto* src = static_cast<const uint8_t*>(t->texels);
  scaledImage(t, width, height, sub, [&](int32_t i) { return palette[src[i]]; });
}

void Nvs_ScaledImage16(const NvSpriteTexture* t, int32_t width, int32_t height, int32_t sub) {
  const auto* src = static_cast<const uint16_t*>(t->texels);
  scaledImage(t, width, height, sub, [&](int32_t i) { return src[i]; });
}

// Each burst takes 8 bytes, two rows of 8 texels, so the cell is 32 contiguous bytes; entry 0 is
// sent as it stands.
void Nvs_Cell4(const uint8_t* cell, int32_t sub, const uint16_t* palette) {
  NvBurst out(sub);
  for (int b = 0; b < 4; ++b) {
    out.reserve();
    for (int i = 0; i < 8; ++i) {
      const uint8_t byte = cell[8 * b + i];
      out.pixels(palette[byte >> 4], palette[byte & 15]);
    }
  }
}

void Nvs_Cell8(const uint8_t* cell, int32_t sub, const uint16_t* palette) {
  NvBurst out(sub);
  for (int b = 0; b < 4; ++b) {
    out.reserve();
    for (int i = 0; i < 8; ++i) out.pixels(palette[cell[16 * b + 2 * i]], palette[cell[16 * b + 2 * i + 1]]);
  }
}

}  // namespace lorv
