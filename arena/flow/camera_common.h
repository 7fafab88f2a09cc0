// Helpers shared by the camera behaviours (not for other callers): the record
// fields, the maths routines of the machine layer in their native shapes, and
// the fighter reads the behaviours share.
#pragma once

#include <cstdint>

#include "arena/flow/camera.h"
#include "arena/flow/fighter_view.h"
#include "arena/flow/view_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/memory.h"

namespace arena::camera {

// The record the running behaviour works on (r14).
inline uint8_t* Rec() { return Ptr(Cpu.r[14]); }
inline int32_t Get(const uint8_t* c, uint32_t offset) { return RdS32(c + offset); }
inline void Set(uint8_t* c, uint32_t offset, int32_t v) { Wr32(c + offset, static_cast<uint32_t>(v)); }
inline void Add(uint8_t* c, uint32_t offset, int32_t v) {
  Wr32(c + offset, static_cast<uint32_t>(RdS32(c + offset)) + static_cast<uint32_t>(v));
}
inline uint32_t Flags(const uint8_t* c) { return Rd32(c + cam::kFlags); }
inline void SetFlag(uint8_t* c, uint32_t bit) { Wr32(c + cam::kFlags, Flags(c) | bit); }
inline void ClearFlag(uint8_t* c, uint32_t bit) { Wr32(c + cam::kFlags, Flags(c) & ~bit); }

constexpr int32_t Sext16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
constexpr int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
constexpr int32_t Sub(int32_t a, int32_t b) { return Wrap(static_cast<int64_t>(a) - b); }
constexpr int32_t Sum(int32_t a, int32_t b) { return Wrap(static_cast<int64_t>(a) + b); }
constexpr int32_t Abs(int32_t v) { return v < 0 ? Wrap(-static_cast<int64_t>(v)) : v; }

inline int32_t Sin(int32_t angle) {
  Cpu.r[4] = static_cast<uint32_t>(angle);
  Math_Sin();
  return static_cast<int32_t>(Cpu.r[0]);
}
inline int32_t Cos(int32_t angle) {
  Cpu.r[4] = static_cast<uint32_t>(angle);
  Math_Cos();
  return static_cast<int32_t>(Cpu.r[0]);
}
// Math_Atan2 (y over x), a signed 16-bit angle.
inline int32_t Atan2(int32_t y, int32_t x) {
  Cpu.r[4] = static_cast<uint32_t>(y);
  Cpu.r[5] = static_cast<uint32_t>(x);
  Math_Atan2();
  return static_cast<int32_t>(Cpu.r[0]);
}
inline int32_t Sqrt(int32_t v) {
  Cpu.r[4] = static_cast<uint32_t>(v);
  Math_Sqrt();
  return static_cast<int32_t>(Cpu.r[0]);
}
inline int32_t Random() {
  Math_Random();
  return static_cast<int32_t>(Cpu.r[0]);
}
// The signed quotient of the console's divider (a zero divisor and an overflow
// give its limits, never a fault).
inline int32_t IntDiv(int32_t dividend, int32_t divisor) {
  Cpu_DivSet32(divisor, dividend);
  return Cpu_DivQuotient();
}

// (dx, dz) rotated by the angle: dx' = cos a dx - sin a dz, dz' = sin a dx +
// cos a dz, each product rounded on its own.
inline void Rotate(int32_t angle, int32_t& dx, int32_t& dz) {
  const int32_t s = Sin(angle), c = Cos(angle);
  const int32_t x = Sub(Fx_Mul(c, dx), Fx_Mul(s, dz));
  const int32_t z = Sum(Fx_Mul(s, dx), Fx_Mul(c, dz));
  dx = x;
  dz = z;
}

// The horizontal length of (dx, dz): the square root of the sum of the squares;
// a sum that overflowed (negative) is halved twice first and the root doubled.
inline int32_t HorizontalLength(int32_t dx, int32_t dz) {
  const int32_t sum = Sum(Fx_Square(dx), Fx_Square(dz));
  if (sum < 0) return 2 * Sqrt(static_cast<int32_t>((static_cast<uint32_t>(sum) >> 2) & 0x3FFFFFFFu));
  return Sqrt(sum);
}

// A fighter's move flags: the flags word of the record of its current move.
uint32_t MoveFlags(const uint8_t* fighter);

// Shared steps of the replay orbit and the AUTO camera (s the subject's record,
// o the other's): the radius before its factor, the orbit angle (or its
// freeze), the eased target and position, and the joint-0 midpoint.
int32_t OrbitDistance(const uint8_t* c, const uint8_t* s, const uint8_t* o);
void OrbitAngle(uint8_t* c, const uint8_t* s, const uint8_t* o);
void OrbitEase(uint8_t* c, const uint8_t* s, const int32_t p[3], int32_t cx, int32_t cz);
void Midpoint(const uint8_t* s, const uint8_t* o, int32_t p[3]);

}  // namespace arena::camera
