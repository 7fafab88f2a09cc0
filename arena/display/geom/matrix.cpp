// The matrix stacks and their operations.
#include "arena/display/geom/matrix.h"

#include <cmath>
#include <cstring>

#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/memory.h"
#include "platform/win/runtime.h"

namespace arena {

// Current points into the object's own slots, so a copied MatrixStack would still work on the
// original's matrices. The slots start as zeros, not as identity: until a matrix is set, every
// transform gives 0.
MatrixStack MatrixStack1 = {{}, &MatrixStack1.slots[0]};
MatrixStack MatrixStack2 = {{}, &MatrixStack2.slots[0]};

namespace {

// One full turn of sines as floats from -1 to 1, filled by g_sineBuilder during static
// initialisation; static constructors in other files can't count on finding it ready.
float g_sine[kMtxSineTableSize];

// Built in extended precision, so that the truncation decides on the true value
// (the same rule as the fixed-point sine table of fixmath.h).
struct SineBuilder {
  SineBuilder() {
    for (int i = 0; i < kMtxSineTableSize; ++i) {
      // Truncation toward zero leaves multiples of 1/16384.
      long double v = std::trunc(std::sin(static_cast<long double>(i) * 2.0L * 3.14159L / 4096.0L) * 16384.0L);
      g_sine[i] = static_cast<float>(v / 16384.0L);
    }
    // With 3.14159 for pi, the sines at the quarter turns fall just short of 1 and would truncate
    // to 16383/16384. Angle 0 takes its cosine from entry 1024, so without this a rotation by 0
    // would shrink the matrix a little each time.
    g_sine[1024] = 1.0f;
    g_sine[3072] = -1.0f;
  }
};
SineBuilder g_sineBuilder;

constexpr float kInvScale = 1.0f / 65536.0f;
// Slightly more than 2 pi / 65536 radians per angle unit.
constexpr float kFineStep = 9.5903873e-05f;

int32_t s32(uint32_t v) { return static_cast<int32_t>(v); }

// An angle has 65536 units to the turn, and its top 12 bits pick the entry: 0x4000 gives entry
// 1024, sine 1. The mask drops whole turns, so negative angles wrap correctly: -0x4000 gives entry
// 3072, sine -1.
float sineOf(uint32_t angle) { return g_sine[(angle >> 4) & 0xFFF]; }
float cosineOf(uint32_t angle) { return g_sine[((angle >> 4) + 1024) & 0xFFF]; }

// M := M R for the rotation about `axis` with cosine c and sine s (rows of the
// rotation part only).
void rotate(Matrix34& m, int axis, float c, float s) {
  // Multiplying on the right mixes two columns within each row and leaves the translation alone:
  // the model turns about its own origin. Both old values are read first, since the second result
  // still needs the one just overwritten.
  for (int i = 0; i < 3; ++i) {
    float* row = m.r[i];
    switch (axis) {
      case 0: {  // Rx = (1, 0, 0), (0, c, s), (0, -s, c)
        float a = row[1], b = row[2];
        row[1] = c * a - s * b;
        row[2] = c * b + s * a;
        break;
      }
      case 1: {  // Ry = (c, 0, -s), (0, 1, 0), (s, 0, c)
        float a = row[0], b = row[2];
        row[0] = c * a + s * b;
        row[2] = c * b - s * a;
        break;
      }
      default: {  // Rz = (c, s, 0), (-s, c, 0), (0, 0, 1)
        float a = row[0], b = row[1];
        row[0] = c * a - s * b;
        row[1] = c * b + s * a;
        break;
      }
    }
  }
}

bool g_pushRefusalLogged = false;
bool g_popRefusalLogged = false;

// The new top starts as a copy of the matrix below, so later operations build on the parent. At
// the last slot nothing moves, and those operations then change the current matrix itself. Only
// the first refusal on either stack is logged.
void push(MatrixStack& stack, const char* name) {
  if (stack.current >= &stack.slots[kMatrixStackSlots - 1]) {
    if (!g_pushRefusalLogged) {
      plat::logf("matrix", "%s at the last slot refused", name);
      g_pushRefusalLogged = true;
    }
    return;
  }
  stack.current[1] = stack.current[0];
  ++stack.current;
}

void pop(MatrixStack& stack, const char* name) {
  if (stack.current <= &stack.slots[0]) {
    if (!g_popRefusalLogged) {
      plat::logf("matrix", "%s at slot 0 refused", name);
      g_popRefusalLogged = true;
    }
    return;
  }
  --stack.current;
}

void translateRegs(MatrixStack& stack) {
  Mtx_ApplyTranslate(*stack.current, s32(Cpu.r[4]), s32(Cpu.r[5]), s32(Cpu.r[6]));
}

void scaleRegs(MatrixStack& stack) { Mtx_ApplyScale(*stack.current, s32(Cpu.r[4]), s32(Cpu.r[5]), s32(Cpu.r[6])); }

void transformRegs(MatrixStack& stack, int row) {
  const uint8_t* v = Ptr(Cpu.r[4]);
  Cpu.r[0] = static_cast<uint32_t>(Mtx_TransformRow(*stack.current, row, RdS32(v), RdS32(v + 4), RdS32(v + 8)));
}

// The operand is read as a native Matrix34 of floats, not as 16.16 integers. The local copy also
// lets r4 point at the current matrix itself.
void multiplyRegs(MatrixStack& stack) {
  Matrix34 b;
  std::memcpy(&b, Ptr(Cpu.r[4]), sizeof b);
  Mtx_ApplyMultiply(*stack.current, b);
}

}  // namespace

const float* const MtxSineTable = g_sine;

// --- Native forms ---------------------------------------------------------------------------

void Mtx_SetIdentity(Matrix34& m) {
  const float one = 65536.0f, zero = 0.0f;
  uint32_t d, o;
  std::memcpy(&d, &one, 4);
  std::memcpy(&o, &zero, 4);
  // The helper takes the floats as raw bit patterns; 65536.0 on the diagonal stands for 1.0, the
  // scale of the whole rotation part.
  Fx_MatrixSetDiagonal(&m, d, o);
}

// The offset runs along the matrix's own axes, so earlier rotations and scales affect it. With an
// identity matrix, x = 0x20000 (2.0) adds 65536 * 131072 / 65536 = 131072 to t[0].
void Mtx_ApplyTranslate(Matrix34& m, int32_t x, int32_t y, int32_t z) {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y), fz = static_cast<float>(z);
  for (int i = 0; i < 3; ++i) m.t[i] += (m.r[i][0] * fx + m.r[i][1] * fy + m.r[i][2] * fz) * kInvScale;
}

// Scales column j by factor j, that is, along the model's axes before the rotation already in the
// matrix; 0x8000 halves a column. The translation keeps its value.
void Mtx_ApplyScale(Matrix34& m, int32_t sx, int32_t sy, int32_t sz) {
  const float f[3] = {static_cast<float>(sx) * kInvScale, static_cast<float>(sy) * kInvScale,
                      static_cast<float>(sz) * kInvScale};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m.r[i][j] *= f[j];
  }
}

// The low four angle bits are ignored, so angles 0 to 15 leave the matrix unchanged.
void Mtx_ApplyRotate(Matrix34& m, int axis, uint32_t angle) { rotate(m, axis, cosineOf(angle), sineOf(angle)); }

// Corrects the table values for the low four bits with sin(a + d) = s + d c and cos(a + d) = c - d
// s, good for small d. Angle 0x4008 has s = 1, c = 0 and d = 8 * kFineStep, about 0.00077, giving
// sine 1 and cosine -0.00077.
void Mtx_ApplyRotateFine(Matrix34& m, int axis, uint32_t angle) {
  const float s = sineOf(angle), c = cosineOf(angle);
  const float d = static_cast<float>(angle & 15) * kFineStep;
  rotate(m, axis, c - d * s, s + d * c);
}

// M := M B. The operand b must not be m itself, because m's rows are overwritten while b is still
// being read.
void Mtx_ApplyMultiply(Matrix34& m, const Matrix34& b) {
  float l[3][3];
  for (int i = 0; i < 3; ++i) {
    // Keeps the old rotation, which both the product and the translation need. Dividing one factor
    // by 65536 keeps the product at the 65536 scale.
    for (int k = 0; k < 3; ++k) l[i][k] = m.r[i][k] * kInvScale;
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) m.r[i][j] = l[i][0] * b.r[0][j] + l[i][1] * b.r[1][j] + l[i][2] * b.r[2][j];
    m.t[i] += l[i][0] * b.t[0] + l[i][1] * b.t[1] + l[i][2] * b.t[2];
  }
}

// Yields one camera coordinate of a 16.16 point, translation included. Inputs of 256.0 and more
// can lose low bits, as a float holds 24 significant bits.
int32_t Mtx_TransformRow(const Matrix34& m, int row, int32_t x, int32_t y, int32_t z) {
  const float* r = m.r[row];
  float w = (r[0] * static_cast<float>(x) + r[1] * static_cast<float>(y) + r[2] * static_cast<float>(z)) * kInvScale +
            m.t[row];
  return Fx_RoundToInt32(w);
}

// --- Translated entry points ----------------------------------------------------------------

void Mtx_Push1() { push(MatrixStack1, "Mtx_Push1"); }
void Mtx_Push2() { push(MatrixStack2, "Mtx_Push2"); }
void Mtx_Pop1() { pop(MatrixStack1, "Mtx_Pop1"); }
void Mtx_Pop2() { pop(MatrixStack2, "Mtx_Pop2"); }
// Moves the pointer only; slot 0 keeps its old matrix until an identity call or another operation
// changes it.
void Mtx_Reset1() { MatrixStack1.current = &MatrixStack1.slots[0]; }
void Mtx_Reset2() { MatrixStack2.current = &MatrixStack2.slots[0]; }
void Mtx_Identity1() { Mtx_SetIdentity(*MatrixStack1.current); }
void Mtx_Identity2() { Mtx_SetIdentity(*MatrixStack2.current); }
void Mtx_Translate1() { translateRegs(MatrixStack1); }
void Mtx_Translate2() { translateRegs(MatrixStack2); }
void Mtx_Scale1() { scaleRegs(MatrixStack1); }
void Mtx_Scale2() { scaleRegs(MatrixStack2); }
void Mtx_RotateX1() { Mtx_ApplyRotate(*MatrixStack1.current, 0, Cpu.r[4]); }
void Mtx_RotateX2() { Mtx_ApplyRotate(*MatrixStack2.current, 0, Cpu.r[4]); }
void Mtx_RotateY1() { Mtx_ApplyRotate(*MatrixStack1.current, 1, Cpu.r[4]); }
void Mtx_RotateY2() { Mtx_ApplyRotate(*MatrixStack2.current, 1, Cpu.r[4]); }
void Mtx_RotateZ1() { Mtx_ApplyRotate(*MatrixStack1.current, 2, Cpu.r[4]); }
void Mtx_RotateZ2() { Mtx_ApplyRotate(*MatrixStack2.current, 2, Cpu.r[4]); }
// Unlike Mtx_RotateX1, this form also responds to the low four bits of r4.
void Mtx_RotateXFine1() { Mtx_ApplyRotateFine(*MatrixStack1.current, 0, Cpu.r[4]); }
void Mtx_RotateYFine1() { Mtx_ApplyRotateFine(*MatrixStack1.current, 1, Cpu.r[4]); }
void Mtx_RotateZFine1() { Mtx_ApplyRotateFine(*MatrixStack1.current, 2, Cpu.r[4]); }
void Mtx_TransformX1() { transformRegs(MatrixStack1, 0); }
void Mtx_TransformX2() { transformRegs(MatrixStack2, 0); }
void Mtx_TransformY1() { transformRegs(MatrixStack1, 1); }
void Mtx_TransformY2() { transformRegs(MatrixStack2, 1); }
void Mtx_TransformZ1() { transformRegs(MatrixStack1, 2); }
void Mtx_TransformZ2() { transformRegs(MatrixStack2, 2); }
void Mtx_Multiply1() { multiplyRegs(MatrixStack1); }
void Mtx_Multiply2() { multiplyRegs(MatrixStack2); }

// Restores the zeroed slots of program start, so a test must set an identity before it transforms
// anything. Clearing the flags lets the next refusal be logged again.
void Mtx_ResetForTests() {
  std::memset(MatrixStack1.slots, 0, sizeof MatrixStack1.slots);
  std::memset(MatrixStack2.slots, 0, sizeof MatrixStack2.slots);
  MatrixStack1.current = &MatrixStack1.slots[0];
  MatrixStack2.current = &MatrixStack2.slots[0];
  g_pushRefusalLogged = g_popRefusalLogged = false;
}

}  // namespace arena
