// The two matrix stacks through which all 3D drawing of the game goes.
//
// Stack 1 carries the camera and everything seen through it that belongs to the
// stage or to player 1 (floor, fighter 1's skeleton and chains, the scene
// objects); stack 2 carries fighter 2. Translated code changes the current
// matrix of a stack through the entry points below, which take their arguments
// in r4-r6 and leave results in r0 (cpu.h); the geometry (geometry.h) reads the
// current matrix directly.
//
// Everything is single-precision floating point at the game's 16.16 scale:
// 65536.0 stands for 1. A point v (16.16 units) maps to
//   w_i = (r_i0 x + r_i1 y + r_i2 z) / 65536 + t_i   (again 16.16 units).
// A matrix the game keeps in fixed point (twelve 16.16 integers in the same
// order) becomes a Matrix34 by converting each integer to float without scaling
// (Fx_IntsToFloats).
//
// Angles are 16-bit, 65536 units per turn; only the low 16 bits of an angle
// argument count, and the plain rotations drop the low 4 bits (the sine table
// steps by 16 angle units).
#pragma once

#include <cstdint>

namespace arena {

// Twelve floats: the rotation rows m00 m01 m02, m10 m11 m12, m20 m21 m22 (scaled
// by 65536: the identity holds 65536.0 on the diagonal), then tx ty tz.
struct Matrix34 {
  float r[3][3];
  float t[3];
};
static_assert(sizeof(Matrix34) == 48);

constexpr int kMatrixStackSlots = 32;

// Slot 0 is the base; `current` is the current slot. Translated code reads
// `current` to find the current matrix (for instance to load a fixed-point camera
// matrix into it).
struct MatrixStack {
  Matrix34 slots[kMatrixStackSlots];
  Matrix34* current;
};
static_assert(sizeof(MatrixStack) == kMatrixStackSlots * 48 + 4);

// Stack 1 (stage and player 1) and stack 2 (player 2); both current at slot 0
// from the start.
extern MatrixStack MatrixStack1;
extern MatrixStack MatrixStack2;

// sin(2 pi i / 4096) for i = 0-4095, in steps of 1/16384: trunc(sin(3.14159 x 2i
// / 4096) x 16384) / 16384, with entries 1024 and 3072 exactly 1.0 and -1.0.
constexpr int kMtxSineTableSize = 4096;
extern const float* const MtxSineTable;

// --- Translated entry points (one per stack) -------------------------------------------
// Push: the next slot becomes current, holding a copy of the previous current
// matrix. Pop: back one slot. Both refuse to move past the ends of the stack
// (a balanced caller never asks; the refusal is logged once per run).
void Mtx_Push1();
void Mtx_Push2();
void Mtx_Pop1();
void Mtx_Pop2();
// Current slot := slot 0 (contents untouched).
void Mtx_Reset1();
void Mtx_Reset2();
// Current matrix := 65536.0 on the diagonal, 0.0 elsewhere (translation 0).
void Mtx_Identity1();
void Mtx_Identity2();
// r4, r5, r6 = x, y, z (16.16): t := t + R v / 65536.
void Mtx_Translate1();
void Mtx_Translate2();
// r4, r5, r6 = sx, sy, sz (16.16, 65536 = 1): column j of R times s_j / 65536.
void Mtx_Scale1();
void Mtx_Scale2();
// r4 = angle: M := M Rx, M Ry or M Rz (the translation is not touched).
void Mtx_RotateX1();
void Mtx_RotateX2();
void Mtx_RotateY1();
void Mtx_RotateY2();
void Mtx_RotateZ1();
void Mtx_RotateZ2();
// Stack 1 only (the fight camera): as the rotations, with the low 4 angle bits
// interpolated by a first-order step from the table angle.
void Mtx_RotateXFine1();
void Mtx_RotateYFine1();
void Mtx_RotateZFine1();
// r4 = address of three 32-bit 16.16 integers (x, y, z): r0 := world x, y or z
// through the current matrix, rounded to the nearest integer.
void Mtx_TransformX1();
void Mtx_TransformX2();
void Mtx_TransformY1();
void Mtx_TransformY2();
void Mtx_TransformZ1();
void Mtx_TransformZ2();
// r4 = address of a Matrix34 B: M := M B (the rotation divided by 65536 times
// B's rotation; t := t + R tB / 65536), keeping the 65536 scale.
void Mtx_Multiply1();
void Mtx_Multiply2();

// --- Native forms (the same operations on any matrix) -----------------------------------
void Mtx_SetIdentity(Matrix34& m);
void Mtx_ApplyTranslate(Matrix34& m, int32_t x, int32_t y, int32_t z);
void Mtx_ApplyScale(Matrix34& m, int32_t sx, int32_t sy, int32_t sz);
// axis 0 = X, 1 = Y, 2 = Z.
void Mtx_ApplyRotate(Matrix34& m, int axis, uint32_t angle);
void Mtx_ApplyRotateFine(Matrix34& m, int axis, uint32_t angle);
void Mtx_ApplyMultiply(Matrix34& m, const Matrix34& b);
// Row i of M applied to a 16.16 point, rounded (ties to even).
int32_t Mtx_TransformRow(const Matrix34& m, int row, int32_t x, int32_t y, int32_t z);

// Test support: both stacks zeroed and current at slot 0.
void Mtx_ResetForTests();

}  // namespace arena
