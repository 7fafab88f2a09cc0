// The small services every module of the game shares: table trigonometry on 16-bit
// angles (65536 a turn), the two-dimensional arctangent, float helpers, the packed
// decimal of the score displays and the one random generator. (Mth_Sin, Mth_Cos,
// Mth_Tan, Mth_MulF and Mth_DivF, which the platform calls too, are declared in
// lorvantis/front/game.h.)
#pragma once

#include <cstdint>

#include "lorvantis/front/game.h"

namespace lorv {

constexpr int kTanTableEntries = 4096;
constexpr int kAtanTableEntries = 8193;
// tan(2 pi k / 4096); the quarter and three-quarter turns hold large finite values.
const float* Mth_TanTable();
// round(atan(i / 8192) x 32768 / pi), never above 8191.
const uint16_t* Mth_AtanTable();

// The angle of the vector whose component along the zero direction is `a` and whose
// component a quarter turn further is `b`: (1, 0) 0, (0, 1) 0x4000, (-1, 0) 0x8000,
// (0, -1) 0xC000; within one or two units of the exact angle. (0, 0) gives 0.
uint16_t Mth_Atan2(float a, float b);
float Mth_Sqrt(float x);
// out = the current matrix applied to (x, y, z, 1).
void Mth_TransformPoint(float x, float y, float z, float out[3]);
// The eight decimal digits of v (below 100,000,000) in eight nibbles, ten-millions in
// bits 28-31; a larger value is shown as 99,999,999.
uint32_t Mth_ToBcd(uint32_t v);

// seed = seed x 1103515245 + 12345; returns the new seed.
uint32_t Rnd_Next();
// Rnd_Next AND 0xFFFF: what the game modules draw.
uint32_t Rnd_Word();

}  // namespace lorv
