// The fight camera's task start, frame step and normal follow behaviour.
#include "arena/flow/camera.h"

#include <cstring>

#include "arena/display/geom/geometry.h"
#include "arena/display/geom/matrix.h"
#include "arena/display/overlay/overlay.h"
#include "arena/flow/camera_common.h"
#include "arena/flow/camera_scripted.h"
#include "arena/flow/camera_watch.h"
#include "arena/flow/team_match.h"
#include "arena/judge/ring_edges.h"
#include "arena/machine/mainloop.h"
#include "arena/shell/settings.h"

namespace arena {

// Drives the fight camera from a record addressed by r14: the start step fills it, then each frame
// one behaviour moves its position and angles, and the view matrix is built from them and
// published. The start step has to run first, because the frame step reloads the base matrix it
// saved and the follow behaviour divides by the framing factors it set. Following smooths two
// focus points, settles the yaw, then solves distance, height and pan in camera-local space.
// Lengths are 16.16 fixed point; a full turn is 0x10000.
int32_t g_CamDistance = 50;
int32_t g_CamDirection = 50;
uint32_t g_CameraModePrev = 0;
uint32_t g_CamAdjustReplay = 0;

using namespace camera;

namespace {

constexpr int32_t kStartY = 0xE665;
constexpr int32_t kStartZ = -763326;  // -11.6474
constexpr int32_t kStretch = 0x11999;  // the world is stretched by 1.1 in x and z

uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// The maximum lives the camera weighs the fighters by: g_MaxLife, or in a team
// match that carries lives, a side's carried life when it is set and differs.
void MaxLives(int32_t& m1, int32_t& m2) {
  m1 = RamS32(vw::kMaxLife);
  m2 = RamS32(vw::kMaxLife + 4);
  if (g_PcSubMode == 3 && g_TeamCarryLife == 1) {
    if (TeamMatch.carriedLife[0] != 0 && TeamMatch.carriedLife[0] != m1) m1 = TeamMatch.carriedLife[0];
    if (TeamMatch.carriedLife[1] != 0 && TeamMatch.carriedLife[1] != m2) m2 = TeamMatch.carriedLife[1];
  }
}

int32_t StepToward(int32_t value, int32_t goal) { return value < goal ? value + 1 : value > goal ? value - 1 : value; }

// The focus point of fighter i (0 player 1, 1 player 2) and its smoothing.
void FocusPoint(uint8_t* c, int i) {
  const uint8_t* f = fighter::Record(i);
  int32_t x, z;
  const int32_t move = fighter::Field(f, fighter::kMove);
  if (move == 247) {
    x = fighter::Joint(f, 0, 0);
    z = fighter::Joint(f, 0, 2);
  } else if (move == 248) {
    // From here f is the opponent, so the height below is read from the opponent too.
    f = fighter::Record(1 - i);
    x = fighter::Joint(f, 0, 0);
    z = fighter::Joint(f, 0, 2);
  } else if (fighter::Field(f, fighter::kMoveState) & 0x18020) {
    x = fighter::Joint(f, 0, 0);
    z = fighter::Joint(f, 0, 2);
  } else {
    x = fighter::Field(f, fighter::kPosX);
    z = fighter::Field(f, fighter::kPosZ);
  }
  const int32_t y = (fighter::Field(f, fighter::kMoveState) & 8) ? fighter::Joint(f, 0, 1)
                                                                 : Sum(fighter::Field(f, fighter::kPosY), 0xE666);
  const uint32_t k = 4u * static_cast<uint32_t>(i);
  Set(c, cam::kFocusX + k, x);
  Set(c, cam::kFocusY + k, y);
  Set(c, cam::kFocusZ + k, z);
  // Without a completed follow step the history holds no usable point, so it is seeded with the
  // raw one and zero velocity. Follow sets the flag after both fighters were handled, so both
  // calls take this branch in the same frame.
  if ((Flags(c) & cam::kFlagFollowReady) == 0) {
    Set(c, cam::kPrevX + k, x);
    Set(c, cam::kSmoothX + k, x);
    Set(c, cam::kPrevZ + k, z);
    Set(c, cam::kSmoothZ + k, z);
    Set(c, cam::kVelX + k, 0);
    Set(c, cam::kVelZ + k, 0);
    Set(c, cam::kPitch, 0);
    Set(c, cam::kYaw, 0);
    return;
  }
  // Velocity 0.9 v + 0.1 of the raw step; the smoothed point moves by at most
  // the magnitude of that velocity.
  auto smooth = [&](uint32_t prev, uint32_t sm, uint32_t vel, uint32_t focus, int32_t raw) {
    // From rest, a raw jump of 1.0 gives v = 0.1 and moves the smoothed point by 0.1; if the raw
    // point then stands still, the next steps are 0.09, 0.081 and so on, adding up to about the
    // whole jump.
    const int32_t v = Sum(Fx_Mul(Get(c, vel + k), 0xE666), Fx_Mul(Sub(raw, Get(c, prev + k)), 0x199A));
    Set(c, vel + k, v);
    const int32_t e = Sub(raw, Get(c, sm + k));
    int32_t step = e;
    // The sign comes from the error, not from v, so the point moves toward its goal even while v
    // points away, and it lands exactly instead of overshooting.
    if (Abs(v) < Abs(e)) step = e < 0 ? -Abs(v) : Abs(v);
    Add(c, sm + k, step);
    Set(c, prev + k, raw);
    Set(c, focus + k, Get(c, sm + k));
  };
  smooth(cam::kPrevX, cam::kSmoothX, cam::kVelX, cam::kFocusX, x);
  smooth(cam::kPrevZ, cam::kSmoothZ, cam::kVelZ, cam::kFocusZ, z);
}

// The heading across the fighters' line, biased by the lives and the
// DIRECTION adjustment; the camera orbits the fighters' midpoint to it.
void UpdateYaw(uint8_t* c, int32_t x1, int32_t z1, int32_t x2, int32_t z2, bool adjust) {
  const int32_t a = Atan2(Sub(x1, x2), Sub(z1, z2));
  // The heading at right angles to the fighters' line. With player 1 at the smaller x and equal z,
  // a is -0x4000 and h becomes -0x8000; with the sides swapped h is 0.
  int32_t h = Sext16(0x4000 - a);

  const uint8_t* p1 = fighter::Record(0);
  const uint8_t* p2 = fighter::Record(1);
  const int32_t l1 = fighter::Field(p1, fighter::kLife), l2 = fighter::Field(p2, fighter::kLife);
  int32_t m1, m2;
  MaxLives(m1, m2);
  const int32_t ratio12 = RamS32(vw::kMaxLifeRatio), ratio21 = RamS32(vw::kMaxLifeRatio + 4);
  int32_t bias;
  if (fighter::Field(p1, fighter::kStatus) & fgt::kSuRightSide) {
    bias = IntDiv(Sub(Wrap(static_cast<int64_t>(l2) << 16), Wrap(static_cast<int64_t>(l1) * ratio21)), m2);
  } else {
    // Player 1's life share minus player 2's, l1 / m1 - l2 / m2, in 16.16. With both maxima 200
    // and lives 100 and 200 it is -0x8000, which the 0x1800 factor below turns into a heading
    // change of -0xC00, about 17 degrees.
    bias = IntDiv(Sub(Wrap(static_cast<int64_t>(l1) << 16), Wrap(static_cast<int64_t>(l2) * ratio12)), m1);
  }
  if (g_CamDirection != 50) {
    const int32_t e = g_CamDirection - 50;
    const int32_t term = (adjust && g_CamAdjustReplay == 1) ? Wrap(static_cast<int64_t>(e) * 8192) : 1792 * e;
    // The further DIRECTION is from 50, the less the lives count: at 75 half their bias remains,
    // at 100 none. There the normal term, 1792 x 50 = 89600, turns the heading by 8400, about 46
    // degrees.
    bias = Sum(IntDiv(Wrap(static_cast<int64_t>(50 - Abs(e)) * bias), 50), term);
  }
  h = Sum(h, Wrap(static_cast<int64_t>(bias) * 0x1800) >> 16);

  const int32_t yaw = Get(c, cam::kYaw);
  // A line has two headings across it. The one within a quarter turn of the current yaw is taken,
  // so the camera does not jump to the far side when the fighters change places: with yaw 0, h =
  // 0x7000 becomes -0x1000.
  if (Sext16(Sum(Sub(Sext16(h), Sext16(yaw)), 0x4000)) < 0) h = Sext16(Sum(h, 0x8000));
  const int32_t delta = Sext16(Sub(h, yaw));
  Set(c, cam::kYaw, h);

  const int32_t mx = Sum(x1, x2) >> 1, mz = Sum(z1, z2) >> 1;
  int32_t dx = Sub(Get(c, cam::kPosX), mx), dz = Sub(Get(c, cam::kPosZ), mz);
  // Turning the position about the midpoint by the same angle as the yaw leaves the midpoint where
  // it was in the view.
  Rotate(delta, dx, dz);
  Set(c, cam::kPosX, Sum(dx, mx));
  Set(c, cam::kPosZ, Sum(dz, mz));
}

void Follow(bool adjust) {
  uint8_t* c = Rec();
  const int32_t d = 0x86D6B + 4418 * (g_CamDistance - 50);
  const int32_t w = Fx_Mul(d, 0xA2E8);

  FocusPoint(c, 1);
  FocusPoint(c, 0);

  const int32_t x1 = Get(c, cam::kFocusX), z1 = Get(c, cam::kFocusZ);
  const int32_t x2 = Get(c, cam::kFocusX + 4), z2 = Get(c, cam::kFocusZ + 4);
  const int32_t dist = Sqrt(Sum(Fx_Square(Sub(x2, x1)), Fx_Square(Sub(z2, z1))));

  const uint8_t* p1 = fighter::Record(0);
  const uint8_t* p2 = fighter::Record(1);
  const uint32_t s1 = static_cast<uint32_t>(fighter::Field(p1, fighter::kMoveState));
  const uint32_t s2 = static_cast<uint32_t>(fighter::Field(p2, fighter::kMoveState));
  const bool knockedOut =
      ((fighter::Field(p1, fighter::kStatus) | fighter::Field(p2, fighter::kStatus)) & fgt::kSuKnockedOut) != 0;
  // 0 step A (hold the yaw, re-arm the hold), 1 step B (hold the yaw, count the
  // hold down), 2 the last case (count a running hold down, else turn).
  int decision;
  if (dist <= 0x10000) {
    decision = 1;
  } else if (knockedOut) {
    decision = 0;
  } else if (s1 & fgt::kStAirborne) {
    decision = (s1 & fgt::kStFalling) ? 0 : 1;
  } else if (s2 & fgt::kStAirborne) {
    decision = (s2 & fgt::kStFalling) ? 0 : 1;
  } else {
    decision = 2;
  }
  uint8_t hold = Rd8(c + cam::kYawHold);
  bool turn = false;
  // The adjustment turns at once in steps A and B and leaves the counter alone; in the last case a
  // running hold still has to run out.
  if (adjust && decision != 2) {
    turn = true;
  } else if (decision == 2) {
    if (hold != 0) {
      --hold;
    } else {
      turn = true;
    }
  } else {
    // Step A arms an empty counter at 15 and keeps it there, while a partly spent one goes on
    // counting down; step B counts down and never arms it. Back in the last case, a counter of 15
    // needs 15 frames to reach 0, and the heading turns on the 16th.
    if (decision == 0 && hold == 0) hold = 15;
    if (decision == 1 || hold != 15) {
      if (hold != 0) --hold;
    }
  }
  Wr8(c + cam::kYawHold, hold);
  if (turn) UpdateYaw(c, x1, z1, x2, z2, adjust);

  // Framing: both focus points camera-local.
  const int32_t yaw = Get(c, cam::kYaw);
  int32_t lx[2], lz[2];
  for (int i = 0; i < 2; ++i) {
    lx[i] = Sub(Get(c, cam::kFocusX + 4 * i), Get(c, cam::kPosX));
    lz[i] = Sub(Get(c, cam::kFocusZ + 4 * i), Get(c, cam::kPosZ));
    Rotate(Sub(0, yaw), lx[i], lz[i]);
    // The focus fields now hold camera-local values, x across and z forward; the next FocusPoint
    // writes world values again.
    Set(c, cam::kFocusX + 4 * i, lx[i]);
    Set(c, cam::kFocusZ + 4 * i, lz[i]);
  }
  const int32_t nearZ = lz[0] < lz[1] ? lz[0] : lz[1];
  const int32_t fy0 = Get(c, cam::kFocusY), fy1 = Get(c, cam::kFocusY + 4);
  const int32_t top = fy0 > fy1 ? fy0 : fy1;
  const int32_t kWidth = Get(c, cam::kWidthFactor), kNear = Get(c, cam::kNearFactor);
  const int32_t kHeight = Get(c, cam::kHeightFactor);

  const int32_t needH = Fx_Div(Fx_Mul(Sum(0xE666, top), d), Sub(0x16666, kHeight));
  // With the start factors and DISTANCE 50, d is 8.43 and w 5.36, so fighters 3.0 apart need 5.36
  // x 3.8 / 1.7 = 12.0.
  const int32_t needW = Fx_Div(Fx_Mul(w, Sum(Abs(Sub(lx[0], lx[1])), 0xCCCC)), Fx_Mul(kWidth, 0x20000));
  const int32_t needMin = Fx_Div(Fx_Mul(0x1CCCC, d), kNear);
  int32_t need = needH > needW ? needH : needW;
  // The floor applies when the fighters already fit at the present distance. If need is greater
  // than nearZ, the camera backs off to need itself, even where that is below needMin.
  if (need <= nearZ && needMin > need) need = needMin;
  const int32_t forward = Sub(nearZ, need);

  // Half the width visible at distance need, less a margin of 0.4. Where the width set the
  // distance, this comes to half the gap: 0.85 x 12.0 / 5.36 - 0.4 = 1.5 for fighters 3.0 apart.
  const int32_t half = Sub(Fx_Div(Fx_Mul(kWidth, need), w), 0x6666);
  int32_t pan = 0;
  if (Abs(lx[0]) > half) {
    // Shifts just enough to bring the outlying fighter to the edge: local x 2.0 and -1.0 with half
    // 1.5 give pan 0.5, hence 1.5 and -1.5.
    pan = lx[0] > lx[1] ? Sub(lx[0], half) : Sum(lx[0], half);
  } else if (Abs(lx[1]) > half) {
    pan = lx[1] > lx[0] ? Sub(lx[1], half) : Sum(lx[1], half);
  }
  Set(c, cam::kPosY, Fx_Div(Fx_Mul(Sub(0, kHeight), need), d));
  const int32_t move1 = fighter::Field(p1, fighter::kMove);
  if (move1 == 247 || move1 == 248) pan = Fx_Mul(Sum(lx[0], lx[1]), 0x8000);

  int32_t mx = pan, mz = forward;
  Rotate(yaw, mx, mz);
  Add(c, cam::kPosX, mx);
  Add(c, cam::kPosZ, mz);
  SetFlag(c, cam::kFlagFollowReady);
}

// The view composed onto the current matrix of stack 1, then published.
void Compose(uint8_t* c) {
  const int32_t pitch = Sext16(Get(c, cam::kPitch));
  const int32_t yaw = Sext16(Get(c, cam::kYaw));
  const int32_t roll = Sext16(Get(c, cam::kRoll));
  Cpu.r[4] = static_cast<uint32_t>(pitch);
  Mtx_RotateXFine1();
  Cpu.r[4] = static_cast<uint32_t>(-yaw);
  Mtx_RotateYFine1();
  Cpu.r[4] = static_cast<uint32_t>(roll);
  Mtx_RotateZFine1();
  SetRam32(vw::kCameraMirror + 0, static_cast<uint32_t>(pitch));
  SetRam32(vw::kCameraMirror + 4, static_cast<uint32_t>(yaw));
  SetRam32(vw::kCameraMirror + 8, static_cast<uint32_t>(roll));

  const int32_t x = Get(c, cam::kPosX), y = Get(c, cam::kPosY), z = Get(c, cam::kPosZ);
  // The position is stretched by the same factor as the scale below, so a point at the camera's
  // position still falls on the origin; the mirror keeps the unstretched position.
  Cpu.r[4] = static_cast<uint32_t>(Sub(0, Fx_Mul(x, kStretch)));
  Cpu.r[5] = static_cast<uint32_t>(Sub(0, y));
  Cpu.r[6] = static_cast<uint32_t>(Sub(0, Fx_Mul(z, kStretch)));
  Mtx_Translate1();
  SetRam32(vw::kCameraMirror + 12, static_cast<uint32_t>(x));
  SetRam32(vw::kCameraMirror + 16, static_cast<uint32_t>(y));
  SetRam32(vw::kCameraMirror + 20, static_cast<uint32_t>(z));

  const int32_t shake = Get(c, cam::kShake);
  if (shake != 0) {
    Cpu.r[4] = 0;
    Cpu.r[5] = static_cast<uint32_t>(shake);
    Cpu.r[6] = 0;
    Mtx_Translate1();
    // The offset changes sign and halves each frame until its size is at most 409: 4096, -2048,
    // 1024, -512, then 0 in place of 256.
    const int32_t next = Fx_Mul(shake, -0x8000);
    Set(c, cam::kShake, Abs(next) <= 409 ? 0 : next);
  }
  Cpu.r[4] = kStretch;
  Cpu.r[5] = 0x10000;
  Cpu.r[6] = kStretch;
  Mtx_Scale1();

  int32_t view[12];
  // The stack's floats already carry 16.16 scaling, with 65536.0 for one, so rounding alone gives
  // 16.16 integers.
  Cam_FloatsToInts(view, &MatrixStack1.current->r[0][0], 12);
  for (int i = 0; i < 12; ++i) SetRam32(vw::kViewMatrix + 4 * i, static_cast<uint32_t>(view[i]));

  Cpu.r[1] = static_cast<uint32_t>(x);
  Cpu.r[2] = static_cast<uint32_t>(y);
  Cpu.r[3] = static_cast<uint32_t>(z);
  Ring_EdgeBits();
  SetRam32(vw::kCameraEdgeBits, Cpu.r[0]);
  Cam_CopyViewWords();
}

}  // namespace

namespace camera {

uint32_t MoveFlags(const uint8_t* f) {
  // The move flags the move start copied from the current move's record.
  return static_cast<uint32_t>(fighter::Field(f, 1380));
}

}  // namespace camera

void Cam_FloatsToInts(int32_t* destination, const float* source, int32_t count) {
  for (int32_t i = 0; i < count; ++i) destination[i] = Fx_RoundToInt32(source[i]);
}

void Cam_CopyViewWords() {
  for (int i = 0; i < 3; ++i) LightVector[i] = RamS32(wram::kLightRecord + 4 * i);
}

void Cam_TaskInit() {
  uint8_t* c = Rec();
  g_CamDistance = g_CamDirection = 50;

  int32_t m1, m2;
  MaxLives(m1, m2);
  SetRam32(vw::kMaxLifeRatio, static_cast<uint32_t>(Fx_Div(Wrap(static_cast<int64_t>(m1) << 16),
                                                              Wrap(static_cast<int64_t>(m2) << 16))));
  SetRam32(vw::kMaxLifeRatio + 4, static_cast<uint32_t>(Fx_Div(Wrap(static_cast<int64_t>(m2) << 16),
                                                                  Wrap(static_cast<int64_t>(m1) << 16))));
  SetRam32(vw::kCameraWinnerWord, 0);

  Set(c, cam::kPosX, 0);
  Set(c, cam::kPosY, kStartY);
  Set(c, cam::kPosZ, kStartZ);
  Set(c, cam::kPitch, 0);
  Set(c, cam::kYaw, 0);
  Set(c, cam::kRoll, 0);
  const int32_t mirror[6] = {0, 0, 0, 0, kStartY, kStartZ};
  for (int i = 0; i < 6; ++i) SetRam32(vw::kCameraMirror + 4 * i, static_cast<uint32_t>(mirror[i]));
  const uint32_t previous[6] = {0, 0xE665, 0, 0, 0, 0x250000};
  for (int i = 0; i < 6; ++i) SetRam32(vw::kBgScrollPrevView + 4 * i, previous[i]);

  // Clears offsets 56 to 411, flags included, so the next follow step seeds its history anew. The
  // factors and the base view lie inside this range and have to be written after it; the key index
  // at 412 lies beyond it.
  std::memset(c + cam::kClearFrom, 0, cam::kClearBytes);
  Set(c, cam::kWidthFactor, 0xD999);
  Set(c, cam::kNearFactor, 0x19999);
  Set(c, cam::kHeightFactor, -0xCCCC);

  Fx_MatrixSetDiagonal(MatrixStack1.current, FloatBits(65536.0f), FloatBits(0.0f));
  int32_t base[12];
  Cam_FloatsToInts(base, &MatrixStack1.current->r[0][0], 12);
  // Saved before the translation below, which keeps that offset out of the matrix reloaded on
  // later frames.
  std::memcpy(c + cam::kBaseView, base, sizeof base);
  Cpu.r[4] = 0;
  Cpu.r[5] = static_cast<uint32_t>(-78643);
  Cpu.r[6] = 0x63333;
  Mtx_Translate1();

  Wr32(c + 4, RoutineWord(&Cam_Frame));
  Wr32(c + 0, 1);
}

void Cam_FollowFighters() { Follow(false); }
void Cam_FollowFightersAdjust() { Follow(true); }

void Cam_Frame() {
  if (Ram32(wram::kPauseFlags) & 1) return;
  g_CamDistance = StepToward(g_CamDistance, g_AdjustValues[4]);
  g_CamDirection = StepToward(g_CamDirection, g_AdjustValues[5]);

  uint8_t* c = Rec();
  int32_t base[12];
  std::memcpy(base, c + cam::kBaseView, sizeof base);
  // Starting from the saved matrix keeps this frame's rotations and translations from piling up on
  // those of the last.
  Fx_IntsToFloats(&MatrixStack1.current->r[0][0], base, 12);

  const uint32_t mode = Ram32(wram::kMainMode);
  const uint32_t sub = Ram32(wram::kSubMode);
  if (mode == mainmode::kReplayScene || sub == 11) {
    Cam_ReplayOrbit();
  } else if (mode == mainmode::kMatch && sub <= 3) {
    g_CamDistance = g_CamDirection = 50;
    g_AutoStarted = 0;
    const uint32_t index = Ram32(vw::kIntroKeyIndex) & 7;
    Cam_KeyframeStep(IntroCameraKeys[index], IntroCameraKeys[kIntroKeys]);
  } else if (mode == mainmode::kEnding && sub == 4) {
    Cam_EndingKeyframes();
  } else if (Ram8(vw::kCameraWinner) != 0 || mode == mainmode::kRankEntryEnter || mode == mainmode::kRankEntry) {
    Cam_WinnerCloseUp();
  } else if (g_CameraAuto != 0) {
    Cam_AutoOrbit();
  } else {
    // Leaving the AUTO mode restarts the record, so following begins from the start position with
    // fresh smoothing and not from the orbit's pose.
    if (g_CameraModePrev != 0) Cam_TaskInit();
    Cam_FollowFighters();
  }
  g_CameraModePrev = g_CameraAuto;
  Compose(c);
}

void Cam_ReapplyFromOverlay() {
  g_CamAdjustReplay = 0;
  if (g_CameraAuto != 0) return;
  const uint32_t mode = Ram32(wram::kMainMode);
  const uint32_t sub = Ram32(wram::kSubMode);
  if (!((mode == mainmode::kMatch && sub >= 7 && sub <= 11) || mode == mainmode::kRankDisplay)) return;
  if (mode == mainmode::kMatch && sub == 11) g_CamAdjustReplay = 1;
  const uint32_t saved = Cpu.r[14];
  Cpu.r[14] = Ram32(cam::kHandle);
  // Cam_Frame returns at once while the pause bit is set, so the bit is lifted for the call and
  // set again afterwards.
  SetRam32(wram::kPauseFlags, Ram32(wram::kPauseFlags) & ~1u);
  g_CamDistance = g_AdjustValues[4];
  g_CamDirection = g_AdjustValues[5];
  Cam_Frame();
  Cam_FollowFightersAdjust();
  SetRam32(wram::kPauseFlags, Ram32(wram::kPauseFlags) | 1u);
  Cpu.r[14] = saved;
}

void Cam_ResetForTests() {
  g_CamDistance = g_CamDirection = 50;
  g_CameraModePrev = 0;
  g_CamAdjustReplay = 0;
  Cam_ResetAutoForTests();
}

}  // namespace arena
