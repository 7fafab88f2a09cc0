// The player control task: pad words, press ages, placement and input reset,
// and the ring-edge and landing-time helpers.
#include "arena/fighters/control.h"

#include <initializer_list>

#include "arena/display/planes/text_cells.h"
#include "arena/fighters/actions.h"
#include "arena/fighters/fight_words.h"
#include "arena/fighters/fx.h"
#include "arena/fighters/record.h"
#include "arena/fighters/select_move.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/pads.h"
#include "arena/machine/workram_map.h"

namespace arena {

namespace {

constexpr int32_t kPlaceX = 72090;  // about 1.1
constexpr int32_t kFarAway = 0x27100000;  // 10000.0

int16_t age(const uint8_t* f, uint32_t off) { return FS16(f, off); }
void setAge(uint8_t* f, uint32_t off, int32_t v) { SetF16(f, off, static_cast<uint16_t>(v)); }
// An age that is not negative grows by one (a 16-bit word: 32767 wraps to never).
void grow(uint8_t* f, uint32_t off) {
  if (age(f, off) >= 0) setAge(f, off, age(f, off) + 1);
}

// The first press of a direction counts as a double tap when its age is at most
// 12 (7 for the fast flag) and younger than the other direction's age; both
// compared as unsigned 32-bit values of the sign-extended ages, so "never"
// fails.
void tap(uint8_t* f, uint32_t ageOff, uint32_t beforeOff, uint32_t otherOff, uint32_t flag12, uint32_t flag7) {
  uint32_t a = static_cast<uint32_t>(static_cast<int32_t>(age(f, ageOff)));
  uint32_t other = static_cast<uint32_t>(static_cast<int32_t>(age(f, otherOff)));
  if (a <= 12 && a < other) {
    OrF32(f, fgt::kTapFlags, flag12);
    if (a <= 7) OrF32(f, fgt::kTapFlags, flag7);
  }
  setAge(f, beforeOff, age(f, ageOff));
  setAge(f, ageOff, 0);
}

}  // namespace

void UpdateInputEnable(uint8_t* f) {
  // Input is on while the round is fought (match sub-state 7), in the judgement
  // sub-states 8 and 9 after a knock-out or a ring out (the winner moves on;
  // after a time-up both stand still) and in the ranking display (main mode 33);
  // off everywhere else, so that the round call and the ready caption hold both
  // fighters in place.
  uint32_t mode = Ram32(wram::kMainMode), sub = Ram32(wram::kSubMode);
  bool on = mode == 33 || sub == 7 || ((sub == 8 || sub == 9) && Ram8(wram::kRoundEndKind) != 3);
  if (on) {
    OrF32(f, fgt::kStatus, fgt::kSuInputEnabled);
  } else {
    ClearF32(f, fgt::kStatus, fgt::kSuInputEnabled);
  }
}

uint16_t ApplyPadMode(const uint8_t* f, uint16_t w) {
  uint8_t mode = Ram8(PlayerIndex(f) ? wram::kPadMode2 : wram::kPadMode1) & 3;
  switch (mode) {
    case 1:
      if (w & pad::kZ) {
        w |= pad::kPunch | pad::kKick | pad::kGuard;
      } else if (w & pad::kX) {
        w |= pad::kPunch | pad::kGuard;
      } else if (w & pad::kY) {
        w |= pad::kKick | pad::kGuard;
      }
      break;
    case 2: {
      uint16_t punch = (w & pad::kY) ? pad::kPunch : 0, kick = (w & pad::kZ) ? pad::kKick : 0;
      w = static_cast<uint16_t>((w & ~(pad::kPunch | pad::kKick | pad::kY | pad::kZ)) | punch | kick);
      break;
    }
    case 3:
      if (w & (pad::kX | pad::kY | pad::kZ | pad::kR | pad::kL)) w |= pad::kGuard;
      break;
    default:
      break;
  }
  return w;
}

void ReadPad(uint8_t* f) {
  if (Ram32(fight::kPauseFlags) & 1) return;
  int player;
  if (f == FighterP1()) {
    player = 0;
  } else if (f == FighterP2()) {
    player = 1;
  } else {
    return;  // not one of the two fighters: no pad
  }
  SetF16(f, fgt::kPadHeldBefore, F16(f, fgt::kPadHeld));
  uint16_t w = ApplyPadMode(f, static_cast<uint16_t>(~PadState[player].current));
  SetF16(f, fgt::kPadHeld, w);
  SetF16(f, fgt::kPadNew, static_cast<uint16_t>(w & ~F16(f, fgt::kPadHeldBefore)));
}

InputWords UpdateInputTimers(uint8_t* f) {
  InputWords in{0, 0};
  if (TestF32(f, fgt::kStatus, fgt::kSuInputEnabled)) {
    in.pressed = F16(f, fgt::kPadNew);
    in.held = F16(f, fgt::kPadHeld);
  }
  ClearF32(f, fgt::kTapFlags, fgt::kTapLeft12 | fgt::kTapRight12 | fgt::kTapLeft7 | fgt::kTapRight7);
  const uint32_t pairs[2][2] = {{fgt::kAgeLeft, fgt::kAgeLeftBefore}, {fgt::kAgeRight, fgt::kAgeRightBefore}};
  for (const auto& p : pairs) {
    if (age(f, p[0]) >= 0) {
      setAge(f, p[0], age(f, p[0]) + 1);
      setAge(f, p[1], age(f, p[1]) + 1);
    }
  }
  grow(f, fgt::kAgeDown);
  grow(f, fgt::kAgePunch);
  grow(f, fgt::kAgeKick);
  if (in.pressed & pad::kLeft) tap(f, fgt::kAgeLeft, fgt::kAgeLeftBefore, fgt::kAgeRight, fgt::kTapLeft12, fgt::kTapLeft7);
  if (in.pressed & pad::kRight) {
    tap(f, fgt::kAgeRight, fgt::kAgeRightBefore, fgt::kAgeLeft, fgt::kTapRight12, fgt::kTapRight7);
  }
  if (in.pressed & pad::kPunch) setAge(f, fgt::kAgePunch, 0);
  if (in.pressed & pad::kKick) setAge(f, fgt::kAgeKick, 0);
  if (in.pressed & pad::kDown) setAge(f, fgt::kAgeDown, 0);
  return in;
}

void SetRoundConstants() {
  SetRam32(fight::kGravity, 714);
  SetRam32(fight::kGravityScale, 0x10000);
  SetRam32(fight::kSlideFriction, 0xA0000);
  SetRam32(fight::kHitVelocityScale, 0x10000);
  SetRam32(fight::kHitSlideScale, 0x50000);
  SetRam32(fight::kHitStepRate, 0x8000);
  SetRam32(fight::kGuardVelocityScale, 0x10000);
  SetRam32(fight::kGuardSlideScale, 0x8000);
  SetRam32(fight::kGuardStepRate, 0x10000);
  SetRam32(fight::kFloorLevel, static_cast<uint32_t>(-0x8000));
}

void ResetInput(uint8_t* f) {
  SetF32(f, fgt::kTapFlags, F32(f, fgt::kTapFlags) & 0x80000000u);
  SetF16(f, fgt::kPadHeld, 0);
  for (uint32_t off : {fgt::kAgeLeft, fgt::kAgeRight, fgt::kAgeDown, fgt::kAgePunch, fgt::kAgeKick, fgt::kAgeLeftBefore,
                       fgt::kAgeRightBefore}) {
    SetF16(f, off, kAgeNever);
  }
  SetF8(f, fgt::kHistoryWrite, 0);
  SetF8(f, fgt::kHistoryRead, 0);
  SetF8(f, fgt::kThrowWindow, 0);
  SetF16(f, fgt::kDash, 0);
  OrF32(f, fgt::kStatus, fgt::kSuTurnAllowed);
  SetRoundConstants();
  SetRam32(fight::kPauseFlags, 0);
}

void PlaceFighter(uint8_t* f, int player) {
  SetFS32(f, fgt::kPosX, player ? kPlaceX : -kPlaceX);
  SetF32(f, fgt::kPosY, 0);
  SetF32(f, fgt::kPosZ, 0);
  SetFS32(f, fgt::kFacing, player ? 0x4000 : -0x4000);
  SetF32(f, fgt::kState, 0);
  SetF32(f, fgt::kStatus, 0);
  SetF32(f, fgt::kQueued, Command(kActKamae));
  // Player 2's input words, ages, history and tap flags carry over a round
  // restart: only player 1's placement resets them.
  if (player == 0) ResetInput(f);
}

int32_t RingEdgeDistance(const uint8_t* f, int32_t angle) {
  int32_t a = -fx::Sx16(static_cast<uint32_t>(angle));
  int32_t s = fx::Sin(a), c = fx::Cos(a);
  int32_t h = RamS32(fight::kRingHalfSize);
  int32_t x = JointX(f, 0), z = JointZ(f, 0);
  int32_t alongX = kFarAway, alongZ = kFarAway;
  if (s != 0) {
    int32_t dx = s > 0 ? Fx_Sub(h, x) : Fx_Add(h, x);
    int32_t dz = Fx_Mul(dx, Fx_Div(c, s));
    alongX = fx::Length2(dx, dz);
  }
  if (c != 0) {
    int32_t dz = c > 0 ? Fx_Sub(h, z) : Fx_Add(h, z);
    int32_t dx = Fx_Mul(dz, Fx_Div(s, c));
    alongZ = fx::Length2(dx, dz);
  }
  return alongZ < alongX ? alongZ : alongX;
}

int32_t FramesToHeight(const uint8_t* f, int32_t height) {
  if (!TestF32(f, fgt::kStatus, fgt::kSuAnchored)) return 0;
  // The extra gravity and the speed come from the motions: the sums wrap as the
  // processor's do.
  int32_t a = Fx_Sub(RamS32(fight::kGravity), FS32(f, fgt::kExtraGravity));
  // No downward pull (a motion whose extra gravity cancels the round's) never
  // comes down: no landing time rather than a division by zero.
  if (a <= 0) return 0;
  int32_t b = Fx_Sub(a >> 1, FS32(f, fgt::kVelY));
  int32_t d = Fx_Sub(JointY(f, 0), height);
  int32_t root = Fx_Add(Fx_Square(b), Fx_Mul(Fx_Add(a, a), d));
  // A root already below the height (and not rising back to it): landing now.
  if (root < 0) return 0;
  int32_t n = Fx_Div(Fx_Sub(fx::Sqrt(root), b), a);
  if (n & 0x8000) n = Fx_Add(n, 0x10000);
  return n >> 16;
}

void Ctl_UpdateInputEnable() { UpdateInputEnable(Ptr(Cpu.r[14])); }
void Ctl_ReadPad() { ReadPad(Ptr(Cpu.r[14])); }
void Ctl_ApplyPadMode() { Cpu.r[3] = ApplyPadMode(Ptr(Cpu.r[14]), static_cast<uint16_t>(Cpu.r[3])); }
void Ctl_UpdateInputTimers() {
  InputWords in = UpdateInputTimers(Ptr(Cpu.r[14]));
  Cpu.r[6] = in.pressed;
  Cpu.r[5] = in.held;
}
void Ctl_PlaceP1() { PlaceFighter(Ptr(Cpu.r[14]), 0); }
void Ctl_PlaceP2() { PlaceFighter(Ptr(Cpu.r[14]), 1); }
void Ctl_ResetInput() { ResetInput(Ptr(Cpu.r[14])); }
void Ctl_RingEdgeDistance() { Cpu.r[3] = static_cast<uint32_t>(RingEdgeDistance(Ptr(Cpu.r[14]), static_cast<int32_t>(Cpu.r[4]))); }
void Ctl_FramesToHeight() { Cpu.r[0] = static_cast<uint32_t>(FramesToHeight(Ptr(Cpu.r[14]), static_cast<int32_t>(Cpu.r[4]))); }

void Ctl_Frame() {
  uint32_t s14 = Cpu.r[14];
  Txt_DbgFighterReadout();
  Cpu.r[14] = s14;
  UpdateInputEnable(Ptr(Cpu.r[14]));
  ReadPad(Ptr(Cpu.r[14]));
  Ctl_SelectMove();
  Cpu.r[14] = s14;
}

namespace {
void controlTask(int player) {
  uint32_t s14 = Cpu.r[14];
  Cpu.r[14] = Addr(FighterOf(player));
  Ctl_Frame();
  Cpu.r[14] = s14;
}
}  // namespace

void Ctl_TaskP1() { controlTask(0); }
void Ctl_TaskP2() { controlTask(1); }

}  // namespace arena
