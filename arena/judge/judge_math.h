// The arithmetic of the judge and the computer opponent: fixed-point products
// truncated toward zero, 16-bit angle reduction, and native wrappers of the
// translated maths routines that leave the emulated registers as they found
// them.
#pragma once

#include <cstdint>

#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"

namespace arena::jm {

// a x b / 65536, truncated toward zero and kept to 32 bits.
inline int32_t Mul(int32_t a, int32_t b) {
  const int64_t p = static_cast<int64_t>(a) * b;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(p / 65536)));
}
// a x 65536 / b, truncated toward zero; 0 for b = 0.
inline int32_t Div(int32_t a, int32_t b) {
  if (b == 0) return 0;
  const int64_t q = (static_cast<int64_t>(a) * 65536) / b;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(q)));
}
// Reduced to 16 bits and sign-extended.
inline int32_t Sx16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(v))); }
// Wrapping 32-bit sum and difference.
inline int32_t Add(int32_t a, int32_t b) { return Fx_Add(a, b); }
inline int32_t Sub(int32_t a, int32_t b) { return Fx_Sub(a, b); }

inline int32_t call1(void (*routine)(), uint32_t r4) {
  const uint32_t s0 = Cpu.r[0], s4 = Cpu.r[4];
  Cpu.r[4] = r4;
  routine();
  const uint32_t v = Cpu.r[0];
  Cpu.r[0] = s0;
  Cpu.r[4] = s4;
  return static_cast<int32_t>(v);
}
inline int32_t Sin(int32_t angle) { return call1(Math_Sin, static_cast<uint32_t>(angle)); }
inline int32_t Cos(int32_t angle) { return call1(Math_Cos, static_cast<uint32_t>(angle)); }
inline int32_t Sqrt(int32_t v) { return call1(Math_Sqrt, static_cast<uint32_t>(v)); }
// The next 8-bit random number (0-255).
inline uint32_t Random() {
  const uint32_t s0 = Cpu.r[0];
  Math_Random();
  const uint32_t v = Cpu.r[0] & 0xFF;
  Cpu.r[0] = s0;
  return v;
}

}  // namespace arena::jm
