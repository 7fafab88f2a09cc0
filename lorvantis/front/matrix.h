// The matrix stack of the 3D front end and the small numeric routines shared by the
// game, the rotation-plane set-up and the background renderers: 16.16 fixed point,
// float-to-integer conversions and the table sine with its quarter-step
// interpolation.
//
// An AffineMatrix is twelve floats: the X axis row, the Y axis row, the Z axis row and
// the translation row T. A point p goes to p.x * X + p.y * Y + p.z * Z + T (row
// vectors); the rotation and scale part is never normalised. Angles are unsigned
// 16-bit values, 65536 per turn.
#pragma once

#include <cstdint>

namespace lorv {

struct ModelPolygon;
struct ModelVertex;

struct AffineMatrix {
  float m[12];  // X row m[0..2], Y row m[3..5], Z row m[6..8], translation m[9..11]
};
static_assert(sizeof(AffineMatrix) == 48);

constexpr int kMatrixX = 0;
constexpr int kMatrixY = 3;
constexpr int kMatrixZ = 6;
constexpr int kMatrixT = 9;

constexpr int kAffineStackSlots = 30;
// The current matrix is the slot at `index` (0 at the bottom); there is no separate
// current register.
struct AffineStack {
  AffineMatrix slot[kAffineStackSlots];
  int32_t index;
};
extern AffineStack g_AffineStack;

extern const AffineMatrix kIdentityMatrix;

// --- The stack (every operation acts on the current slot) -------------------------------
void Mst_Reset();                              // index 0, slot 0 := identity
void Mst_Get(AffineMatrix* out);               // copies the current matrix out
void Mst_Load(const AffineMatrix* matrix);     // current := a copy
// current := M applied inside the current frame: a point transformed by the result
// is transformed first by M and then by the old current matrix.
void Mst_Multiply(const AffineMatrix* m);
int32_t Mst_Push();          // 0 (nothing changes) on the last slot, else 1 with a copy
int32_t Mst_PushIdentity();  // like Mst_Push, the new slot := identity
int32_t Mst_Pop();           // 0 on slot 0, else 1
void Mst_RotateX(uint16_t angle);  // about the current matrix's own axes
void Mst_RotateY(uint16_t angle);
void Mst_RotateZ(uint16_t angle);
void Mst_Scale(float sx, float sy, float sz);         // X *= sx, Y *= sy, Z *= sz
void Mst_Translate(float x, float y, float z);        // T := x X + y Y + z Z + T
void Mst_Identity(AffineMatrix* out);                 // the stack is not touched
void Mst_Copy(AffineMatrix* destination, const AffineMatrix* source);
void Mst_TransformPoint(const float in[3], float out[3]);
// Mst_TransformPoint of `count` vertices at once, the same floats.
void Mst_TransformVertices(const ModelVertex* in, int32_t count, float (*out)[3]);
// The polygon's face normal by the current rotation part (no translation).
void Mst_RotateNormal(const ModelPolygon* polygon, float out[3]);
// (a.y b.y + a.z b.z + a.x b.x) * 256, truncated toward zero.
int32_t Mst_Dot256(const float a[3], const float b[3]);
void Mst_GetPosition(float* x, float* y, float* z);
// X row := (-176, 0, 0), Y row := (0, -160, 0), Z row := (0, 0, 160); T unchanged.
void Mst_SetBaseView();
// With P the current matrix: Y row := v.x P.X + v.z P.Z; T := P.T + v.y P.Y.
void Mst_SetShadowProjection(const float v[3]);

// --- Numeric routines ------------------------------------------------------------------------
// Bits 16-47 of the 64-bit signed product (16.16 product, no rounding). Inline, as
// are the conversions below: the 3D front end calls them for every vertex.
inline int32_t Mst_FixedMul(int32_t a, int32_t b) {
  const int64_t product = static_cast<int64_t>(a) * b;
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(product >> 16)));
}
// 0 when b is 0; else a * 65536.0 / b in double precision, truncated toward zero and
// held at the 32-bit range when the quotient does not fit.
int32_t Mst_FixedDiv(int32_t a, int32_t b);
// Truncation toward zero. A value outside the 32-bit range (or not a number) gives
// 0x80000000, as the processor's conversion does.
inline int32_t P3d_FloatToInt(float x) {
  if (!(x > -2147483904.0f && x < 2147483648.0f)) return INT32_MIN;
  return static_cast<int32_t>(x);
}
inline int32_t P3d_MulToInt(float a, float b) { return P3d_FloatToInt(a * b); }

// --- Table sine and cosine ---------------------------------------------------------------------
// 20481 entries: entry i = sin(i * 2 pi / 16384), a quarter turn and a guard entry past
// the full turn so that the cosine can read i + 4096 + 1.
constexpr int kSineTableEntries = 20481;
const float* Mst_SineTable();
// With i = angle >> 2 and f = angle & 3: t[i] + (t[i + 1] - t[i]) * q[f], q = 0, 0.25,
// 0.5, 0.75; the cosine reads the table 4096 entries further. The game's Mth_Sin and
// Mth_Cos give the same values.
float Mst_TableSin(uint16_t angle);
float Mst_TableCos(uint16_t angle);

}  // namespace lorv
