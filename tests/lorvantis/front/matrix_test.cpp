// The matrix stack, the table sine and the numeric routines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "lorvantis/front/matrix.h"
#include "lorvantis/front/model.h"
#include "tests/lorvantis/support/call_recorder.h"

using namespace lorv;

namespace {

// Checks the global affine matrix stack, the table sine and cosine, and the fixed-point and
// float-to-integer helpers. The stack tests load a known matrix, apply an operation to the top
// entry and read that entry back through currentMatrix. A result is compared with hand-worked
// numbers, with the same formula written out, or with a second route such as Mst_Multiply or
// Mst_TransformPoint. The stack is shared state, so the fixture resets the front end before its
// tests; the number helpers need no such state and run outside it.
AffineMatrix sample() {
  // Four rows of three: the X, Y and Z axis rows, then the translation. The values differ in sign
  // and size, so swapped rows or columns show up in a comparison.
  return AffineMatrix{{0.5f, -1.25f, 2.0f, 3.0f, 0.75f, -0.5f, -2.0f, 1.5f, 0.25f, 10.0f, -20.0f, 30.0f}};
}

AffineMatrix currentMatrix() {
  AffineMatrix m;
  Mst_Get(&m);
  return m;
}

// EXPECT_FLOAT_EQ accepts a difference of a few units in the last place, so this suits results
// whose roundings may come in another order. Tests that need the exact bits compare them directly.
void expectMatrixEq(const AffineMatrix& a, const AffineMatrix& b, const char* what) {
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(a.m[i], b.m[i]) << what << " element " << i;
}

class Matrix : public ::testing::Test {
 protected:
  void SetUp() override { lorvtest::resetFrontEnd(); }
};

TEST_F(Matrix, PushAndPopAreRefusedAtBothEnds) {
  Mst_Reset();
  AffineMatrix m = sample();
  Mst_Load(&m);
  // The stack has 30 entries, index 0 to 29. Starting at the bottom, 29 pushes succeed and the
  // next must return 0.
  for (int i = 0; i < 29; ++i) EXPECT_EQ(Mst_Push(), 1) << i;
  EXPECT_EQ(g_AffineStack.index, 29);
  AffineMatrix top = sample();
  // The top is made different from the entries below it, so a refused push that still wrote or
  // moved the index would be noticed.
  top.m[9] = 99;
  Mst_Load(&top);
  EXPECT_EQ(Mst_Push(), 0);
  EXPECT_EQ(Mst_PushIdentity(), 0);
  EXPECT_EQ(g_AffineStack.index, 29);
  expectMatrixEq(currentMatrix(), top, "refused push");
  int ones = 0;
  // One pop more than there were pushes: 29 return 1, the last returns 0 and leaves the bottom
  // entry in place.
  for (int i = 0; i < 30; ++i) ones += Mst_Pop();
  EXPECT_EQ(ones, 29);
  EXPECT_EQ(g_AffineStack.index, 0);
  EXPECT_EQ(Mst_Pop(), 0);
  expectMatrixEq(currentMatrix(), m, "bottom after the pops");
}

TEST_F(Matrix, PushCopiesAndPushIdentityStartsFresh) {
  AffineMatrix m = sample();
  Mst_Load(&m);
  ASSERT_EQ(Mst_Push(), 1);
  expectMatrixEq(currentMatrix(), m, "push");
  // Changes only the pushed copy. If the push shared storage with the entry below, the comparison
  // after the two pops would fail.
  Mst_Translate(1, 2, 3);
  ASSERT_EQ(Mst_PushIdentity(), 1);
  expectMatrixEq(currentMatrix(), kIdentityMatrix, "push identity");
  Mst_Pop();
  Mst_Pop();
  expectMatrixEq(currentMatrix(), m, "the pushed copy left the original alone");
  Mst_Reset();
  EXPECT_EQ(g_AffineStack.index, 0);
  expectMatrixEq(currentMatrix(), kIdentityMatrix, "reset");
}

TEST_F(Matrix, SineTableAndQuarterStepInterpolation) {
  const float* t = Mst_SineTable();
  EXPECT_EQ(t[0], 0.0f);
  EXPECT_EQ(t[4096], 1.0f);
  // Cosine reads the sine table 4096 entries ahead, so the table goes on past one full turn of
  // 16384 entries.
  EXPECT_EQ(t[16384 + 4096], 1.0f);  // the guard quarter repeats the first
  EXPECT_NE(t[8192], 0.0f);          // sin(pi) in double is a tiny non-zero value
  EXPECT_LT(std::fabs(t[8192]), 1e-6f);
  EXPECT_FLOAT_EQ(t[1], static_cast<float>(std::sin(2.0 * 3.14159265358979323846 / 16384.0)));
  // A turn has 65536 angle units and 16384 entries, so four units share an entry and the low two
  // bits interpolate. Angle 3 lies 0.75 of the way from t[0] to t[1].
  for (uint16_t f = 0; f < 4; ++f) {
    EXPECT_EQ(Mst_TableSin(f), t[0] + (t[1] - t[0]) * (0.25f * f)) << f;
    // 0x100 divided by 4 is entry 0x40, and the quarter turn adds 4096.
    EXPECT_EQ(Mst_TableCos(static_cast<uint16_t>(0x100 + f)),
              t[0x40 + 4096] + (t[0x41 + 4096] - t[0x40 + 4096]) * (0.25f * f));
  }
  EXPECT_EQ(Mst_TableCos(0), 1.0f);
  EXPECT_EQ(Mst_TableSin(0x4000), 1.0f);
  // The last angle reads the guard entries without leaving the table.
  EXPECT_NEAR(Mst_TableCos(0xFFFF), 1.0f, 1e-6f);
  // One unit short of a full turn the sine is about -0.0001, hence the wider tolerance than for
  // the cosine.
  EXPECT_NEAR(Mst_TableSin(0xFFFF), 0.0f, 1e-3f);
}

TEST_F(Matrix, RotateZByAQuarterTurnExchangesTheAxisRows) {
  AffineMatrix m = sample();
  Mst_Load(&m);
  Mst_RotateZ(0);
  expectMatrixEq(currentMatrix(), m, "angle 0");
  Mst_RotateZ(0x4000);
  AffineMatrix r = currentMatrix();
  float c = Mst_TableCos(0x4000);
  // The cosine of a quarter turn comes from the table's tiny non-zero value, so the exact
  // comparisons below must keep the c terms.
  EXPECT_NE(c, 0.0f);
  for (int k = 0; k < 3; ++k) {
    // Both new rows are formed from the old X and Y rows. An in-place rotation that overwrote X
    // before computing Y would fail the second check.
    EXPECT_EQ(r.m[kMatrixX + k], c * m.m[kMatrixX + k] + 1.0f * m.m[kMatrixY + k]);
    EXPECT_EQ(r.m[kMatrixY + k], -1.0f * m.m[kMatrixX + k] + c * m.m[kMatrixY + k]);
    EXPECT_NEAR(r.m[kMatrixX + k], m.m[kMatrixY + k], 1e-6f);
    EXPECT_NEAR(r.m[kMatrixY + k], -m.m[kMatrixX + k], 1e-6f);
    EXPECT_EQ(r.m[kMatrixZ + k], m.m[kMatrixZ + k]);
    EXPECT_EQ(r.m[kMatrixT + k], m.m[kMatrixT + k]);
  }
}

// The rotations, the scale and the translation compose inside the current frame just
// as Mst_Multiply with the corresponding matrix does.
TEST_F(Matrix, EditsComposeLikeMultiply) {
  // 0x1235 is 4661, a quarter of the way from entry 1165 to 1166. The lambdas below repeat the
  // literal because they must capture nothing to convert to a function pointer; change both
  // together.
  const uint16_t angle = 0x1235;  // low bits set: the interpolated sine
  float s = Mst_TableSin(angle), c = Mst_TableCos(angle);
  struct Case {
    const char* name;
    void (*edit)();
    AffineMatrix equivalent;
  } cases[] = {
      {"rotate x", [] { Mst_RotateX(0x1235); }, {{1, 0, 0, 0, c, s, 0, -s, c, 0, 0, 0}}},
      {"rotate y", [] { Mst_RotateY(0x1235); }, {{c, 0, -s, 0, 1, 0, s, 0, c, 0, 0, 0}}},
      {"rotate z", [] { Mst_RotateZ(0x1235); }, {{c, s, 0, -s, c, 0, 0, 0, 1, 0, 0, 0}}},
      {"scale", [] { Mst_Scale(2.0f, -0.5f, 3.0f); }, {{2, 0, 0, 0, -0.5f, 0, 0, 0, 3, 0, 0, 0}}},
      {"translate", [] { Mst_Translate(4.0f, -5.0f, 6.0f); }, {{1, 0, 0, 0, 1, 0, 0, 0, 1, 4, -5, 6}}},
  };
  for (const Case& k : cases) {
    AffineMatrix m = sample();
    Mst_Load(&m);
    k.edit();
    AffineMatrix edited = currentMatrix();
    Mst_Load(&m);
    Mst_Multiply(&k.equivalent);
    expectMatrixEq(edited, currentMatrix(), k.name);
  }
}

// The point goes through m to (3, 3.5, 4) and then through p. One multiply of p by m must give the
// same result, which fixes the order of composition.
TEST_F(Matrix, MultiplyTransformsFirstByTheArgumentThenByTheCurrentMatrix) {
  AffineMatrix p = sample();
  AffineMatrix m = {{0, 1, 0, -1, 0, 0, 0, 0, 2, 1, 2, 3}};
  const float point[3] = {1.5f, -2.0f, 0.5f};
  Mst_Load(&m);
  float inner[3];
  Mst_TransformPoint(point, inner);
  Mst_Load(&p);
  float expected[3];
  Mst_TransformPoint(inner, expected);
  Mst_Multiply(&m);
  float got[3];
  Mst_TransformPoint(point, got);
  for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(got[k], expected[k]) << k;
}

TEST_F(Matrix, PointsNormalsAndPosition) {
  AffineMatrix m = sample();
  Mst_Load(&m);
  const float in[3] = {1, 2, 3};
  float out[3];
  Mst_TransformPoint(in, out);
  // Column k of the rows, weighted by the point, plus the translation: 0.5 + 6 - 6 + 10 = 10.5.
  // The normal below drops the 10 and gives 0.5.
  EXPECT_FLOAT_EQ(out[0], 0.5f + 2 * 3.0f + 3 * -2.0f + 10.0f);
  EXPECT_FLOAT_EQ(out[1], -1.25f + 2 * 0.75f + 3 * 1.5f - 20.0f);
  EXPECT_FLOAT_EQ(out[2], 2.0f + 2 * -0.5f + 3 * 0.25f + 30.0f);
  ModelPolygon polygon{{0, 0, 0, 0}, {1, 2, 3}};
  Mst_RotateNormal(&polygon, out);
  EXPECT_FLOAT_EQ(out[0], 0.5f + 2 * 3.0f + 3 * -2.0f);  // no translation
  float x, y, z;
  Mst_GetPosition(&x, &y, &z);
  EXPECT_EQ(x, 10.0f);
  EXPECT_EQ(y, -20.0f);
  EXPECT_EQ(z, 30.0f);
}

// Many vertices at once give, float for float, what one point at a time gives: on
// awkward matrices and points (values of every size, rounding in every sum).
TEST_F(Matrix, VerticesTransformAsTheirPointsDo) {
  // The fixed seed gives the same matrices and points on each run, so a failing round can be
  // repeated.
  uint32_t seed = 7;
  auto value = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits become an exactly representable mantissa from -1 up to but not including 1,
    // and the exponent runs from -20 to 19.
    const float mantissa = float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23);
    return std::ldexp(mantissa, int((seed >> 2) % 40) - 20);
  };
  for (int round = 0; round < 50; ++round) {
    AffineMatrix m;
    for (float& e : m.m) e = value();
    Mst_Load(&m);
    // 37 is odd, so a routine that works on several vertices at a time must also handle a
    // remainder.
    ModelVertex vertices[37];
    for (ModelVertex& v : vertices) v = ModelVertex{value(), value(), value()};
    float together[37][3];
    Mst_TransformVertices(vertices, 37, together);
    for (int i = 0; i < 37; ++i) {
      const float in[3] = {vertices[i].x, vertices[i].y, vertices[i].z};
      float alone[3];
      Mst_TransformPoint(in, alone);
      for (int k = 0; k < 3; ++k) {
        // Compares bits, not values: even a zero of the other sign is a failure.
        ASSERT_EQ(std::memcmp(&together[i][k], &alone[k], sizeof(float)), 0)
            << "round " << round << " vertex " << i << " axis " << k << ": " << together[i][k] << " against "
            << alone[k];
      }
    }
  }
}

TEST_F(Matrix, BaseViewKeepsTheTranslation) {
  AffineMatrix m = sample();
  m.m[9] = 1;
  m.m[10] = 2;
  m.m[11] = 3;
  Mst_Load(&m);
  Mst_SetBaseView();
  // The nine axis elements are replaced outright, not multiplied into the loaded matrix; only 1,
  // 2, 3 remain.
  AffineMatrix expected = {{-176, 0, 0, 0, -160, 0, 0, 0, 160, 1, 2, 3}};
  expectMatrixEq(currentMatrix(), expected, "base view");
}

TEST_F(Matrix, ShadowProjectionFlattensAlongTheLight) {
  AffineMatrix p = sample();
  Mst_Load(&p);
  const float light[3] = {0.5f, 2.0f, -1.0f};
  Mst_SetShadowProjection(light);
  AffineMatrix r = currentMatrix();
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(r.m[kMatrixX + k], p.m[kMatrixX + k]);
    EXPECT_EQ(r.m[kMatrixZ + k], p.m[kMatrixZ + k]);
    // The Y row becomes light[0] times X plus light[2] times Z, and light[1] times the old Y row
    // goes into the translation. A point (x, y, z) thus lands on (x + 0.5y, 2, z - y): height
    // turns into a sideways shift on the plane y = 2.
    EXPECT_FLOAT_EQ(r.m[kMatrixY + k], 0.5f * p.m[kMatrixX + k] - 1.0f * p.m[kMatrixZ + k]);
    EXPECT_FLOAT_EQ(r.m[kMatrixT + k], p.m[kMatrixT + k] + 2.0f * p.m[kMatrixY + k]);
  }
}

TEST_F(Matrix, IdentityAndCopyLeaveTheStackAlone) {
  AffineMatrix m = sample();
  Mst_Load(&m);
  AffineMatrix out = sample();
  Mst_Identity(&out);
  expectMatrixEq(out, kIdentityMatrix, "identity");
  AffineMatrix copy{};
  Mst_Copy(&copy, &m);
  expectMatrixEq(copy, m, "copy");
  expectMatrixEq(currentMatrix(), m, "stack untouched");
}

TEST(MatrixNumbers, FixedPointProductAndQuotient) {
  struct Mul {
    int32_t a, b, r;
  } muls[] = {{0x10000, 0x10000, 0x10000},
              {-0x8000, 0x8000, -0x4000},
              {0x7FFFFFFF, 0x10000, 0x7FFFFFFF},
              {-1, 1, -1},  // the arithmetic shift rounds toward minus infinity
              {0x40000000, 0x40000000, 0}};  // bits 16-47 only
  // The 64-bit product is shifted right by 16 and cut to 32 bits without saturation: 0x40000000
  // squared is 2 to the 60th, which leaves 2 to the 44th and so 0.
  for (const Mul& m : muls) EXPECT_EQ(Mst_FixedMul(m.a, m.b), m.r) << m.a << " * " << m.b;
  struct Div {
    int32_t a, b, r;
  } divs[] = {{1, 2, 0x8000},      {5, 0, 0},           {-1, 2, -0x8000},    {7, -2, -229376},
              {1, 3, 21845},       {-1, 3, -21845},     {0x7FFFFFFF, 1, INT32_MAX},
              {INT32_MIN, 1, INT32_MIN}, {0x8000, 1, INT32_MAX}, {0x7FFF, 1, 0x7FFF0000}};
  // The quotient is a times 65536 over b, truncated toward zero and saturated, with 0 for a zero
  // divisor. 0x8000 over 1 would be 2 to the 31st and is held at INT32_MAX, while 0x7FFF still
  // fits.
  for (const Div& d : divs) EXPECT_EQ(Mst_FixedDiv(d.a, d.b), d.r) << d.a << " / " << d.b;
}

TEST(MatrixNumbers, ConversionsTruncateTowardZero) {
  struct Case {
    float x;
    int32_t r;
  } cases[] = {{2.9f, 2},
               {-2.9f, -2},
               {0.999f, 0},
               {-0.5f, 0},
               {2147483520.0f, 2147483520},
               {-2147483648.0f, INT32_MIN},
               {3e9f, INT32_MIN},
               {-3e9f, INT32_MIN},
               {std::numeric_limits<float>::infinity(), INT32_MIN},
               {std::numeric_limits<float>::quiet_NaN(), INT32_MIN}};
  // Values outside the 32-bit range, infinity and NaN give INT32_MIN, whatever their sign.
  // 2147483520 is the largest float below 2 to the 31st, so it still converts exactly.
  for (const Case& c : cases) EXPECT_EQ(P3d_FloatToInt(c.x), c.r) << c.x;
  EXPECT_EQ(P3d_MulToInt(2.5f, -3.0f), -7);
  const float a[3] = {0, 0, 0.001f}, b[3] = {0, 0, 1};
  EXPECT_EQ(Mst_Dot256(a, b), 0);
  const float c[3] = {1, -2, 0.5f}, d[3] = {3, 1, -4};
  EXPECT_EQ(Mst_Dot256(c, d), -256);  // (3 - 2 - 2) * 256
  const float e[3] = {0.01f, 0, 0}, f[3] = {-0.2f, 0, 0};
  EXPECT_EQ(Mst_Dot256(e, f), 0);  // -0.512 toward zero
}

}  // namespace
