/*
 * Computes the 16.16 parameters of two rotating background planes: matrix, centre, shift, and the
 * start and steps of a walk through a table of scale factors by depth. The angle, matrix and
 * centre calls write the set that g_CurrentRotationSet points at, while the reset and the
 * coefficient mode cover both sets. Bgp_ResetRotationSets reads g_Projection, so the projection
 * must be set up first. Bgp_SetRotationFromMatrix turns the current matrix into a tilted plane
 * whose coefficient values are scaled to suit the table from Bgp_BuildCoefficientTable.
 */
#include "lorvantis/front/rotation.h"

#include <initializer_list>

#include "lorvantis/front/game.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"

namespace lorv {

RotationParams g_RotationParams[2];
RotationParams* g_CurrentRotationSet = &g_RotationParams[0];
uint16_t g_RotationSetMode = 0;
int32_t g_CoefficientTable[kCoefficientEntries];

namespace {

constexpr int32_t kOne = 0x10000;

// 32-bit sums and products that wrap as the console's registers did.
int32_t add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t mul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
int32_t neg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }
// The unsigned result lets 0x80000000 yield 2147483648 instead of overflowing.
uint32_t magnitude(int32_t a) { return a < 0 ? 0u - static_cast<uint32_t>(a) : static_cast<uint32_t>(a); }
// __builtin_clz is undefined for 0, hence the separate case.
int leadingZeros(uint32_t v) { return v == 0 ? 32 : __builtin_clz(v); }

int32_t toFixed(float v) { return P3d_FloatToInt(v * 65536.0f); }

}  // namespace

void Bgp_BuildCoefficientTable() {
  for (int i = 0; i < kCoefficientFirstVisible; ++i) g_CoefficientTable[i] = kCoefficientTransparent;
  for (int j = 0; j < kCoefficientEntries - kCoefficientFirstVisible; ++j) {
    // The divisor is 512 * (j + 2) in 16.16, so entry j holds 128 / (j + 2): 64.0 for j = 0, about
    // 42.67 for j = 1.
    g_CoefficientTable[kCoefficientFirstVisible + j] = Mst_FixedDiv(kOne, 1024 + 512 * j) & 0x7FFFFF;
  }
}

// Puts both sets at identity around the screen centre (176, 120 for 352 x 240) and selects set 0.
// The coefficient control, start and steps keep their values.
void Bgp_ResetRotationSets() {
  g_CurrentRotationSet = &g_RotationParams[0];
  const int16_t halfWidth = static_cast<int16_t>(g_Projection.screenWidth / 2);
  const int16_t halfHeight = static_cast<int16_t>(g_Projection.screenHeight / 2);
  const int16_t focal = static_cast<int16_t>(P3d_FloatToInt(g_Projection.focalLength));
  for (RotationParams& r : g_RotationParams) {
    r.startX = r.startY = r.startZ = 0;
    r.lineStepX = 0;
    r.lineStepY = kOne;
    r.pixelStepX = kOne;
    r.pixelStepY = 0;
    r.matrixA = kOne;
    r.matrixB = r.matrixC = r.matrixD = 0;
    r.matrixE = kOne;
    r.matrixF = 0;
    r.viewX = r.centreX = halfWidth;
    r.viewY = r.centreY = halfHeight;
    r.viewZ = r.centreZ = focal;
    r.shiftX = r.shiftY = 0;
    r.scaleX = r.scaleY = kOne;
    r.coefTable = g_CoefficientTable;
  }
}

void Bgp_SelectRotationSet(uint16_t flag) { g_CurrentRotationSet = &g_RotationParams[flag ? 1 : 0]; }

void Bgp_MoveRotationCentre(float x, float y) {
  RotationParams& r = *g_CurrentRotationSet;
  const int16_t xi = static_cast<int16_t>(P3d_FloatToInt(x));
  const int16_t yi = static_cast<int16_t>(P3d_FloatToInt(y));
  // The shift takes up the centre's move, so centre plus shift stays constant: from 176 to 160 it
  // gains 16.0. This must come before the old centre is overwritten.
  r.shiftX = add(r.shiftX, mul(r.centreX - xi, kOne));
  r.shiftY = add(r.shiftY, mul(r.centreY - yi, kOne));
  r.centreX = r.viewX = xi;
  r.centreY = r.viewY = yi;
}

// Leaves the view point and the shift alone, so the next Bgp_MoveRotationCentre subtracts the
// whole new centre from the shift.
void Bgp_ClearRotationCentre() {
  g_CurrentRotationSet->centreX = 0;
  g_CurrentRotationSet->centreY = 0;
}

// These two address a fixed set, whichever one is selected.
void Bgp_SetCoefControlA(const void*, uint16_t value) { g_RotationParams[0].coefControl = value; }
void Bgp_SetCoefControlB(const void*, uint16_t value) { g_RotationParams[1].coefControl = value; }

void Bgp_SetCoefficientMode(int8_t mode) {
  if (mode != 0 && mode != 1) return;
  const uint16_t word = mode ? kCoefficientOn : kCoefficientOff;
  g_RotationParams[0].coefControl = word;
  g_RotationParams[1].coefControl = word;
}

void Bgp_SetRotationSetMode(uint16_t mode) { g_RotationSetMode = mode; }

// Writes the 2 x 2 rotation part; matrixC and matrixF keep their values.
void Bgp_SetRotationAngle(uint16_t angle) {
  RotationParams& r = *g_CurrentRotationSet;
  const int32_t s = toFixed(Mth_Sin(angle));
  const int32_t c = toFixed(Mth_Cos(angle));
  r.matrixA = c;
  r.matrixB = neg(s);
  r.matrixD = s;
  r.matrixE = c;
}

void Bgp_SetRotationFromMatrix() {
  RotationParams& r = *g_CurrentRotationSet;
  AffineMatrix current;
  Mst_Get(&current);
  int32_t m[12];
  for (int i = 0; i < 12; ++i) m[i] = toFixed(current.m[i]);

  // The matrix columns become the parameter rows.
  r.matrixA = m[0];
  r.matrixB = m[3];
  r.matrixC = m[6];
  r.matrixD = m[1];
  r.matrixE = m[4];
  r.matrixF = m[7];
  r.shiftX = sub(m[9], mul(r.viewX, kOne));
  r.shiftY = sub(m[10], mul(r.viewY, kOne));

  // Depth of a screen point: z0 + cx x + cy t, over the distance d of the plane.
  int32_t z0 = add(add(Mst_FixedMul(m[2], neg(mul(r.viewX, kOne))), Mst_FixedMul(neg(mul(r.viewY, kOne)), m[5])),
                   Mst_FixedMul(neg(mul(r.viewZ, kOne)), m[8]));
  int32_t cx = m[2];
  int32_t cy = m[5];
  int32_t d = neg(m[11]);
  // Negating the distance and all three depth terms together leaves their ratios unchanged and
  // makes the divisor positive.
  if (d < 0) {
    d = m[11];
    z0 = neg(z0);
    cx = neg(cx);
    cy = neg(cy);
  }
  // This is 128.0 / d, matching the table's 128 / n: a depth z gives the index offset 128 z / d,
  // which reads back d / z.
  int32_t q = Mst_FixedDiv(0x800000, d);

  // Precision: q and the matrix are scaled by one power of two so that the products
  // keep their significant bits; the table value is inversely proportional to the
  // index offset, so the picture does not change.
  const int32_t a = mul(static_cast<int32_t>(g_Projection.screenWidth) - 1, cx);
  const int32_t b = mul(static_cast<int32_t>(g_Projection.screenHeight) - 1, cy);
  // Depth is linear across the screen, so its size at any corner cannot exceed the larger of the
  // positive and negative sums. Terms 3.0, -2.0 and 5.0 give 8.0 and 2.0, so 8.0 counts.
  uint32_t positive = 0, negative = 0;
  for (int32_t v : {a, b, z0}) {
    if (v >= 0) {
      positive += static_cast<uint32_t>(v);
    } else {
      negative += magnitude(v);
    }
  }
  const uint32_t largest = positive > negative ? positive : negative;
  // Widths count the bits above the binary point: 8.0 is 0x80000 with 12 leading zeros, giving 4.
  // A product is at most as wide as both widths together.
  const int wSum = 16 - leadingZeros(largest);
  const int wQ = 16 - leadingZeros(static_cast<uint32_t>(q));
  const uint32_t matrixBits = magnitude(r.matrixA) | magnitude(r.matrixB) | magnitude(r.matrixC) |
                              magnitude(r.matrixD) | magnitude(r.matrixE) | magnitude(r.matrixF);
  // The matrix width carries 10 extra, so entries of 1.0 give 11 and compete with the product
  // width for the scale.
  const int wMatrix = 26 - leadingZeros(matrixBits);
  const int e = wSum + wQ > wMatrix ? wSum + wQ : wMatrix;
  if (e != 13) {
    // The factor 2^(28 - e) as a 16.16 value. Exponents outside 0..30 (values too
    // large or too small for the format) take the nearest factor that keeps its sign
    // instead of a wrapped shift count, which would flip or blow up the picture.
    int shift = 28 - e;
    if (shift < 0) shift = 0;
    if (shift > 30) shift = 30;
    // For e = 11 the shift is 17 and the factor 2.0.
    const int32_t factor = static_cast<int32_t>(1u << shift);
    q = Mst_FixedMul(factor, q);
    for (int32_t* v : {&r.matrixA, &r.matrixB, &r.matrixC, &r.matrixD, &r.matrixE, &r.matrixF}) {
      *v = Mst_FixedMul(factor, *v);
    }
  }
  // The bias is 16384.0, the index at depth zero; the two steps carry none because they are
  // differences.
  r.coefStart = add(Mst_FixedMul(q, z0), 0x40000000);
  r.coefPixelStep = Mst_FixedMul(q, cx);
  r.coefLineStep = Mst_FixedMul(q, cy);
}

}  // namespace lorv
