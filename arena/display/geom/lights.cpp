// The stage lights and the face shading of the "Original" model set: faces are
// drawn flat, their colour stepped by the angle between the face and the light.
// The light vector is not rotated into camera space, so the lighting follows the
// camera.
#include "arena/display/geom/geometry.h"

#include <cstring>

#include "arena/machine/fixmath.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/settings.h"

namespace arena {

const int32_t LightTable[kLightRows][4] = {
    {-65536, 0, 0, 32768},          // 0
    {25253, -57722, 18038, 32768},  // 1
    {37072, -46340, 27804, 32768},  // 2
    {1310, 65509, 1310, 32768},     // 3
    {37072, -46340, 27804, 32768},  // 4
    {18495, -61651, 12330, 32768},  // 5
    {53328, -22855, 30473, 32768},  // 6
    {4349, -65246, 4349, 32768},    // 7
    {53328, -22855, 30473, 32768},  // 8
    {53328, -22855, 30473, 32768},  // 9
    {-65536, 0, 0, 32768},          // 10
};

int32_t LightVector[3] = {};

const uint16_t ShadeTables[2][kShadeEntries] = {
    // plain: the palette step alone
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0-13
     1, 1, 1, 1, 1,                             // 14-18
     2, 2, 2, 2,                                // 19-22
     3, 3, 3, 3,                                // 23-26
     4, 4, 4,                                   // 27-29
     5, 5, 5},                                  // 30-32
    // dithered: dither level in the high byte
    {0x000, 0x000, 0x000, 0x000, 0x000,  // 0-4
     0x100, 0x100, 0x100,                // 5-7
     0x200, 0x200, 0x200,                // 8-10
     0x300, 0x300,                       // 11-12
     0x400,                              // 13
     0x101, 0x101,                       // 14-15
     0x201, 0x201,                       // 16-17
     0x301,                              // 18
     0x401, 0x401,                       // 19-20
     0x202, 0x202,                       // 21-22
     0x302,                              // 23
     0x402,                              // 24
     0x203, 0x203,                       // 25-26
     0x303,                              // 27
     0x403,                              // 28
     0x204,                              // 29
     0x404, 0x404, 0x404},               // 30-32
};

void Geo_SetStageLightRow(int32_t row) {
  if (row < 0 || row >= kLightRows) return;
  for (int i = 0; i < 4; ++i) SetRam32(wram::kLightRecord + 4 * i, static_cast<uint32_t>(LightTable[row][i]));
}

void Geo_SetStageLight() { Geo_SetStageLightRow(RamS32(wram::kStageIndex)); }

uint16_t Geo_ShadeOffset(const float light[3], const float normal[3]) {
  int32_t i = Fx_RoundToInt32(light[0] * normal[0] + light[1] * normal[1] + light[2] * normal[2]);
  // Normals that are not unit vectors can reach past the table: the nearer end.
  if (i < -16) i = -16;
  if (i > 16) i = 16;
  return ShadeTables[g_DitherMode & 1][16 + i];
}

}  // namespace arena
