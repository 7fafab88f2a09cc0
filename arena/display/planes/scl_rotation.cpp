// The rotating plane (plane 1): its two parameter sets, the per-line floor
// coefficients computed every pass and uploaded every drawn frame while the
// rotating background is on; and the plane-8 scroll of the stage panorama and
// of the select screen, written straight into the register image (the frame
// step places the panorama from it).
#include <cmath>
#include <cstring>

#include "arena/display/planes/scl.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/memory.h"

namespace arena {

// Shared by set-up, computing and upload. The pending flag passes work between the last two:
// computing sets it, uploading clears it.
SclRotationState SclRotation;
int32_t SclFloorDistance = 0;

namespace {

// 16.16 product (the 64-bit product's middle word).
int32_t mul16(int32_t a, int32_t b) {
  // The 64-bit product cannot overflow, and the shift rounds down: 1.5 times 2.0 gives 0x30000,
  // while -1 times 0x8000 gives -1. The quotient below truncates toward zero instead.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(a) * b) >> 16));
}
// 16.16 quotient, truncated; the indefinite value 0x80000000 for a zero divisor
// or a result outside 32 bits.
int32_t div16(int32_t a, int32_t b) { return Fx_TruncToInt32(static_cast<double>(a) * 65536.0 / static_cast<double>(b)); }

// Sine and cosine of a first-quadrant angle (16.16 degrees), 16.16.
int32_t quadrantSin(int32_t b) {
  constexpr double kRadiansPerUnit = 3.14159265358979323846 / (180.0 * 65536.0);
  return Fx_RoundToInt32(std::sin(b * kRadiansPerUnit) * 65536.0);
}
// Relies on the complement, so the angle must lie between 0 and 90 degrees.
int32_t quadrantCos(int32_t b) { return quadrantSin(kSclDeg90 - b); }

// |a| mod 360.0.
int32_t reduce(int32_t a) {
  // Widened before negation because the most negative 32-bit value has no positive counterpart.
  const int64_t m = a < 0 ? -static_cast<int64_t>(a) : a;
  return static_cast<int32_t>(m % kSclDeg360);
}

// The setters below act on the plane that is open; with neither rotation plane open they get -1
// and return without effect.
int openSetIndex() {
  if (SclOpenPlane == kSclPlaneA) return 0;
  if (SclOpenPlane == kSclPlaneB) return 1;
  return -1;
}

// Start and step fields of a set from its angle and screen centre.
void buildStart(SclRotationSet& set, const SclRotationExtra& extra) {
  // Picks the start point that keeps the screen centre fixed. For centre (176, 140) at 90 degrees
  // the start is (316, -36); 140 line steps of (-1, 0) and 176 dot steps of (0, 1) lead back to
  // (176, 140). At angle 0 the start is (0, 0).
  const int32_t s = Scl_SinDeg(extra.angle);
  const int32_t c = Scl_CosDeg(extra.angle);
  const int32_t cx = extra.screenCentreX;
  const int32_t cy = extra.screenCentreY;
  set.startX = cx - mul16(c, cx) + mul16(s, cy);
  set.startY = cy - mul16(s, cx) - mul16(c, cy);
  set.startZ = 0;
  set.lineStepX = -s;
  set.lineStepY = c;
  set.dotStepX = c;
  set.dotStepY = s;
}

void setIdentityMatrix(SclRotationSet& set) {
  set.ma = 0x10000;
  set.mb = set.mc = set.md = 0;
  set.me = 0x10000;
  set.mf = 0;
}

}  // namespace

// --- Angles -----------------------------------------------------------------------------------------------

int32_t Scl_SinDeg(int32_t angle) {
  // Works on the absolute angle, folds it into the first quadrant and restores the sign at the
  // end, sine being odd. 200 degrees becomes minus the sine of 20.
  const int32_t b = reduce(angle);
  int32_t r;
  if (b < kSclDeg90) {
    r = quadrantSin(b);
  } else if (b < kSclDeg180) {
    r = quadrantSin(kSclDeg180 - b);
  } else if (b < kSclDeg270) {
    r = -quadrantSin(b - kSclDeg180);
  } else {
    r = -quadrantSin(kSclDeg360 - b);
  }
  // Values one unit short of 1.0 are snapped, so angles close to the peak give an exact unit.
  if (r == 0xFFFF) r = 0x10000;
  if (r == -0xFFFF) r = -0x10000;
  return angle < 0 ? -r : r;
}

int32_t Scl_CosDeg(int32_t angle) {
  // Cosine is even, so the sign lost in reduce does not matter. 300 degrees folds to 60, and 225
  // becomes minus the cosine of 45.
  int32_t b = reduce(angle);
  if (b == 0) return 0x10000;
  if (b == kSclDeg180) return -0x10000;
  if (b > kSclDeg270) b = kSclDeg360 - b;
  if (b > kSclDeg180) return -quadrantCos(b - kSclDeg180);
  if (b >= kSclDeg90) return -quadrantCos(kSclDeg180 - b);
  return quadrantCos(b);
}

// --- Set-up ------------------------------------------------------------------------------------------------

void Scl_ResetRotationState() {
  // Also clears both destinations, so Scl_UploadRotationTables copies nothing until set-up
  // provides them.
  std::memset(&SclRotation, 0, sizeof SclRotation);
  SclRotation.mode = 0xFF;
}

// Returns 2 with nothing changed for a flag pair it does not accept, otherwise 0. The value 0x100
// for plane 1 is accepted only together with plane2Flag 1.
int Scl_SetupRotation(uint8_t* table, uint32_t mode, uint32_t plane1Flag, uint32_t plane2Flag) {
  const bool p1Ok = plane1Flag == 0 || plane1Flag == 1 || (plane1Flag == 0x100 && plane2Flag == 1);
  if (!p1Ok || plane2Flag > 2) return 2;
  SclRotation.useFlags[0] = plane1Flag;
  SclRotation.useFlags[1] = plane2Flag;
  // Stays 0 for every pair other than the two tested, including 0x100 with 1.
  uint16_t control = 0;
  if (plane1Flag == 1 && plane2Flag == 1) {
    control = 2;
  } else if (plane1Flag == 0 && plane2Flag == 1) {
    control = 1;
  }
  Wr16(SclShadow + kSclRotationControl, control);
  // Both extra records are reset whatever the mode. The screen centres must be filled before
  // buildStart reads them in the loop below.
  for (SclRotationExtra& e : SclRotation.extra) {
    e.angle = 0;
    e.accumulator = 0;
    e.coefOffset = 0;
    e.screenCentreX = (SclDotWidth / 2) << 16;
    e.screenCentreY = (SclLineCount / 2) << 16;
  }
  SclRotation.tableDestination = table;
  SclRotation.mode = mode;

  // Any mode but 2 leaves the second set as it was.
  const int sets = mode == 2 ? 2 : 1;
  for (int i = 0; i < sets; ++i) {
    SclRotationSet& set = SclRotation.sets[i];
    buildStart(set, SclRotation.extra[i]);
    setIdentityMatrix(set);
    set.px = static_cast<int16_t>(SclDotWidth / 2);
    set.py = static_cast<int16_t>(SclLineCount / 2);
    set.pz = 400;
    set.cx = static_cast<int16_t>(SclDotWidth / 2);
    set.cy = static_cast<int16_t>(SclLineCount / 2);
    set.cz = 0;
    set.mx = set.my = 0;
    set.kx = set.ky = 0x10000;
  }
  return 0;
}

void Scl_SetRotationViewpoint(int32_t px, int32_t py, int32_t pz) {
  const int s = openSetIndex();
  if (s < 0) return;
  SclRotationSet& set = SclRotation.sets[s];
  // Coordinates are kept as signed 16-bit whole numbers, so larger values lose their upper bits.
  set.px = static_cast<int16_t>(px);
  set.py = static_cast<int16_t>(py);
  set.pz = static_cast<int16_t>(pz);
}

void Scl_SetRotationCentre(int32_t cx, int32_t cy, int32_t cz) {
  const int s = openSetIndex();
  if (s < 0) return;
  SclRotationSet& set = SclRotation.sets[s];
  set.cx = static_cast<int16_t>(cx);
  set.cy = static_cast<int16_t>(cy);
  set.cz = static_cast<int16_t>(cz);
}

void Scl_SetRotationScreenCentre(uint16_t x, uint16_t y) {
  const int s = openSetIndex();
  if (s < 0) return;
  // Stored as 16.16, shifted unsigned so that values from 0x8000 up do not overflow a signed type.
  // The start fields are not rebuilt until the next Scl_RotateZ.
  SclRotation.extra[s].screenCentreX = static_cast<int32_t>(static_cast<uint32_t>(x) << 16);
  SclRotation.extra[s].screenCentreY = static_cast<int32_t>(static_cast<uint32_t>(y) << 16);
}

void Scl_ResetRotation(int32_t a, int32_t b, int32_t c, int32_t mode) {
  const int s = openSetIndex();
  if (s < 0 || mode != 1) return;  // mode 1 is the only one the game uses
  SclRotationExtra& extra = SclRotation.extra[s];
  extra.coefMode = 0;
  // The two sets share this word: the low byte belongs to set A and the high byte to set B, so
  // only the open set's byte is cleared.
  Wr16(SclShadow + kSclCoefControl,
       static_cast<uint16_t>(Rd16(SclShadow + kSclCoefControl) & (s == 0 ? 0xFF00u : 0x00FFu)));
  // With the angle zeroed first, the step passed to Scl_RotateZ acts as an absolute angle. A
  // leftover accumulator could make that call return early.
  extra.angle = 0;
  extra.accumulator = 0;
  Scl_RotateZ(c);
  setIdentityMatrix(SclRotation.sets[s]);
  // The set's update would follow; with every input 0 it changes nothing.
}

void Scl_RotateZ(int32_t step) {
  const int s = openSetIndex();
  if (s < 0) return;
  SclRotationExtra& extra = SclRotation.extra[s];
  // With a coefficient table in use and a nonzero accumulator or depth, the angle is dropped and
  // the start fields stay as they are.
  if (extra.coefOffset != 0 && (extra.accumulator != 0 || extra.coefDepth != 0)) {
    extra.angle = 0;
    return;
  }
  // Wraps once in each direction, so the step must stay within one turn: 350 plus 20 degrees gives
  // 10. The 64-bit sum cannot overflow.
  int64_t angle = static_cast<int64_t>(extra.angle) + step;
  if (angle > kSclDeg360 - 1) angle -= kSclDeg360;
  if (angle < 0) angle += kSclDeg360;
  extra.angle = static_cast<int32_t>(angle);
  buildStart(SclRotation.sets[s], extra);
}

// --- Per pass and per frame -----------------------------------------------------------------------------------

void Scl_ComputeRotationLines() {
  // A result still waiting for upload blocks further computing, so a finished buffer is not
  // overwritten before the flip.
  if (!g_RotationOn || SclRotation.pending) return;
  Wr16(SclShadow + kSclCoefControl, static_cast<uint16_t>((Rd16(SclShadow + kSclCoefControl) & 0xFF00) | 3));

  const int32_t z = SclFloorDistance;
  // 2.0 divided by the floor distance. Zero is handled apart because div16 would return its
  // indefinite value.
  const int32_t k = z != 0 ? div16(0x20000, z) : 0;
  const int32_t t = mul16(k, 0xD391);
  int32_t m[12];
  for (int i = 0; i < 12; ++i) m[i] = RamS32(kSclViewMatrix + 4 * i);

  const SclRotationSet& a = SclRotation.sets[0];
  SclRotationBuffer& buffer = SclRotation.buffers[SclRotation.bufferIndex & 1];
  SclRotationSet& set = buffer.set;
  set = a;  // the buffered set starts as set A; the floor fields follow
  set.startZ = static_cast<int32_t>(0xFDA98000u);  // -598.5
  set.ma = mul16(m[0], t);
  set.mb = -mul16(m[3], t);
  set.mc = -mul16(m[6], t);
  set.md = -mul16(m[2], t);
  set.me = mul16(m[5], t);
  set.mf = mul16(m[8], t);
  const int32_t u = -m[4];
  const int32_t w = -m[7];
  // When m[4] is exactly 1.0 the height comes from the matrix instead of the camera variable.
  const int32_t h = u == -0x10000 ? -m[10] : RamS32(kSclCameraY);
  // The scaling by 32 is done unsigned so that overflow wraps in a defined way; the constants add
  // 80.0 here and 116.0 below.
  set.mx = static_cast<int32_t>(static_cast<uint32_t>(mul16(RamS32(kSclCameraX), k)) * 32u + 0x500000u);
  set.my = static_cast<int32_t>(static_cast<uint32_t>(-mul16(RamS32(kSclCameraZ), k)) * 32u + 0x740000u);

  // The divisor is linear in the line number: base is its value at line a.py, and each further
  // line adds u. The numerator is the same for every line.
  const int32_t base = static_cast<int32_t>(static_cast<uint32_t>(mul16(w, set.startZ)) -
                                            static_cast<uint32_t>(a.pz) * static_cast<uint32_t>(w));
  const int32_t numerator = static_cast<int32_t>((static_cast<uint32_t>(a.cz) << 16) - static_cast<uint32_t>(h) * 32u -
                                                 0x1000000u);
  for (int y = 0; y < kSclCoefLines; ++y) {
    const int32_t v =
        static_cast<int32_t>(static_cast<uint32_t>(y - a.py) * static_cast<uint32_t>(u) + static_cast<uint32_t>(base));
    // The entry stays 0x8000 when the divisor is smaller than 1.0 in size or the quotient is not
    // between 1 and 0xFFFFF. A quotient of 1.5, 0x18000, is stored as 0x600; the largest gives
    // 0x3FFF, so bit 15 stays clear in valid entries.
    uint16_t entry = 0x8000;
    if (v / 65536 != 0) {
      const int32_t q = div16(numerator, v);
      if (q >= 1 && q <= 0xFFFFF) entry = static_cast<uint16_t>((q >> 6) & 0x7FFF);
    }
    buffer.lines[y] = entry;
  }
  // Entries are two bytes, so the byte offset is halved before becoming a 16.16 start. Only the
  // low 16 bits of the entry number survive: 0x58800 gives 0x2C400 and a start of 0xC4000000.
  const int32_t half = static_cast<int32_t>(SclRotation.extra[0].coefOffset) / 2;
  set.coefStart = static_cast<int32_t>(static_cast<uint32_t>(half) << 16);
  // Advances one entry per line and none per dot, matching the one coefficient computed for each
  // line.
  set.coefLineStep = 0x10000;
  set.coefDotStep = 0;
  // Set last, once the buffer is complete.
  SclRotation.pending = 1;
}

void Scl_UploadRotationTables() {
  if (!g_RotationOn) return;
  uint8_t* coefficients = SclRotation.extra[0].coefDestination;
  if (SclRotation.pending && coefficients) {
    // Computing filled the buffer at the old index, so the flip selects the one from the pass
    // before, and the next pass will refill it. Without a coefficient destination neither the flip
    // nor the clearing of pending happens, and computing stays blocked.
    SclRotation.bufferIndex ^= 1;
    const SclRotationBuffer& b = SclRotation.buffers[SclRotation.bufferIndex];
    if (Scl_FitsImages(coefficients, sizeof b.lines)) {
      Scl_CopyWords(coefficients, reinterpret_cast<const uint8_t*>(b.lines), sizeof b.lines);
    }
    SclRotation.pending = 0;
  }
  // The parameter set is copied on every call while rotation is on, even when no new pass is
  // pending.
  const SclRotationBuffer& b = SclRotation.buffers[SclRotation.bufferIndex & 1];
  if (SclRotation.tableDestination && Scl_FitsImages(SclRotation.tableDestination, sizeof b.set)) {
    Scl_CopyWords(SclRotation.tableDestination, reinterpret_cast<const uint8_t*>(&b.set), sizeof b.set);
  }
}

// --- Plane-8 scroll -----------------------------------------------------------------------------------------------

void Scl_PanoramaScrollTask() {
  // The two delay cells form a queue, so the angle used is the one stored two calls earlier. Each
  // cell must be read before it is overwritten.
  const uint32_t a = Ram32(kSclPanoDelayH2);
  SetRam32(kSclPanoDelayH2, Ram32(kSclPanoDelayH1));
  SetRam32(kSclPanoDelayH1, Ram32(kSclCameraAngleH));
  // A full turn of 65536 units maps to 1024 dots, moving negatively: 0x4000 gives -256.0.
  int32_t x = -static_cast<int32_t>(((a & 0xFFFF) >> 6) << 16);
  const int32_t lastX = RamS32(kSclPanoLastX);
  int32_t d = static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(lastX)) >> 16;
  // Small moves are averaged with the last position to smooth them. Larger ones, such as the wrap
  // from -1023 to 0, are taken at once, so the picture does not sweep across.
  if (d >= -32 && d < 32) x = static_cast<int32_t>((static_cast<int64_t>(x) + lastX) >> 1);
  SetRam32(kSclPanoLastX, static_cast<uint32_t>(x));
  Wr32(SclRegisterImage + kSclPlane8ScrollX, static_cast<uint32_t>(x));

  const uint32_t b = Ram32(kSclPanoDelayV2);
  SetRam32(kSclPanoDelayV2, Ram32(kSclPanoDelayV1));
  SetRam32(kSclPanoDelayV1, Ram32(kSclCameraAngleV));
  constexpr int32_t kLower = static_cast<int32_t>(0xFF820000u);  // -126.0
  constexpr int32_t kUpper = 0x980000;                           // 152.0
  constexpr uint32_t kOffset = 0x160000;                         // 22.0
  // An angle of 0x400 gives 64.0 less 22.0, so 42.0. The limits are applied before smoothing,
  // which means that a held extreme angle settles at the limit.
  int32_t y = static_cast<int32_t>((b << 12) - kOffset);
  if (y <= kLower) y = kLower;
  if (y >= kUpper) y = kUpper;
  const int32_t lastY = RamS32(kSclPanoLastY);
  d = static_cast<int32_t>(static_cast<uint32_t>(y) - static_cast<uint32_t>(lastY)) >> 16;
  if (d >= -16 && d < 16) y = static_cast<int32_t>((static_cast<int64_t>(y) + lastY) >> 1);
  SetRam32(kSclPanoLastY, static_cast<uint32_t>(y));
  Wr32(SclRegisterImage + kSclPlane8ScrollY, static_cast<uint32_t>(y));
}

// Inputs arrive in emulated registers: r14 addresses the record and r4 is the step added to its
// running horizontal position at 32. The word at 36 is the vertical position.
void Scl_ScrollSelectBackground() {
  static constexpr int kSaved[] = {0, 1, 2, 3, 7, 8};
  for (int r : kSaved) Cpu_Push(Cpu.r[r]);
  uint8_t* record = Ptr(Cpu.r[14]);
  const uint32_t x = Rd32(record + 32) + Cpu.r[4];
  Wr32(record + 32, x);
  // The horizontal position counts half dots, so 3 gives 1.5, whereas the vertical one counts
  // whole dots. The two line-scroll entries receive the negated value.
  Wr32(SclRegisterImage + kSclPlane8ScrollX, x << 15);
  Wr32(PlaneMemory + kSclSelectLineScroll1, 0u - (x << 15));
  Wr32(PlaneMemory + kSclSelectLineScroll2, 0u - (x << 15));
  Wr32(SclRegisterImage + kSclPlane8ScrollY, Rd32(record + 36) << 16);
  // Popped in reverse order of the pushes, so each register gets its own value back.
  for (int i = 5; i >= 0; --i) Cpu.r[kSaved[i]] = Cpu_Pop();
}

}  // namespace arena
