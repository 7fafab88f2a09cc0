// The joint matrices: each frame the 16-joint hierarchy of a fighter is walked
// on a matrix stack from its position, facing, root displacement and the 40
// joint angles of its pose, leaving every joint's world matrix (+3968 + 48 j,
// twelve 16.16 integers) and world position (+864 + 12 j) in the record.
//
// Joints: 0 root, 1 upper body, 2 head, 3-5 first arm (upper, hinge, end), 6-8
// second arm, 9 lower body, 10-12 first leg (upper, hinge, foot), 13-15 second
// leg. Bones run along the local x axis; joint j's origin is entry j of the
// character's JointOffsetTable in its parent's frame. Ball joints rotate about
// X, then Z, then Y (the root: Y, X, Z); hinges about Z; the feet keep only
// their position from the leg and take their orientation from the facing and
// their own angles.
#pragma once

#include <cstdint>

namespace arena {

// A joint's world matrix as twelve 16.16 integers (the Matrix34 elements
// rounded): three rotation rows, then the translation.
struct JointMatrix {
  int32_t m[12];
};
static_assert(sizeof(JointMatrix) == 48);

// 16 entries of (x, y, z) 16.16: joint j's origin in its parent's frame.
struct JointOffsetTable {
  int32_t offset[16][3];
};
static_assert(sizeof(JointOffsetTable) == 192);

// r14 = the fighter: builds on matrix stack 1 / stack 2, leaving the stack as it
// found it. The emulated registers r8-r14 keep their values.
void Skel_BuildJointsP1();
void Skel_BuildJointsP2();
// Natively on stack 1 (player 1's) or 2.
void BuildJoints(uint8_t* fighter, int stack);

// The helpers of the walk (native addresses).
void Skel_StoreJoint(int32_t* position, JointMatrix* joint, const float* matrix);
void Skel_FloatToFixed(JointMatrix* joint, const float* matrix);
void Skel_FixedToFloat(float* matrix, const JointMatrix* joint);
void Skel_SetFixedRotation(JointMatrix* joint, int32_t diagonal, int32_t other);
void Skel_CopyVector(int32_t* destination, const int32_t* source);

}  // namespace arena
