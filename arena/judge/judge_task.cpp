/*
 * Runs the judge once per frame: it measures how the two fighters stand to each other, collects
 * their body contacts, and hands these on to attack resolution and pushing apart. The steps share
 * the judge record, where the relation word and the line angle carry over between frames while
 * depth, overlap and zones start at zero on each active frame. Root points must come first,
 * because the line of action uses joint 0, and the relation bits must precede the line, which
 * branches on them. Routines take the record in r14, so it is reloaded after calls that may change
 * it.
 */
#include "arena/judge/judge_task.h"

#include <bit>
#include <cstring>

#include "arena/display/geom/matrix.h"
#include "arena/fighters/record.h"
#include "arena/judge/body_collision.h"
#include "arena/judge/hit_tables.h"
#include "arena/judge/hit_test.h"
#include "arena/judge/hooks.h"
#include "arena/judge/judge_math.h"
#include "arena/judge/push_apart.h"
#include "arena/judge/ring_edges.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/workram_map.h"

namespace arena {

namespace {

constexpr uint32_t kPaused = 0x1;
// Move-state masks: attacking past the wind-up, and attacking before the window
// has passed.
constexpr uint32_t kActiveMask = fgt::kStAttacking | fgt::kStWindUp;
// Masking with two bits and comparing with the attacking bit alone demands that the first is set
// and the second clear.
constexpr uint32_t kWindowMask = fgt::kStAttacking | fgt::kStWindowPassed;

uint8_t* hudRecord() {
  const uint32_t a = Ram32(kHudRecordHandle);
  return a ? Ptr(a) : nullptr;
}

// Clears the bit as well as setting it, since the relation word still holds last frame's values.
void setBit(uint32_t& v, uint32_t bit, bool on) { v = on ? (v | bit) : (v & ~bit); }

}  // namespace

// --- Task entry and frame ------------------------------------------------------------------------

void Judge_TaskInit() {
  uint8_t* judge = Ptr(Cpu.r[14]);
  // The fields ahead of kClearFrom are left alone. Storing Judge_Frame as the routine makes this
  // set-up give way to the frame routine on later calls.
  std::memset(judge + jr::kClearFrom, 0, kJudgeRecordBytes - jr::kClearFrom);
  Wr32(judge + 4, RoutineWord(Judge_Frame));
  Wr32(judge + jr::kFighter1, Ram32(kFighterHandleP1));
  Wr32(judge + jr::kFighter2, Ram32(kFighterHandleP2));
  uint8_t* hud = hudRecord();
  // The HUD routines expect their own record in r14, so it is swapped in for the call and the
  // judge's restored.
  if (hud && Rd32(hud) == 1) {
    Cpu.r[14] = Addr(hud);
    Hud_TaskInit();
    Cpu.r[14] = Addr(judge);
  }
}

void Judge_Frame() {
  uint8_t* judge = Ptr(Cpu.r[14]);
  Cpu_SyncHook();
  Slave.job = Cam_FighterDepthStep;
  Cpu_RunSlaveJob();
  Cpu.r[14] = Addr(judge);

  // Without an active fight, or while paused, the judging is skipped, but the ring tasks and the
  // HUD below still run.
  if (RamS8(wram::kFightActive) > 0 && !(Ram32(wram::kPauseFlags) & kPaused)) {
    Wr32(judge + jr::kDepth, 0);
    Wr32(judge + jr::kOverlap, 0);
    // Only this frame's results are cleared here; RelationBits refreshes the other bits it
    // handles.
    Wr32(judge + jr::kRelation, Rd32(judge + jr::kRelation) & ~(rel::kP1MayHit | rel::kP2MayHit | rel::kGuarded));
    Wr32(judge + jr::kZone1, 0);
    Wr32(judge + jr::kZone2, 0);
    RootPoint(JudgeFighter2(judge));
    RootPoint(JudgeFighter1(judge));
    RelationBits(judge);
    LineOfAction(judge);
    // With no contact allowed, ResolveAttacks is skipped as well, so no requests are latched by it
    // this frame.
    if (!(Rd32(judge + jr::kRelation) & rel::kNoContact)) {
      Judge_BodyCollision();
      Cpu.r[14] = Addr(judge);
      // The collision leaves its hit masks in r9 and r10 and the deepest overlap in r11, so they
      // must be taken before another routine runs.
      TakeContacts(judge, Cpu.r[9], Cpu.r[10], static_cast<int32_t>(Cpu.r[11]));
      Judge_ResolveAttacks();
      Cpu.r[14] = Addr(judge);
      Judge_PushApart();
      Cpu.r[14] = Addr(judge);
    }
  }

  Ring_TaskP1();
  Ring_TaskP2();
  uint8_t* hud = hudRecord();
  if (hud && Rd32(hud) == 1) {
    Cpu.r[14] = Addr(hud);
    RoutineAt(Rd32(hud + 4))();
  }
  Cpu.r[14] = Addr(judge);
}

// --- Root points ------------------------------------------------------------------------------------

void RootPoint(uint8_t* f) {
  int32_t root[3];
  if (!(Status(f) & fgt::kSuAnchored)) {
    // Root = position plus the root displacement turned by the facing. The matrix is read before
    // the pop, which gives back the stack entry it lives in.
    Mtx_Push1();
    Matrix34& m = *MatrixStack1.current;
    Mtx_SetIdentity(m);
    Mtx_ApplyTranslate(m, PosX(f), PosY(f), PosZ(f));
    Mtx_ApplyRotate(m, 1, static_cast<uint32_t>(Facing(f)));
    Mtx_ApplyTranslate(m, FS32(f, fgt::kRootDispX), FS32(f, fgt::kRootDispY), FS32(f, fgt::kRootDispZ));
    for (int i = 0; i < 3; ++i) root[i] = Fx_RoundToInt32(static_cast<double>(m.t[i]));
    Mtx_Pop1();
  } else {
    root[0] = PosX(f);
    root[1] = PosY(f);
    root[2] = PosZ(f);
  }
  for (int i = 0; i < 3; ++i) {
    SetFS32(f, fgt::kJoints + 4u * i, root[i]);
    // The movement is measured from the stored root copy, which is not updated here.
    SetFS32(f, fgt::kRootMove + 4u * i, jm::Sub(root[i], FS32(f, fgt::kRootCopy + 4u * i)));
  }
}

void Judge_RootPoint() { RootPoint(Ptr(Cpu.r[10])); }

// --- Relation bits ---------------------------------------------------------------------------------

void RelationBits(uint8_t* judge) {
  const uint8_t* f1 = JudgeFighter1(judge);
  const uint8_t* f2 = JudgeFighter2(judge);
  const uint32_t s1 = MoveState(f1), s2 = MoveState(f2);
  const uint32_t m1 = MoveNumber(f1), m2 = MoveNumber(f2);
  uint32_t v = Rd32(judge + jr::kRelation);

  setBit(v, rel::kP1Active, (s1 & kActiveMask) == fgt::kStAttacking);
  setBit(v, rel::kP2Active, (s2 & kActiveMask) == fgt::kStAttacking);
  // Built from the two bits just set, so it has to follow them; the close-move and keep-line bits
  // further down depend on earlier ones in the same way.
  setBit(v, rel::kActive1or2, v & (rel::kP1Active | rel::kP2Active));
  setBit(v, rel::kP1Window, (s1 & kWindowMask) == fgt::kStAttacking);
  setBit(v, rel::kP2Window, (s2 & kWindowMask) == fgt::kStAttacking);
  setBit(v, rel::kActiveWindow, v & (rel::kP1Window | rel::kP2Window));
  const uint32_t s = s1 | s2;
  setBit(v, rel::kNoContact, s & (fgt::kStNoContact | 0x80000000u));  // bit 31 too
  setBit(v, rel::kEitherFalling, s & fgt::kStFalling);
  setBit(v, rel::kEitherAirborne, s & fgt::kStAirborne);
  setBit(v, rel::kOneAirborne, (s1 ^ s2) & fgt::kStAirborne);
  constexpr uint32_t kCloseMask = rel::kActiveWindow | rel::kEitherAirborne | rel::kEitherFalling | rel::kActive1or2;
  // Comparing the whole mask requires an open attack window while nobody is active, airborne or
  // falling. Either fighter's move may be the listed one.
  setBit(v, rel::kCloseMove, (v & kCloseMask) == rel::kActiveWindow && (InJudgeMoveList1(m1) || InJudgeMoveList1(m2)));
  // Applies once a listed move is outside its window. LineOfAction then turns the line to the
  // current bearing, unless the timer bit is set.
  setBit(v, rel::kKeepLine,
         !(v & rel::kEitherFalling) && ((!(v & rel::kP1Window) && InJudgeMoveList2(m1)) ||
                                        (!(v & rel::kP2Window) && InJudgeMoveList2(m2))));
  setBit(v, rel::kP1HitsBehind, InJudgeMoveList3(m1));
  setBit(v, rel::kP2HitsBehind, InJudgeMoveList3(m2));
  setBit(v, rel::kTimerSum, jm::Add(FS32(f1, fgt::kCountdown1272), FS32(f2, fgt::kCountdown1272)) != 0);
  v &= ~(rel::kP1LyingAttack | rel::kP2LyingAttack);
  // The attacker's state must allow hitting a lying opponent; move 825 additionally needs its
  // window to be open.
  if ((s2 & fgt::kStLying) && (s1 & fgt::kStHitsLying) && !(m1 == kJudgeMoveList4 && !(v & rel::kP1Window)))
    v |= rel::kP1LyingAttack;
  if ((s1 & fgt::kStLying) && (s2 & fgt::kStHitsLying) && !(m2 == kJudgeMoveList4 && !(v & rel::kP2Window)))
    v |= rel::kP2LyingAttack;
  // The 12 bytes of depth history last only while one of the lying attacks continues.
  if (!(v & (rel::kP1LyingAttack | rel::kP2LyingAttack)))
    std::memset(judge + jr::kDepthHistory, 0, 12);
  Wr32(judge + jr::kRelation, v);
}

void Judge_RelationBits() { RelationBits(Ptr(Cpu.r[14])); }

// --- Line of action ----------------------------------------------------------------------------------

void LineOfAction(uint8_t* judge) {
  const uint8_t* f1 = JudgeFighter1(judge);
  const uint8_t* f2 = JudgeFighter2(judge);
  const uint32_t v = Rd32(judge + jr::kRelation);
  const int32_t x1 = JointX(f1, 0), z1 = JointZ(f1, 0);
  const int32_t x2 = JointX(f2, 0), z2 = JointZ(f2, 0);
  const int32_t ang = jm::Sx16(Math_AngleBetween(x1, z1, x2, z2));
  const int32_t dx = jm::Sub(x2, x1), dz = jm::Sub(z2, z1);
  const int32_t d = jm::Add(jm::Mul(dx, dx), jm::Mul(dz, dz));
  // The squared distance can reach bit 31 and look negative. It is then quartered as unsigned and
  // the root doubled: 40000.0 becomes 10000.0, whose root 100.0 gives 200.0.
  const int32_t dist = d >= 0 ? jm::Sqrt(d) : jm::Sqrt(static_cast<int32_t>(static_cast<uint32_t>(d) >> 2)) * 2;
  const int32_t line = RdS16(judge + jr::kLineAngle);
  const int32_t a = jm::Sx16(-static_cast<int64_t>(line) - 0x4000);
  // Distance from player 1 to player 2 measured along the line as stored last frame, negative once
  // they have passed each other.
  const int32_t sep = jm::Sub(jm::Mul(dx, jm::Cos(a)), jm::Mul(dz, jm::Sin(a)));

  auto aim = [&](int32_t angle) { Wr16(judge + jr::kLineAngle, static_cast<uint16_t>(angle)); };
  if (v & rel::kNoContact) {
    aim(ang);
    return;
  }
  // A non-zero countdown sum holds the line still. Otherwise it follows the bearing when a falling
  // and an airborne state occur together, when the keep-line bit is set, or when the roots are
  // more than 1.2 apart.
  if (!(v & rel::kTimerSum) &&
      (((v & rel::kEitherFalling) && (v & rel::kEitherAirborne)) || (v & rel::kKeepLine) || dist > 0x13333)) {
    aim(ang);
    return;
  }
  constexpr uint32_t kJumping = fgt::kStJump | fgt::kStAirborne;
  if ((MoveState(f1) & kJumping) == kJumping || (MoveState(f2) & kJumping) == kJumping) {
    const int32_t delta = jm::Sx16(static_cast<int64_t>(ang) - line);
    if (delta > 0x4000 || delta < -0x4000) aim(jm::Sx16(static_cast<int64_t>(line) + 0x8000));
    return;
  }
  // Closer than 0.2 along the line gives a negative overlap: a separation of 0x2000 stores
  // -0x1333. On the other paths the zero written by Judge_Frame stays.
  if (sep < 0x3333) Wr32(judge + jr::kOverlap, static_cast<uint32_t>(sep - 0x3333));
}

void Judge_LineOfAction() { LineOfAction(Ptr(Cpu.r[14])); }

// --- Contacts --------------------------------------------------------------------------------------------

uint32_t PartZoneWord(const uint8_t* fighter, int n) {
  const uint32_t bodyData = F32(fighter, fgt::kBodyData);
  // Missing body data, a missing table or a part number out of range all yield zone 0.
  if (bodyData == 0 || n < 0 || n >= kBodyPartCount) return 0;
  const uint32_t table = Rd32(Ptr(bodyData) + 4);
  if (table == 0) return 0;
  // Entries are 20 bytes long with the zone word at offset 16, so part 3 is read at offset 76.
  return Rd32(Ptr(table) + 20u * static_cast<uint32_t>(n) + 16);
}

void TakeContacts(uint8_t* judge, uint32_t hits1, uint32_t hits2, int32_t deepest) {
  // Turns 1/256 units into a negative 16.16 depth: an overlap of 16 becomes -4096. Unless the
  // close-move bit is set, only an eighth, -512, is kept.
  int32_t depth = static_cast<int32_t>(0u - static_cast<uint32_t>(deepest) * 256u);
  if (!(Rd32(judge + jr::kRelation) & rel::kCloseMove)) depth >>= 3;
  Wr32(judge + jr::kDepth, static_cast<uint32_t>(depth));
  const uint8_t* f1 = JudgeFighter1(judge);
  const uint8_t* f2 = JudgeFighter2(judge);
  if (F32(f1, fgt::kAttackPart) != 0 && hits2 != 0) {
    // The lowest numbered part touched stands for the whole contact: mask 0x0C gives part 2. The
    // test for a non-zero mask matters, as an empty one would give 32.
    const int n = std::countr_zero(hits2);
    Wr32(judge + jr::kRelation, Rd32(judge + jr::kRelation) | rel::kP1MayHit);
    Wr8(judge + jr::kPart2, static_cast<uint8_t>(n));
    Wr32(judge + jr::kZone2, PartZoneWord(f2, n));
  }
  // Handled independently of the first case, so both fighters can be allowed to hit in one frame.
  if (F32(f2, fgt::kAttackPart) != 0 && hits1 != 0) {
    const int n = std::countr_zero(hits1);
    Wr32(judge + jr::kRelation, Rd32(judge + jr::kRelation) | rel::kP2MayHit);
    Wr8(judge + jr::kPart1, static_cast<uint8_t>(n));
    Wr32(judge + jr::kZone1, PartZoneWord(f1, n));
  }
}

void Judge_TakeContacts() {
  TakeContacts(Ptr(Cpu.r[14]), Cpu.r[9], Cpu.r[10], static_cast<int32_t>(Cpu.r[11]));
}

}  // namespace arena
