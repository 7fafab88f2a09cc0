/*
 * Walks a linked list of draw commands and turns the drawing ones into raster calls.
 * Nvc_RunCommandList fills g_NvWalk first; the handlers it picks from NvCommandTable read scale,
 * origin, fade and palette from there, so that state must be set before one is called. A handler
 * builds four packed corners in the order left top, left bottom, right top, right bottom. Sprites
 * go through drawSprite, which picks the colour calculation, to spriteQuad, which picks texture
 * size and upload; polygons and lines are drawn directly.
 */
#include "lorvantis/nv1/sprite.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "lorvantis/front/colour.h"
#include "lorvantis/front/textures.h"
#include "lorvantis/nv1/device.h"
#include "lorvantis/nv1/draw.h"
#include "lorvantis/nv1/frame.h"
#include "lorvantis/nv1/span.h"

namespace lorv {

uint16_t g_NvSpriteColours[kNvSpriteColours];
NvWalkState g_NvWalk = {};
// Starts as black with bit 15 set. line and polyline pass it on with their gradient textures, so
// it carries over from an earlier shaded command.
uint16_t g_NvLastTint = 0x8000;

namespace {

constexpr uint16_t kSilhouetteColour = 0xFBB4;
constexpr uint16_t kMeshWeight = 0x3E80;
constexpr int32_t kMostVisits = 4 * kCommandSlots;

inline int32_t fieldL(uint16_t c) { return c & 31; }
inline int32_t fieldM(uint16_t c) { return (c >> 5) & 31; }
inline int32_t fieldH(uint16_t c) { return (c >> 10) & 31; }
inline int32_t clamp31(int32_t v) { return v < 0 ? 0 : (v > 31 ? 31 : v); }
// Exchanges the outer fields and sets bit 15: 0x801F, with 31 in L, becomes 0xFC00, with 31 in H.
inline uint16_t swapFields(uint16_t c) {
  return static_cast<uint16_t>(0x8000 | (fieldL(c) << 10) | (fieldM(c) << 5) | fieldH(c));
}
inline uint32_t both(uint16_t w) { return (uint32_t(w) << 16) | w; }
inline int16_t pointX(uint32_t p) { return static_cast<int16_t>(p & 0xFFFF); }
inline int16_t pointY(uint32_t p) { return static_cast<int16_t>(p >> 16); }

uint16_t word14(const DrawCommand* c) { return static_cast<uint16_t>(c->spare & 0xFFFF); }
uint16_t word15(const DrawCommand* c) { return static_cast<uint16_t>(c->spare >> 16); }

// The four Gouraud colours at list base + word 14 x 8 (A, B, C, D).
void gouraudOf(const DrawCommand* c, uint16_t out[4]) {
  const auto* g = reinterpret_cast<const uint16_t*>(g_NvWalk.listBase + uint32_t(word14(c)) * 8);
  for (int i = 0; i < 4; ++i) out[i] = g[i];
}

// The screen palette of the game in the chip's form, as the first 256 sprite colours.
void takeScreenPalette() {
  auto chip = [](const PaletteColour& p) {
    return static_cast<uint16_t>(0x8000 | ((p.red >> 3) << 10) | ((p.green >> 3) << 5) | (p.blue >> 3));
  };
  // Filling first gives entries 160 to 207 and 248 to 255 a defined black, since the two copies
  // below skip them.
  for (int i = 0; i < 256; ++i) g_NvSpriteColours[i] = 0x8000;
  for (int i = 0; i < 160; ++i) g_NvSpriteColours[i] = chip(g_BasePalette[i]);
  for (int i = 0; i < 40; ++i) g_NvSpriteColours[208 + i] = chip(g_BackgroundPalette[i]);
}

// --- Corners ---------------------------------------------------------------------------------
void rectCorners(int32_t x1, int32_t y1, int32_t x2, int32_t y2, NvCorners out) {
  // Each edge is converted by itself, not as start plus scaled width, so rectangles that share a
  // game coordinate share the output pixel and leave no rounding gap.
  const int16_t l = Nvc_ConvertX(x1), t = Nvc_ConvertY(y1), r = Nvc_ConvertX(x2), b = Nvc_ConvertY(y2);
  out[0] = Nv_Point(l, t);
  out[1] = Nv_Point(l, b);
  out[2] = Nv_Point(r, t);
  out[3] = Nv_Point(r, b);
}

// The high byte anchors x and the low byte y, in the codes anchor() takes. Zoom point 11 gives
// 0x0201: the rectangle ends at ax and is centred on ay.
constexpr uint16_t kZoomPoints[16] = {0,      0,      0,      0,      0, 0, 0x0100, 0x0200,
                                      0,      0x0001, 0x0101, 0x0201, 0, 0x0002, 0x0102, 0x0202};

// Turns an anchor and a size into two bounds. Centring halves the size first, so an odd one loses
// a pixel: 100 with size 33 gives 84 to 116.
void anchor(int32_t a, int32_t size, int32_t how, int32_t* lo, int32_t* hi) {
  const int16_t half = static_cast<int16_t>(static_cast<int16_t>(size) >> 1);
  switch (how) {
    case 0: *lo = a; *hi = a + size; break;
    case 1: *lo = a - half; *hi = a + half; break;
    case 2: *lo = a - size; *hi = a; break;
    default: *lo = *hi = a; break;
  }
}

// --- Sprite body -------------------------------------------------------------------------------
void drawSprite(NvCorners corners, const DrawCommand* c) {
  const TextureEntry* table = g_CommandList.textureTable;
  if (!table || c->texture >= kTextureEntries) return;
  const TextureEntry& e = table[c->texture];
  if (!e.pixels || e.width < 8 || e.height <= 0) return;
  // Only colour mode 5 is kept; every other mode goes on as 4, so sprites from here never reach
  // the 4-bit upload.
  const uint16_t mode = ((c->drawMode >> 3) & 7) == 5 ? 5 : 4;
  // The texture table holds 8-bit texels, whose transparency is the entry's.
  NvSpriteTexture t{e.pixels, static_cast<uint16_t>(e.width / 8), static_cast<uint16_t>(e.height), mode,
                    static_cast<uint16_t>((e.flags & 1) ? 0 : 0x40), word15(c)};
  // Draw-mode bit 6 overrides the entry: it forces 0x40 even where flag bit 0 has just given 0.
  if (c->drawMode & 0x40) t.transparency = 0x40;
  uint16_t* palette = mode == 5 ? g_NvSpriteColours : const_cast<uint16_t*>(g_NvWalk.colourBase);
  const int32_t flip = (c->control >> 4) & 3;
  const int32_t calc = c->drawMode & 7;
  if (c->colour == kSilhouetteColour) {
    // The front end's white silhouette: the texels' shape in the preset's white.
    Nvd_SetRasterMode(5, 0);
    Nvc_SpriteQuad(corners, &t, flip, 0, palette);
  } else if ((c->drawMode & 0x100) || calc == 3) {
    Nvc_SpriteQuadB(corners, &t, flip, kMeshWeight, palette);
  } else if (calc == 4 || calc == 7) {
    uint16_t g[4], tint;
    uint32_t weights[2];
    gouraudOf(c, g);
    int32_t m = Nvc_GouraudToWeights(g, &tint, weights);
    // The approximation returns 4, 5 or 9; calculation 7 turns these into 11, 12 and 13 and keeps
    // tint and weights.
    if (calc == 7) m = m == 4 ? 11 : (m == 5 ? 12 : 13);
    Nvd_SetRasterMode(m, tint);
    Nvc_SpriteQuadShaded(corners, &t, flip, weights, palette);
  } else {
    Nvd_SetRasterMode(9, g_NvWalk.fadeBase);
    Nvc_SpriteQuad(corners, &t, flip, g_NvWalk.fadeFactor, palette);
  }
}

// --- Handlers ---------------------------------------------------------------------------------
void normalSprite(const DrawCommand* c) {
  NvCorners k;
  Nvc_NormalCorners(c, k);
  drawSprite(k, c);
}

void scaledSprite(const DrawCommand* c) {
  NvCorners k;
  Nvc_ScaledCorners(c, k);
  drawSprite(k, c);
}

void distortedSprite(const DrawCommand* c) {
  NvCorners k;
  Nvc_FourCorners(c, k);
  drawSprite(k, c);
}

void polygon(const DrawCommand* c) {
  NvCorners k;
  Nvc_FourCorners(c, k);
  const uint16_t colour = swapFields(c->colour);
  const int32_t calc = c->drawMode & 7;
  if ((c->drawMode & 0x100) || calc == 3) {
    Nvd_SolidQuad4(k, colour, kMeshWeight);
  } else if (calc == 4 || calc == 7) {
    uint16_t g[4], tint;
    uint32_t weights[2];
    gouraudOf(c, g);
    int32_t m = Nvc_GouraudToWeights(g, &tint, weights);
    if (calc == 7) m = m == 4 ? 11 : (m == 5 ? 12 : 13);
    Nvd_SetRasterMode(m, tint);
    Nvd_SolidQuad8(k, colour, weights);
  } else {
    Nvd_FillQuad(k, Nvc_FadeColour(colour));
  }
}

// The command colour moved by a Gouraud offset (per field, offsets of L, M, H).
uint16_t adjusted(uint16_t c, int32_t oL, int32_t oM, int32_t oH) {
  // The offset taken from L moves H and the other way round. Clamping keeps a sum from spilling
  // into the next field: an H of 28 moved by 10 stops at 31.
  const int32_t h = clamp31(fieldH(c) + oL), m = clamp31(fieldM(c) + oM), l = clamp31(fieldL(c) + oH);
  return static_cast<uint16_t>(h * 1024 + m * 32 + l + 0x8000);
}

// Moves c by the Gouraud offset at step t of n between ga and gb, where 16 is the neutral level
// and n must be 1 << shift. With fields 31 and 0 at t = 4 of 16, the parts are 15 x 12 >> 4 = 11
// and -16 x 4 >> 4 = -4, an offset of 7.
uint16_t between(uint16_t c, uint16_t ga, uint16_t gb, int32_t t, int32_t n, int32_t shift) {
  auto mix = [&](int32_t fa, int32_t fb) {
    return (static_cast<int16_t>((fa - 16) * (n - t)) >> shift) + (static_cast<int16_t>((fb - 16) * t) >> shift);
  };
  return adjusted(c, mix(fieldL(ga), fieldL(gb)), mix(fieldM(ga), fieldM(gb)), mix(fieldH(ga), fieldH(gb)));
}

uint16_t g_Gradient[16 * 4];
uint16_t g_Border16[16 * 16];
uint16_t g_Border8[8 * 8];

void line(const DrawCommand* c) {
  NvCorners k;
  Nvc_LineCorners(c, k);
  if (!(c->drawMode & 4)) {
    const uint32_t points[2] = {k[0], k[1]};
    Nvd_Line(points, static_cast<uint16_t>(c->colour | 0x8000));
    return;
  }
  uint16_t g[4];
  gouraudOf(c, g);
  if (g[0] == g[1]) {
    const uint32_t points[2] = {k[0], k[1]};
    Nvd_Line(points, adjusted(c->colour, fieldL(g[0]) - 16, fieldM(g[0]) - 16, fieldH(g[0]) - 16));
    return;
  }
  // The 16 rows run along the line from p0 to p1, each with four equal texels. The last row is
  // 15/16 of the way to g[1].
  for (int t = 0; t < 16; ++t) {
    const uint16_t v = between(c->colour, g[0], g[1], t, 16, 4);
    for (int i = 0; i < 4; ++i) g_Gradient[4 * t + i] = v;
  }
  const NvImage gradient{4, 16, g_Gradient};
  Nvd_SetRasterMode(4, g_NvLastTint);
  Nvd_TexQuad(k, &gradient, 0);
}

void polyline(const DrawCommand* c) {
  NvCorners k;
  Nvc_FourCorners(c, k);
  // Without Gouraud shading this build draws no polyline.
  if (!(c->drawMode & 4)) return;
  uint16_t g[4];
  gouraudOf(c, g);
  if (g[0] == g[1] && g[1] == g[2] && g[2] == g[3]) {
    Nvd_QuadOutline(k, adjusted(c->colour, fieldL(g[0]) - 16, fieldM(g[0]) - 16, fieldH(g[0]) - 16));
    return;
  }
  // Only the edge from p0 to p1 is measured; above about 20 pixels the border gets 16 texels a
  // side instead of 8.
  const bool large = Nvc_EdgeLength2(k[0], k[1]) > 400;
  const int32_t n = large ? 16 : 8, shift = large ? 4 : 3;
  uint16_t* tex = large ? g_Border16 : g_Border8;
  // Each corner texel is written twice and the write at t = n - 1 stands: with n = 16 the top
  // right one ends 15/16 of the way from g[0] to g[1]. Texels inside the border are never written
  // and keep their static 0, without bit 15.
  for (int32_t t = 0; t < n; ++t) {
    tex[t] = between(c->colour, g[0], g[1], t, n, shift);                      // top, left to right
    tex[t * n + n - 1] = between(c->colour, g[1], g[2], t, n, shift);          // right, downwards
    tex[(n - 1) * n + (n - 1 - t)] = between(c->colour, g[2], g[3], t, n, shift);  // bottom, right to left
    tex[(n - 1 - t) * n] = between(c->colour, g[3], g[0], t, n, shift);        // left, upwards
  }
  const NvImage border{static_cast<uint16_t>(n), static_cast<uint16_t>(n), tex};
  Nvd_SetRasterMode(4, g_NvLastTint);
  Nvd_TexQuad(k, &border, 0);
}

void localCoordinates(const DrawCommand* c) {
  g_NvWalk.originX = c->ax;
  g_NvWalk.originY = c->ay;
}

void nop(const DrawCommand*) {}

}  // namespace

const NvCommandHandler NvCommandTable[16] = {normalSprite, scaledSprite, distortedSprite, nop, polygon, polyline,
                                             line,         nop,          nop,             nop, localCoordinates,
                                             nop,          nop,          nop,             nop, nop};

// The product is taken in 64 bits because a 16.16 scale soon overflows 32. At scale 0x20000, value
// 10 with origin 5 gives 30. The shift rounds down, so -1 at 1.5 gives -2.
int16_t Nvc_ConvertX(int32_t v) {
  return static_cast<int16_t>((int64_t(v + g_NvWalk.originX) * g_NvWalk.scaleX) >> 16);
}
int16_t Nvc_ConvertY(int32_t v) {
  return static_cast<int16_t>((int64_t(v + g_NvWalk.originY) * g_NvWalk.scaleY) >> 16);
}

void Nvc_NormalCorners(const DrawCommand* c, NvCorners out) {
  // The width is stored in units of 8, the height in lines: 0x0418 is 32 wide and 24 high.
  const int32_t width = (c->size >> 8) * 8, height = c->size & 0xFF;
  rectCorners(c->ax, c->ay, c->ax + width, c->ay + height, out);
}

void Nvc_ZoomPointRect(const DrawCommand* c, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) {
  const uint16_t z = kZoomPoints[(c->control >> 8) & 15];
  anchor(c->ax, c->bx, z >> 8, x1, x2);
  anchor(c->ay, c->by, z & 0xFF, y1, y2);
}

void Nvc_ScaledCorners(const DrawCommand* c, NvCorners out) {
  if (((c->control >> 8) & 15) == 0) {
    rectCorners(c->ax, c->ay, c->cx, c->cy, out);
    return;
  }
  int32_t x1, y1, x2, y2;
  Nvc_ZoomPointRect(c, &x1, &y1, &x2, &y2);
  rectCorners(x1, y1, x2, y2, out);
}

// Reorders a, b, c, d, which run round the quad, into the corner order of rectCorners; copied in
// sequence, they would make the quad cross itself.
void Nvc_FourCorners(const DrawCommand* c, NvCorners out) {
  out[0] = Nv_Point(Nvc_ConvertX(c->ax), Nvc_ConvertY(c->ay));
  out[1] = Nv_Point(Nvc_ConvertX(c->dx), Nvc_ConvertY(c->dy));
  out[2] = Nv_Point(Nvc_ConvertX(c->bx), Nvc_ConvertY(c->by));
  out[3] = Nv_Point(Nvc_ConvertX(c->cx), Nvc_ConvertY(c->cy));
}

void Nvc_LineCorners(const DrawCommand* c, NvCorners out) {
  out[0] = out[2] = Nv_Point(Nvc_ConvertX(c->ax), Nvc_ConvertY(c->ay));
  out[1] = out[3] = Nv_Point(Nvc_ConvertX(c->bx), Nvc_ConvertY(c->by));
}

// Mixes c with fadeBase field by field: factor 0x7FFF keeps c and 0 gives the base. A field of 31
// against 0 at 0x4000 gives 15. Larger factors overshoot, hence the clamp.
uint16_t Nvc_FadeColour(uint16_t c) {
  const uint16_t b = g_NvWalk.fadeBase;
  const int32_t k = g_NvWalk.fadeFactor;
  auto f = [&](int32_t cf, int32_t bf) { return clamp31(bf + k * (cf - bf) / 0x7FFF); };
  return static_cast<uint16_t>(0x8000 | (f(fieldH(c), fieldH(b)) << 10) | (f(fieldM(c), fieldM(b)) << 5) |
                               f(fieldL(c), fieldL(b)));
}

// Reduces four Gouraud colours to one tint and a weight per corner, where 0x7FFF leaves the drawn
// colour alone and less mixes in more tint. Grey sets give mode 4 with black or 5 with white;
// coloured sets give mode 9 with a computed tint.
int32_t Nvc_GouraudToWeights(const uint16_t gouraud[4], uint16_t* tint, uint32_t weights[2]) {
  // Corner order p0..p3 = A, D, B, C.
  const uint16_t g[4] = {gouraud[0], gouraud[3], gouraud[1], gouraud[2]};
  uint16_t w[4];
  int32_t mode;
  bool grey = true;
  int32_t sum = 0, total = 0;
  for (uint16_t c : g) {
    grey = grey && fieldL(c) == fieldM(c) && fieldM(c) == fieldH(c);
    sum += fieldL(c);
    total += fieldL(c) + fieldM(c) + fieldH(c);
  }
  if (grey) {
    const bool darken = sum <= 64;
    for (int i = 0; i < 4; ++i) {
      const int32_t level = fieldL(g[i]);
      if (darken) {
        // Level 15 gives 0x7FFF, 8 gives 0x63FF and 0 gives 0x43FF. Levels above the neutral 16
        // are cut to 0x7FFF, because mixing in black cannot brighten a corner.
        w[i] = static_cast<uint16_t>(level >= 16 ? 0x7FFF : level * 1024 + 0x43FF);
      } else {
        w[i] = static_cast<uint16_t>(level <= 16 ? 0x7FFF : 0x7FFF - (level - 16) * 1024);
      }
    }
    *tint = darken ? 0x8000 : 0xFFFF;
    mode = darken ? 4 : 5;
  } else {
    auto fields = [](uint16_t c, int32_t f[3]) {
      f[0] = fieldL(c);
      f[1] = fieldM(c);
      f[2] = fieldH(c);
    };
    int32_t k = 0, best = -1;
    int32_t t[3], fk[3];
    // 192 is 4 corners x 3 fields x the neutral 16, so a larger total means the set brightens
    // overall.
    if (total > 192) {
      for (int i = 0; i < 3; ++i) {
        const int32_t s = fieldL(g[i]) + fieldM(g[i]) + fieldH(g[i]);
        if (s > best) best = s, k = i;
      }
      fields(g[k], fk);
      int32_t j = 0;
      for (int f = 1; f < 3; ++f) {
        if (fk[f] > fk[j]) j = f;
      }
      // Raises the reference colour until its strongest field j is 31: 20, 10, 4 becomes 31, 21,
      // 15. The weights then follow field j alone, where 20 gives 0x6FFF.
      for (int f = 0; f < 3; ++f) t[f] = std::max<int32_t>(0, fk[f] + 31 - fk[j]);
      for (int i = 0; i < 4; ++i) {
        int32_t fi[3];
        fields(g[i], fi);
        w[i] = static_cast<uint16_t>(fi[j] <= 16 ? 0x7FFF : 0x7FFF - (fi[j] - 16) * 1024);
      }
    } else {
      auto spread = [](uint16_t c) { return std::abs(fieldM(c) - fieldL(c)) + std::abs(fieldH(c) - fieldL(c)); };
      for (int i = 0; i < 3; ++i) {
        if (spread(g[i]) > best) best = spread(g[i]), k = i;
      }
      fields(g[k], fk);
      int32_t j = 0;
      for (int f = 1; f < 3; ++f) {
        if (fk[f] < fk[j]) j = f;
      }
      // Takes the grey part out of the reference colour: 4, 10, 6 becomes 0, 6, 2. Its spread is 6
      // + 2 = 8, which makes the weight 0x5FFF.
      for (int f = 0; f < 3; ++f) t[f] = std::max<int32_t>(0, fk[f] - fk[j]);
      for (int i = 0; i < 4; ++i) w[i] = static_cast<uint16_t>(0x7FFF - spread(g[i]) * 1024);
    }
    *tint = static_cast<uint16_t>(t[0] * 1024 + t[1] * 32 + t[2] + 0x8000);
    mode = 9;
  }
  weights[0] = w[0] | (uint32_t(w[1]) << 16);
  weights[1] = w[2] | (uint32_t(w[3]) << 16);
  g_NvLastTint = *tint;
  return mode;
}

int32_t Nvc_RunCommandList(const void* list, const void* colourTableBase, uint16_t fadeBase, uint16_t fadeFactor,
                           int32_t spriteDetail, const NvImage* preparedTextures) {
  if (!list) return 0;
  // The ratio is 16.16: 704 over 352 gives 0x20000. A source size of 0 counts as 1 to avoid
  // dividing by zero.
  g_NvWalk.scaleX = (g_OutputWidth << 16) / (g_SourceWidth ? g_SourceWidth : 1);
  g_NvWalk.scaleY = (g_OutputHeight << 16) / (g_SourceHeight ? g_SourceHeight : 1);
  Nvd_ResetRasterMode();
  takeScreenPalette();
  g_NvWalk.listBase = static_cast<const uint8_t*>(list);
  g_NvWalk.colourBase = colourTableBase ? static_cast<const uint16_t*>(colourTableBase) : g_NvSpriteColours;
  g_NvWalk.fadeBase = fadeBase;
  g_NvWalk.fadeFactor = fadeFactor;
  g_NvWalk.spriteDetail = spriteDetail;
  g_NvWalk.prepared = preparedTextures;
  g_NvWalk.pendingReturn = -1;
  const auto* base = static_cast<const DrawCommand*>(list);
  // Commands by their slot in the buffer: a link is a slot number times 4, and the
  // walk compares slots, never a pointer past the list (near the top of the address
  // space one would wrap). A list without its end, with a loop or a return without a
  // call, stops when it would leave the command slots or has visited more commands
  // than they can chain.
  int32_t slot = 0;
  int32_t count = 0;
  while (slot >= 0 && slot < kCommandSlots && count < kMostVisits) {
    const DrawCommand* c = base + slot;
    const uint16_t control = c->control;
    if (control & 0x8000) break;
    ++count;
    const int32_t target = c->link / 4;
    int32_t next = slot + 1;
    const int32_t jump = (control >> 12) & 7;
    // Jump codes 4 to 7 follow links like 0 to 3 but draw nothing.
    if (jump < 4) NvCommandTable[control & 15](c);
    switch (jump & 3) {
      case 0: break;
      case 1: next = target; break;
      case 2:
        // Only one return slot is kept, so a call inside a called part replaces the outer return.
        g_NvWalk.pendingReturn = slot + 1;
        next = target;
        break;
      case 3:
        // With no call open this is -1, which ends the loop.
        next = g_NvWalk.pendingReturn;
        g_NvWalk.pendingReturn = -1;
        break;
    }
    slot = next;
  }
  return count;
}

// --- The textured sprite quad ------------------------------------------------------------------

int32_t Nvc_Pow2Size(int32_t n) {
  if (n <= 8) return 8;
  if (n <= 16) return 16;
  if (n <= 32) return 32;
  if (n <= 64) return 64;
  if (n <= 128) return 128;
  return 256;
}

namespace {
constexpr uint32_t square(uint32_t i) { return i <= 1024 ? i * i : (2049 - i) * (2049 - i); }
constexpr uint8_t kAtan[33] = {0,  2,  3,  5,  7,  9,  10, 12, 14, 15, 17, 18, 20, 22, 23, 25, 26,
                               27, 29, 30, 32, 33, 34, 35, 36, 37, 39, 40, 41, 42, 43, 44, 45};
}  // namespace

// Subtracts x and y in one packed step, so a borrow from x reaches y. The result is approximate
// and depends on the order of the points: 10 pixels apart in x gives 81 or 148, and a point
// against itself gives 8.
uint32_t Nvc_EdgeLength2(uint32_t a, uint32_t b) {
  const uint32_t d = a - b - 1;
  return square(d & 0x7FF) + square((d >> 16) & 0x7FF);
}

// Compares the squared extent with the squared size and shifts s down by the first line that fits.
// For s = 64 and e = 900, rule 0 passes 256, stops below 1024 and gives 8; rule 1 gives 16. Rules
// without a case keep s.
int32_t Nvc_LodSize(int32_t rule, int32_t s, uint32_t e) {
  const uint32_t q = uint32_t(s) * uint32_t(s);
  const int16_t s16 = static_cast<int16_t>(s);
  int32_t r = s;
  auto pick = [&](std::initializer_list<std::pair<uint32_t, int>> lines) {
    for (auto [limit, shift] : lines) {
      if (e < limit) return static_cast<int32_t>(s16 >> shift);
    }
    return static_cast<int32_t>(s);
  };
  const uint32_t q4 = q & ~3u;
  switch (rule) {
    case 0: {
      const uint32_t c = q >> 4;
      r = pick({{c, 4}, {4 * c, 3}, {16 * c, 2}, {64 * c, 1}});
      break;
    }
    case 1:
    case 9: r = pick({{q, 2}, {4 * q, 1}}); break;
    case 2: r = pick({{q >> 2, 4}, {q4, 3}, {4 * q4, 2}, {16 * q4, 1}}); break;
    case 5:
    case 8: r = pick({{q >> 2, 3}, {q4, 2}, {4 * q4, 1}}); break;
    case 6: r = pick({{q, 3}, {4 * q, 2}, {16 * q, 1}}); break;
    case 7: r = pick({{4 * q, 2}, {16 * q, 1}}); break;
    default: break;
  }
  return r < 4 ? 4 : r;
}

// Returns degrees with y growing downwards: 90 is up, 180 left, 270 down, and straight right is
// 360, not 0. A zero-length edge gives -1.
int32_t Nvc_EdgeAngle(int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return -1;
  auto a = [](int32_t m, int32_t n) { return n < m ? kAtan[n * 32 / m] : 90 - kAtan[m * 32 / n]; };
  const int32_t ax = std::abs(dx), ay = std::abs(dy);
  if (dy < 0) return dx <= 0 ? a(ay, ax) + 90 : a(ax, ay);
  return dx <= 0 ? 270 - a(ay, ax) : 360 - a(ax, ay);
}

void Nvc_Widen(NvCorners p, uint16_t hint) {
  const int32_t method = (hint >> 7) & 3, amount = (hint >> 5) & 3;
  if (method == 0) return;
  auto setX = [](uint32_t& q, int32_t x) { q = Nv_Point(x, pointY(q)); };
  auto setY = [](uint32_t& q, int32_t y) { q = Nv_Point(pointX(q), y); };
  if (method == 1 || method == 2) {
    const int32_t k = method == 1 ? 4 : 16;
    // The pairs are the two diagonals. With method 1 and amount 1, ends (10, 10) and (50, 20) move
    // to x 9 and 51, while y stays because 40 < 4 x 10 fails; method 2 widens y too.
    for (auto [i, j] : {std::pair{0, 3}, std::pair{1, 2}}) {
      const int32_t dx = std::abs(pointX(p[i]) - pointX(p[j])), dy = std::abs(pointY(p[i]) - pointY(p[j]));
      if (dy < k * dx && amount < dx && pointX(p[i]) != pointX(p[j])) {
        const int lo = pointX(p[i]) < pointX(p[j]) ? i : j, hi = lo == i ? j : i;
        setX(p[lo], pointX(p[lo]) - amount);
        setX(p[hi], pointX(p[hi]) + amount);
      }
      if (dx < k * dy && amount < dy && pointY(p[i]) != pointY(p[j])) {
        const int lo = pointY(p[i]) < pointY(p[j]) ? i : j, hi = lo == i ? j : i;
        setY(p[lo], pointY(p[lo]) - amount);
        setY(p[hi], pointY(p[hi]) + amount);
      }
    }
    return;
  }
  static const int kNeighbours[4][2] = {{1, 2}, {0, 3}, {0, 3}, {1, 2}};
  int32_t bisector[4];
  for (int c = 0; c < 4; ++c) {
    int32_t angle[2];
    for (int e = 0; e < 2; ++e) {
      const int n = kNeighbours[c][e];
      angle[e] = Nvc_EdgeAngle(pointX(p[n]) - pointX(p[c]), pointY(p[n]) - pointY(p[c]));
      if (angle[e] < 0) return;  // an edge of zero length: nothing is widened
    }
    const int32_t mid = (angle[0] + angle[1]) / 2;
    // The mean of two directions less than 180 apart points into the quad, so it is turned round.
    // At corner 0 of an upright rectangle, 270 and 360 give 315, turned to 135: up and left.
    bisector[c] = std::abs(angle[0] - angle[1]) >= 180 ? mid : (mid + 180) % 360;
  }
  // All four directions are found before any corner moves, since a moved corner would change its
  // neighbours' angles.
  for (int c = 0; c < 4; ++c) {
    const int32_t b = bisector[c];
    int32_t x = pointX(p[c]), y = pointY(p[c]);
    if (b > 14 && b <= 165) y -= amount;
    if (b > 194 && b <= 345) y += amount;
    if (b < 76 || b > 284) x += amount;
    if (b > 104 && b < 256) x -= amount;
    p[c] = Nv_Point(x, y);
  }
}

namespace {

// The 4-bit span path: the row by the reduction, the entry by width8, the loop by the
// texture width.
void upload4Bit(const NvSpriteTexture* t, int32_t P, int32_t texW, int32_t texH, int32_t sub, uint16_t* palette) {
  // Counts the halvings from P down to the texture width: 64 to 8 gives row 3.
  int32_t row = 0;
  while ((texW << row) < P && row < 6) ++row;
  const int32_t entry = t->width8;
  if (entry < 1 || entry > 32) return;
  // Entry 0 is changed for this upload alone and put back at the end, as the caller's palette is
  // used directly; a return in between would lose it.
  const uint16_t kept = palette[0];
  if (t->transparency == 0) palette[0] = 0;
  const uint32_t step = uint32_t(t->height) * 65536u / uint32_t(texH);
  const auto* texels = static_cast<const uint8_t*>(t->texels);
  NvSpanRoutine span = NvSpanTable[row][entry];
  const uint32_t* offsets = NvRowOffsetTable[entry].data();
  // Narrow textures go out two or four lines at a time, so the line count is divided to match.
  if (texW >= 16) {
    Nvs_SpanLines(texels, offsets, texH, step, palette, sub, span);
  } else if (texW == 8) {
    Nvs_SpanLinePairs(texels, offsets, texH / 2, step, palette, sub, span);
  } else {
    Nvs_SpanLineQuads(texels, offsets, texH / 4, step, palette, sub, span);
  }
  palette[0] = kept;
}

// Enlarges the quad by P / W and Q / H about one corner, so the texture keeps its intended extent
// inside the padded size: with width 24 in 32, a corner 24 pixels away moves to 32. The flip
// decides which corner stays fixed.
void paddedQuad(NvCorners p, const NvSpriteTexture* t, int32_t flip, int32_t P, int32_t Q, uint16_t* palette) {
  static const int kAnchor[4] = {0, 2, 1, 3};
  const int a = kAnchor[flip & 3];
  const int32_t W = t->width8 * 8, H = t->height;
  if (W <= 0 || H <= 0) return;
  const int32_t ax = pointX(p[a]), ay = pointY(p[a]);
  for (int c = 0; c < 4; ++c) {
    if (c == a) continue;
    p[c] = Nv_Point(ax + (pointX(p[c]) - ax) * P / W, ay + (pointY(p[c]) - ay) * Q / H);
  }
  const uint32_t control = Nvd_ControlWord(P, Q);
  if (!control) return;
  Nvd_QuadSetUp(kNvSubQuadsA, p, flip, kNvPlainWeights, kNvPlainWeights, control);
  Nvs_Image4(t, static_cast<int16_t>(P), static_cast<int16_t>(Q), kNvSubQuadsA, palette);
}

void preparedQuad(const NvCorners p, const NvSpriteTexture* t) {
  if (!g_NvWalk.prepared) return;
  const NvImage& image = g_NvWalk.prepared[t->hint & 0xFF];
  const uint32_t control = Nvd_ControlWord(image.width, image.height);
  if (!control || !image.texels) return;
  const int32_t x = pointX(p[0]), y = pointY(p[0]);
  const NvCorners k = {Nv_Point(x, y), Nv_Point(x, y + image.height), Nv_Point(x + image.width, y),
                       Nv_Point(x + image.width, y + image.height)};
  uint32_t weights = kNvPlainWeights;
  if (t->transparency) {
    // The two globals are put back after the call, so they go on naming the mode and colour from
    // before it.
    const int32_t mode = g_NvRasterMode;
    const uint16_t colour = g_NvRasterColour;
    Nvd_SetRasterMode(5, 0);
    g_NvRasterMode = mode;
    g_NvRasterColour = colour;
    weights = 0;
  }
  Nvd_QuadSetUp(kNvSubQuadsA, k, 0, weights, weights, control);
  Nvd_UploadImage(kNvSubQuadsA, &image);
}

enum class Writer { A, Shaded, B };

// Tries the paths in a fixed order: marker, prepared image, padded quad, flat colour, scaled
// texture. The first two return before widening and so use the corners as given. The corner array
// is passed by pointer, so widening and padding change the caller's copy.
void spriteQuad(Writer writer, NvCorners corners, const NvSpriteTexture* t, int32_t flip, uint32_t w0, uint32_t w1,
                uint16_t* palette) {
  const int32_t P = Nvc_Pow2Size(t->width8 * 8), Q = Nvc_Pow2Size(t->height);
  const uint16_t hint = t->hint;
  const int32_t sub = writer == Writer::B ? kNvSubQuadsB : kNvSubQuadsA;
  if (hint & kHintMarker) {
    Nvd_FillQuad(corners, 0x801F);
    Nvd_QuadOutline(corners, 0xFFFF);
    return;
  }
  if (hint & kHintPrepared) {
    preparedQuad(corners, t);
    return;
  }
  Nvc_Widen(corners, hint);
  const int32_t rule = hint & kHintLodMask;
  if (rule == 4) {
    paddedQuad(corners, t, flip, P, Q, palette);
    return;
  }
  const int32_t n = (hint >> 10) & 15;
  // At detail 2 a non-zero n replaces the texture with a flat quad in palette entry n, unless rule
  // 3 is set.
  if (n != 0 && g_NvWalk.spriteDetail == 2 && rule != 3) {
    if (writer == Writer::B) {
      Nvd_SolidQuad4(corners, palette[n], 0x4000);
    } else {
      Nvd_FillQuad(corners, palette[n]);
    }
    return;
  }
  // Colour modes 6 and 7 have no texels to send: the quad is left out rather than set
  // up without its data.
  if (t->mode > 5) return;
  // 4 x 4 stands at detail 1, unless kHintLodAlways asks for the size rule.
  int32_t w = 4, h = 4;
  if ((hint & kHintLodAlways) || g_NvWalk.spriteDetail != 1) {
    // eu covers the edges along the texture's width, ev those along its height. The longer edge of
    // each pair decides, so a tapered quad keeps enough texels for its wide side.
    const uint32_t eu = std::max(Nvc_EdgeLength2(corners[0], corners[2]), Nvc_EdgeLength2(corners[1], corners[3]));
    const uint32_t ev = std::max(Nvc_EdgeLength2(corners[0], corners[1]), Nvc_EdgeLength2(corners[2], corners[3]));
    w = Nvc_LodSize(rule, P, eu);
    h = Nvc_LodSize(rule, Q, ev);
  }
  const uint32_t control = Nvd_ControlWord(w, h, (hint & kHintCoarse) != 0);
  if (!control) return;
  Nvd_QuadSetUp(sub, corners, flip, w0, w1, control);
  switch (t->mode) {
    case 0:
    case 1: upload4Bit(t, P, w, h, sub, palette); break;
    case 2:
    case 3:
    case 4: Nvs_ScaledImage8(t, w, h, sub, palette); break;
    default: Nvs_ScaledImage16(t, w, h, sub); break;
  }
}

}  // namespace

void Nvc_SpriteQuad(NvCorners corners, const NvSpriteTexture* t, int32_t flip, uint16_t weight, uint16_t* palette) {
  spriteQuad(Writer::A, corners, t, flip, both(weight), both(weight), palette);
}

void Nvc_SpriteQuadShaded(NvCorners corners, const NvSpriteTexture* t, int32_t flip, const uint32_t weights[2],
                          uint16_t* palette) {
  spriteQuad(Writer::Shaded, corners, t, flip, weights[0], weights[1], palette);
}

void Nvc_SpriteQuadB(NvCorners corners, const NvSpriteTexture* t, int32_t flip, uint16_t weight, uint16_t* palette) {
  spriteQuad(Writer::B, corners, t, flip, both(weight), both(weight), palette);
}

}  // namespace lorv
