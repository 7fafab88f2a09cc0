// Small native wrappers of the translated maths routines for the fighter
// engine's own code: they load the argument registers, call the routine and
// return its result, leaving the emulated registers as they found them.
#pragma once

#include <cstdint>

#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"

namespace arena::fx {

inline int32_t Sx16(uint32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
inline int32_t AngleAdd(int32_t a, int32_t b) { return Sx16(static_cast<uint32_t>(Sx16(a) + Sx16(b))); }

inline int32_t call1(void (*routine)(), uint32_t r4) {
  uint32_t s0 = Cpu.r[0], s4 = Cpu.r[4];
  Cpu.r[4] = r4;
  routine();
  uint32_t v = Cpu.r[0];
  Cpu.r[0] = s0;
  Cpu.r[4] = s4;
  return static_cast<int32_t>(v);
}
inline int32_t call2(void (*routine)(), uint32_t r4, uint32_t r5) {
  uint32_t s5 = Cpu.r[5];
  Cpu.r[5] = r5;
  int32_t v = call1(routine, r4);
  Cpu.r[5] = s5;
  return v;
}

inline int32_t Sin(int32_t angle) { return call1(Math_Sin, static_cast<uint32_t>(angle)); }
inline int32_t Cos(int32_t angle) { return call1(Math_Cos, static_cast<uint32_t>(angle)); }
inline int32_t Sqrt(int32_t v) { return call1(Math_Sqrt, static_cast<uint32_t>(v)); }
inline int32_t Atan2(int32_t y, int32_t x) { return call2(Math_Atan2, static_cast<uint32_t>(y), static_cast<uint32_t>(x)); }

// The length of a 16.16 vector: the root of the 16.16 sum of squares; when the
// sum overflows into the sign bit, twice the root of a quarter of it.
inline int32_t Length2(int32_t a, int32_t b) {
  int32_t s = static_cast<int32_t>(static_cast<uint32_t>(Fx_Square(a)) + static_cast<uint32_t>(Fx_Square(b)));
  if (s < 0) return 2 * Sqrt(static_cast<int32_t>((static_cast<uint32_t>(s) >> 2) & 0x3FFFFFFF));
  return Sqrt(s);
}

}  // namespace arena::fx
