/*
 * Renders the rotation plane on the CPU and streams it to the chip as 20 textured quads. A frame
 * enters through Nvbg_DrawRotationPlane, which looks up the band flags and picks the textured or
 * the flat renderer. Both turn the two parameter sets into constants, refresh the plane-1 values,
 * then per band open a quad, test whether to skip it, fill eight texture lines and push them. The
 * setters fill g_NvRotation beforehand; it keeps borrowed pointers, so the maps and texels behind
 * them must stay alive while a plane is drawn. Coordinates are 16.16 fixed point throughout.
 */
#include "lorvantis/nv1/rotation.h"

#include "lorvantis/front/bgmodes.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/system.h"
#include "lorvantis/nv1/draw.h"

namespace lorv {

// Zeroed at start: both planes are type 0 with null maps and null data, which planeTexels turns
// into texels of 0.
NvRotationState g_NvRotation = {};

namespace {

// 16.16 product through 64 bits, so the intermediate can't overflow; the shift rounds down, also
// for negative products.
inline int32_t fix(int32_t a, int32_t b) { return static_cast<int32_t>((int64_t(a) * b) >> 16); }

// This build's colour ramps: ground by depth (near bright, far dark) and sky by
// height, 128 colours each.
struct Ramps {
  uint16_t colours[6][128];
};
// Packs 5-bit channels with bit 15 set. Nothing is masked, so a channel above 31 would spill into
// its neighbour; the ramp formulas peak at 27 for the skies and 16 for the grounds.
constexpr uint16_t chip(int r, int g, int b) { return static_cast<uint16_t>(0x8000 | (r << 10) | (g << 5) | b); }
constexpr Ramps makeRamps() {
  Ramps r{};
  for (int i = 0; i < 128; ++i) {
    const int fade = 31 - i / 5;  // 31 .. 6
    r.colours[0][i] = chip(fade * 9 / 31, fade * 8 / 31, fade * 7 / 31);    // street, grey-brown
    r.colours[1][i] = chip(4 + i / 12, 6 + i / 10, 12 + i / 8);              // night sky, lighter up
    r.colours[2][i] = chip(fade * 6 / 31, fade * 12 / 31, fade * 6 / 31);   // grass
    r.colours[3][i] = chip(fade * 4 / 31, fade * 8 / 31, fade * 16 / 31);   // water
    r.colours[4][i] = chip(fade * 12 / 31, fade * 10 / 31, fade * 8 / 31);  // sand
    r.colours[5][i] = chip(10 + i / 16, 12 + i / 16, 20 + i / 16);           // dusk sky
  }
  return r;
}
constexpr Ramps kRamps = makeRamps();

// Order matters: defaults first, then the shared mode rows, then this build's own rows over them.
// Table 3 keeps the defaults, whose flags are 0 on both sides of the range, so no band is skipped
// there.
NvRotationTables makeTables() {
  NvRotationTables t{};
  for (auto& stage : t.rows) {
    for (auto& row : stage) row = RotationPlaneRow{0, 16384, 0, 0};
  }
  // The band flags read as the DirectDraw build's background modes do (the same bits,
  // the same thresholds): the rows this build's own table leaves open are the stages'
  // mode rows, so that both builds leave the same parts of a list undrawn; its own
  // rows follow.
  for (int s = 0; s < 3; ++s) {
    const BackgroundModeList& list = kBackgroundModeTable[s];
    // The shorter of the two lengths bounds the copy; rows past list.count keep their defaults.
    for (int i = 0; i < kRotationRows && i < list.count; ++i) {
      const BackgroundModeRow& r = list.rows[i];
      t.rows[s][i] = {static_cast<uint16_t>(r.first), static_cast<uint16_t>(r.last), r.inside, r.outside};
    }
  }
  t.rows[0][4] = {282, 16384, 0x007E, 0};
  t.rows[0][14] = {714, 726, 0x497A, 0};
  t.rows[1][5] = {286, 16384, 0x807A, 0x807C};
  // Worked example: at course positions 250 to 287 the flags are 0 and all bands are drawn;
  // elsewhere 0x5280 applies. Its bit 0x80 skips bands that set B reaches, and 0x4000 with the
  // field 0x12 skips those whose bottom depth exceeds 18 x 32 = 576.
  t.rows[2][1] = {250, 287, 0, 0x5280};
  // The low byte is the selector for lines of set A, the next byte for set B. In a selector, bit 7
  // means index by Y instead of depth and the low four bits name the ramp row: 0x8304 gives set A
  // row 4 by depth and set B row 3 by Y.
  for (int i = 0; i < kRotationRows; ++i) {
    t.rampSelect[0][i] = 0x8001;
    t.rampSelect[1][i] = 0x8304;
    t.rampSelect[2][i] = 0x8708;
    t.rampSelect[8][i] = 0x8001;
    t.rampSelect[9][i] = 0x8004;
    t.rampSelect[10][i] = 0x8008;
  }
  // Rows 0, 3 and 7 are skies (indexed by Y), 1, 4 and 8 grounds (by depth).
  const int main[9] = {1, 0, 1, 5, 2, 1, 1, 5, 3};
  for (int r = 0; r < 9; ++r) {
    // The table stores pointers into kRamps, not copies, so the ramps need static storage.
    t.ramps[r][0] = kRamps.colours[main[r]];
    t.ramps[r][1] = kRamps.colours[1];
  }
  for (int r = 9; r < 16; ++r) {
    t.ramps[r][0] = kRamps.colours[0];
    t.ramps[r][1] = kRamps.colours[1];
  }
  return t;
}
const NvRotationTables kTables = makeTables();

// Plane 1's scroll and zoom in 16.16 (0x10000 is 1.0), reloaded by takePlane1Registers before the
// lines of a frame are worked out.
int32_t g_Plane1X = 0, g_Plane1Y = 0, g_Plane1ZoomX = 0x10000, g_Plane1ZoomY = 0x10000;

// The unsigned comparison rejects negative pages as well as those past the end.
bool fits(int32_t page, int32_t pages) { return static_cast<uint32_t>(page) < static_cast<uint32_t>(pages); }

// 16 texels of a rotation plane from (X, Y) by (dx, dy), each from the page its
// position names: through the page's cell map when the plane has maps (no texel where
// the page or the cells are missing), else from the page's 64 x 64 texels.
void planeTexels(uint16_t* out, int32_t X, int32_t Y, int32_t dx, int32_t dy, const void* const* data,
                 const void* const* map) {
  // The first map pointer decides for the whole plane: if it is null, the other fifteen are not
  // looked at and data is read as one bitmap per page.
  if (map[0]) {
    const auto* d = static_cast<const uint16_t*>(data[0]);
    for (int k = 0; k < 16; ++k) {
      const int32_t Xk = X + k * dx, Yk = Y + k * dy;
      // A page is 512 texels, hence bit 25 of a 16.16 coordinate; the mask of 3 wraps after four
      // pages, also for negative positions.
      const auto* m = static_cast<const uint16_t*>(map[4 * ((Yk >> 25) & 3) + ((Xk >> 25) & 3)]);
      if (!m || !d) {
        out[k] = 0;
        continue;
      }
      const uint32_t e = m[((Yk >> 19) & 63) * 64 + ((Xk >> 19) & 63)];
      // A map entry counts units of two texels, so consecutive 64-texel cells are 32 apart: entry
      // 32 starts at texel 64.
      out[k] = d[2 * e + 8 * ((Yk >> 16) & 7) + ((Xk >> 16) & 7)];
    }
    return;
  }
  for (int k = 0; k < 16; ++k) {
    const int32_t Xk = X + k * dx, Yk = Y + k * dy;
    const auto* b = static_cast<const uint16_t*>(data[4 * ((Yk >> 25) & 3) + ((Xk >> 25) & 3)]);
    // The mask of 63 repeats the bitmap eight times across the page in both directions.
    out[k] = b ? b[((Yk >> 16) & 63) * 64 + ((Xk >> 16) & 63)] : 0;
  }
}

// 16 texels of plane 1 from px by the line's step, on the line's one row: through its
// cell map, or from its 64 x 64 texels, or 0x8000 where it has none.
void plane1Texels(uint16_t* out, int32_t px, const NvPlane1Line& p) {
  const auto* d = static_cast<const uint16_t*>(p.data);
  const int32_t Y = p.y0, y = Y >> 16;
  if (p.map && d) {
    // y is already whole texels but Y is still 16.16, so the cell row comes from Y >> 19 and the
    // row inside the cell from y & 7. Both are fixed for the line.
    const uint16_t* mapRow = static_cast<const uint16_t*>(p.map) + ((Y >> 19) & 63) * 64;
    for (int k = 0; k < 16; ++k) {
      const int32_t X = px + k * p.step;
      out[k] = d[2 * uint32_t(mapRow[(X >> 19) & 63]) + 8 * (y & 7) + ((X >> 16) & 7)];
    }
  } else if (d) {
    const uint16_t* row = d + (y & 63) * 64;
    for (int k = 0; k < 16; ++k) out[k] = row[((px + k * p.step) >> 16) & 63];
  } else {
    for (int k = 0; k < 16; ++k) out[k] = 0x8000;
  }
}

}  // namespace

// Renderers go through this pointer rather than kTables, so another table set can be put in its
// place.
const NvRotationTables* g_NvRotationTables = &kTables;

// --- State setters -------------------------------------------------------------------------------
void Nvbg_FillMapA(const void* p) {
  // One pointer for all 16 pages makes the plane repeat a single page; null here switches set A to
  // bitmap sampling.
  for (auto& e : g_NvRotation.mapA) e = p;
}
void Nvbg_FillMapB(const void* p) {
  for (auto& e : g_NvRotation.mapB) e = p;
}
void Nvbg_CopyMapA(const void* const* p) {
  for (int i = 0; i < 16; ++i) g_NvRotation.mapA[i] = p[i];
}
void Nvbg_CopyMapB(const void* const* p) {
  for (int i = 0; i < 16; ++i) g_NvRotation.mapB[i] = p[i];
}
void Nvbg_FillDataA(const void* p) {
  for (auto& e : g_NvRotation.dataA) e = p;
}
void Nvbg_FillDataB(const void* p) {
  for (auto& e : g_NvRotation.dataB) e = p;
}
void Nvbg_CopyDataA(const void* const* p) {
  for (int i = 0; i < 16; ++i) g_NvRotation.dataA[i] = p[i];
}
void Nvbg_CopyDataB(const void* const* p) {
  for (int i = 0; i < 16; ++i) g_NvRotation.dataB[i] = p[i];
}
void Nvbg_SetOverTile(const void* p) { g_NvRotation.overTile = static_cast<const uint16_t*>(p); }
void Nvbg_SetPlane1Data(const void* p) { g_NvRotation.plane1Data = p; }
void Nvbg_SetPlane1Map(const void* p) { g_NvRotation.plane1Map = p; }

// --- Constants and line values -------------------------------------------------------------------
void Nvbg_RotationConstants(const RotationParams& s, NvRotationConstants* k) {
  // The view and centre values are whole units, so multiplying them by a 16.16 matrix entry needs
  // no shift, while the start and step values are 16.16 and go through fix.
  const int32_t px = s.viewX, py = s.viewY, pz = s.viewZ, cx = s.centreX, cy = s.centreY, cz = s.centreZ;
  k->xp = s.matrixA * (px - cx) + s.matrixB * (py - cy) + s.matrixC * (pz - cz) + (cx << 16) + s.shiftX;
  k->yp = s.matrixD * (px - cx) + s.matrixE * (py - cy) + s.matrixF * (pz - cz) + (cy << 16) + s.shiftY;
  k->dx = fix(s.matrixA, s.pixelStepX) + fix(s.matrixB, s.pixelStepY);
  k->dy = fix(s.matrixD, s.pixelStepX) + fix(s.matrixE, s.pixelStepY);
  k->xsp = fix(s.matrixA, s.startX) + fix(s.matrixB, s.startY) + fix(s.matrixC, s.startZ) - s.matrixA * px -
           s.matrixB * py - s.matrixC * pz;
  k->ysp = fix(s.matrixD, s.startX) + fix(s.matrixE, s.startY) + fix(s.matrixF, s.startZ) - s.matrixD * px -
           s.matrixE * py - s.matrixF * pz;
  k->dxst = fix(s.matrixA, s.lineStepX) + fix(s.matrixB, s.lineStepY);
  k->dyst = fix(s.matrixD, s.lineStepX) + fix(s.matrixE, s.lineStepY);
  k->distance = static_cast<int32_t>(g_Projection.focalLength * 65536.0f);
}

namespace {
void lineValues(int32_t n, int32_t x, const RotationParams& s, const NvRotationConstants& k, NvLineValues* out) {
  const int32_t y = n * 65536 + 0x18000;
  const int32_t xs = k.xsp + fix(k.dxst, y) + fix(k.dx, x), ys = k.ysp + fix(k.dyst, y) + fix(k.dy, x);
  int32_t kx = s.scaleX, ky = s.scaleY;
  // A table coefficient replaces both scales. Its whole part is masked to 15 bits, so the index
  // wraps within 0 to 32767. The sign of the resulting k later decides between the parameter sets.
  if ((s.coefControl & 1) && s.coefTable) {
    const int32_t at = s.coefStart + fix(s.coefLineStep, y) + fix(s.coefPixelStep, x);
    kx = ky = s.coefTable[(at >> 16) & 0x7FFF];
  }
  out->x = fix(kx, xs) + k.xp;
  out->y = fix(ky, ys) + k.yp;
  out->k = kx;
  out->depth = fix(kx, k.distance);
}
}  // namespace

void Nvbg_RotationLineStart(int32_t n, const RotationParams& s, const NvRotationConstants& k, NvLineValues* out) {
  lineValues(n, 0, s, k, out);
}

void Nvbg_RotationLineEnd(int32_t n, const RotationParams& s, const NvRotationConstants& k, NvLineValues* out) {
  // The far end is taken at screen pixel 352 whatever output width the quad has; the quad does the
  // stretching.
  lineValues(n, 352 * 65536, s, k, out);
}

void Nvbg_Plane1LineInfo(int32_t n, NvPlane1Line* out) {
  out->x0 = g_Plane1X;
  out->y0 = g_Plane1Y + static_cast<int32_t>(int64_t(g_Plane1ZoomY) * (2 * n + 3) / 2);
  // 352 pixels over 128 texels: at zoom 1.0 the step is 2.75. step16 is derived from the zoom
  // directly, not as 16 x step, so the bits lost in step don't add up from group to group.
  out->step = (352 * g_Plane1ZoomX) >> 7;
  out->zero1 = 0;
  out->step16 = (352 * g_Plane1ZoomX) >> 3;
  out->zero2 = 0;
  out->overTile = g_NvRotation.overTile;
  out->data = g_NvRotation.plane1Data;
  out->map = g_NvRotation.plane1Map;
}

// --- Line drivers -----------------------------------------------------------------------------------
void Rbg_Line(int32_t type, const NvLineState& s, const void* const* data, const void* const* map,
              const NvPlane1Line& plane1, uint16_t texels[128]) {
  int32_t X = s.x, Y = s.y, px = plane1.x0;
  // Type 3 has 2 pages each way, so a group that runs from page 1 into page 2 already counts as
  // leaving.
  const int32_t pages = type == 3 ? 2 : 4;
  for (int g = 0; g < 8; ++g) {
    uint16_t* out = texels + 16 * g;
    const int32_t c0 = X >> 25, r0 = Y >> 25, c1 = (X + s.dx15) >> 25, r1 = (Y + s.dy15) >> 25;
    // Testing the first and last texel is enough: the path is straight, so if both ends lie within
    // the pages, so do the 14 between. A group that crosses the edge is replaced whole.
    const bool leaves = type != 0 && !(fits(c0, pages) && fits(r0, pages) && fits(c1, pages) && fits(r1, pages));
    if (type < 0 || type > 3) {
      for (int k = 0; k < 16; ++k) out[k] = 0;
    } else if (leaves && type == 1) {
      for (int k = 0; k < 16; ++k) {
        // The tile is indexed by the plane position, not the screen, so it moves and turns with
        // the plane.
        const int32_t x = (X + k * s.dx) >> 16, y = (Y + k * s.dy) >> 16;
        out[k] = plane1.overTile ? plane1.overTile[(y & 7) * 8 + (x & 7)] : 0;
      }
    } else if (leaves) {
      plane1Texels(out, px, plane1);
    } else {
      planeTexels(out, X, Y, s.dx, s.dy, data, map);
    }
    X += s.dx16;
    Y += s.dy16;
    // Advances for groups that don't use plane 1 too, so a later fall-back group starts at its own
    // place on the screen.
    px += plane1.step16;
  }
}

// --- Renderers ---------------------------------------------------------------------------------------
uint16_t Nvbg_BandFlags() {
  const NvRotationTables& t = *g_NvRotationTables;
  const bool ending = g_SystemMode == kSysGame && g_GameMode == kGmEnding;
  const int32_t stage = g_GameRecord.stage;
  // The ending and stages outside 0 to 2 share the all-zero table, so nothing is skipped for them.
  const int table = ending || stage < 0 || stage > 2 ? 3 : stage;
  const uint16_t list = g_SceneryIndex;
  if (list >= kRotationRows) return 0;
  const RotationPlaneRow& row = t.rows[table][list];
  const uint16_t at = g_RailCamera.coursePosition;
  return (row.first <= at && at <= row.last) ? row.inside : row.outside;
}

bool Nvbg_SkipBand(int32_t b, uint16_t flags, const NvRotationConstants& ka, const NvRotationConstants& kb) {
  const RotationParams& A = g_RotationParams[0];
  const RotationParams& B = g_RotationParams[1];
  NvLineValues top, bottom;
  Nvbg_RotationLineStart(12 * b, A, ka, &top);
  if (top.k < 0) {
    if (flags & 0x80) return true;
    if (flags & 0x40) {
      NvLineValues bv;
      Nvbg_RotationLineStart(12 * b, B, kb, &bv);
      if (flags & 0x20) {
        // 0x4000000 is 1024 texels and the field counts steps of 32. With 0x7A the field is 26, so
        // the band goes when set B's Y is above 832 - 1024 = -192.
        if (bv.y + 0x4000000 > int32_t(flags & 0x1F) << 21) return true;
      } else if (bv.depth > int32_t(flags & 0x1F) << 22) {
        return true;
      }
    }
  } else if (flags & 0x8000) {
    return true;
  }
  Nvbg_RotationLineStart(12 * b + 12, A, ka, &bottom);
  if (bottom.k < 0) return (flags & 0x80) != 0;
  if (flags & 0x8000) return true;
  // Reached with both ends on set A's side; the six-bit field counts depth in steps of 32.
  return (flags & 0x4000) && bottom.depth > (int32_t((flags >> 8) & 0x3F) << 21);
}

namespace {

// Must run before Nvbg_Plane1LineInfo, which reads these globals; otherwise the lines would use
// the previous scroll and zoom.
void takePlane1Registers() {
  const PlaneRegisters& p = g_DisplayRegisters.plane[1];
  g_Plane1X = static_cast<int32_t>(p.scrollX * 65536.0f);
  g_Plane1Y = static_cast<int32_t>(p.scrollY * 65536.0f);
  g_Plane1ZoomX = static_cast<int32_t>(p.zoomX * 65536.0f);
  g_Plane1ZoomY = static_cast<int32_t>(p.zoomY * 65536.0f);
}

void bandQuad(int32_t b, int32_t width, int32_t texW, uint16_t* texels, uint16_t strength) {
  // Corners go top left, bottom left, top right, bottom right, each band 20 output lines high.
  const NvCorners k = {Nv_Point(0, 20 * b), Nv_Point(0, 20 * b + 20), Nv_Point(width, 20 * b),
                       Nv_Point(width, 20 * b + 20)};
  const NvImage image{static_cast<uint16_t>(texW), 8, texels};
  // The strength fills all four 16-bit halves of the two weight words, so the quad has one uniform
  // weight.
  const uint32_t w = (uint32_t(strength) << 16) | strength;
  const uint32_t weights[2] = {w, w};
  Nvd_BeginTexStream(k, &image, 0, weights);
}

// Packs two texels per word, the first in the low half, in bursts of 16 texels. count must be a
// multiple of 16, or the last burst would read past the end; the callers pass 1024 and 64.
void pushTexels(const uint16_t* t, int32_t count) {
  for (int32_t i = 0; i < count; i += 16) {
    uint32_t words[8];
    for (int k = 0; k < 8; ++k) words[k] = t[i + 2 * k] | (uint32_t(t[i + 2 * k + 1]) << 16);
    Nvd_StreamBurst(words);
  }
}

}  // namespace

void Nvbg_DrawRotationA(int32_t width, int32_t, uint16_t flags, uint16_t strength) {
  NvRotationConstants ka, kb;
  Nvbg_RotationConstants(g_RotationParams[0], &ka);
  Nvbg_RotationConstants(g_RotationParams[1], &kb);
  takePlane1Registers();
  static uint16_t band[128 * 8];
  for (int32_t b = 0; b < 20; ++b) {
    bandQuad(b, width, 128, band, strength);
    // A skipped band's quad gets no texels (the chip drops its set-up with the next one).
    if (Nvbg_SkipBand(b, flags, ka, kb)) continue;
    for (int32_t j = 0; j < 8; ++j) {
      const int32_t n = Nvbg_BandLine(b, j);
      NvLineValues a, end;
      NvPlane1Line p1;
      Nvbg_RotationLineStart(n, g_RotationParams[0], ka, &a);
      Nvbg_Plane1LineInfo(n, &p1);
      // Set A's coefficient at the left edge picks the set for the whole line; start and end must
      // then come from that same set, or the step between them would be meaningless.
      const bool useA = a.k > 0;
      const RotationParams& set = g_RotationParams[useA ? 0 : 1];
      const NvRotationConstants& k = useA ? ka : kb;
      NvLineValues start = a;
      if (!useA) Nvbg_RotationLineStart(n, set, k, &start);
      Nvbg_RotationLineEnd(n, set, k, &end);
      // The line's span divided by 128 texels; the 15- and 16-fold steps let Rbg_Line test a
      // group's end and move on without multiplying.
      const int32_t dx = (end.x - start.x) >> 7, dy = (end.y - start.y) >> 7;
      const NvLineState s{start.x, start.y, dx, dy, 15 * dx, 15 * dy, 16 * dx, 16 * dy};
      Rbg_Line(useA ? g_NvRotation.typeA : g_NvRotation.typeB, s, useA ? g_NvRotation.dataA : g_NvRotation.dataB,
               useA ? g_NvRotation.mapA : g_NvRotation.mapB, p1, band + 128 * j);
    }
    pushTexels(band, 128 * 8);
  }
}

void Nvbg_DrawRotationB(int32_t width, int32_t, uint16_t flags, uint16_t strength) {
  NvRotationConstants ka, kb;
  Nvbg_RotationConstants(g_RotationParams[0], &ka);
  Nvbg_RotationConstants(g_RotationParams[1], &kb);
  takePlane1Registers();
  const NvRotationTables& t = *g_NvRotationTables;
  const bool ending = g_SystemMode == kSysGame && g_GameMode == kGmEnding;
  const int32_t stage = g_GameRecord.stage < 0 || g_GameRecord.stage > 2 ? 0 : g_GameRecord.stage;
  // The ending's selectors sit at rows 8 to 10, eight above those of the stage.
  const int32_t rampRow = ending ? stage + 8 : stage;
  // A scenery list past the table gets selector 0 for both sets: ramp row 0 by depth.
  const uint32_t select = g_SceneryIndex < kRotationRows ? t.rampSelect[rampRow][g_SceneryIndex] : 0;
  static uint16_t band[8 * 8];
  for (int32_t b = 0; b < 20; ++b) {
    bandQuad(b, width, 8, band, strength);
    if (Nvbg_SkipBand(b, flags, ka, kb)) continue;
    for (int32_t j = 0; j < 8; ++j) {
      const int32_t n = Nvbg_BandLine(b, j);
      NvLineValues a, start, end;
      NvPlane1Line p1;
      Nvbg_RotationLineStart(n, g_RotationParams[0], ka, &a);
      Nvbg_Plane1LineInfo(n, &p1);
      const bool useA = a.k > 0;
      const RotationParams& set = g_RotationParams[useA ? 0 : 1];
      const NvRotationConstants& k = useA ? ka : kb;
      start = a;
      if (!useA) Nvbg_RotationLineStart(n, set, k, &start);
      Nvbg_RotationLineEnd(n, set, k, &end);
      const uint32_t selector = useA ? (select & 0xFF) : ((select >> 8) & 0xFF);
      const int32_t type = useA ? g_NvRotation.typeA : g_NvRotation.typeB;
      // One colour index serves the whole line, taken at its right end. By Y a ramp step covers 8
      // texels and by depth 16 units, and the mask repeats the ramp after 128 steps.
      const int32_t index = (selector & 0x80) ? ((end.y >> 19) & 0x7F) : ((end.depth >> 20) & 0x7F);
      const uint16_t* const* ramp = t.ramps[selector & 0x0F];
      const int32_t dx = (end.x - start.x) >> 3, dy = (end.y - start.y) >> 3;
      const int32_t limit = type == 3 ? 0x2000000 : 0x8000000;
      uint16_t* out = band + 8 * j;
      for (int32_t i = 0; i < 8; ++i) {
        const int32_t X = start.x + i * dx, Y = start.y + i * dy;
        const bool outside = (type == 1 || type == 2 || type == 3) && (X < 0 || Y < 0 || X > limit || Y > limit);
        // Positions off the plane take the outside ramp, stepped once per two plane-1 lines; a
        // null ramp gives 0.
        out[i] = outside ? (ramp[1] ? ramp[1][(p1.y0 >> 17) & 0x7F] : 0) : (ramp[0] ? ramp[0][index] : 0);
      }
    }
    pushTexels(band, 8 * 8);
  }
}

void Nvbg_DrawRotationPlane(int32_t width, int32_t height, uint16_t strength, int32_t detail) {
  // Looked up once, so all bands of the frame are tested against the same flags.
  const uint16_t flags = Nvbg_BandFlags();
  if (detail == 0) {
    Nvbg_DrawRotationA(width, height, flags, strength);
  } else {
    Nvbg_DrawRotationB(width, height, flags, strength);
  }
}

}  // namespace lorv
