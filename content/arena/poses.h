// Authoring of arena's fighter motions: poses told in terms of a body (lean,
// arm swings, knee bends, ...) turned into the 43 motion channels of the
// fighter rig, and keyframed motions built from such poses.
//
// The rig (the fighter engine's skeleton): 16 joints, bones along each joint's
// local x axis; the root turns Y, X, Z, the other ball joints X, Z, Y, the
// hinges Z. Rest angles that make the body upright: the root's X a quarter
// turn, the upper body's Y a quarter turn, the head's X minus a quarter turn and
// the lower body's Y minus a quarter turn. In these frames the first arm is the
// left arm, the first leg the right leg.
//
// Root heights: a grounded pose gets the root displacement y that puts the
// lower ankle at the ankle height, from the leg lengths below (every character
// has the same legs). When both legs are planted, the knee of the higher leg is
// first straightened as far as it takes to bring its ankle down to the other's.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "content/arena/writers.h"

namespace content::arena {

// The leg of the rig (16.16): hip offset below the lower body, thigh and shin.
constexpr int32_t kRigHipDown = 0x30a3;
constexpr int32_t kRigHipSide = 0x170a;
constexpr int32_t kRigThigh = 0x63d7;
constexpr int32_t kRigShin = 0x70a3;
// Height of the ankle above the floor when the foot stands flat.
constexpr int32_t kRigAnkleHeight = 0x1400;

// Angles in degrees.
struct ArmPose {
  double fwd = 0;     // swing from hanging down (0) to forward (90) and up (180)
  double out = 12;    // spread away from the body
  double across = 0;  // turn of the swing plane toward the body's middle
  double elbow = 20;  // bend
};
struct LegPose {
  double fwd = 0;    // thigh swing forward (negative: back)
  double out = 4;    // spread
  double knee = 0;   // bend (the shin goes back)
  double toes = 0;   // foot pitch, toes up
  double turn = 0;   // foot turned outward
  bool planted = true;  // on the floor in a grounded pose (its knee is eased to reach it)
};
struct Pose {
  double yaw = 0;     // the whole body, turning left
  double pitch = 0;   // the whole body, forward
  double lean = 0;    // upper body forward
  double twist = 0;   // upper body turning left
  double bend = 0;    // upper body to the side
  double nod = 0;     // head forward
  double look = 0;    // head turning left
  double hipPitch = 0;
  double hipTwist = 0;
  ArmPose left, right;
  LegPose leftLeg, rightLeg;
  int32_t side = 0;     // root displacement sideways (16.16)
  int32_t forward = 0;  // root displacement forward
  int32_t lift = 0;     // added to the root height
  bool grounded = true; // false: the root height is `lift` alone
};

// The 43 channel values of a pose: root displacement x, y, z, then 40 angles.
std::array<int32_t, 43> poseChannels(const Pose& pose);
// Heights of the two ankles (left, right) below the root for a pose (16.16, negative).
std::array<int32_t, 2> ankleHeights(const Pose& pose);

// A keyframed motion: the length and the poses at key frames (frame 1 first,
// frames rising, at most 127 keys).
struct Key {
  int frame;
  Pose pose;
};
// Channels that never change are stored once; the others as keyed channels
// with all the keys, but for the root height and the knees, which take one value
// a frame: between two grounded keys they follow the mixed pose with its feet on
// the floor. A channel listed in `perFrame` is stored a value a frame as well.
MotionRecordDesc keyedMotion(int length, const std::vector<Key>& keys, std::vector<int> perFrame = {});

}  // namespace content::arena
