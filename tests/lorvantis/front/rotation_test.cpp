// The rotation parameter sets: the coefficient table, the perspective plane taken
// from the current matrix, and the small set-up routines.
#include <gtest/gtest.h>

#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/rotation.h"
#include "tests/lorvantis/front/background_fixture.h"

using namespace lorv;

namespace {

// Checks the fixed-point words that the rotation routines leave in g_RotationParams. Where a plane
// is built, Mst_Load supplies the matrix, Bgp_SetRotationFromMatrix writes the set that
// Bgp_SelectRotationSet made current, and the expectations compare matrix, shift and coefficient
// words with worked 16.16 values. The high half of coefStart indexes g_CoefficientTable, where a
// negative entry means transparent. The sets and the current-set pointer are globals, so a build
// has to come after the load and the selection it depends on.
class Rotation : public lorvtest::BackgroundTest {};

TEST_F(Rotation, CoefficientTableHoldsTransparentEntriesThenOneOverDepth) {
  struct Case {
    int index;
    int32_t value;
  } cases[] = {
      {0, static_cast<int32_t>(0xFF000000u)},
      {16385, static_cast<int32_t>(0xFF000000u)},
      {16386, 0x400000},   // 64.0 = 128 / 2
      {16387, 0x2AAAAA},   // 2^32 / 1536
      {16512, 0x10000},    // 1.0 = 128 / 128
      {32767, 512},        // just above 1/128
  };
  // From index 16386 up, entry i is 128 / (i - 16384) in 16.16, rounded down: index 16387 gives
  // 2^23 / 3 = 2796202 = 0x2AAAAA. Index 16384 stands for depth 0.
  for (const Case& c : cases) EXPECT_EQ(g_CoefficientTable[c.index], c.value) << c.index;
  EXPECT_LT(g_CoefficientTable[0], 0) << "transparent entries are negative";
}

// The plane of an unrotated matrix at distance 100 in front of (or behind) the viewer.
AffineMatrix plainAt(float z) {
  AffineMatrix m = kIdentityMatrix;
  m.m[11] = z;
  return m;
}

TEST_F(Rotation, MatrixBecomesAPerspectivePlane) {
  // Viewpoint (176, 120, 300): the depth term z0 is -300.0, cx = cy = 0; the precision
  // exponent is 11 (the matrix's), so q and the matrix are doubled.
  struct Case {
    // The depth offset 50331600 is 300 * 167772, where 167772 is 2^24 / 100 rounded down. The lost
    // fraction keeps it 48 short of 768 * 65536, so the visible case lands on entry 16384 + 767,
    // not 768.
    float translationZ;
    int32_t matrixA, shiftX, shiftY, coefStart;
  } cases[] = {
      {-100.0f, 0x20000, -176 * 65536, -120 * 65536, 0x40000000 - 50331600},  // behind the viewer: transparent
      {100.0f, 0x20000, -176 * 65536, -120 * 65536, 0x40000000 + 50331600},   // in front: depth terms negated
  };
  for (const Case& c : cases) {
    lorvtest::resetBackground();
    g_RotationParams[0].viewZ = 300;
    AffineMatrix m = plainAt(c.translationZ);
    Mst_Load(&m);
    Bgp_SetRotationFromMatrix();
    const RotationParams& r = g_RotationParams[0];
    EXPECT_EQ(r.matrixA, c.matrixA) << c.translationZ;
    EXPECT_EQ(r.matrixE, c.matrixA);
    // The OR is 0 only if all four words are 0, so one check covers them.
    EXPECT_EQ(r.matrixB | r.matrixC | r.matrixD | r.matrixF, 0);
    EXPECT_EQ(r.shiftX, c.shiftX);
    EXPECT_EQ(r.shiftY, c.shiftY);
    EXPECT_EQ(r.coefStart, c.coefStart);
    // An unrotated plane has the same depth at every pixel, so neither step may move away from
    // coefStart.
    EXPECT_EQ(r.coefPixelStep, 0);
    EXPECT_EQ(r.coefLineStep, 0);
  }
  // In front: index 17151, a coefficient of 128 / 767 (d / z scaled by the same 2 as
  // the matrix).
  EXPECT_EQ((0x40000000 + 50331600) >> 16, 17151);
  // The doubled matrix makes up for the halved coefficient: 2 * 10936 / 65536 is about 0.334, the
  // expected 100 / 300.
  EXPECT_EQ(g_CoefficientTable[17151], 10936);
}

TEST_F(Rotation, ATranslationBehindGivesTheSameDistanceAsTheDepthTermsNegated) {
  AffineMatrix front = kIdentityMatrix, back = kIdentityMatrix;
  // Depth row (m2, m5, m8) = (0.25, 0.5, 1.0): products with the viewpoint are exact.
  front.m[2] = 0.25f, front.m[5] = 0.5f, front.m[8] = 1.0f, front.m[11] = -200.0f;
  // Negating the whole depth row together with the distance describes the same plane, so both
  // builds must agree.
  back.m[2] = -0.25f, back.m[5] = -0.5f, back.m[8] = -1.0f, back.m[11] = 200.0f;
  Mst_Load(&front);
  Bgp_SetRotationFromMatrix();
  // This has to be a copy: the second build overwrites the same set, and a reference would compare
  // the set with itself.
  const RotationParams a = g_RotationParams[0];
  Mst_Load(&back);
  Bgp_SetRotationFromMatrix();
  const RotationParams& b = g_RotationParams[0];
  EXPECT_EQ(a.coefStart, b.coefStart);
  EXPECT_EQ(a.coefPixelStep, b.coefPixelStep);
  EXPECT_EQ(a.coefLineStep, b.coefLineStep);
  EXPECT_NE(a.coefPixelStep, 0);
  EXPECT_EQ(a.matrixA, b.matrixA);
}

TEST_F(Rotation, ADistanceOfZeroMakesEveryLineTransparent) {
  AffineMatrix m = kIdentityMatrix;
  // The tilt would normally give a line step, so the zero steps below come from the zero distance
  // and not from a level plane.
  m.m[5] = 0.5f;
  Mst_Load(&m);
  Bgp_SetRotationFromMatrix();
  const RotationParams& r = g_RotationParams[0];
  EXPECT_EQ(r.coefStart, 0x40000000);
  EXPECT_EQ(r.coefLineStep, 0);
  EXPECT_EQ(r.coefPixelStep, 0);
  EXPECT_LT(g_CoefficientTable[r.coefStart >> 16], 0);
}

TEST_F(Rotation, TheCurrentSetIsTheTarget) {
  Bgp_SelectRotationSet(1);
  AffineMatrix m = plainAt(100.0f);
  Mst_Load(&m);
  Bgp_SetRotationFromMatrix();
  EXPECT_EQ(g_CurrentRotationSet, &g_RotationParams[1]);
  EXPECT_NE(g_RotationParams[1].coefStart, g_RotationParams[0].coefStart);
  Bgp_SetRotationAngle(0x4000);  // a quarter turn
  EXPECT_EQ(g_RotationParams[1].matrixA, 0);
  // Angles count 0x10000 to the full turn, so 0x4000 has cosine 0 and sine 1.0; the sine enters B
  // negated and D as it is.
  EXPECT_EQ(g_RotationParams[1].matrixB, -0x10000);
  EXPECT_EQ(g_RotationParams[1].matrixD, 0x10000);
  EXPECT_EQ(g_RotationParams[1].matrixE, 0);
  EXPECT_EQ(g_RotationParams[0].matrixB, 0);
  Bgp_SelectRotationSet(0);
  EXPECT_EQ(g_CurrentRotationSet, &g_RotationParams[0]);
}

TEST_F(Rotation, ResetKeepsTheCoefficientWords) {
  RotationParams& r = g_RotationParams[1];
  r.coefStart = 111, r.coefLineStep = 222, r.coefPixelStep = 333, r.coefControl = kCoefficientOn;
  r.matrixB = 5, r.shiftX = 7, r.scaleY = 9, r.viewX = 1, r.lineStepY = 0;
  Bgp_SelectRotationSet(1);
  // The reset covers both sets whichever is current: set 1 gets its defaults back here although
  // the selection returns to set 0.
  Bgp_ResetRotationSets();
  EXPECT_EQ(g_CurrentRotationSet, &g_RotationParams[0]);
  EXPECT_EQ(r.coefStart, 111);
  EXPECT_EQ(r.coefLineStep, 222);
  EXPECT_EQ(r.coefPixelStep, 333);
  EXPECT_EQ(r.coefControl, kCoefficientOn);
  EXPECT_EQ(r.matrixB, 0);
  EXPECT_EQ(r.shiftX, 0);
  EXPECT_EQ(r.scaleY, 0x10000);
  EXPECT_EQ(r.lineStepY, 0x10000);
  EXPECT_EQ(r.viewX, 176);
  EXPECT_EQ(r.centreY, 120);
  EXPECT_EQ(r.viewZ, static_cast<int16_t>(P3d_FloatToInt(g_Projection.focalLength)));
  EXPECT_EQ(r.coefTable, g_CoefficientTable);
}

TEST_F(Rotation, CoefficientModeTakesOnlyZeroAndOne) {
  struct Case {
    int8_t mode;
    uint16_t expected;
  } cases[] = {{0, kCoefficientOff}, {1, kCoefficientOn}, {2, kCoefficientOn}, {-1, kCoefficientOn}};
  for (const Case& c : cases) {
    Bgp_SetCoefficientMode(c.mode);
    EXPECT_EQ(g_RotationParams[0].coefControl, c.expected) << int(c.mode);
    EXPECT_EQ(g_RotationParams[1].coefControl, c.expected) << int(c.mode);
  }
  // The null first argument does not matter to the result: the raw value lands in set 1, and set 0
  // keeps what the last mode of the loop left.
  Bgp_SetCoefControlB(nullptr, 42);
  EXPECT_EQ(g_RotationParams[1].coefControl, 42);
  EXPECT_EQ(g_RotationParams[0].coefControl, kCoefficientOn);
}

TEST_F(Rotation, MovingTheCentreKeepsThePictureInPlace) {
  Bgp_MoveRotationCentre(100.7f, 130.2f);
  const RotationParams& r = g_RotationParams[0];
  EXPECT_EQ(r.centreX, 100);
  EXPECT_EQ(r.viewX, 100);
  EXPECT_EQ(r.centreY, 130);
  // The shift takes up the distance the centre moved, using the truncated centre: 176 - 100 = 76
  // and 120 - 130 = -10, each in 16.16.
  EXPECT_EQ(r.shiftX, 76 * 65536);
  EXPECT_EQ(r.shiftY, -10 * 65536);
  Bgp_ClearRotationCentre();
  EXPECT_EQ(r.centreX, 0);
  EXPECT_EQ(r.centreY, 0);
  EXPECT_EQ(r.viewX, 100);
}

}  // namespace
