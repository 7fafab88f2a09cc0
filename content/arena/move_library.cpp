// This build's moves: stances, walks, crouches, turns, steps and runs, the
// standard punches and kicks standing, crouching and in the air, jumps, guards,
// throws, the hit, guard and fall reactions, lying and getting up, the ring-out
// falls, and three moves of each character's own.
#include "content/arena/move_library.h"

#include <algorithm>
#include <array>
#include <functional>

#include "content/arena/fighter_bits.h"
#include "content/arena/move_numbers.h"

namespace content::arena {

namespace {

// Move flags: the move-state bits a record starts with.
using namespace fighter_bits;

// Packed layer bytes: 7 brings the character's layer in, 63 takes it out.
constexpr uint32_t kLayerIn = 7;
constexpr uint32_t kLayerOut = 63;

constexpr int32_t fx(double v) { return static_cast<int32_t>(v * 65536.0 + (v < 0 ? -0.5 : 0.5)); }

// --- Poses ---------------------------------------------------------------------------------------

Pose stance() {
  Pose p;
  p.pitch = 4;
  p.lean = 8;
  p.twist = 12;
  p.nod = -4;
  p.left = {58, 10, 12, 98};
  p.right = {38, 16, 18, 118};
  p.leftLeg = {30, 5, 30, 0, 8};
  p.rightLeg = {-8, 7, 6, 0, 24};
  return p;
}

Pose crouch() {
  Pose p = stance();
  p.pitch = 10;
  p.lean = 24;
  p.nod = -14;
  p.left = {50, 14, 10, 110};
  p.right = {34, 20, 16, 125};
  p.leftLeg = {62, 10, 112, -8, 10};
  p.rightLeg = {18, 14, 118, -12, 26};
  return p;
}

Pose lying() {  // on the back, arms out
  Pose p;
  p.grounded = false;
  p.lift = fx(0.14);
  p.pitch = -88;
  p.lean = -4;
  p.nod = 10;
  p.left = {150, 50, 0, 20};
  p.right = {145, 55, 0, 20};
  p.leftLeg = {8, 10, 15, 40, 10};
  p.rightLeg = {16, 14, 30, 40, 20};
  return p;
}

Pose kneel() {
  Pose p = crouch();
  p.pitch = 18;
  p.lean = 20;
  p.leftLeg = {80, 8, 100, 0, 8};
  p.rightLeg = {-10, 10, 140, 50, 10};
  return p;
}

// A pose off the ground (its root height its lift alone) raised as far as it
// takes to put the lower ankle at the ankle height: sitting up or kicking from
// the floor, the feet rest on it instead of sinking under it.
Pose liftOntoFeet(Pose p) {
  const std::array<int32_t, 2> ankles = ankleHeights(p);
  p.lift = std::max(p.lift, kRigAnkleHeight - std::min(ankles[0], ankles[1]));
  return p;
}

// The pose of a guard: both forearms up in front of the face.
Pose guardHigh(const Pose& base) {
  Pose p = base;
  p.lean = base.lean + 4;
  p.nod = base.nod - 6;
  p.left = {70, 14, 30, 125};
  p.right = {66, 16, 34, 128};
  return p;
}

// A pose with one arm punched out.
Pose armOut(const Pose& base, bool left, double fwd, double out, double across, double elbow, double twist) {
  Pose p = base;
  ArmPose& a = left ? p.left : p.right;
  a = {fwd, out, across, elbow};
  p.twist = twist;
  return p;
}

// A pose with one leg kicking.
Pose legOut(const Pose& base, bool left, double fwd, double out, double knee, double toes, double pitch) {
  Pose p = base;
  LegPose& l = left ? p.leftLeg : p.rightLeg;
  l = {fwd, out, knee, toes, 0};
  l.planted = false;
  LegPose& other = left ? p.rightLeg : p.leftLeg;
  other.knee = std::max(other.knee, 18.0);
  p.pitch = pitch;
  return p;
}

// --- Records -------------------------------------------------------------------------------------

MoveRecordDesc record(int length, uint32_t flags, uint32_t packed = kLayerIn) {
  MoveRecordDesc r;
  r.length = length;
  r.flags = flags;
  r.packed = packed;
  return r;
}

void setNext(MoveRecordDesc& r, int next) { r.fields[10] = {static_cast<uint32_t>(next)}; }

void addEvent(MoveRecordDesc& r, int frame, uint32_t code, std::initializer_list<uint32_t> args) {
  r.events.push_back(static_cast<uint32_t>(frame));
  r.events.push_back(code);
  for (uint32_t a : args) r.events.push_back(a);
}

struct Strike {
  int length, windUp, window, recovery;
  AttackData data;
};

MoveRecordDesc attackRecord(const Strike& s, uint32_t extraFlags = 0) {
  MoveRecordDesc r = record(s.length, kStAttackRunning | kStAttacking | extraFlags, kLayerOut);
  r.fields[0] = attackTiming(s.windUp, s.window, s.recovery);
  r.fields[1] = attackData(s.data);
  return r;
}

AttackData hit(uint8_t set, uint8_t level, uint8_t power, double reach) {
  AttackData a;
  a.set = set;
  a.level = level;
  a.power = power;
  a.reach = fx(reach);
  return a;
}

// --- The list ------------------------------------------------------------------------------------

struct Library {
  std::vector<AuthoredMove> moves;
  void add(int number, int file, MoveRecordDesc r, MotionRecordDesc m) {
    m.length = r.length;
    moves.push_back({number, file, std::move(r), std::move(m)});
  }
  void common(int number, MoveRecordDesc r, int length, std::vector<Key> keys) {
    r.length = length;
    add(number, kCommonFile, std::move(r), keyedMotion(length, keys));
  }
};

// An attack: stance, wind-up, the strike held over its window, back to the stance.
std::vector<Key> strikeKeys(const Pose& from, const Pose& windUp, const Pose& strike, const Strike& s) {
  return {{1, from}, {std::max(2, s.windUp - 1), windUp}, {s.windUp + 1, strike}, {s.window, strike},
          {s.recovery + 1, from}, {s.length, from}};
}

Pose windUpOf(const Pose& base, bool left) {
  Pose p = base;
  p.twist = base.twist + (left ? 10 : -14);
  p.lean = base.lean + 3;
  return p;
}

void standingMoves(Library& lib) {
  const Pose s = stance();
  const Pose c = crouch();
  // Move 1: the neutral fighting stance, breathing.
  {
    MoveRecordDesc r = record(40, 0);
    setNext(r, mv::kNeutral);
    Pose b = s;
    b.lift = -fx(0.012);
    b.lean = s.lean + 2;
    lib.common(mv::kNeutral, r, 40, {{1, s}, {20, b}, {40, s}});
  }
  // Crouch down, crouch, stand up.
  {
    MoveRecordDesc r = record(8, kStCrouching | kStWindowPassed);
    setNext(r, mv::kCrouch);
    lib.common(mv::kCrouchDown, r, 8, {{1, s}, {8, c}});
    MoveRecordDesc loop = record(40, kStCrouching);
    setNext(loop, mv::kCrouch);
    Pose b = c;
    b.lift = -fx(0.01);
    lib.common(mv::kCrouch, loop, 40, {{1, c}, {20, b}, {40, c}});
    MoveRecordDesc up = record(8, kStWindowPassed);
    lib.common(mv::kStandUp, up, 8, {{1, c}, {8, s}});
  }
  // Turns: the body swings round half a turn; the facing follows at the next start.
  {
    Pose half = s, end = s;
    half.yaw = 90;
    end.yaw = 179;
    lib.common(mv::kTurn, record(12, kStTurnNext | kStWindowPassed), 12, {{1, s}, {6, half}, {12, end}});
    Pose ch = c, ce = c;
    ch.yaw = 90;
    ce.yaw = 179;
    lib.common(mv::kCrouchTurn, record(12, kStTurnNext | kStWindowPassed | kStCrouching), 12,
               {{1, c}, {6, ch}, {12, ce}});
  }
  // Walks: the front foot steps, the back foot follows; the root carries on.
  auto walk = [&](int number, int length, double distance, bool loop, uint32_t flags) {
    MoveRecordDesc r = record(length, kStCarryRoot | flags);
    if (loop) setNext(r, number);
    double d = distance;
    auto at = [&](int f) { return fx(d * (f - 1) / (length - 1)); };
    int q = length / 4;
    Pose a = s, b = s, e = s, g = s;
    a.forward = at(1);
    b.leftLeg = {d > 0 ? 34.0 : 4.0, 5, 42, 6, 8};
    b.leftLeg.planted = false;
    b.forward = at(1 + q);
    e.leftLeg = {d > 0 ? 26.0 : 12.0, 5, 26, 0, 8};
    e.rightLeg = {-22, 7, 22, 0, 24};
    e.forward = at(1 + 2 * q);
    g.rightLeg = {d > 0 ? -6.0 : -28.0, 7, 44, 8, 24};
    g.rightLeg.planted = false;
    g.forward = at(1 + 3 * q);
    Pose z = s;
    z.forward = at(length);
    lib.common(number, r, length, {{1, a}, {1 + q, b}, {1 + 2 * q, e}, {1 + 3 * q, g}, {length, z}});
  };
  walk(mv::kWalkStart, 12, 0.22, false, 0);
  walk(mv::kWalkFar, 24, 0.5, true, 0);
  walk(mv::kWalkNear, 24, 0.34, true, 0);
  walk(mv::kWalkBack, 24, -0.4, true, 0);
  walk(mv::kWalkForwardMirrored, 24, 0.4, true, 0);
  walk(mv::kWalkBackMirrored, 24, -0.4, true, 0);
  // Stand up while stepping forward (the crouch walks' way back up).
  {
    MoveRecordDesc r = record(12, kStCarryRoot | kStWindowPassed);
    Pose e = s;
    e.forward = fx(0.15);
    lib.common(mv::kStepForward, r, 12, {{1, c}, {12, e}});
  }
  // Crouch walks.
  auto crouchWalk = [&](int number, double distance) {
    MoveRecordDesc r = record(20, kStCarryRoot | kStCrouching);
    setNext(r, number);
    Pose a = c, b = c, e = c;
    b.leftLeg.fwd += distance > 0 ? 12 : -8;
    b.leftLeg.knee -= 10;
    b.forward = fx(distance / 2);
    e.forward = fx(distance);
    lib.common(number, r, 20, {{1, a}, {10, b}, {20, e}});
  };
  crouchWalk(mv::kCrouchWalkForward, 0.25);
  crouchWalk(mv::kCrouchWalkBack, -0.22);
  // Steps in and back, standing and crouching.
  auto step = [&](int number, const Pose& base, double distance, uint32_t flags) {
    MoveRecordDesc r = record(14, kStCarryRoot | kStWindowPassed | flags);
    Pose mid = base, end = base;
    mid.lean = base.lean + (distance > 0 ? 10 : -6);
    mid.leftLeg.fwd += distance > 0 ? 14 : -10;
    mid.leftLeg.knee += 18;
    mid.leftLeg.planted = false;
    mid.forward = fx(distance * 0.6);
    end.forward = fx(distance);
    lib.common(number, r, 14, {{1, base}, {6, mid}, {14, end}});
  };
  step(mv::kStepIn, s, 0.45, 0);
  step(mv::kBackStep, s, -0.45, 0);
  step(mv::kCrouchStepIn, c, 0.35, kStCrouching);
  step(mv::kCrouchBackStep, c, -0.35, kStCrouching);
  // Run.
  {
    Pose r1 = s, r2 = s;
    r1.lean = 26;
    r1.pitch = 12;
    r1.left = {80, 12, 8, 90};
    r1.right = {10, 16, 8, 90};
    r1.leftLeg = {40, 6, 50, 0, 0};
    r1.rightLeg = {-30, 6, 20, 0, 0};
    r2 = r1;
    r2.left = {10, 12, 8, 90};
    r2.right = {80, 16, 8, 90};
    r2.leftLeg = {-30, 6, 20, 0, 0};
    r2.rightLeg = {40, 6, 50, 0, 0};
    r1.leftLeg.planted = false;
    r2.rightLeg.planted = false;
    MoveRecordDesc start = record(12, kStCarryRoot);
    Pose e = r1;
    e.forward = fx(0.5);
    lib.common(mv::kRunStart, start, 12, {{1, s}, {12, e}});
    MoveRecordDesc loop = record(16, kStCarryRoot);
    setNext(loop, mv::kRun);
    Pose a = r1, b = r2, z = r1;
    b.forward = fx(0.4);
    b.lift = fx(0.03);
    z.forward = fx(0.8);
    lib.common(mv::kRun, loop, 16, {{1, a}, {8, b}, {16, z}});
  }
  // Evasion: a lean out of the line.
  {
    Pose e = s;
    e.side = fx(0.3);
    e.lean = 14;
    e.bend = -18;
    e.yaw = -20;
    lib.common(mv::kEvade, record(20, kStWindowPassed), 20, {{1, s}, {6, e}, {14, e}, {20, s}});
  }
}

void attacks(Library& lib) {
  const Pose s = stance();
  const Pose c = crouch();
  auto strike = [&](int number, const Strike& st, const Pose& from, const Pose& windUp, const Pose& blow,
                    uint32_t flags = 0, bool voice = false) {
    MoveRecordDesc r = attackRecord(st, flags);
    if (voice) addEvent(r, st.windUp, 247, {0});
    lib.common(number, r, st.length, strikeKeys(from, windUp, blow, st));
  };
  // Punches.
  strike(mv::kJab, {18, 3, 7, 12, hit(5, 0, 8, 1.5)}, s, windUpOf(s, true), armOut(s, true, 88, 2, 14, 4, -12));
  strike(mv::kStraight, {22, 5, 9, 16, hit(6, 0, 14, 1.6)}, s, windUpOf(s, false),
         armOut(s, false, 90, 0, 20, 4, 34));
  strike(mv::kHook, {24, 6, 10, 18, hit(6, 1, 16, 1.3)}, s, windUpOf(s, false), armOut(s, false, 82, 48, 40, 85, 44),
         0, true);
  {
    Pose low = s;
    low.leftLeg.knee = 46;
    low.rightLeg.knee = 40;
    low.lean = 20;
    Pose up = armOut(s, false, 150, 10, 10, 55, 26);
    up.pitch = -6;
    up.lean = -4;
    strike(mv::kUppercut, {26, 7, 11, 20, hit(6, 1, 20, 1.2)}, s, low, up, 0, true);
  }
  strike(mv::kElbow, {20, 5, 9, 15, hit(1, 1, 15, 1.0)}, s, windUpOf(s, true), armOut(s, true, 86, 26, 42, 140, -38));
  {
    Strike st{26, 8, 12, 19, hit(6, 0, 18, 1.9)};
    MoveRecordDesc r = attackRecord(st, kStCarryRoot);
    Pose blow = armOut(s, false, 90, 0, 20, 4, 34);
    blow.forward = fx(0.4);
    Pose end = s;
    end.forward = fx(0.45);
    lib.common(mv::kDashPunch, r, st.length,
               {{1, s}, {st.windUp - 1, windUpOf(s, false)}, {st.windUp + 1, blow}, {st.window, blow},
                {st.recovery + 1, end}, {st.length, end}});
  }
  {
    // Spinning backfist, from facing away: the body comes round half a turn.
    Strike st{24, 10, 14, 20, hit(6, 0, 18, 1.5)};
    MoveRecordDesc r = attackRecord(st, kStTurnNext);
    Pose a = s, b = armOut(s, false, 88, 70, 0, 10, 20), e = s;
    b.yaw = 120;
    e.yaw = 179;
    Pose mid = b;
    mid.yaw = 60;
    lib.common(mv::kTurnPunch, r, st.length, {{1, a}, {6, mid}, {st.windUp + 1, b}, {st.window, b}, {st.length, e}});
  }
  // Kicks.
  strike(mv::kHighKick, {26, 7, 12, 20, hit(9, 0, 18, 1.8)}, s, windUpOf(s, false),
         legOut(s, false, 100, 42, 20, 20, -14), 0, true);
  strike(mv::kFrontKick, {24, 6, 11, 18, hit(10, 1, 14, 1.8)}, s, windUpOf(s, true),
         legOut(s, true, 86, 6, 8, 30, -8));
  strike(mv::kSideKick, {26, 8, 13, 20, hit(9, 1, 18, 1.9)}, s, windUpOf(s, false),
         legOut(s, false, 78, 62, 6, 10, -18));
  strike(mv::kKnee, {20, 5, 9, 15, hit(14, 1, 16, 0.9)}, s, windUpOf(s, false), legOut(s, false, 96, 4, 125, -20, 0));
  {
    Strike st{28, 9, 14, 21, hit(10, 1, 18, 2.1)};
    MoveRecordDesc r = attackRecord(st, kStCarryRoot);
    Pose blow = legOut(s, true, 86, 6, 8, 30, -8);
    blow.forward = fx(0.45);
    Pose end = s;
    end.forward = fx(0.5);
    lib.common(mv::kDashKick, r, st.length,
               {{1, s}, {st.windUp - 1, windUpOf(s, true)}, {st.windUp + 1, blow}, {st.window, blow},
                {st.recovery + 1, end}, {st.length, end}});
  }
  {
    Strike st{26, 8, 13, 20, hit(9, 2, 14, 1.7)};
    Pose sweep = legOut(c, false, 72, 72, 10, 0, 14);
    strike(mv::kLowSweep, st, c, c, sweep, kStCrouching);
  }
  {
    Strike st{28, 10, 15, 22, hit(10, 0, 20, 1.8)};
    MoveRecordDesc r = attackRecord(st, kStTurnNext);
    addEvent(r, st.windUp, 247, {0});
    Pose mid = s, b = legOut(s, true, 90, 50, 12, 20, -20), e = s;
    mid.yaw = 70;
    b.yaw = 140;
    e.yaw = 179;
    lib.common(mv::kTurnKick, r, st.length, {{1, s}, {6, mid}, {st.windUp + 1, b}, {st.window, b}, {st.length, e}});
  }
  // Crouching attacks.
  strike(mv::kCrouchPunch, {16, 3, 7, 11, hit(5, 2, 8, 1.3)}, c, windUpOf(c, true), armOut(c, true, 70, 4, 16, 4, -10),
         kStCrouching);
  {
    Pose rise = armOut(s, false, 120, 10, 16, 30, 24);
    rise.lean = 6;
    strike(mv::kRisingPunch, {22, 6, 10, 17, hit(6, 1, 12, 1.3)}, c, windUpOf(c, false), rise);
  }
  strike(mv::kCrouchKick, {18, 4, 8, 13, hit(10, 2, 10, 1.5)}, c, c, legOut(c, true, 64, 8, 10, 10, 12), kStCrouching);
  {
    Pose sweep = legOut(c, false, 70, 80, 8, 0, 16);
    sweep.yaw = 30;
    strike(mv::kSweep, {28, 9, 14, 22, hit(9, 2, 14, 1.8)}, c, c, sweep, kStCrouching, true);
  }
}

void jumps(Library& lib) {
  const Pose s = stance();
  const Pose c = crouch();
  Pose tuck = s;
  tuck.grounded = false;
  tuck.lift = fx(1.0);
  tuck.leftLeg = {70, 6, 100, 10, 6};
  tuck.rightLeg = {50, 8, 110, 10, 20};
  tuck.left = {70, 20, 10, 80};
  tuck.right = {60, 24, 14, 90};
  Pose land = c;
  land.leftLeg.knee = 80;
  land.rightLeg.knee = 86;
  int32_t landingHeight = poseChannels(land)[1];
  auto jump = [&](int number) {
    MoveRecordDesc r = record(44, kStJump | kStAirborne);
    MotionControl m;
    m.takeOff = 6;
    m.clampFloor = 20;
    m.landing = 40;
    m.landingHeight = landingHeight;
    r.fields[2] = motionControl(m);
    lib.common(number, r, 44, {{1, s}, {5, c}, {8, tuck}, {20, tuck}, {38, tuck}, {40, land}, {44, s}});
  };
  jump(mv::kJumpMove);
  jump(mv::kSecondJump);
  auto airAttack = [&](int number, const Pose& blow, uint8_t set, uint8_t level) {
    Strike st{22, 4, 9, 16, hit(set, level, 14, 1.6)};
    MoveRecordDesc r = attackRecord(st, kStJump | kStAirborne);
    MotionControl m;
    m.takeOff = 1;
    m.clampFloor = 12;
    m.landing = 8;
    m.landingHeight = landingHeight;
    r.fields[2] = motionControl(m);
    lib.common(number, r, st.length, {{1, tuck}, {st.windUp + 1, blow}, {st.window, blow}, {st.length, tuck}});
  };
  Pose punch = armOut(tuck, false, 100, 6, 16, 6, 28);
  Pose kick = tuck;
  kick.leftLeg = {80, 8, 6, 30, 0};
  kick.pitch = -10;
  airAttack(mv::kJumpPunch, punch, 6, 0);
  airAttack(mv::kJumpKick, kick, 10, 0);
  // A hop back as a plain motion.
  {
    MoveRecordDesc r = record(30, kStCarryRoot | kStWindowPassed);
    Pose up = tuck;
    up.grounded = true;
    up.lift = fx(0.45);
    up.forward = fx(-0.4);
    Pose end = s;
    end.forward = fx(-0.8);
    lib.common(mv::kBackJump, r, 30, {{1, s}, {5, c}, {15, up}, {25, land}, {30, end}});
  }
  // The back jump with Kick of a fighter whose move list holds move 66 at its
  // jump-kick entry 148: a back flip (move 35), the jump choice's own request,
  // which follows up at its landing with a spinning kick (slot 11, move 66).
  {
    MoveRecordDesc r = record(34, kStAttackRunning | kStCarryRoot);    // played whole, not interrupted
    r.fields[22] = {22, static_cast<uint32_t>(mv::kBackFlipKick), 0};  // slot 11 from frame 22
    Pose up = tuck;
    up.grounded = true;
    up.lift = fx(0.55);
    up.forward = fx(-0.45);
    up.pitch = -40;
    Pose end = c;
    end.forward = fx(-0.9);
    lib.common(mv::kBackFlip, r, 34, {{1, s}, {5, c}, {14, up}, {22, land}, {34, end}});
    Strike st{28, 8, 14, 22, hit(9, 0, 18, 1.7)};
    Pose spin = c, spinKick = legOut(s, false, 95, 60, 8, 20, -18), back = s;
    spin.yaw = 90;
    spinKick.yaw = 200;
    back.yaw = 340;
    lib.common(mv::kBackFlipKick, attackRecord(st), st.length,
               {{1, c},
                {st.windUp - 2, spin},
                {st.windUp + 1, spinKick},
                {st.window, spinKick},
                {st.recovery, back},
                {st.length, s}});
  }
  // Pounce onto a lying opponent.
  {
    Strike st{40, 20, 26, 34, hit(9, 3, 20, 1.2)};
    MoveRecordDesc r = attackRecord(st, kStJump | kStAirborne);
    MotionControl m;
    m.takeOff = 6;
    m.clampFloor = 18;
    m.landing = 26;
    m.landingHeight = landingHeight;
    r.fields[2] = motionControl(m);
    // Onto the point half a unit before the opponent's root, 18 frames of leap.
    r.fields[6] = {0, static_cast<uint32_t>(fx(0.5)), 18, 0, 0};
    Pose stomp = tuck;
    stomp.rightLeg = {20, 8, 10, 0, 0};
    stomp.leftLeg = {30, 8, 20, 0, 0};
    stomp.pitch = 10;
    lib.common(mv::kPounce, r, st.length, {{1, s}, {5, c}, {12, tuck}, {21, stomp}, {26, land}, {40, s}});
  }
}

void guards(Library& lib) {
  const Pose s = stance();
  const Pose c = crouch();
  const Pose gh = guardHigh(s);
  const Pose gl = guardHigh(c);
  auto loop = [&](int number, const Pose& p, uint32_t flags) {
    MoveRecordDesc r = record(30, kStGuarding | flags);
    setNext(r, number);
    Pose b = p;
    b.lean += 2;
    lib.common(number, r, 30, {{1, p}, {15, b}, {30, p}});
  };
  loop(mv::kGuardHigh, gh, 0);
  loop(mv::kGuardLow, gl, kStCrouching);
  MoveRecordDesc down = record(8, kStGuarding | kStCrouching);
  setNext(down, mv::kGuardLow);
  lib.common(mv::kLowGuardDown, down, 8, {{1, gh}, {8, gl}});
  MoveRecordDesc up = record(8, kStGuarding);
  setNext(up, mv::kGuardHigh);
  lib.common(mv::kHighGuardUp, up, 8, {{1, gl}, {8, gh}});
  lib.common(mv::kStanceFromGuard, record(8, kStWindowPassed), 8, {{1, gh}, {8, s}});
  MoveRecordDesc back = record(8, kStWindowPassed | kStCrouching);
  setNext(back, mv::kCrouch);
  lib.common(mv::kCrouchFromGuard, back, 8, {{1, gl}, {8, c}});
}

// The thrower takes the thrown fighter's place and facing (the throw action), so
// its motion stands it back in front of the thrown fighter, turned round; at the
// end the root carries on and the facing turns back.
Pose thrower(Pose p) {
  p.forward = fx(0.9);
  p.yaw = 180;
  return p;
}

void throwsAndFloor(Library& lib) {
  const Pose s = stance();
  const Pose ly = lying();
  const Pose kn = kneel();
  // The throw: both hands forward, a heave over the shoulder.
  {
    // The thrower stands in the thrown fighter's place and facing while it
    // throws (the throw action puts it there): the motion keeps its body in front
    // of the thrown fighter, turned round, and the root and the facing carry on.
    MoveRecordDesc r = record(50, kStAttackRunning | kStWindowPassed | kStCarryRoot, kLayerOut);
    ThrowData t;
    t.thrownMove = static_cast<uint32_t>(mv::kThrown);
    t.damage = 30;
    t.turn = 0x8000;
    r.fields[4] = throwData(t);
    Pose grab = s, lift = s, heave = s;
    grab.left = {88, 10, 24, 20};
    grab.right = {86, 12, 24, 20};
    grab.lean = 14;
    lift = grab;
    lift.left = {150, 10, 16, 40};
    lift.right = {150, 12, 16, 40};
    lift.lean = -10;
    lift.pitch = -8;
    heave = lift;
    heave.twist = 60;
    heave.left = {60, 40, 10, 30};
    heave.right = {50, 44, 10, 30};
    heave.lean = 30;
    addEvent(r, 30, 247, {4});
    lib.common(mv::kThrow, r, 50, {{1, s}, {2, thrower(s)}, {8, thrower(grab)}, {20, thrower(lift)},
                                   {32, thrower(heave)}, {42, thrower(heave)}, {50, thrower(s)}});
  }
  // Thrown: lifted, turned over and dropped on the back.
  {
    MoveRecordDesc r = record(50, kStFalling | kStCarryRoot);
    r.fields[2] = motionControl({0, 0, 36, 0, 0, 0});
    addEvent(r, 36, 255, {6});
    addEvent(r, 50, 252, {20});
    Pose up = s, over = ly, down = ly;
    up.grounded = false;
    up.lift = fx(1.5);
    up.left = {120, 40, 0, 30};
    up.right = {120, 40, 0, 30};
    up.pitch = -40;
    up.forward = fx(0.5);
    over.lift = fx(1.2);
    over.pitch = -150;
    over.forward = fx(1.2);
    down.forward = fx(1.6);
    lib.common(mv::kThrown, r, 50, {{1, s}, {10, up}, {22, over}, {36, down}, {50, down}});
  }
  // Lying, and getting up.
  {
    MoveRecordDesc r = record(40, kStFalling);
    setNext(r, mv::kLying);
    Pose b = ly;
    b.nod += 6;
    lib.common(mv::kLying, r, 40, {{1, ly}, {20, b}, {40, ly}});
    MoveRecordDesc longer = record(60, kStFalling);
    setNext(longer, mv::kLyingLong);
    lib.common(mv::kLyingLong, longer, 60, {{1, ly}, {30, b}, {60, ly}});
  }
  {
    Pose sit = ly;
    sit.pitch = -30;
    sit.lift = fx(0.25);
    sit.lean = 30;
    sit.leftLeg = {70, 10, 90, 0, 8};
    sit.rightLeg = {40, 12, 120, 0, 20};
    sit = liftOntoFeet(sit);
    // Getting up keeps the rise going until six frames before its end (its
    // window phase), then the fighter may act again.
    auto rise = [](int length, uint32_t flags) {
      MoveRecordDesc r = record(length, kStLying | flags);
      r.fields[0] = attackTiming(length - 8, length - 6, length - 4);
      return r;
    };
    MoveRecordDesc r = rise(36, 0);
    // Half way up: the legs drawn in while the back leaves the floor.
    Pose half = ly;
    half.pitch = -60;
    half.lean = 15;
    half.leftLeg = {50, 10, 60, 10, 8};
    half.rightLeg = {30, 12, 70, 10, 20};
    half = liftOntoFeet(half);
    lib.common(mv::kGetUp, r, 36, {{1, ly}, {6, half}, {12, sit}, {24, kn}, {36, s}});
    MoveRecordDesc back = rise(40, kStCarryRoot);
    Pose over = ly;
    over.pitch = -200;
    over.lift = fx(0.75);
    over.left = {60, 20, 30, 130};  // the hands held in at the chest
    over.right = {60, 20, 30, 130};
    over.forward = fx(-0.3);
    Pose k2 = kn;
    k2.forward = fx(-0.6);
    Pose e = s;
    e.forward = fx(-0.6);
    lib.common(mv::kGetUpBack, back, 40, {{1, ly}, {12, over}, {26, k2}, {40, e}});
    MoveRecordDesc roll = rise(30, kStCarryRoot);
    Pose side = ly;
    side.yaw = 90;
    side.side = fx(0.4);
    Pose e2 = ly;
    e2.yaw = 179;
    e2.side = fx(0.8);
    lib.common(mv::kRoll, roll, 30, {{1, ly}, {15, side}, {30, e2}});
  }
  {
    Strike st{36, 18, 23, 30, hit(9, 2, 14, 1.5)};
    MoveRecordDesc r = attackRecord(st, kStLying);
    Pose kick = ly;
    kick.pitch = -50;
    kick.lift = fx(0.3);
    kick.rightLeg = {95, 10, 5, 10, 0};
    kick = liftOntoFeet(kick);
    // The kicking leg drawn back in under the body before the fighter kneels.
    Pose tuck = kick;
    tuck.pitch = -30;
    tuck.rightLeg = {60, 10, 110, 0, 0};
    tuck = liftOntoFeet(tuck);
    lib.common(mv::kRisingKick, r, st.length, {{1, ly}, {12, kick}, {st.windUp + 1, kick}, {st.window, kick},
                                               {26, tuck}, {29, kn}, {st.length, s}});
  }
}

void reactions(Library& lib) {
  const Pose s = stance();
  const Pose c = crouch();
  const Pose ly = lying();
  // Hits: the head snaps back (high), the body folds (middle), a leg buckles (low).
  auto hitMove = [&](int number, int kind, int length) {
    MoveRecordDesc r = record(length, kStWindowPassed, kLayerOut);
    addEvent(r, 2, 247, {2});
    Pose h = s;
    if (kind == 0) {
      h.pitch = -10;
      h.lean = -14;
      h.nod = 24;
      h.left = {30, 30, 0, 60};
      h.right = {24, 30, 0, 60};
      h.forward = -fx(0.08);
    } else if (kind == 1) {
      h.lean = 34;
      h.pitch = 8;
      h.nod = -20;
      h.left = {40, 10, 30, 110};
      h.right = {36, 12, 30, 115};
      h.forward = -fx(0.1);
    } else {
      h.rightLeg.knee = 60;
      h.leftLeg.knee = 40;
      h.lean = 18;
      h.bend = -10;
    }
    Pose back = s;
    back.forward = h.forward;
    lib.common(number, r, length, {{1, s}, {4, h}, {length - 5, h}, {length, back}});
  };
  const int high[] = {40, 41, 42, 43, 109, 110, 111, 138, 139, 145, 146, 149, 150, 151, 152};
  const int middle[] = {44, 45, 48, 49, 140, 141, 142, 143, 144, 147, 148, 153, 154, 155, 156, 157, 158};
  const int low[] = {46, 47};
  for (int n : high) hitMove(n, 0, n % 2 ? 18 : 24);
  for (int n : middle) hitMove(n, 1, n % 2 ? 20 : 26);
  for (int n : low) hitMove(n, 2, 20);
  // Guarded hits: the guard shakes and slides back a little.
  auto guardHit = [&](int number, bool crouched) {
    MoveRecordDesc r = record(16, kStGuarding | kStWindowPassed | (crouched ? kStCrouching : 0));
    Pose g = guardHigh(crouched ? c : s), shaken = g;
    shaken.lean -= 8;
    shaken.nod += 6;
    shaken.forward = -fx(0.06);
    Pose end = g;
    end.forward = shaken.forward;
    lib.common(number, r, 16, {{1, g}, {4, shaken}, {16, end}});
  };
  for (int n : {112, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 189}) guardHit(n, n == 170 || n == 173);
  for (int n : {160, 163}) guardHit(n, n == 163);
  // Falls: knocked off the feet, a flight on the back, the landing, lying.
  auto fall = [&](int number, bool forward, int32_t elevation) {
    MoveRecordDesc r = record(44, kStFalling, kLayerOut);
    r.fields[3] = {static_cast<uint32_t>(elevation), 0};
    MotionControl m;
    m.takeOff = 3;
    m.clampFloor = 14;
    m.landing = 26;
    m.landingHeight = poseChannels(ly)[1];
    r.fields[2] = motionControl(m);
    addEvent(r, 2, 247, {3});
    addEvent(r, 26, 255, {6});
    addEvent(r, 44, 252, {24});
    Pose hitPose = s, air = ly;
    hitPose.pitch = forward ? 20 : -20;
    hitPose.nod = forward ? -20 : 30;
    hitPose.left = {120, 40, 0, 30};
    hitPose.right = {110, 40, 0, 30};
    air.lift = fx(0.9);
    air.pitch = forward ? 60 : -60;
    Pose down = ly;
    if (forward) {
      down.pitch = 88;
      down.nod = -10;
    }
    lib.common(number, r, 44, {{1, s}, {3, hitPose}, {14, air}, {26, down}, {44, down}});
  };
  for (int n : {59, 234, 239, 275, 540, 659, 690, 828, 857, mv::kFallHigh, mv::kFallMid, mv::kFallLow, 252})
    fall(n, false, 0);
  fall(mv::kKnockDown88, false, 0x1600);
  // Ring-out falls and slides.
  fall(mv::kRingOutFallBack, false, 0);
  fall(mv::kRingOutLandLegs, false, 0);
  fall(mv::kRingOutLandHead, true, 0);
  {
    MoveRecordDesc r = record(30, kStFalling);
    addEvent(r, 30, 252, {20});
    Pose slid = ly;
    slid.forward = -fx(0.2);
    lib.common(mv::kEdgeSlideBack, r, 30, {{1, ly}, {15, slid}, {30, slid}});
    MoveRecordDesc f = record(30, kStFalling);
    addEvent(f, 30, 252, {20});
    Pose prone = ly;
    prone.pitch = 88;
    prone.nod = -10;
    Pose pslid = prone;
    pslid.forward = fx(0.2);
    lib.common(mv::kEdgeSlideFront, f, 30, {{1, prone}, {15, pslid}, {30, pslid}});
  }
  {
    // Stumbling at the ring edge, arms flailing.
    MoveRecordDesc r = record(40, kStWindowPassed);
    Pose a = s, b = s;
    a.pitch = 18;
    a.left = {160, 50, 0, 20};
    a.right = {20, 50, 0, 20};
    b.pitch = 26;
    b.left = {20, 50, 0, 20};
    b.right = {160, 50, 0, 20};
    b.leftLeg = {40, 6, 60, 10, 8};
    lib.common(mv::kEdgeStumble, r, 40, {{1, s}, {10, a}, {20, b}, {30, a}, {40, b}});
  }
}

// --- The special commands ---------------------------------------------------------------------
// The moves the per-character command tables of the player control name, with
// the throws, reversals and pounces the control names beside them, each under
// its own number. A move of one character goes into its motion file, one that
// several characters share into the common file.

enum class Form { Lunge, OneTwo, SpinKick, LowSpin, Rising, FlyingKnee, Elbow, Shoulder, Stomp, Rush, Backfist, Axe };

struct SpecialStrike {
  int number;
  int owner;  // the one character that uses it, or -1
  Form form;
  uint8_t power;
};

const SpecialStrike kSpecialStrikes[] = {
    {233, 0, Form::Lunge, 16},       {737, 0, Form::Stomp, 18},       {238, -1, Form::Rising, 20},
    {688, -1, Form::FlyingKnee, 18}, {504, -1, Form::Rush, 22},       {740, -1, Form::Elbow, 20},
    {814, -1, Form::LowSpin, 16},    {627, -1, Form::Shoulder, 22},   {649, -1, Form::SpinKick, 20},
    {510, 1, Form::FlyingKnee, 18},  {762, -1, Form::SpinKick, 20},   {667, 2, Form::Lunge, 20},
    {775, 2, Form::Axe, 22},         {783, -1, Form::Backfist, 18},   {680, 3, Form::OneTwo, 18},
    {411, 4, Form::SpinKick, 18},    {506, -1, Form::LowSpin, 16},    {862, 4, Form::FlyingKnee, 20},
    {304, -1, Form::Axe, 22},        {697, 5, Form::SpinKick, 16},    {763, 5, Form::Axe, 18},
    {859, -1, Form::LowSpin, 16},    {816, 6, Form::SpinKick, 20},    {414, 6, Form::LowSpin, 18},
    {757, -1, Form::SpinKick, 18},   {758, -1, Form::LowSpin, 16},    {829, -1, Form::Stomp, 18},
};

struct SpecialThrow {
  int number;
  int owner;
  uint8_t damage;
  bool slam;  // slammed down in front, else thrown over the shoulder
};

const SpecialThrow kSpecialThrows[] = {
    {806, 0, 35, false},  {477, -1, 40, true},  {412, -1, 30, false}, {420, -1, 30, true},  {326, 1, 30, false},
    {312, 1, 35, false},  {37, 1, 30, false},   {302, 1, 35, true},   {728, 1, 30, true},   {280, 2, 35, true},
    {745, -1, 40, false}, {760, -1, 40, true},  {113, -1, 35, false}, {769, -1, 35, true},  {282, 2, 35, false},
    {245, 2, 40, true},   {801, 2, 35, false},  {259, -1, 45, true},  {379, -1, 30, false}, {471, -1, 40, true},
    {284, -1, 35, false}, {441, -1, 30, true},  {417, 3, 35, false},  {767, 3, 35, true},   {247, -1, 30, false},
    {267, 4, 35, true},   {255, 4, 30, false},  {230, 5, 25, false},  {76, 5, 30, true},    {800, 5, 30, false},
    {253, 6, 35, true},   {328, -1, 35, false}, {481, 6, 30, true},   {730, 7, 30, false},  {276, -1, 35, true},
    {240, 7, 30, false},  {804, 7, 40, true},
    // The reversals of character 7: a caught attack turned into a throw.
    {802, 7, 30, true},   {860, 7, 30, false},
};

int fileOf(int owner) { return owner >= 0 ? owner : kCommonFile; }

// A strike of one of the forms, from the fighting stance and back to it.
void specialStrike(Library& lib, const SpecialStrike& d) {
  const Pose s = stance();
  const Pose c = crouch();
  const int file = fileOf(d.owner);
  auto add = [&](const Strike& st, uint32_t flags, std::vector<Key> keys) {
    MoveRecordDesc r = attackRecord(st, flags);
    if (d.power >= 20) addEvent(r, st.windUp, 247, {0});
    lib.add(d.number, file, r, keyedMotion(st.length, keys));
  };
  auto moved = [](Pose p, double forward) {
    p.forward = fx(forward);
    return p;
  };
  switch (d.form) {
    case Form::Lunge: {
      Strike st{28, 8, 12, 20, hit(6, 0, d.power, 1.9)};
      Pose wind = windUpOf(s, false);
      wind.lean -= 6;
      Pose blow = moved(armOut(s, false, 90, 0, 20, 4, 34), 0.5);
      blow.lean = s.lean + 14;
      blow.rightLeg.knee = 40;
      add(st, kStCarryRoot,
          {{1, s},
           {st.windUp - 1, wind},
           {st.windUp + 1, blow},
           {st.window, blow},
           {st.recovery + 1, moved(s, 0.55)},
           {st.length, moved(s, 0.55)}});
      break;
    }
    case Form::OneTwo: {
      Strike st{30, 6, 16, 22, hit(5, 0, d.power, 1.5)};
      Pose jab = armOut(s, true, 88, 2, 14, 4, -12);
      Pose cross = armOut(s, false, 90, 0, 20, 4, 34);
      add(st, 0,
          {{1, s}, {st.windUp - 1, windUpOf(s, true)}, {st.windUp + 1, jab}, {10, s}, {13, cross}, {st.window, cross},
           {st.recovery + 1, s}, {st.length, s}});
      break;
    }
    case Form::SpinKick: {
      Strike st{32, 12, 17, 24, hit(9, 0, d.power, 1.9)};
      Pose a = s, b = s, kick = legOut(s, false, 95, 60, 8, 20, -18), e = s;
      a.yaw = 90;
      b.yaw = 180;
      kick.yaw = 270;
      e.yaw = 359;
      add(st, 0, {{1, s}, {5, a}, {st.windUp, b}, {st.windUp + 2, kick}, {st.window, kick}, {st.recovery, e},
                  {st.length, s}});
      break;
    }
    case Form::LowSpin: {
      Strike st{30, 10, 16, 24, hit(10, 2, d.power, 1.8)};
      Pose down = c, sweep = legOut(c, true, 70, 80, 24, 0, 16), back = c;
      down.yaw = 90;
      sweep.yaw = 200;
      back.yaw = 300;
      add(st, 0, {{1, s}, {5, c}, {st.windUp, down}, {st.windUp + 2, sweep}, {st.window, sweep}, {st.recovery, back},
                  {st.length, s}});
      break;
    }
    case Form::Rising: {
      Strike st{28, 8, 13, 20, hit(6, 1, d.power, 1.4)};
      Pose low = c, up = armOut(s, false, 165, 8, 6, 30, 20);
      low.lean += 10;
      up.lift = fx(0.12);
      up.pitch = -8;
      add(st, 0, {{1, s}, {st.windUp - 1, low}, {st.windUp + 2, up}, {st.window, up}, {st.recovery + 1, s},
                  {st.length, s}});
      break;
    }
    case Form::FlyingKnee: {
      Strike st{30, 9, 14, 22, hit(14, 1, d.power, 1.3)};
      Pose crouchIn = moved(c, 0.1), knee = moved(legOut(s, false, 100, 4, 130, -20, -6), 0.5);
      knee.lift = fx(0.25);
      knee.leftLeg = {-10, 6, 60, 20, 8};
      add(st, kStCarryRoot,
          {{1, s},
           {st.windUp - 2, crouchIn},
           {st.windUp + 1, knee},
           {st.window, knee},
           {st.recovery + 1, moved(s, 0.6)},
           {st.length, moved(s, 0.6)}});
      break;
    }
    case Form::Elbow: {
      Strike st{22, 6, 10, 16, hit(1, 1, d.power, 1.1)};
      Pose blow = moved(armOut(s, true, 86, 26, 42, 140, -38), 0.25);
      blow.leftLeg.fwd += 14;
      add(st, kStCarryRoot,
          {{1, s},
           {st.windUp - 1, windUpOf(s, true)},
           {st.windUp + 1, blow},
           {st.window, blow},
           {st.recovery + 1, moved(s, 0.25)},
           {st.length, moved(s, 0.25)}});
      break;
    }
    case Form::Shoulder: {
      Strike st{30, 10, 16, 22, hit(2, 1, d.power, 1.4)};
      Pose lower = c, ram = s;
      lower.twist = -30;
      ram.lean = 34;
      ram.twist = -45;
      ram.right = {40, 20, 30, 100};
      ram.leftLeg = {40, 6, 50, 0, 8};
      add(st, kStCarryRoot,
          {{1, s},
           {st.windUp - 2, lower},
           {st.windUp + 1, moved(ram, 0.6)},
           {st.window, moved(ram, 0.9)},
           {st.recovery + 1, moved(s, 0.95)},
           {st.length, moved(s, 0.95)}});
      break;
    }
    case Form::Stomp: {
      Strike st{30, 10, 15, 22, hit(10, 3, d.power, 1.2)};
      Pose raise = s, stamp = kneel();
      raise.rightLeg = {70, 8, 90, 10, 20};
      raise.lift = fx(0.05);
      stamp.right = {20, 10, 20, 10};
      stamp.lean = 40;
      add(st, 0, {{1, s}, {st.windUp - 2, raise}, {st.windUp + 1, stamp}, {st.window, stamp}, {st.recovery + 1, c},
                  {st.length, s}});
      break;
    }
    case Form::Rush: {
      Strike st{40, 6, 26, 32, hit(5, 0, d.power, 1.6)};
      std::vector<Key> keys{{1, s}, {st.windUp - 1, windUpOf(s, true)}};
      for (int f = st.windUp + 1, i = 0; f <= st.window; f += 4, ++i) {
        Pose p = i % 2 ? armOut(s, false, 90, 4, 20, 6, 30) : armOut(s, true, 90, 4, 16, 6, -14);
        keys.push_back({f, moved(p, 0.08 * i)});
      }
      keys.push_back({st.recovery + 1, moved(s, 0.45)});
      keys.push_back({st.length, moved(s, 0.45)});
      add(st, kStCarryRoot, keys);
      break;
    }
    case Form::Backfist: {
      Strike st{24, 8, 12, 18, hit(6, 0, d.power, 1.5)};
      Pose turn = s, blow = armOut(s, false, 88, 70, 0, 10, 20);
      turn.yaw = 80;
      blow.yaw = 150;
      add(st, 0, {{1, s}, {st.windUp - 2, turn}, {st.windUp + 1, blow}, {st.window, blow}, {st.recovery + 1, turn},
                  {st.length, s}});
      break;
    }
    case Form::Axe: {
      Strike st{32, 12, 17, 24, hit(9, 1, d.power, 1.7)};
      Pose high = legOut(s, false, 150, 10, 0, 10, -12), down = legOut(s, false, 60, 8, 4, 10, 10);
      add(st, 0, {{1, s}, {st.windUp - 2, high}, {st.windUp, high}, {st.windUp + 3, down}, {st.window, down},
                  {st.recovery + 1, s}, {st.length, s}});
      break;
    }
  }
}

// The holds 760 (standing) and 769 (low): the opponent is held in move 761 or
// 770 and squeezed until frame 60, when the hold's damage lands. Eighteen or
// more presses of the held fighter before frame 48 break it: from frame 48 the
// holder is shoved back (its slot 30) and the held fighter twists free (the
// slot 30 of its move, which deals no damage).
constexpr int kHoldLength = 72;
constexpr int kHoldBreakFrame = 48;
constexpr int kHoldDamageFrame = 60;

void holdThrow(Library& lib, const SpecialThrow& d) {
  const Pose s = stance();
  const bool low = d.number == 769;
  MoveRecordDesc r = record(kHoldLength, kStAttackRunning | kStCarryRoot, kLayerOut);
  ThrowData t;
  t.thrownMove = static_cast<uint32_t>(low ? mv::kHeldLow : mv::kHeldStanding);
  t.damage = d.damage;
  t.reach = fx(1.3);
  r.fields[4] = throwData(t);
  addEvent(r, 12, 247, {4});
  r.extMask |= 1u << 11;
  r.extFields[11] = {kHoldBreakFrame, static_cast<uint32_t>(mv::kHoldShovedOff), 0};
  Pose grab = low ? crouch() : s;
  grab.left = {80, 30, 40, 90};
  grab.right = {80, 30, 40, 90};
  grab.lean = 20;
  Pose squeeze = grab;
  squeeze.left.across = 70;
  squeeze.right.across = 70;
  squeeze.lean = 8;
  squeeze.pitch = -6;
  lib.add(d.number, fileOf(d.owner), r,
          keyedMotion(kHoldLength, {{1, s},
                                    {2, thrower(s)},
                                    {8, thrower(grab)},
                                    {16, thrower(squeeze)},
                                    {kHoldDamageFrame, thrower(squeeze)},
                                    {kHoldDamageFrame + 4, thrower(grab)},
                                    {kHoldLength, thrower(s)}}));

  Pose held = low ? crouch() : s;
  held.left = {130, 50, 0, 60};
  held.right = {130, 50, 0, 60};
  held.lean = -14;
  Pose sag = held;
  sag.lean = 24;
  sag.left = {30, 20, 0, 20};
  sag.right = {30, 20, 0, 20};
  MoveRecordDesc h = record(kHoldLength, kStCarryRoot, kLayerOut);
  h.fields[2] = motionControl({0, 0, kHoldDamageFrame, 0, 0, 0});
  h.extMask |= 1u << 11;
  h.extFields[11] = {kHoldBreakFrame, static_cast<uint32_t>(mv::kHoldBreak), 0};
  lib.common(low ? mv::kHeldLow : mv::kHeldStanding, h, kHoldLength,
             {{1, s}, {8, held}, {kHoldDamageFrame - 2, held}, {kHoldDamageFrame + 2, sag}, {kHoldLength, s}});
}

// The two ways out of a broken hold, both common moves: the holder shoved
// back, and the held fighter twisting free, which takes no damage (its throw
// field carries none) when it lands on its feet at frame 20.
void holdBreakMoves(Library& lib) {
  const Pose s = stance();
  {
    Pose shoved = thrower(s), back = thrower(s);
    shoved.lean = -20;
    shoved.left = {60, 60, 0, 30};
    shoved.right = {60, 60, 0, 30};
    back.forward = fx(1.5);
    lib.common(mv::kHoldShovedOff, record(24, kStAttackRunning | kStCarryRoot, kLayerOut), 24,
               {{1, thrower(s)}, {6, shoved}, {16, back}, {24, back}});
  }
  {
    MoveRecordDesc r = record(24, kStAttackRunning | kStCarryRoot, kLayerOut);
    r.fields[2] = motionControl({0, 0, 20, 0, 0, 0});
    r.fields[4] = throwData(ThrowData{});
    Pose twist = s, loose = s;
    twist.twist = 60;
    twist.left = {100, 70, 0, 40};
    twist.right = {100, 70, 0, 40};
    loose.forward = fx(-0.5);
    lib.common(mv::kHoldBreak, r, 24, {{1, s}, {6, twist}, {16, loose}, {24, loose}});
  }
}

void specialThrow(Library& lib, const SpecialThrow& d) {
  if (d.number == 760 || d.number == 769) {
    holdThrow(lib, d);
    return;
  }
  const Pose s = stance();
  MoveRecordDesc r = record(52, kStAttackRunning | kStCarryRoot, kLayerOut);
  ThrowData t;
  t.thrownMove = static_cast<uint32_t>(d.slam ? mv::kThrownSlam : mv::kThrownOver);
  t.damage = d.damage;
  t.reach = fx(d.number == 802 || d.number == 860 ? 1.5 : 1.3);
  t.turn = 0x8000;
  r.fields[4] = throwData(t);
  addEvent(r, 24, 247, {4});
  Pose grab = s;
  grab.left = {88, 10, 24, 20};
  grab.right = {86, 12, 24, 20};
  grab.lean = 16;
  Pose lift = grab, finish = grab;
  if (d.slam) {
    lift.left = {165, 10, 10, 30};
    lift.right = {165, 12, 10, 30};
    lift.lean = -8;
    finish.left = {60, 20, 10, 40};
    finish.right = {60, 20, 10, 40};
    finish.lean = 45;
    finish.leftLeg.knee = 50;
    finish.rightLeg.knee = 50;
  } else {
    lift.left = {150, 10, 16, 40};
    lift.right = {150, 12, 16, 40};
    lift.lean = -10;
    lift.pitch = -8;
    finish.twist = 70;
    finish.left = {60, 40, 10, 30};
    finish.right = {50, 44, 10, 30};
    finish.lean = 30;
  }
  if (d.number == 804) {
    // VUN's slam follows up by itself (the player control asks for slot 30 while
    // the throw is young): a stomp beside the fallen opponent once it is down.
    r.extMask |= 1u << 11;
    r.extFields[11] = {44, static_cast<uint32_t>(mv::kSlamFinish), 0};
  }
  lib.add(d.number, fileOf(d.owner), r,
          keyedMotion(52, {{1, s}, {2, thrower(s)}, {8, thrower(grab)}, {18, thrower(lift)}, {28, thrower(finish)},
                           {40, thrower(finish)}, {52, thrower(s)}}));
  if (d.number == 804) {
    MoveRecordDesc f = record(30, kStWindowPassed);
    Pose raise = thrower(finish), stomp = thrower(s);
    raise.lean = 10;
    raise.rightLeg.fwd = 60;
    raise.rightLeg.knee = 90;
    raise.rightLeg.planted = false;
    stomp.lean = 20;
    stomp.rightLeg.knee = 30;
    lib.add(mv::kSlamFinish, d.owner, f,
            keyedMotion(30, {{1, thrower(finish)}, {8, raise}, {14, stomp}, {20, stomp}, {30, thrower(s)}}));
  }
}

// The two ways of being thrown, facing the thrower (0.9 ahead): over its
// shoulder to the floor behind it, or lifted and slammed down before it.
void thrownMoves(Library& lib) {
  const Pose s = stance();
  const Pose ly = lying();
  Pose held = s;
  held.left = {120, 40, 0, 30};
  held.right = {120, 40, 0, 30};
  held.lean = -10;
  {
    MoveRecordDesc r = record(50, kStFalling | kStCarryRoot, kLayerOut);
    r.fields[2] = motionControl({0, 0, 32, 0, 0, 0});
    addEvent(r, 32, 255, {6});
    Pose up = held, over = ly, down = ly;
    up.grounded = false;
    up.lift = fx(1.3);
    up.pitch = -60;
    up.forward = fx(0.6);
    over.lift = fx(1.1);
    over.pitch = -120;
    over.forward = fx(1.3);
    down.forward = fx(1.8);
    lib.common(mv::kThrownOver, r, 50, {{1, s}, {8, held}, {16, up}, {24, over}, {32, down}, {50, down}});
  }
  {
    MoveRecordDesc r = record(50, kStFalling | kStCarryRoot, kLayerOut);
    r.fields[2] = motionControl({0, 0, 26, 0, 0, 0});
    addEvent(r, 26, 255, {6});
    Pose up = held, down = ly;
    up.grounded = false;
    up.lift = fx(1.6);
    up.pitch = -30;
    up.forward = fx(0.3);
    down.forward = fx(0.5);
    lib.common(mv::kThrownSlam, r, 50, {{1, s}, {8, held}, {18, up}, {26, down}, {50, down}});
  }
}

// The slide toward the opponent (COM_TARGET2): low, one leg out, from frame 3 to
// its attack frame; it stops 0.9 before the opponent, within 2.5.
void slideMove(Library& lib, int number) {
  const Pose s = stance();
  const Pose c = crouch();
  Strike st{28, 10, 14, 20, hit(10, 2, 20, 2.5)};
  MoveRecordDesc r = attackRecord(st);
  r.fields[6] = {0, static_cast<uint32_t>(fx(0.9)), 0, 0, 3};
  Pose slide = legOut(c, true, 80, 6, 4, 20, -30);
  slide.lean = -20;
  lib.add(number, kCommonFile, r,
          keyedMotion(st.length, {{1, s}, {3, c}, {st.windUp, slide}, {st.window, slide}, {st.recovery + 1, c},
                                  {st.length, s}}));
}

// Character 1's pounces onto a falling opponent, by distance: the leap time
// grows with the distance.
void pounceMoves(Library& lib) {
  const Pose s = stance();
  const Pose c = crouch();
  Pose tuck = s;
  tuck.grounded = false;
  tuck.lift = fx(1.0);
  tuck.leftLeg = {70, 6, 100, 10, 6};
  tuck.rightLeg = {50, 8, 110, 10, 20};
  Pose drop = tuck;
  drop.rightLeg = {20, 8, 10, 0, 0};
  drop.leftLeg = {30, 8, 20, 0, 0};
  drop.left = {40, 30, 10, 20};
  drop.right = {40, 30, 10, 20};
  drop.pitch = 20;
  Pose land = c;
  const struct {
    int number;
    uint8_t leap;
  } pounces[] = {{431, 28}, {742, 22}, {850, 16}};
  for (const auto& p : pounces) {
    Strike st{40, 20, 26, 34, hit(9, 3, 22, 1.2)};
    MoveRecordDesc r = attackRecord(st, kStJump | kStAirborne);
    r.fields[2] = motionControl({6, 18, 26, 0, poseChannels(land)[1], 0});
    r.fields[6] = {0, static_cast<uint32_t>(fx(0.5)), p.leap, 0, 0};
    lib.add(p.number, 1, r, keyedMotion(st.length, {{1, s}, {5, c}, {12, tuck}, {21, drop}, {26, land}, {40, s}}));
  }
}

void specialMoves(Library& lib) {
  for (const SpecialStrike& d : kSpecialStrikes) specialStrike(lib, d);
  for (const SpecialThrow& d : kSpecialThrows) specialThrow(lib, d);
  thrownMoves(lib);
  holdBreakMoves(lib);
  slideMove(lib, 265);
  pounceMoves(lib);
}

// --- The characters' own moves --------------------------------------------------------------------

struct Style {
  double lean, pitch, twist, nod;
  ArmPose left, right;
  double frontKnee, backKnee, width;
};

const Style kStyles[9] = {
    {8, 4, 12, -4, {58, 10, 12, 98}, {38, 16, 18, 118}, 24, 20, 7},      // RNK: a boxer's guard
    {16, 8, 20, -10, {70, 20, 20, 80}, {20, 26, 6, 70}, 40, 36, 12},    // SRO: low and wide
    {2, 0, 6, 0, {44, 14, 8, 110}, {34, 18, 10, 120}, 14, 12, 6},       // HOL: upright, heavy
    {6, 2, 24, -6, {90, 8, 20, 60}, {30, 30, 0, 100}, 30, 18, 5},       // TAV: one arm high
    {22, 10, 10, -16, {46, 12, 14, 120}, {40, 14, 14, 124}, 34, 30, 9}, // DNR: hunched
    {4, 2, 16, -2, {50, 22, 6, 70}, {40, 26, 4, 80}, 18, 16, 5},        // LNN: light, open
    {10, 6, 8, -6, {24, 18, 4, 60}, {20, 20, 4, 60}, 26, 22, 8},        // OSK: hands low
    {6, 2, 14, -8, {74, 10, 22, 120}, {66, 12, 24, 124}, 22, 20, 6},    // VUN: a tall guard
    {12, 6, 0, -10, {40, 30, 0, 70}, {40, 30, 0, 70}, 32, 32, 14},      // ZEK: wide, arms open
};

}  // namespace

Pose fightingStance() { return stance(); }

Pose characterStance(int character) {
  const Style& st = kStyles[character >= 0 && character < 9 ? character : 0];
  Pose p = stance();
  p.lean = st.lean;
  p.pitch = st.pitch;
  p.twist = st.twist;
  p.nod = st.nod;
  p.left = st.left;
  p.right = st.right;
  p.leftLeg.knee = st.frontKnee;
  p.rightLeg.knee = st.backKnee;
  p.leftLeg.out = st.width;
  p.rightLeg.out = st.width + 2;
  return p;
}

namespace {

// The round-end motions: the two win moves of the round winner and the poses of a
// side shown as winner. They run to their last frame and hold it there.
void roundEndMoves(Library& lib) {
  const Pose s = stance();
  Pose upright = s;
  upright.pitch = 0;
  upright.lean = 0;
  upright.twist = 0;
  upright.nod = 0;
  upright.leftLeg = {4, 6, 2, 0, 10};
  upright.rightLeg = {-4, 6, 2, 0, 10};
  // A fist raised high, the other hand at the hip.
  Pose fist = upright;
  fist.nod = -12;
  fist.right = {172, 18, 0, 12};
  fist.left = {10, 24, 0, 70};
  Pose fistPump = fist;
  fistPump.right = {160, 14, 0, 40};
  lib.common(mv::kWinFist, record(60, 0), 60, {{1, s}, {14, upright}, {24, fist}, {34, fistPump}, {44, fist}, {60, fist}});
  // Both arms thrown up, head back.
  Pose arms = upright;
  arms.nod = -22;
  arms.lean = -6;
  arms.left = {165, 34, 0, 10};
  arms.right = {165, 34, 0, 10};
  Pose armsWide = arms;
  armsWide.left.out = 48;
  armsWide.right.out = 48;
  lib.common(mv::kWinArms, record(72, 0), 72, {{1, s}, {16, upright}, {28, arms}, {44, armsWide}, {56, arms}, {72, arms}});
  // Shown as winner: arms crossed, weight on one leg.
  Pose crossed = upright;
  crossed.twist = -8;
  crossed.left = {70, 10, 60, 140};
  crossed.right = {66, 10, 64, 140};
  crossed.rightLeg = {6, 10, 8, 0, 20};
  lib.common(mv::kShownWinnerPose, record(40, 0), 40, {{1, s}, {20, crossed}, {40, crossed}});
  // VUN: one hand on the hip, the other pointing at the opponent.
  Pose point = upright;
  point.twist = 14;
  point.left = {20, 40, 0, 100};
  point.right = {95, 8, 10, 6};
  lib.common(mv::kShownWinnerPoseVun, record(40, 0), 40, {{1, s}, {20, point}, {40, point}});
}

}  // namespace

std::vector<AuthoredMove> authorMoves() {
  Library lib;
  roundEndMoves(lib);
  standingMoves(lib);
  attacks(lib);
  jumps(lib);
  guards(lib);
  throwsAndFloor(lib);
  reactions(lib);
  specialMoves(lib);
  for (int ch = 0; ch < 9; ++ch) {
    // The character's own look comes from its pose layer, over the common
    // fighting stance (content/arena/fighter_content.cpp), so that every move
    // starts and ends in the same stance and the layer fades the look in and out.
    const Pose s = stance();
    // The stance is past any hit window (a fighter in it can be thrown from the
    // front, as a guarding or recovering one can).
    MoveRecordDesc r = record(36 + 4 * ch, kStWindowPassed);
    setNext(r, mv::kOwnMoves[ch][0]);
    Pose b = s;
    b.lift = -fx(0.012 + 0.002 * ch);
    b.lean = s.lean + 2;
    b.nod = s.nod - 2;
    int len = r.length;
    lib.add(mv::kOwnMoves[ch][0], ch, r, keyedMotion(len, {{1, s}, {len / 2, b}, {len, s}}));
    // A close punch and a close kick of the character's own.
    Strike p{20, 4, 8, 14, hit(ch % 2 ? 1 : 5, 1, static_cast<uint8_t>(12 + ch), 1.1)};
    Pose blow = ch % 2 ? armOut(s, true, 80, 30, 40, 140, -36) : armOut(s, true, 92, 4, 24, 10, -20);
    lib.add(mv::kOwnMoves[ch][1], ch, attackRecord(p), keyedMotion(p.length, strikeKeys(s, windUpOf(s, true), blow, p)));
    Strike k{24, 6, 11, 18, hit(ch % 3 == 0 ? 14 : 9, 1, static_cast<uint8_t>(14 + ch), 1.2)};
    Pose kick = ch % 3 == 0 ? legOut(s, false, 95, 4, 125, -20, 0) : legOut(s, false, 70, 50, 30, 10, -10);
    lib.add(mv::kOwnMoves[ch][2], ch, attackRecord(k), keyedMotion(k.length, strikeKeys(s, windUpOf(s, false), kick, k)));
  }
  std::sort(lib.moves.begin(), lib.moves.end(), [](const AuthoredMove& a, const AuthoredMove& b) { return a.number < b.number; });
  return lib.moves;
}

std::vector<uint32_t> authorMoveList(int character) {
  std::vector<uint32_t> w(kMoveListWords, 0);
  auto set = [&](std::initializer_list<int> slots, int move) {
    for (int s : slots) w[static_cast<size_t>(s)] = static_cast<uint32_t>(move);
  };
  int c = character >= 0 && character < 9 ? character : 0;
  set({0}, mv::kOwnMoves[c][0]);
  set({1}, mv::kCrouch);
  set({2}, mv::kCrouchDown);
  set({3}, mv::kJab);
  set({4}, mv::kOwnMoves[c][1]);
  set({5, 6}, mv::kStraight);
  set({7, 8}, mv::kHook);
  set({11}, mv::kHighKick);
  set({12}, mv::kOwnMoves[c][2]);
  set({13, 14}, mv::kFrontKick);
  set({15, 16}, mv::kSideKick);
  set({22}, mv::kTurn);
  set({23}, mv::kTurnPunch);
  set({24}, mv::kTurnKick);
  set({25}, mv::kStandUp);
  set({26, 27, 137, 138}, mv::kCrouchPunch);
  set({28, 29, 139, 140}, mv::kCrouchKick);
  set({31}, mv::kCrouchTurn);
  set({32}, mv::kJumpMove);
  set({33, 34, 35, 36, 37, 44, 45, 46, 47, 146}, mv::kJumpPunch);
  set({38, 39, 40, 41, 42, 48, 49, 50, 51, 52, 147, 148}, mv::kJumpKick);
  set({43}, mv::kSecondJump);
  set({53}, mv::kFallHigh);
  set({54}, mv::kGetUp);
  set({55}, mv::kGetUpBack);
  set({56, 57, 58, 59}, mv::kRoll);
  set({60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71}, mv::kRisingKick);
  set({72}, mv::kWalkStart);
  // The back walk plays on as its own alternative (the walk step keeps a running
  // alternative move and restarts anything else).
  set({73, 85}, mv::kWalkBack);
  set({76, 79}, mv::kCrouchWalkForward);
  set({80, 81}, mv::kCrouchWalkBack);
  set({77}, mv::kBackJump);
  set({78}, mv::kStepIn);
  set({84}, mv::kStepForward);
  set({86, 87, 88, 89, 90, 91}, mv::kUppercut);
  set({92, 93, 94, 95, 96, 97}, mv::kKnee);
  set({98, 99, 100, 101, 150}, mv::kRisingPunch);
  set({102, 103, 104, 105, 114, 115, 116, 117}, mv::kSweep);
  set({106, 126, 128, 129}, mv::kThrow);
  set({107, 108}, mv::kElbow);
  set({109, 110}, mv::kLowSweep);
  set({111}, mv::kBackStep);
  set({112}, mv::kCrouchStepIn);
  set({113}, mv::kCrouchBackStep);
  set({130, 158}, mv::kPounce);
  // After an attack that landed: Kick and Guard (Down held: 135), and Punch.
  set({134}, mv::kSideKick);
  set({135}, mv::kSweep);
  set({136}, mv::kUppercut);
  set({132}, mv::kLying);
  set({133}, mv::kLyingLong);
  set({141, 142}, mv::kDashPunch);
  set({143, 144}, mv::kDashKick);
  set({151}, mv::kRunStart);
  set({152, 153}, mv::kRun);
  set({154}, mv::kWalkFar);
  set({155}, mv::kWalkNear);
  set({118}, mv::kWinFist);
  set({119}, mv::kWinArms);
  // OSK and VUN jump back with Kick into the back flip (the jump choice reads
  // move 66 at entry 148 as that request).
  if (c == 6 || c == 7) set({148}, mv::kBackFlipKick);
  return w;
}

}  // namespace content::arena
