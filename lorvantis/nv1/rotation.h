// The rotation plane of the NV1 build, rendered in software in 20 bands of 20 output
// lines: each band is one textured quad whose small texture is produced line by line
// from rotation parameter sets A and B (sampling screen lines 12b + j + j / 2, one
// parameter line serving 1.5 screen lines). High detail samples 128 x 8 texels per
// band from the plane (the line drivers below); low detail gives 8 x 8 flat texels per
// band from colour ramps by depth. Per-stage band flags skip bands where the plane is
// known to be hidden or empty.
//
// The plane's pages: up to 4 x 4 pages of 512 x 512 pixels, each a 64 x 64 map of
// 8 x 8 cells of 16-bit texels or a 64 x 64 16-bit bitmap repeated over the page;
// outside the pages a group of 16 texels wraps (type 0), comes from an 8 x 8 tile
// (type 1) or from plane 1 (types 2 and 3, type 3 having 2 x 2 pages).
#pragma once

#include <cstdint>

#include "lorvantis/front/rotation.h"

namespace lorv {

// --- Rotation-plane state of this build -------------------------------------------------------
struct NvRotationState {
  const void* mapA[16];
  const void* mapB[16];
  const void* dataA[16];
  const void* dataB[16];
  uint16_t typeA, typeB;
  const uint16_t* overTile;
  const void* plane1Data;
  const void* plane1Map;
};
extern NvRotationState g_NvRotation;
void Nvbg_FillMapA(const void* p);
void Nvbg_FillMapB(const void* p);
void Nvbg_CopyMapA(const void* const* p);
void Nvbg_CopyMapB(const void* const* p);
void Nvbg_FillDataA(const void* p);
void Nvbg_FillDataB(const void* p);
void Nvbg_CopyDataA(const void* const* p);
void Nvbg_CopyDataB(const void* const* p);
void Nvbg_SetOverTile(const void* p);
void Nvbg_SetPlane1Data(const void* p);
void Nvbg_SetPlane1Map(const void* p);

// --- Per-frame constants and line values --------------------------------------------------------
struct NvRotationConstants {
  int32_t xp, yp, dx, dy, xsp, ysp, dxst, dyst, distance;
};
struct NvLineValues {
  int32_t x, y, k, depth;
};
void Nvbg_RotationConstants(const RotationParams& set, NvRotationConstants* out);
void Nvbg_RotationLineStart(int32_t line, const RotationParams& set, const NvRotationConstants& k, NvLineValues* out);
void Nvbg_RotationLineEnd(int32_t line, const RotationParams& set, const NvRotationConstants& k, NvLineValues* out);
// The screen line of texture line j of band b.
inline int32_t Nvbg_BandLine(int32_t band, int32_t j) { return 12 * band + j + j / 2; }

// The plane-1 line record of the fall-back of types 2 and 3.
struct NvPlane1Line {
  int32_t x0, y0, step, zero1, step16, zero2;
  const uint16_t* overTile;
  const void* data;
  const void* map;
};
void Nvbg_Plane1LineInfo(int32_t line, NvPlane1Line* out);

// --- The line drivers ------------------------------------------------------------------------------
struct NvLineState {
  int32_t x, y, dx, dy, dx15, dy15, dx16, dy16;
};
// One line of 128 texels of plane type 0..3 into `texels`.
void Rbg_Line(int32_t type, const NvLineState& state, const void* const* data, const void* const* map,
              const NvPlane1Line& plane1, uint16_t texels[128]);

// --- The renderers ------------------------------------------------------------------------------------
// The band-flag rows of a stage (one per scenery list).
struct RotationPlaneRow {
  uint16_t first, last, inside, outside;
};
constexpr int kRotationRows = 32;
struct NvRotationTables {
  RotationPlaneRow rows[4][kRotationRows];  // stages 0, 1, 2, then the ending's (all zero)
  uint32_t rampSelect[11][kRotationRows];   // stage 0-2 (and the ending at stage + 8)
  const uint16_t* ramps[16][2];             // main and outside ramp of 128 colours
};
extern const NvRotationTables* g_NvRotationTables;
// The flags of the band test for this frame.
uint16_t Nvbg_BandFlags();
// True when band b is skipped by the flags (the test of the set-A values at its top
// and bottom line, and of set B's at the top).
bool Nvbg_SkipBand(int32_t band, uint16_t flags, const NvRotationConstants& a, const NvRotationConstants& b);
void Nvbg_DrawRotationPlane(int32_t width, int32_t height, uint16_t strength, int32_t detail);
void Nvbg_DrawRotationA(int32_t width, int32_t height, uint16_t flags, uint16_t strength);
void Nvbg_DrawRotationB(int32_t width, int32_t height, uint16_t flags, uint16_t strength);

}  // namespace lorv
