// Fixed-point maths of the game: 16.16 values (65536 = 1.0) and 16-bit angles
// (65536 units per turn).
//
// Products and quotients are formed in double precision and converted back with
// explicit rules, never with a plain cast: "round" is to the nearest integer with
// ties to even, "trunc" is toward zero, and a result outside the 32-bit range
// (including a division by zero) gives 0x80000000, the processor's integer
// indefinite value.
//
// The register forms follow the emulated calling convention (cpu.h): arguments in
// r4-r7, result in r0. The native forms take and return ordinary values.
#pragma once

#include <cstdint>

namespace arena {

// --- Tables (built once at start-up from their rules) --------------------------------
// 16384 x sin(i x 2 x 3.14159 / 4096) truncated; entries 1024 and 3072 exactly
// +16384 and -16384.
extern const int16_t* const SineTable16;  // 4096 entries
// 65536 x tan(i x pi / 1024) truncated; entry 256 exactly 65536, 512 0x80000000.
extern const int32_t* const TanTable;  // 1024 entries
// atan(i / 256) x 65536 / (2 pi) truncated (angle units); entry 256 = 8192.
extern const uint16_t* const AtanTable;  // 8192 entries
constexpr int kSineTableSize = 4096;
constexpr int kTanTableSize = 1024;
constexpr int kAtanTableSize = 8192;

// --- Conversions -----------------------------------------------------------------------
// To the nearest integer, ties to even; 0x80000000 outside the 32-bit range or NaN.
int32_t Fx_RoundToInt32(double v);
// Toward zero; 0x80000000 outside the 32-bit range or NaN.
int32_t Fx_TruncToInt32(double v);

// --- Fixed-point arithmetic ------------------------------------------------------------
// Sums and differences of 32-bit values as the processor forms them, modulo 2^32:
// for values from the data, which may be anything.
inline int32_t Fx_Add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t Fx_Sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
// The magnitude, modulo 2^32 as well (the most negative value is its own).
inline int32_t Fx_Abs(int32_t a) { return a < 0 ? Fx_Sub(0, a) : a; }
void Fx_MulRegs();       // r0 := round(r4 x r5 / 65536)
void Fx_DivRegs();       // r0 := round(r4 / r5 x 65536)
int32_t Fx_Mul(int32_t a, int32_t b);  // round(a x b / 65536)
int32_t Fx_Square(int32_t a);          // round(a x a / 65536)
int32_t Fx_Div(int32_t a, int32_t b);  // round(a / b x 65536)
void Fx_MulTruncRegs();  // r0 := trunc(r4 / 65536.0 x r5)
void Fx_DivTruncRegs();  // r0 := trunc(r4 x 65536.0 / r5)
// Converts `count` 32-bit integers to single floats without scaling. A count
// below 1 converts nothing.
void Fx_IntsToFloats(float* destination, const int32_t* source, int32_t count);
// A 3x4 matrix of twelve 32-bit words (3x3 rows, then the translation row):
// words 0, 4 and 8 := d, the other nine := o. Callers pass float bit patterns.
void Fx_MatrixSetDiagonal(void* matrix, uint32_t d, uint32_t o);

// --- Trigonometry and angles (only the low 16 bits of an angle count) ------------------
void Math_Sin();         // r0 := SineTable16[(r4 >> 4) & 0xFFF] x 4
void Math_Cos();         // r0 := SineTable16[((r4 + 0x4000) >> 4) & 0xFFF] x 4
void Math_Tan();         // r0 := TanTable[(r4 >> 5) & 0x3FF]
void Math_Atan();        // r4 = 16.16 value; r0 := arctangent in angle units
void Math_AtanInterp();  // the same, interpolated in the table
void Math_Atan2();       // r4 = y, r5 = x; r0 := signed 16-bit angle of y over x
// Heading from (x1, y1) to (x2, y2) as a signed 16-bit angle: 0 along +y,
// -0x4000 along +x, 0x4000 along -x, -0x8000 along -y. Also left in r0; r4 and
// r5 keep their values.
int32_t Math_AngleBetween(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void Math_Sqrt();        // r4 = 16.16 value; r0 := floor(sqrt(r4)) << 8 (0 for r4 <= 0)
void Math_Random();      // r0 := next random number 0-255; r1 keeps its value

// The 16-bit random seed: 0 at program start, changed only by Math_Random.
extern uint16_t g_RandomSeed;

}  // namespace arena
