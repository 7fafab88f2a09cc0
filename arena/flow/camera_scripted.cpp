// The scripted cameras: keyframe intro and ending, replay orbit, winner
// close-up, and the shared look-at.
#include "arena/flow/camera_scripted.h"

#include "arena/flow/camera.h"
#include "arena/flow/camera_common.h"
#include "arena/machine/mainloop.h"

namespace arena {

using namespace camera;

// {position}, {target}, reserved, frame, kind.
const CameraKey IntroCameraKeys[kIntroKeys + 1] = {
    {{0x0, 0xE665, -0x28B424}, {0x0, 0xE665, 0x0}, 0, 1, 1, 0},
    {{-0x6B70A, 0x19ACA, -0x6F000}, {0x0, 0xE665, 0x0}, 0, 1, 2, 0},
    {{0x0, 0x2061, -0x4BABF}, {0x0, 0xE665, 0x0}, 0, 1, 1, 0},
    {{0x6B709, 0x3200, -0x6F000}, {0x0, 0xE665, 0x0}, 0, 1, 2, 0},
    {{0x0, 0x1163FDF, -0xBA5BE}, {0x0, 0xE665, 0x0}, 0, 1, 1, 0},
    {{-0x6B70A, 0x3200, -0x6F000}, {0x0, 0xE665, 0x0}, 0, 1, 2, 0},
    {{0x0, 0xE665, -0x28B4B}, {0x0, 0xE665, 0x0}, 0, 1, 1, 0},
    {{0x6B709, 0x19ACA, -0x6F000}, {0x0, 0xE665, 0x0}, 0, 1, 2, 0},
    {{0x0, 0xE665, -0x97B20}, {0x0, 0xE665, 0x0}, 0, 31, 0, 0},
};

// Rows have to stay in ascending frame order, since the search in Cam_EndingKeyframes stops at the
// first later frame. Kind 0 rows hold a fixed view; kinds 1 and 2 move toward the next row, so the
// row of frame 1 slides x from 2.0 toward -2.0 at a speed of 4.0 / 89 a frame.
const CameraKey EndingCameraKeys[kEndingKeys] = {
    {{0x20000, 0xE471, 0x90000}, {0x0, 0xE471, 0x0}, 0, 0, 1, 0},
    {{0x20000, 0xE471, 0x90000}, {0x0, 0xE471, 0x0}, 0, 1, 1, 0},
    {{-0x20000, 0xE471, 0x90000}, {0x0, 0xE471, 0x0}, 0, 90, 0, 0},
    {{-0x19C28, 0x7B5C, 0x60CCC}, {-0x4CCC, 0x947D, 0x31999}, 0, 91, 0, 0},
    {{-0x71999, 0x10000, 0x1A70A}, {0x2666, 0x10000, 0x11999}, 0, 103, 2, 0},
    {{-0x50000, 0x10000, 0x51999}, {0x2666, 0x10000, 0x11999}, 0, 194, 0, 0},
    {{-0x40000, 0x12000, 0x48000}, {0x0, 0x12000, 0x0}, 0, 195, 1, 0},
    {{-0x40000, 0x12000, 0x48000}, {0x30000, 0x12000, 0x0}, 0, 223, 0, 0},
    {{0x1999, 0x7238, 0x56666}, {0x333, 0xB6C1, 0x0}, 0, 224, 1, 0},
    {{-0x71E, 0x7238, 0xA85C2}, {0x4000, 0xB6C1, 0x0}, 0, 270, 0, 0},
    {{0x80000, 0xE471, 0x50000}, {0x0, 0xE471, 0x0}, 0, 271, 1, 0},
    {{0x5B333, 0x26CC, 0x38000}, {0xD999, 0xE6CC, 0x0}, 0, 331, 1, 0},
    {{0x50000, 0x26CC, 0x33333}, {0xD999, 0xE6CC, 0x0}, 0, 360, 0, 0},
    {{-0x40000, 0xE471, -0x60000}, {0x0, 0xE471, 0x0}, 0, 361, 0, 0},
    {{-0x80000, 0x1146B, -0x60000}, {0x8CCC, 0xCD99, 0x0}, 0, 411, 1, 0},
    {{-0x90000, 0x1146B, 0x90000}, {0x0, 0x1146B, 0x0}, 0, 500, 0, 0},
    {{0x0, 0x1146B, 0x40000}, {0x0, 0x1146B, 0x0}, 0, 501, 1, 0},
    {{0x0, 0xE471, 0x80000}, {0x10000, 0xE471, 0x0}, 0, 523, 0, 0},
    {{0x0, 0xE471, 0x30000}, {0x10000, 0xE471, 0x0}, 0, 524, 0, 0},
    {{0x30CCC, 0x391C, 0x65999}, {0x12666, 0x8911, 0x0}, 0, 538, 0, 0},
    {{0x8000, 0x1A000, -0x18000}, {-0xF333, 0x14000, 0x0}, 0, 591, 1, 0},
    {{0x30000, 0x8000, -0x20000}, {-0xF333, 0x14000, 0x0}, 0, 670, 1, 0},
    {{-0x40000, 0x2000, -0x20000}, {0x0, 0xE471, 0x0}, 0, 680, 1, 0},
    {{-0x50000, 0xCFD9, 0x8000}, {0x0, 0xE471, 0x0}, 0, 701, 1, 0},
    {{-0x50000, 0xCFD9, -0x40000}, {0x10000, 0xE471, 0x0}, 0, 721, 1, 0},
    {{-0x80000, 0x7332, -0x80000}, {0x0, 0xE471, 0x0}, 0, 880, 0, 0},
};

// Offsets x, y, z in 16.16 from the winner's joint, before they are turned by the body facing.
// Rows 0 to 3 go by round number while the match is undecided; once it is decided, row 4 serves
// character 0 and row 0 the others.
const int32_t WinnerOffsets[5][3] = {
    {0x1999, 0x1723, 0x7FFF6},
    {0x2B334, -0x18AD7, 0x4665D},
    {-0x14CCC, -0x18AD7, 0x5665D},
    {-0x24CCC, -0x18AD7, 0x2665D},
    {0x2000, 0x1723, 0x7FFF6},
};

namespace {

constexpr uint32_t kPos[3] = {cam::kPosX, cam::kPosY, cam::kPosZ};
constexpr uint32_t kTarget[3] = {cam::kTargetX, cam::kTargetY, cam::kTargetZ};

bool InMatch() { return Ram32(wram::kMainMode) == mainmode::kMatch; }
bool MatchDecided() { return (Ram32(vw::kGameState) & wram::kGameStateMatchOver) != 0; }

// The sum of squares is a signed 16.16 value, so the two points have to lie less than about 181
// units apart.
int32_t Distance3(const uint8_t* c, uint32_t from, uint32_t to) {
  int32_t sum = 0;
  for (int i = 0; i < 3; ++i) sum = Sum(sum, Fx_Square(Sub(Get(c, to + 4 * i), Get(c, from + 4 * i))));
  return Sqrt(sum);
}

void LoadKey(uint8_t* c, const CameraKey& k) {
  for (int i = 0; i < 3; ++i) {
    Set(c, kPos[i], k.position[i]);
    Set(c, kTarget[i], k.target[i]);
  }
}

// The subject's and the other fighter's records.
const uint8_t* Subject(const uint8_t* c) { return fighter::Record(Rd8(c + cam::kSubject) == 0 ? 0 : 1); }
// A subject other than 0 reads as player 2 here and in Subject, so the held value 99 has to be
// tested before either is called.
const uint8_t* OtherOf(const uint8_t* c) { return fighter::Record(Rd8(c + cam::kSubject) == 0 ? 1 : 0); }

}  // namespace

namespace camera {

// The orbit radius from the fighters' joint-0 points (before the factor): the
// height difference when S is in move 312, else their horizontal distance, 2.7
// more when the camera is at the replay's raised height 0x15B16.
int32_t OrbitDistance(const uint8_t* c, const uint8_t* s, const uint8_t* o) {
  // This can be negative when the other fighter is the lower one; Cam_ReplayOrbit then uses its
  // fixed radius, as for other values below 2.6.
  if (fighter::Field(s, fighter::kMove) == 312) return Sub(fighter::Joint(o, 0, 1), fighter::Joint(s, 0, 1));
  int32_t r = HorizontalLength(Sub(fighter::Joint(o, 0, 0), fighter::Joint(s, 0, 0)),
                               Sub(fighter::Joint(o, 0, 2), fighter::Joint(s, 0, 2)));
  // The height has to match exactly; 0x22BFC adds about 2.17.
  if (Get(c, cam::kPosY) == 0x15B16) r = Sum(r, 0x22BFC);
  return r;
}

// Orbit angle freeze by move flag 0x40000000, else the angle of the fighters'
// line minus the orbit offset.
void OrbitAngle(uint8_t* c, const uint8_t* s, const uint8_t* o) {
  if (Flags(c) & cam::kFlagAngleFrozen) return;
  if (fighter::Field(s, fighter::kMove) != 0 && (MoveFlags(s) & 0x40000000u)) {
    SetFlag(c, cam::kFlagAngleFrozen);
    return;
  }
  const int32_t dx = Sub(fighter::Joint(o, 0, 0), fighter::Joint(s, 0, 0));
  const int32_t dz = Sub(fighter::Joint(o, 0, 2), fighter::Joint(s, 0, 2));
  // The caller places the camera at this angle from its centre point. An offset of 0x4000 views
  // the fighters' line from the side; -0x8000 reverses the direction, which puts the camera on the
  // subject's side of the other fighter.
  const int32_t angle = Sub(Sext16(Atan2(dz, dx)), Sext16(RdS16(c + cam::kOrbitOffset)));
  Wr16(c + cam::kOrbitAngle, static_cast<uint16_t>(angle));
}

// The target eases toward P; the position toward (cx, cz) unless frozen (move
// flag 0x40000 freezes it for good).
void OrbitEase(uint8_t* c, const uint8_t* s, const int32_t p[3], int32_t cx, int32_t cz) {
  // Each step covers a fixed share of what is left, about 0.217 for x, 0.089 for y and 0.2 for z:
  // an x gap of 1.0 closes by 0.217, then by 0.170.
  Add(c, cam::kTargetX, Fx_Mul(Sub(p[0], Get(c, cam::kTargetX)), 0x3799));
  Add(c, cam::kTargetY, Fx_Mul(Sub(p[1], Get(c, cam::kTargetY)), 0x16D7));
  Add(c, cam::kTargetZ, Fx_Mul(Sub(p[2], Get(c, cam::kTargetZ)), 0x3332));
  if (fighter::Field(s, fighter::kMove) != 0 && (MoveFlags(s) & 0x40000u)) SetFlag(c, cam::kFlagPositionFrozen);
  if ((Flags(c) & cam::kFlagPositionFrozen) == 0) {
    Add(c, cam::kPosX, Fx_Mul(Sub(cx, Get(c, cam::kPosX)), 0x3799));
    Add(c, cam::kPosZ, Fx_Mul(Sub(cz, Get(c, cam::kPosZ)), 0x3799));
  }
}

void Midpoint(const uint8_t* s, const uint8_t* o, int32_t p[3]) {
  for (int i = 0; i < 3; ++i) p[i] = Fx_Mul(Sum(fighter::Joint(s, 0, i), fighter::Joint(o, 0, i)), 0x8000);
}

}  // namespace camera

void Cam_LookAtTarget() {
  uint8_t* c = Rec();
  // The mode word is raised for the two angle calculations and has to be back at 0 on leaving, so
  // no early return may come between.
  SetRam32(wram::kAtanMode, 1);
  const int32_t px = Get(c, cam::kPosX), pz = Get(c, cam::kPosZ);
  const int32_t tx = Get(c, cam::kTargetX), tz = Get(c, cam::kTargetZ);
  Set(c, cam::kYaw, Sext16(Math_AngleBetween(px, pz, tx, tz)));
  const int32_t h = HorizontalLength(Sub(tx, px), Sub(tz, pz));
  // Negated, so a target below the camera gives a positive pitch: 1.0 lower at a horizontal
  // distance of 1.0 gives 0x2000, an eighth of a turn downward.
  Set(c, cam::kPitch, -Sext16(Atan2(Sub(Get(c, cam::kTargetY), Get(c, cam::kPosY)), h)));
  SetRam32(wram::kAtanMode, 0);
}

// Works as a small state machine on the segment flag. While it is clear, the call jumps to key k,
// prepares the velocities toward n and sets the flag; later calls move by one step each. A caller
// that wants the next segment has to clear the flag, or the view stays where the last segment
// ended.
void Cam_KeyframeStep(const CameraKey& k, const CameraKey& n) {
  uint8_t* c = Rec();
  const bool match = InMatch();
  if (k.kind == 0) {
    if (Flags(c) & cam::kFlagSegment) return;
    LoadKey(c, k);
    SetFlag(c, cam::kFlagSegment);
    Cam_LookAtTarget();
    return;
  }
  if ((Flags(c) & cam::kFlagSegment) == 0) {
    LoadKey(c, k);
    const int32_t frames = n.frame - k.frame;
    Wr16(c + cam::kSegmentLeft, static_cast<uint16_t>(frames));
    for (int i = 0; i < 3; ++i) {
      const int32_t delta = Sub(n.position[i], k.position[i]);
      if (match) {
        // In a match the speed falls by a thirtieth of its start value each frame. Over the 30
        // frames from key frame 1 to 31 the steps add up to 30 v - 435 v / 30 = 15.5 v, and 0x1084
        // is 1 / 15.5, so the move ends on the next key. Another frame count would need other
        // factors.
        const int32_t v = Fx_Mul(delta, 0x1084);
        Set(c, cam::kMoveVel + 4 * i, v);
        Set(c, cam::kMoveDecel + 4 * i, Fx_Mul(v, 0x888));
      } else {
        Set(c, cam::kMoveVel + 4 * i, Fx_Div(delta, Wrap(static_cast<int64_t>(frames) << 16)));
      }
    }
    if (k.kind == 1) {
      for (int i = 0; i < 3; ++i) {
        Set(c, cam::kTargetVel + 4 * i,
            Fx_Div(Sub(n.target[i], k.target[i]), Wrap(static_cast<int64_t>(frames) << 16)));
      }
    } else {
      for (int i = 0; i < 3; ++i) Set(c, cam::kAnchor + 4 * i, k.position[i]);
      Set(c, cam::kAnchorDist, Distance3(c, cam::kAnchor, cam::kTargetX));
    }
    SetFlag(c, cam::kFlagSegment);
    Cam_LookAtTarget();
    return;
  }
  // With 30 frames the count goes from 29 to 0 over 30 moves; after that it is negative and the
  // pose stays as it is.
  const int16_t left = static_cast<int16_t>(RdS16(c + cam::kSegmentLeft) - 1);
  Wr16(c + cam::kSegmentLeft, static_cast<uint16_t>(left));
  if (left < 0) return;
  if (k.kind == 1) {
    for (int i = 0; i < 3; ++i) {
      Add(c, kPos[i], Get(c, cam::kMoveVel + 4 * i));
      if (match) {
        Add(c, cam::kMoveVel + 4 * i, -Get(c, cam::kMoveDecel + 4 * i));
      } else {
        Add(c, kTarget[i], Get(c, cam::kTargetVel + 4 * i));
      }
    }
  } else {
    for (int i = 0; i < 3; ++i) Add(c, cam::kAnchor + 4 * i, Get(c, cam::kMoveVel + 4 * i));
    // The anchor runs in a straight line, and the position is the anchor scaled by starting
    // distance over present distance. Where the line passes closer to the target the ratio rises,
    // 9.0 over 6.0 giving 1.5, and pushes the camera back out into an arc. The scaling is about
    // the world origin, not about the target.
    const int32_t r = Fx_Div(Get(c, cam::kAnchorDist), Distance3(c, cam::kAnchor, cam::kTargetX));
    for (int i = 0; i < 3; ++i) {
      Set(c, kPos[i], Fx_Mul(r, Get(c, cam::kAnchor + 4 * i)));
      if (match) Add(c, cam::kMoveVel + 4 * i, -Get(c, cam::kMoveDecel + 4 * i));
    }
  }
  Cam_LookAtTarget();
}

void Cam_EndingKeyframes() {
  uint8_t* c = Rec();
  const int32_t t = RamS32(vw::kRoundTimer);
  for (int k = 0; k < kEndingKeys; ++k) {
    if (EndingCameraKeys[k].frame > t) break;
    if (EndingCameraKeys[k].frame == t) {
      ClearFlag(c, cam::kFlagSegment);
      // The index counts matches and is not set to k, so the timer has to show each key frame to
      // exactly one call; a skipped or repeated one would put the index out of step with the
      // table.
      Wr8(c + cam::kKeyIndex, static_cast<uint8_t>(Rd8(c + cam::kKeyIndex) + 1));
      break;
    }
  }
  // The last key is a hold: no key after it is read (an index past the table
  // is taken as the last key).
  int index = Rd8(c + cam::kKeyIndex);
  if (index >= kEndingKeys - 1) index = kEndingKeys - 1;
  const CameraKey& k = EndingCameraKeys[index];
  // The last key is passed as its own successor. That would make a segment of zero frames, but its
  // kind is 0, so the step returns before it computes any velocity.
  Cam_KeyframeStep(k, index + 1 < kEndingKeys ? EndingCameraKeys[index + 1] : k);
}

void Cam_ReplaySetup() {
  uint8_t* c = Rec();
  const uint8_t roundWinner = Ram8(vw::kRoundWinner);
  if (roundWinner == 3) {
    Wr8(c + cam::kSubject, cam::kSubjectHeld);
    return;
  }
  const uint8_t w = MatchDecided() ? Ram8(vw::kDecisionWinner) : roundWinner;
  const uint8_t subject = static_cast<uint8_t>(w - 1);
  Wr8(c + cam::kSubject, subject);
  Wr8(c + cam::kOther, subject == 0 ? 1 : 0);
  const uint8_t* s = Subject(c);
  const uint8_t* o = OtherOf(c);

  int32_t choice = (Random() & 3) + 1;
  // Of the four random results two end up as 2, and one each as 3 and 4.
  if (choice == 1) choice = 2;
  if (Ram8(vw::kRoundEndKind) == 2) choice = 2;
  SetRam32(vw::kReplayChoice, static_cast<uint32_t>(choice));
  // Choices 2, 3 and 4 give 0x4000, 0x6000 and 0x8000; the last becomes -0x8000 by sign extension,
  // the value Cam_ReplayOrbit tests for.
  const int32_t offset = Sext16(choice * 0x2000);
  Wr16(c + cam::kOrbitOffset, static_cast<uint16_t>(offset));

  int32_t y;
  if (fighter::Field(s, fighter::kMove) == 312 || fighter::Field(s, fighter::kPosY) > 0x14CCC ||
      fighter::Field(o, fighter::kPosY) > 0x14CCC) {
    y = 0x11B0B;
  } else if (offset != -0x8000 && (fighter::Field(s, fighter::kMoveFrame) & 1) == 0) {
    y = 0x1C000;
  } else if (choice == 3) {
    y = 0x1C000;
  } else if (RdS16(s + fighter::kCharacter) == 6 && RdS16(o + fighter::kCharacter) == 6) {
    y = 0x34000;
  } else {
    y = 0x2C000;
  }
  Set(c, cam::kPosY, y);

  if (Flags(c) & cam::kFlagAlternative) {
    if (Ram8(vw::kRoundEndKind) == 2 && fighter::Field(s, fighter::kOuterGround) != 0 &&
        fighter::Field(o, fighter::kRingFloor) == 0) {
      Wr16(c + cam::kOrbitOffset, 0x4800);
      Set(c, cam::kPosY, 0x2DAF);
    } else {
      // Dropping the flag returns Cam_ReplayOrbit to its normal target; left set, it would go on
      // following joint 12 or 15 of the other fighter.
      ClearFlag(c, cam::kFlagAlternative);
    }
  }
}

void Cam_ReplayOrbit() {
  uint8_t* c = Rec();
  if ((Flags(c) & cam::kFlagReplayPlaced) == 0) Cam_ReplaySetup();
  if (Rd8(c + cam::kSubject) == cam::kSubjectHeld) return;
  const uint8_t* s = Subject(c);
  const uint8_t* o = OtherOf(c);
  const int32_t offset = Sext16(RdS16(c + cam::kOrbitOffset));

  int32_t r = OrbitDistance(c, s, o);
  // The two cases meet without a jump: 2.6 x 2.7 is 7.02, the fixed radius 0x7051E.
  r = (offset == -0x8000 || r < 0x29999) ? 0x7051E : Fx_Mul(r, 0x2B333);
  OrbitAngle(c, s, o);

  int32_t p[3];
  if (Flags(c) & cam::kFlagAlternative) {
    const int joint = (fighter::Field(o, fighter::kStatus) & fgt::kSuMirrored) ? 15 : 12;
    for (int i = 0; i < 3; ++i) p[i] = fighter::Joint(o, joint, i);
  } else if ((Flags(c) & cam::kFlagPositionFrozen) || offset == -0x8000) {
    for (int i = 0; i < 3; ++i) p[i] = fighter::Joint(o, 0, i);
  } else {
    Midpoint(s, o, p);
  }
  if (p[1] < 0x10000) p[1] = 0x10000;

  const int32_t angle = Sext16(RdS16(c + cam::kOrbitAngle));
  const int32_t cx = Sum(p[0], Fx_Mul(Cos(angle), r));
  const int32_t cz = Sum(p[2], Fx_Mul(Sin(angle), r));
  if ((Flags(c) & cam::kFlagReplayPlaced) == 0) {
    // The first frame places the camera outright; easing from the pose the previous behaviour left
    // would sweep it across the scene.
    for (int i = 0; i < 3; ++i) Set(c, kTarget[i], p[i]);
    Set(c, cam::kPosX, cx);
    Set(c, cam::kPosZ, cz);
    SetFlag(c, cam::kFlagReplayPlaced);
  } else {
    OrbitEase(c, s, p, cx, cz);
  }
  Cam_LookAtTarget();
}

void Cam_WinnerSetup() {
  uint8_t* c = Rec();
  // The close-up adds one for each axis whose step came out as zero and stops approaching above 0.
  // Six such steps are needed, for example two frames with all three axes at rest.
  SetRam32(vw::kWinnerSettle, static_cast<uint32_t>(-5));
  const uint8_t result = Ram8(vw::kRoundResult);
  const int w = static_cast<int>(result) - 1;
  const uint8_t* s = fighter::Record(w == 0 ? 0 : 1);
  if (w != 2) SetRam8(vw::kHiddenFighter, w == 0 ? 2 : 1);

  const int32_t* row;
  if (!MatchDecided()) {
    if (result == 3) {
      Wr8(c + cam::kSubject, cam::kSubjectHeld);
      return;
    }
    row = WinnerOffsets[Ram8(vw::kRoundNumber) & 3];
  } else {
    row = RdS16(s + fighter::kCharacter) == 0 ? WinnerOffsets[4] : WinnerOffsets[0];
    const uint32_t state = static_cast<uint32_t>(fighter::Field(s, fighter::kMoveState));
    if (state & fgt::kStFalling) {
      // The fixed view from above.
      Wr8(c + cam::kSubject, cam::kSubjectHeld);
      // A held subject makes the close-up return before it sets the winner flag, so this setup
      // runs again each frame and the view stays above joint 0 as it moves. The pitch 0x3F00 is
      // just short of straight down, 0x4000.
      Set(c, cam::kPosX, fighter::Joint(s, 0, 0));
      Set(c, cam::kPosY, 0x70000);
      Set(c, cam::kPosZ, fighter::Joint(s, 0, 2));
      Set(c, cam::kPitch, 0x3F00);
      int32_t yaw = fighter::Field(s, fighter::kBodyFacing);
      if ((state & fgt::kStStayDown) == 0) yaw = Sext16(Sum(yaw, 0x8000));
      Set(c, cam::kYaw, yaw);
      Set(c, cam::kRoll, 0);
      return;
    }
  }
  Wr8(c + cam::kSubject, static_cast<uint8_t>(w));
  Wr8(c + cam::kOther, static_cast<uint8_t>(w == 0 ? 1 : 0));
  for (int i = 0; i < 3; ++i) Set(c, cam::kAnchor + 4 * i, row[i]);
}

void Cam_WinnerCloseUp() {
  uint8_t* c = Rec();
  if ((Flags(c) & cam::kFlagWinner) == 0) Cam_WinnerSetup();
  if (Rd8(c + cam::kSubject) == cam::kSubjectHeld) return;
  const uint8_t* s = Subject(c);
  int32_t ox = Get(c, cam::kAnchor), oz = Get(c, cam::kAnchor + 8);
  const int32_t oy = Get(c, cam::kAnchor + 4);
  // Turns the offset from the winner's own axes into world axes, so the camera keeps its place
  // relative to the way the body faces.
  Rotate(Sext16(fighter::Field(s, fighter::kBodyFacing)), ox, oz);
  const bool decided = MatchDecided();
  const int joint = decided ? 2 : 0;
  int32_t j[3], q[3];
  for (int i = 0; i < 3; ++i) j[i] = fighter::Joint(s, joint, i);
  q[0] = Sum(j[0], ox);
  q[1] = Sum(j[1], oy);
  q[2] = Sum(j[2], oz);

  if ((Flags(c) & cam::kFlagWinner) == 0) {
    Set(c, cam::kPosX, q[0]);
    Set(c, cam::kPosY, q[1] < 0x1723 ? 0x1723 : q[1]);
    Set(c, cam::kPosZ, q[2]);
    for (int i = 0; i < 3; ++i) Set(c, kTarget[i], j[i]);
    SetFlag(c, cam::kFlagWinner);
  }
  // The approach waits while the winner's word +88 holds the round-end move
  // 470, as the translated step reads it.
  if (decided && RamS32(vw::kWinnerSettle) <= 0 && fighter::Field(s, fighter::kWinnerWord) != 470) {
    auto step = [&](uint32_t field, int32_t goal, int32_t factor) {
      const int32_t d = Fx_Mul(Sub(goal, Get(c, field)), factor);
      Add(c, field, d);
      // A step becomes zero once the remaining gap times the factor rounds away, so the approach
      // ends near the goal and need not reach it.
      if (d == 0) SetRam32(vw::kWinnerSettle, Ram32(vw::kWinnerSettle) + 1);
    };
    step(cam::kPosZ, q[2], 0x3332);
    step(cam::kPosX, q[0], 0x3332);
    step(cam::kPosY, q[1], 0x1723);
    if (Get(c, cam::kPosY) < 0x1723) Set(c, cam::kPosY, 0x1723);
    // Draws the goal itself nearer by 0.08 a frame while the approach runs: from 8.0 it takes 63
    // frames to drop just below 3.0.
    if (Get(c, cam::kAnchor + 8) >= 0x2FFFC) Add(c, cam::kAnchor + 8, -0x147A);
  }
  // The target keeps easing after the approach has ended, and also in an undecided match, where
  // the position stays at its first placement.
  Add(c, cam::kTargetX, Fx_Mul(Sub(j[0], Get(c, cam::kTargetX)), 0x3332));
  Add(c, cam::kTargetY, Fx_Mul(Sub(j[1], Get(c, cam::kTargetY)), 0x1723));
  Add(c, cam::kTargetZ, Fx_Mul(Sub(j[2], Get(c, cam::kTargetZ)), 0x3332));
  Cam_LookAtTarget();
}

}  // namespace arena
