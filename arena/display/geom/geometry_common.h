// Helpers shared by the model drawing and the floor (not for other callers).
#pragma once

#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "arena/display/display.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/geom/matrix.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/memory.h"

namespace arena::geo {

inline float RdF(const void* p) {
  float f;
  std::memcpy(&f, p, 4);
  return f;
}
inline void WrF(void* p, float f) { std::memcpy(p, &f, 4); }

// Float to integer, to nearest with ties to even (the processor's default mode);
// NaN and values outside the 32-bit range give 0x80000000, as Fx_RoundToInt32.
inline int32_t RoundF(float v) { return _mm_cvtss_si32(_mm_set_ss(v)); }

// A rounded float as a 16-bit screen coordinate. Values beyond the 16-bit range
// are held at its ends, so that a vertex far outside the screen never wraps
// around onto it.
inline uint16_t ScreenCoord(float v) {
  if (v >= 32767.0f) return 32767;
  if (!(v > -32768.0f)) return static_cast<uint16_t>(-32768);  // also NaN
  return static_cast<uint16_t>(RoundF(v));
}

// The current matrix of a stack with its rotation part divided by 65536, and
// the projection constants of the current screen.
struct Projector {
  float r[3][3];
  float t[3];
  float nearOffset;
  float focalLength;
  float centreX;
  float centreY;

  explicit Projector(const Matrix34& m) {
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) r[i][j] = m.r[i][j] * (1.0f / 65536.0f);
      t[i] = m.t[i];
    }
    nearOffset = ProjectionParams.nearOffset;
    focalLength = ProjectionParams.focalLength;
    centreX = ProjectionParams.centreX;
    centreY = ProjectionParams.centreY;
  }

  // Camera space of a 16.16 point (with the translation).
  void toCamera(float x, float y, float z, float out[3]) const {
    for (int i = 0; i < 3; ++i) out[i] = r[i][0] * x + r[i][1] * y + r[i][2] * z + t[i];
  }
  // The rotation part alone (normals).
  void rotate(float x, float y, float z, float out[3]) const {
    for (int i = 0; i < 3; ++i) out[i] = r[i][0] * x + r[i][1] * y + r[i][2] * z;
  }

  // Depth and packed screen corner of a camera-space point into the projected
  // vertex at `v`; the camera x and y too when `withCamera`. A point at depth 0
  // projects with focal length / near offset; one behind the camera as if
  // mirrored in depth.
  void project(const float c[3], uint8_t* v, bool withCamera) const {
    if (withCamera) {
      WrF(v + vertex::kCameraX, c[0]);
      WrF(v + vertex::kCameraY, c[1]);
    }
    Wr32(v + vertex::kDepth, static_cast<uint32_t>(RoundF(c[2])));
    const float s = focalLength / (std::fabs(c[2]) + nearOffset);
    const uint16_t sx = ScreenCoord(centreX + c[0] * s);
    const uint16_t sy = ScreenCoord(centreY - c[1] * s);
    Wr32(v + vertex::kScreen, MakeCorner(static_cast<int16_t>(sx), static_cast<int16_t>(sy)));
  }
};

// The record slot at the list's next-free address while the list has room for
// one more face (a record and a row), else nullptr.
inline uint8_t* FreeRecord(const DrawListState& list) {
  const uint32_t first = Addr(RamPtr(list.records));
  const uint32_t next = Ram32(list.nextFree);
  if (next < first || next > first + (list.recordRoom - 1) * draw_record::kSize) return nullptr;
  if (Ram32(list.rowCount) >= list.rowRoom) return nullptr;
  return Ptr(next);
}

// True while the FloorList can take one more entry.
inline bool FloorListHasRoom() { return Ram16(wram::kFloorList) < 2 * kFloorListRoom; }

// Floor tile tests on the four packed corners.
// All four corners beyond one screen edge (x and y read unsigned against the
// limits; an outside coordinate is on the near side when negative).
inline bool AllBeyondOneEdge(const ScreenCorner c[4]) {
  bool left = true, right = true, above = true, below = true;
  for (int k = 0; k < 4; ++k) {
    const uint32_t x = c[k] & 0xFFFF;
    if (x >= ProjectionParams.widthLimit) {
      if (static_cast<int16_t>(x) < 0) {
        right = false;
      } else {
        left = false;
      }
    } else {
      left = right = false;
    }
    if (c[k] >= ProjectionParams.heightLimit) {
      if (static_cast<int32_t>(c[k]) < 0) {
        below = false;
      } else {
        above = false;
      }
    } else {
      above = below = false;
    }
  }
  return left || right || above || below;
}

// Every corner inside the guard band: -1024 <= x < 1664 and -1024 <= y < 1504
// (one lower for a corner whose x is negative, through the carry out of the low
// half), whatever the screen size.
inline bool InsideGuardBand(const ScreenCorner c[4]) {
  for (int k = 0; k < 4; ++k) {
    if (static_cast<uint16_t>((c[k] & 0xFFFF) + 1024) >= 2688) return false;
    if (c[k] + 0x04000400u >= 0x09E00000u) return false;
  }
  return true;
}

}  // namespace arena::geo
