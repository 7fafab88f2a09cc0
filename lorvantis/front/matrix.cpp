/*
 * Keeps a stack of affine matrices and applies rotations, scales and moves to its top slot, which
 * the model drawing then uses to carry points and normals into view space. Each operation works
 * inside the current frame, so the one called last acts first on a point. Code that changes the
 * matrix for one object pushes, changes, draws and pops. A sine table filled once at program start
 * serves the rotations and the projection.
 */
#include "lorvantis/front/matrix.h"

#include <cmath>
#include <cstring>

#include <xmmintrin.h>

#include "lorvantis/front/model.h"

namespace lorv {

// Starts as all zeros, which is not a usable matrix; Mst_Reset puts the identity in slot 0, and
// P3d_InitScreen calls it.
AffineStack g_AffineStack;
const AffineMatrix kIdentityMatrix = {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};

namespace {

struct SineTable {
  float t[kSineTableEntries];
  SineTable() {
    const double kPi = 3.14159265358979323846;
    for (int i = 0; i < kSineTableEntries; ++i) t[i] = static_cast<float>(std::sin(i * 2.0 * kPi / 16384.0));
  }
};
const SineTable g_sine;

constexpr float kQuarterSteps[4] = {0.0f, 0.25f, 0.5f, 0.75f};

AffineMatrix& current() { return g_AffineStack.slot[g_AffineStack.index]; }

// row(dst) := a * rowA + b * rowB, with the rows of `p`.
void combineRows(float* dst, float a, const float* rowA, float b, const float* rowB) {
  for (int k = 0; k < 3; ++k) dst[k] = a * rowA[k] + b * rowB[k];
}

// A point or axis expressed in the current frame: v.x X + v.y Y + v.z Z (+ T).
void inFrame(const AffineMatrix& p, float x, float y, float z, float* out, bool withTranslation) {
  for (int k = 0; k < 3; ++k) {
    float v = x * p.m[kMatrixX + k] + y * p.m[kMatrixY + k] + z * p.m[kMatrixZ + k];
    if (withTranslation) v += p.m[kMatrixT + k];
    out[k] = v;
  }
}

}  // namespace

const float* Mst_SineTable() { return g_sine.t; }

float Mst_TableSin(uint16_t angle) {
  // Angle 10922 gives i = 2730 and a remainder of 2, so the result lies halfway between entries
  // 2730 and 2731.
  const float* t = g_sine.t;
  int i = angle >> 2;
  return t[i] + (t[i + 1] - t[i]) * kQuarterSteps[angle & 3];
}

float Mst_TableCos(uint16_t angle) {
  const float* t = g_sine.t;
  // The highest angle, 65535, gives i = 20479, and i + 1 is then 20480, the last entry of the
  // table.
  int i = (angle >> 2) + 4096;
  return t[i] + (t[i + 1] - t[i]) * kQuarterSteps[angle & 3];
}

void Mst_Reset() {
  g_AffineStack.index = 0;
  g_AffineStack.slot[0] = kIdentityMatrix;
}

void Mst_Get(AffineMatrix* out) { *out = current(); }

void Mst_Load(const AffineMatrix* matrix) { current() = *matrix; }

void Mst_Multiply(const AffineMatrix* m) {
  // The old matrix is copied because the rows below are written while all of its axes are still
  // needed.
  const AffineMatrix p = current();
  AffineMatrix& c = current();
  for (int r = 0; r < 3; ++r) {
    const float* row = &m->m[r * 3];
    inFrame(p, row[0], row[1], row[2], &c.m[r * 3], false);
  }
  inFrame(p, m->m[kMatrixT], m->m[kMatrixT + 1], m->m[kMatrixT + 2], &c.m[kMatrixT], true);
}

int32_t Mst_Push() {
  // From slot 0, 29 pushes succeed and the next is refused. A caller must then skip its pop too,
  // or it drops a matrix that belongs to an outer caller.
  if (g_AffineStack.index >= kAffineStackSlots - 1) return 0;
  g_AffineStack.slot[g_AffineStack.index + 1] = g_AffineStack.slot[g_AffineStack.index];
  ++g_AffineStack.index;
  return 1;
}

int32_t Mst_PushIdentity() {
  if (g_AffineStack.index >= kAffineStackSlots - 1) return 0;
  ++g_AffineStack.index;
  current() = kIdentityMatrix;
  return 1;
}

int32_t Mst_Pop() {
  if (g_AffineStack.index <= 0) return 0;
  --g_AffineStack.index;
  return 1;
}

void Mst_RotateX(uint16_t angle) {
  float s = Mst_TableSin(angle), c = Mst_TableCos(angle);
  AffineMatrix& m = current();
  // Both new rows need both old ones, so they are built aside before either is stored. A quarter
  // turn (0x4000) makes Y the old Z and Z the old Y negated.
  float y[3], z[3];
  combineRows(y, c, &m.m[kMatrixY], s, &m.m[kMatrixZ]);
  combineRows(z, -s, &m.m[kMatrixY], c, &m.m[kMatrixZ]);
  std::memcpy(&m.m[kMatrixY], y, sizeof y);
  std::memcpy(&m.m[kMatrixZ], z, sizeof z);
}

void Mst_RotateY(uint16_t angle) {
  float s = Mst_TableSin(angle), c = Mst_TableCos(angle);
  AffineMatrix& m = current();
  float x[3], z[3];
  combineRows(x, c, &m.m[kMatrixX], -s, &m.m[kMatrixZ]);
  combineRows(z, s, &m.m[kMatrixX], c, &m.m[kMatrixZ]);
  std::memcpy(&m.m[kMatrixX], x, sizeof x);
  std::memcpy(&m.m[kMatrixZ], z, sizeof z);
}

void Mst_RotateZ(uint16_t angle) {
  float s = Mst_TableSin(angle), c = Mst_TableCos(angle);
  AffineMatrix& m = current();
  float x[3], y[3];
  combineRows(x, c, &m.m[kMatrixX], s, &m.m[kMatrixY]);
  combineRows(y, -s, &m.m[kMatrixX], c, &m.m[kMatrixY]);
  std::memcpy(&m.m[kMatrixX], x, sizeof x);
  std::memcpy(&m.m[kMatrixY], y, sizeof y);
}

// The translation row is left alone, so the object grows about its own origin.
void Mst_Scale(float sx, float sy, float sz) {
  AffineMatrix& m = current();
  for (int k = 0; k < 3; ++k) {
    m.m[kMatrixX + k] *= sx;
    m.m[kMatrixY + k] *= sy;
    m.m[kMatrixZ + k] *= sz;
  }
}

void Mst_Translate(float x, float y, float z) {
  AffineMatrix& m = current();
  float t[3];
  // The move is measured along the current axes, scale included: with the base view loaded, a move
  // of (1, 0, 0) shifts T by -176 in x.
  inFrame(m, x, y, z, t, true);
  std::memcpy(&m.m[kMatrixT], t, sizeof t);
}

void Mst_Identity(AffineMatrix* out) { *out = kIdentityMatrix; }

void Mst_Copy(AffineMatrix* destination, const AffineMatrix* source) {
  std::memmove(destination->m, source->m, sizeof destination->m);
}

void Mst_TransformPoint(const float in[3], float out[3]) {
  float r[3];
  inFrame(current(), in[0], in[1], in[2], r, true);
  std::memcpy(out, r, sizeof r);
}

void Mst_TransformVertices(const ModelVertex* in, int32_t count, float (*out)[3]) {
  // The three sums of Mst_TransformPoint side by side in one vector, in the same
  // order ((x X + y Y) + z Z) + T, so every result is the same float.
  const AffineMatrix& p = current();
  const __m128 rowX = _mm_setr_ps(p.m[kMatrixX], p.m[kMatrixX + 1], p.m[kMatrixX + 2], 0.0f);
  const __m128 rowY = _mm_setr_ps(p.m[kMatrixY], p.m[kMatrixY + 1], p.m[kMatrixY + 2], 0.0f);
  const __m128 rowZ = _mm_setr_ps(p.m[kMatrixZ], p.m[kMatrixZ + 1], p.m[kMatrixZ + 2], 0.0f);
  const __m128 rowT = _mm_setr_ps(p.m[kMatrixT], p.m[kMatrixT + 1], p.m[kMatrixT + 2], 0.0f);
  for (int32_t i = 0; i < count; ++i) {
    const __m128 v = _mm_add_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(in[i].x), rowX), _mm_mul_ps(_mm_set1_ps(in[i].y), rowY)),
                   _mm_mul_ps(_mm_set1_ps(in[i].z), rowZ)),
        rowT);
    // The store writes four floats but an output row holds three, so the result goes through a
    // buffer; a direct store would run past the end of the last row.
    alignas(16) float r[4];
    _mm_store_ps(r, v);
    std::memcpy(out[i], r, 3 * sizeof(float));
  }
}

void Mst_RotateNormal(const ModelPolygon* polygon, float out[3]) {
  float r[3];
  inFrame(current(), polygon->normal[0], polygon->normal[1], polygon->normal[2], r, false);
  std::memcpy(out, r, sizeof r);
}

int32_t Mst_Dot256(const float a[3], const float b[3]) {
  // The factor keeps eight fractional bits before truncation, so a product smaller than 1/256 in
  // size becomes 0.
  return P3d_FloatToInt((a[1] * b[1] + a[2] * b[2] + a[0] * b[0]) * 256.0f);
}

void Mst_GetPosition(float* x, float* y, float* z) {
  const AffineMatrix& m = current();
  *x = m.m[kMatrixT];
  *y = m.m[kMatrixT + 1];
  *z = m.m[kMatrixT + 2];
}

void Mst_SetBaseView() {
  AffineMatrix& m = current();
  const float view[9] = {-176, 0, 0, 0, -160, 0, 0, 0, 160};
  std::memcpy(m.m, view, sizeof view);
}

// Flattens what is drawn next onto the plane y = v.y, sliding each point sideways by its height.
// With v = (0.5, 0, 0.25) the point (1, 4, 2) lands on (1 + 4 * 0.5, 0, 2 + 4 * 0.25) = (3, 0, 3).
// The old matrix is copied because T needs the Y row that the loop overwrites.
void Mst_SetShadowProjection(const float v[3]) {
  const AffineMatrix p = current();
  AffineMatrix& m = current();
  for (int k = 0; k < 3; ++k) {
    m.m[kMatrixY + k] = v[0] * p.m[kMatrixX + k] + v[2] * p.m[kMatrixZ + k];
    m.m[kMatrixT + k] = p.m[kMatrixT + k] + v[1] * p.m[kMatrixY + k];
  }
}

int32_t Mst_FixedDiv(int32_t a, int32_t b) {
  if (b == 0) return 0;
  // 1.0 / 0.5, that is 0x10000 / 0x8000, gives 131072, which is 2.0. The range tests must come
  // before the cast, which is undefined for a value that does not fit.
  double q = a * 65536.0 / b;
  // A quotient outside the 32-bit range is held at its end instead of wrapping to a
  // value of the other sign.
  if (q >= 2147483647.0) return INT32_MAX;
  if (q <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(q);
}

}  // namespace lorv
