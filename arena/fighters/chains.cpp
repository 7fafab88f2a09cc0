// Hair and cloth chains.
#include "arena/fighters/chains.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "arena/display/geom/geometry.h"
#include "arena/display/geom/matrix.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/fx.h"
#include "arena/fighters/record.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/settings.h"
#include "content/arena/fighter_content.h"

namespace arena {

namespace {

// Simulates and draws strands of hair and cloth as nodes kept at a fixed distance from one
// another. The constant tables give each character's chains; ChainInit lays them out one after
// another in a player's record, and ChainStep walks the same layout to move the roots with the
// body, advance the further nodes and draw the segments. Both must therefore count slots alike,
// and ChainInit has to run before the first step. Positions, velocities and angles persist in the
// record between steps, while the matrix stack and the drawing registers are borrowed and put
// back.
constexpr ChainDef hair(int n, int32_t ax, int32_t ay, int32_t az, int32_t rest, int32_t r1, int32_t r2,
                        std::initializer_list<std::initializer_list<int32_t>> offsets) {
  // Rows of `offsets` that are not given stay zero, so n must match the number of rows passed.
  ChainDef d{2, 0, {ax, ay, az}, n, rest, r1, r2, {}};
  int i = 0;
  for (auto o : offsets) {
    int k = 0;
    for (int32_t v : o) d.offsets[i][k++] = v;
    ++i;
  }
  return d;
}
constexpr ChainDef cloth(int32_t ax, int32_t ay, int32_t az, int32_t rest, int32_t r1, int32_t r2, int32_t zSign,
                         const int32_t (&offsets)[3][3]) {
  ChainDef d{0, 1, {ax, ay, az}, 3, rest, r1, r2, {}};
  for (int i = 0; i < 3; ++i) {
    d.offsets[i][0] = offsets[i][0];
    d.offsets[i][1] = offsets[i][1];
    // One offset table serves both sides of the body: with zSign -1 the first RNK row's z of 1673
    // becomes -1673. The attach z is not flipped here and must arrive with its sign.
    d.offsets[i][2] = offsets[i][2] * zSign;
  }
  return d;
}

constexpr int32_t kRnkCloth[3][3] = {{8962, -7305, 1673}, {8962, -15715, 2279}, {8962, -24125, 2279}};
constexpr int32_t kSroCloth[3][3] = {{7432, -4405, -3983}, {8990, -9524, -4868}, {10354, -14417, -4868}};

}  // namespace

// Each chain takes one root slot plus its further nodes. SRO needs the most, 7 + 4 + 4 = 15 of the
// 22 slots. The last entry also serves ids above 9.
const CharacterChains kCharacterChains[10] = {
    // RNK
    {3,
     {hair(3, -5888, 0, -11379, 6490, 8960, 15104, {{-8444, 5259, 0}, {-8444, -1231, 0}, {-8444, -7722, 0}}),
      cloth(0, 6320, -1276, 8048, 8960, 16000, 1, kRnkCloth), cloth(0, 6320, 1276, 8048, 8960, 16000, -1, kRnkCloth)}},
    // SRO
    {3,
     {hair(6, -6656, 0, -8192, 5360, 10752, 15616,
           {{-4630, 3400, -984}, {-8754, -1903, -1116}, {-9477, -6887, -1378}, {-10273, -12010, -1641},
            {-10996, -17074, -1903}, {-11520, -17152, -2048}}),
      cloth(0, 6800, -737, 5422, 10752, 15104, 1, kSroCloth), cloth(-1120, 6320, 737, 5422, 10752, 15104, -1, kSroCloth)}},
    // HOL
    {0, {}},
    // TAV
    {1, {hair(2, -5757, 0, -10317, 3877, 10752, 13824, {{-5757, 8029, 0}, {-10176, 4463, 0}})}},
    // DNR
    {0, {}},
    // LNN
    {1,
     {hair(5, -8412, 0, -11666, 5000, 10240, 13056,
           {{-9444, 7222, 0}, {-9444, 2460, 0}, {-9444, -2539, 0}, {-9444, -7539, 0}, {-9444, -8879, 0}})}},
    // OSK
    {1,
     {hair(4, -11642, 0, -6250, 7808, 10240, 15360,
           {{-11642, -1538, 0}, {-12154, -9354, 0}, {-12666, -17351, 0}, {-12922, -30448, 0}})}},
    // VUN
    {2,
     {hair(5, -4608, -4598, -7747, 6048, 9728, 14848,
           {{-4998, 2249, -4598}, {-7148, -3199, -4854}, {-9297, -8347, -5110}, {-11397, -13746, -5366},
            {-13107, -18031, -5622}}),
      hair(5, -4608, 4598, -7747, 6048, 9728, 14848,
           {{-4998, 2249, -4598}, {-7148, -3199, -4854}, {-9297, -8347, -5110}, {-11397, -13746, -5366},
            {-13107, -18031, -5622}})}},
    // ZEK
    {0, {}},
    // (no character)
    {0, {}},
};

namespace {

// The segment lists: one model each (the entry points at the word before it),
// by player... the lists do not depend on the player, only on the model set,
// the colour variant and the chain's kind.
uint32_t g_segmentLists[2][2][2][2];

// Nodes keep the address of the list, so it lives in static storage. Without a model the list is
// just its end mark and the segment draws nothing.
uint32_t segmentList(int set, int variant, int kind) {
  const content::arena::ChainModels* models = content::arena::g_ChainModels;
  const content::arena::ModelImage* m = models ? models->segment[set][variant][kind] : nullptr;
  uint32_t* l = g_segmentLists[set][variant][kind];
  if (m && !m->words.empty()) {
    l[0] = Addr(m->words.data());
    l[1] = 0xFFFFFFFFu;
  } else {
    l[0] = 0xFFFFFFFFu;
  }
  return Addr(l);
}

// The slot is not checked here; callers first make sure that the whole chain fits.
uint8_t* node(uint8_t* record, int slot) { return record + chain::kNodes + chain::kNodeBytes * static_cast<uint32_t>(slot); }

int32_t rd(const uint8_t* p, uint32_t off) { return RdS32(p + off); }
void wr(uint8_t* p, uint32_t off, int32_t v) { Wr32(p + off, static_cast<uint32_t>(v)); }

const CharacterChains& chainsOf(const uint8_t* f) {
  uint16_t id = CharacterId(f);
  return kCharacterChains[id < 10 ? id : 9];
}

int32_t roundF(double v) { return Fx_RoundToInt32(v); }

// What differs between the two players in a step, gathered so that ChainStep can be written once.
// roundValue is the value of kRoundWinner that stands for this side.
struct Side {
  MatrixStack& stack;
  void (*draw)();
  uint32_t modelMode, textureSelect, scratch;
  uint8_t roundValue;
};

Side sideOf(int player) {
  if (player == 0) return {MatrixStack1, Geo_DrawModel1, wram::kModelModeA, wram::kTextureSelectA, fight::kChainScratchP1, 1};
  return {MatrixStack2, Geo_DrawModel2, wram::kModelModeB, wram::kTextureSelectB, fight::kChainScratchP2, 2};
}

// Node positions come from the motions and the fighter's data, which may be
// anything: their sums and differences wrap as the processor's do.
void pushOut(int32_t* p, const int32_t* centre, int32_t radius) {
  int32_t d[3] = {Fx_Sub(p[0], centre[0]), Fx_Sub(p[1], centre[1]), Fx_Sub(p[2], centre[2])};
  int32_t l = ChainApproxLength(d[0], d[1], d[2]);
  // A node on or beyond the surface is left alone. Otherwise its offset is scaled out to the
  // radius: an offset of 0x1000 along x with radius 0x2000 gives a factor of 2 and ends at 0x2000.
  if (radius <= l) return;
  if (l == 0) {
    // Exactly on the centre: no direction to push along; the node goes up.
    p[0] = centre[0];
    p[1] = Fx_Add(centre[1], radius);
    p[2] = centre[2];
    return;
  }
  // The quotient is formed in single precision and only then widened; dividing in double could
  // round some coordinates differently.
  double k = static_cast<double>(static_cast<float>(radius) / static_cast<float>(l));
  for (int i = 0; i < 3; ++i) p[i] = Fx_Add(centre[i], roundF(d[i] * k));
}

void drawSegment(const Side& side, const uint8_t* p) {
  uint32_t list = F32(p, chain::kSegment);
  Matrix34& m = *side.stack.current;
  // Starting again from the view matrix drops whatever the root or the previous segment left in
  // the current matrix.
  Fx_IntsToFloats(&m.r[0][0], reinterpret_cast<const int32_t*>(RamPtr(fight::kViewMatrixFixed)), 12);
  Mtx_ApplyTranslate(m, rd(p, chain::kPos), rd(p, chain::kPos + 4), rd(p, chain::kPos + 8));
  int32_t ax = rd(p, chain::kAngleX);
  // These angles arise when the height passed to Atan2 in ChainStep is zero, as for a level
  // segment. The angle about z then gives no heading, so the turn about y is used, followed by a
  // fixed quarter turn.
  if (ax == 0 || ax == 0x8000 || ax == -0x8000) {
    Mtx_ApplyRotate(m, 1, static_cast<uint32_t>(rd(p, chain::kAngleY)));
    Mtx_ApplyRotate(m, 0, 0x4000);
  } else {
    Mtx_ApplyRotate(m, 2, static_cast<uint32_t>(rd(p, chain::kAngleZ)));
    Mtx_ApplyRotate(m, 0, static_cast<uint32_t>(ax + 0x4000));
  }
  if (!list) return;
  // The draw routine takes its model address in r4, so the caller's value is kept and restored
  // after the loop.
  uint32_t s4 = Cpu.r[4];
  for (int i = 0; i < 8; ++i) {
    uint32_t entry = Rd32(Ptr(list + 4u * i));
    if (entry == 0xFFFFFFFFu) break;
    Cpu.r[4] = entry + 4;
    side.draw();
  }
  Cpu.r[4] = s4;
}

}  // namespace

// The result tends to exceed the true length: (0x1000, 0x1000, 0) gives 0x1800, where the exact
// value is about 0x16A1. Scaling by it therefore leaves diagonal vectors a little short.
int32_t ChainApproxLength(int32_t a, int32_t b, int32_t c) {
  // As the processor negates and adds: the most negative value stays itself.
  a = Fx_Abs(a);
  b = Fx_Abs(b);
  c = Fx_Abs(c);
  if (a >= b && a >= c) return Fx_Add(Fx_Add(a, b >> 1), c >> 1);
  if (b >= c) return Fx_Add(Fx_Add(b, a >> 1), c >> 1);
  return Fx_Add(Fx_Add(c, a >> 1), b >> 1);
}

void Chain_FillWords(uint32_t* destination, uint32_t value, int32_t count) {
  for (int32_t i = 0; i < count; ++i) Wr32(destination + i, value);
}

// A zero handle falls back to the player's fixed record address.
uint8_t* ChainRecordOf(int player) {
  uint32_t a = Ram32(player ? kChainHandleP2 : kChainHandleP1);
  return a ? Ptr(a) : RamPtr(player ? kChainRecordP2 : kChainRecordP1);
}

// With keepPositions the root's attach offset and the further nodes' positions survive, while the
// root position, lengths, radii, kinds and segment lists are written again. Velocities are not
// touched in either case, so a fresh start relies on the record having been cleared.
void ChainInit(uint8_t* record, int player, bool keepPositions) {
  const uint8_t* f = FighterOf(player);
  const CharacterChains& set = chainsOf(f);
  int models = g_ModelSet ? 1 : 0;
  int variant = FS16(f, fgt::kColourVariant) != 0 ? 1 : 0;
  int slot = 0;
  for (int c = 0; c < set.count; ++c) {
    const ChainDef& d = set.chains[c];
    // The test covers the whole chain before anything is written, so a chain is never built in
    // part.
    if (slot + 1 + d.further > chain::kNodeSlots) break;  // the record has no room for it
    int32_t anchor[3] = {JointX(f, d.anchorJoint), JointY(f, d.anchorJoint), JointZ(f, d.anchorJoint)};
    uint8_t* root = node(record, slot);
    wr(root, chain::kKind, d.kind);
    if (!keepPositions) {
      for (int i = 0; i < 3; ++i) wr(root, chain::kAttach + 4u * i, d.attach[i]);
    }
    // The attach offset is added along world axes here; ChainStep replaces this position with one
    // turned by the joint's matrix.
    for (int i = 0; i < 3; ++i) wr(root, chain::kPos + 4u * i, Fx_Add(anchor[i], rd(root, chain::kAttach + 4u * i)));
    wr(root, chain::kRestLength, d.restLength);
    uint32_t list = segmentList(models, variant, d.kind);
    for (int n = 1; n <= d.further; ++n) {
      uint8_t* p = node(record, slot + n - 1);
      uint8_t* q = node(record, slot + n);
      if (!keepPositions) {
        for (int i = 0; i < 3; ++i) wr(q, chain::kPos + 4u * i, Fx_Add(anchor[i], d.offsets[n - 1][i]));
      }
      wr(q, chain::kRadius1, d.radius1);
      wr(q, chain::kRadius2, d.radius2);
      wr(q, chain::kKind, d.kind);
      wr(q, chain::kRestLength, d.restLength);
      // The list belongs to the node where a segment starts, so the chain's last node receives
      // none.
      Wr32(p + chain::kSegment, list);
    }
    slot += 1 + d.further;
  }
}

// A step runs from root to tip, because each node is pulled towards the already final position of
// the one before it.
void ChainStep(uint8_t* record, int player) {
  const Side side = sideOf(player);
  const uint8_t* f = FighterOf(player);
  if (player == 0) Mtx_Push1(); else Mtx_Push2();
  uint32_t sub = Ram32(wram::kSubMode);
  // In sub-modes 13 and 15 only the side named by kRoundWinner is stepped and drawn; the other
  // side's record stays as it was.
  bool hidden = (sub == 13 || sub == 15) && Ram8(fight::kRoundWinner) != side.roundValue;
  if (!hidden) {
    // This compares the masks as signed numbers and does not test single bits: 0xF000 itself fails
    // and 0xF001 passes.
    if (FS32(f, fgt::kFloorMask) > 0xF000 || FS32(f, fgt::kOuterMask) > 0xF000) {
      wr(record, chain::kFloorCounter, Fx_Add(rd(record, chain::kFloorCounter), 1));
    } else {
      wr(record, chain::kFloorCounter, 0);
    }
    SetRam32(side.modelMode, static_cast<uint32_t>(-2));
    if (player == 0) SetRam16(wram::kFixedColourBase, static_cast<uint16_t>(FS8(f, fgt::kColourBase)));
    SetRam16(side.textureSelect, F16(f, fgt::kTextureSelect));
    // From the 31st step in a row on the floor the nodes stop moving. The roots still follow their
    // joints and the segments are still drawn with their stored angles.
    bool still = (Ram32(fight::kPauseFlags) & 1) || rd(record, chain::kFloorCounter) > 30;
    // With any positive outer mask the chains may hang half a unit below height zero.
    int32_t floor = FS32(f, fgt::kOuterMask) > 0 ? -0x8000 : 0;
    int32_t j0[3] = {JointX(f, 0), JointY(f, 0), JointZ(f, 0)};
    int32_t j2[3] = {JointX(f, 2), JointY(f, 2), JointZ(f, 2)};
    const CharacterChains& set = chainsOf(f);
    int slot = 0;
    for (int c = 0; c < set.count; ++c) {
      const ChainDef& d = set.chains[c];
      if (slot + 1 + d.further > chain::kNodeSlots) break;
      uint8_t* root = node(record, slot);
      // The root rides on its joint's matrix.
      Matrix34& m = *side.stack.current;
      // Cloth was built around joint 0 but rides on joint 9; the kind stored in the root decides,
      // not anchorJoint.
      int joint = rd(root, chain::kKind) == 0 ? 2 : 9;
      Fx_IntsToFloats(&m.r[0][0], reinterpret_cast<const int32_t*>(JointMatrixAt(f, joint)), 12);
      uint8_t* scratch = RamPtr(side.scratch);
      for (int i = 0; i < 3; ++i) Wr32(scratch + 4 * i, F32(root, chain::kAttach + 4u * i));
      for (int i = 0; i < 3; ++i) {
        wr(root, chain::kPos + 4u * i, Mtx_TransformRow(m, i, RdS32(scratch), RdS32(scratch + 4), RdS32(scratch + 8)));
      }
      uint8_t* p = root;
      for (int n = 1; n <= d.further; ++n) {
        uint8_t* q = node(record, slot + n);
        if (!still) {
          int32_t old[3], pos[3];
          for (int i = 0; i < 3; ++i) {
            old[i] = rd(q, chain::kPos + 4u * i);
            // The node first moves on by its velocity; the pushes, the floor and the length limit
            // then correct that guess.
            pos[i] = Fx_Add(old[i], rd(q, chain::kVel + 4u * i));
          }
          if (rd(q, chain::kKind) == 0) {
            int32_t c1[3] = {j2[0], Fx_Add(j2[1], 0x2000), j2[2]};
            int32_t c2[3];
            // The second sphere sits three quarters of the way from joint 0 to joint 2: heights
            // 0x10000 and 0x18000 give 0xC000 + 0x6000 + 0x4000 = 0x16000.
            for (int i = 0; i < 3; ++i) c2[i] = (j2[i] >> 1) + (j2[i] >> 2) + (j0[i] >> 2);
            pushOut(pos, c1, rd(q, chain::kRadius1));
            pushOut(pos, c2, rd(q, chain::kRadius2));
          } else {
            // The second player's cloth uses one fixed radius, 0x3B00 or 15104, so RNK's table
            // value of 16000 counts for the first player only.
            pushOut(pos, j0, player == 0 ? rd(q, chain::kRadius2) : kChainP2LowerRadius);
          }
          // The clamp comes before the length correction, which may move the node again; the flag
          // remembers the touch for the damping below.
          bool onFloor = pos[1] < floor;
          if (onFloor) pos[1] = floor;
          wr(q, chain::kOnFloor, onFloor ? 1 : 0);
          int32_t base[3] = {rd(p, chain::kPos), rd(p, chain::kPos + 4), rd(p, chain::kPos + 8)};
          int32_t dv[3] = {Fx_Sub(pos[0], base[0]), Fx_Sub(pos[1], base[1]), Fx_Sub(pos[2], base[2])};
          int32_t l = ChainApproxLength(dv[0], dv[1], dv[2]);
          int32_t dd[3];
          // A zero length would divide by zero and gives no direction to scale.
          if (l == 0) {
            // On the node before it: the segment hangs straight down.
            dd[0] = 0;
            dd[1] = Fx_Sub(0, rd(p, chain::kRestLength));
            dd[2] = 0;
          } else {
            // The segment is stretched as well as shortened: a rest length of 0x2000 over a length
            // of 0x4000 halves the offset.
            double k = static_cast<double>(static_cast<float>(rd(p, chain::kRestLength)) / static_cast<float>(l));
            for (int i = 0; i < 3; ++i) dd[i] = roundF(dv[i] * k);
          }
          for (int i = 0; i < 3; ++i) {
            pos[i] = Fx_Add(base[i], dd[i]);
            // Velocity comes from the distance really covered, so pushes and length corrections
            // feed into the next step.
            int32_t e = Fx_Sub(pos[i], old[i]);
            if (i == 0) e = Fx_Add(e, 0x50);
            if (i == 1) e = Fx_Sub(e, 0x400);
            // Two shifts make three quarters: 0x1000 becomes 0x800 + 0x400 = 0xC00, and 0x600 on
            // the floor. A node that did not move in y still gets -0x300 from gravity.
            int32_t v = (e >> 1) + ((e >> 1) >> 1);
            if (onFloor) v >>= 1;
            wr(q, chain::kPos + 4u * i, pos[i]);
            wr(q, chain::kVel + 4u * i, v);
          }
          int32_t a = fx::Atan2(dd[1], dd[0]);
          // This measures the tilt from the vertical within a quarter turn either way, so a
          // segment pointing straight up or straight down gives 0.
          int32_t az = a >= 0 ? 0x4000 - a : -a - 0x4000;
          int32_t cz = fx::Cos(az);
          // Dividing by the cosine turns the height into the slanted length in the x-y plane. For
          // a level segment the cosine can be zero, and the plain height stands in.
          int32_t hh = cz != 0 ? Fx_Div(dd[1], cz) : dd[1];
          // The angles go to p, where the segment starts, and must be stored before drawSegment
          // reads them.
          wr(p, chain::kAngleZ, az);
          wr(p, chain::kAngleX, fx::Atan2(hh, dd[2]));
          wr(p, chain::kAngleY, -fx::Atan2(dd[0], dd[2]));
        }
        drawSegment(side, p);
        p = q;
      }
      slot += 1 + d.further;
    }
  }
  // The pop lies outside the hidden test because the push happened before it.
  if (player == 0) Mtx_Pop1(); else Mtx_Pop2();
}

// 12 + 381 * 4 = 1536, so everything after the record's first 12 bytes is cleared, the floor
// counter included.
void Chain_ClearP1() { Chain_FillWords(reinterpret_cast<uint32_t*>(Ptr(Cpu.r[14]) + 12), 0, 381); }
void Chain_ClearP2() { Chain_FillWords(reinterpret_cast<uint32_t*>(Ptr(Cpu.r[14]) + 12), 0, 381); }
void Chain_InitP1() { ChainInit(Ptr(Cpu.r[14]), 0, false); }
void Chain_InitP2() { ChainInit(Ptr(Cpu.r[14]), 1, false); }
void Chain_ReinitP1() { ChainInit(Ptr(Cpu.r[14]), 0, true); }
void Chain_ReinitP2() { ChainInit(Ptr(Cpu.r[14]), 1, true); }
void Chain_StepP1() {
  uint32_t s14 = Cpu.r[14];
  ChainStep(Ptr(Cpu.r[14]), 0);
  Cpu.r[14] = s14;
}
void Chain_StepP2() {
  uint32_t s14 = Cpu.r[14];
  ChainStep(Ptr(Cpu.r[14]), 1);
  Cpu.r[14] = s14;
}

// No register names both records here, so each is found through ChainRecordOf; r14 is handed back
// unchanged.
void Chain_ReinitBoth() {
  uint32_t s14 = Cpu.r[14];
  ChainInit(ChainRecordOf(0), 0, true);
  ChainInit(ChainRecordOf(1), 1, true);
  Cpu.r[14] = s14;
}

void Chain_RowTaskP1() { Wr32(Ptr(Cpu.r[14]) + kTaskRoutine, RoutineWord(Chain_ClearP1)); }
void Chain_RowTaskP2() { Wr32(Ptr(Cpu.r[14]) + kTaskRoutine, RoutineWord(Chain_ClearP2)); }

}  // namespace arena
