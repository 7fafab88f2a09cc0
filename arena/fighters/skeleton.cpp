// The joint matrices of a fighter.
#include "arena/fighters/skeleton.h"

#include <cstring>

#include "arena/display/geom/matrix.h"
#include "arena/fighters/record.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"

namespace arena {

void Skel_FloatToFixed(JointMatrix* joint, const float* matrix) {
  for (int i = 0; i < 12; ++i) joint->m[i] = Fx_RoundToInt32(matrix[i]);
}

void Skel_StoreJoint(int32_t* position, JointMatrix* joint, const float* matrix) {
  Skel_FloatToFixed(joint, matrix);
  position[0] = joint->m[9];
  position[1] = joint->m[10];
  position[2] = joint->m[11];
}

void Skel_FixedToFloat(float* matrix, const JointMatrix* joint) {
  Fx_IntsToFloats(matrix, joint->m, 12);
}

void Skel_SetFixedRotation(JointMatrix* joint, int32_t diagonal, int32_t other) {
  for (int i = 0; i < 9; ++i) joint->m[i] = (i == 0 || i == 4 || i == 8) ? diagonal : other;
}

void Skel_CopyVector(int32_t* destination, const int32_t* source) { std::memmove(destination, source, 12); }

namespace {

// The walk on one stack. Records live in WorkRam, so their joint words are read
// and written through native pointers to the image (4-byte aligned).
struct Walk {
  MatrixStack& stack;
  uint8_t* f;
  const int32_t (*offsets)[3];

  Matrix34& m() { return *stack.current; }
  float* mf() { return reinterpret_cast<float*>(stack.current); }
  void push() {
    if (&stack == &MatrixStack1) Mtx_Push1(); else Mtx_Push2();
  }
  void pop() {
    if (&stack == &MatrixStack1) Mtx_Pop1(); else Mtx_Pop2();
  }
  int32_t angle(int i) const { return FS32(f, fgt::kAngles + 4u * i); }
  void translate(int j) { Mtx_ApplyTranslate(m(), offsets[j][0], offsets[j][1], offsets[j][2]); }
  void rot(int axis, int32_t a) { Mtx_ApplyRotate(m(), axis, static_cast<uint32_t>(a)); }
  // X, then Z, then Y by the three angle words starting at angle index i.
  void ball(int i) {
    rot(0, angle(i));
    rot(2, angle(i + 2));
    rot(1, angle(i + 1));
  }
  void hinge(int i) { rot(2, angle(i)); }
  JointMatrix* slot(int j) { return reinterpret_cast<JointMatrix*>(JointMatrixAt(f, j)); }
  void store(int j) {
    JointMatrix jm;
    int32_t pos[3];
    Skel_StoreJoint(pos, &jm, mf());
    std::memcpy(JointMatrixAt(f, j), &jm, sizeof jm);
    std::memcpy(f + fgt::kJoints + 12u * j, pos, sizeof pos);
  }
  // Upper, hinge and end of a limb whose first joint is j, angles from index i.
  void arm(int j, int i) {
    translate(j);
    ball(i);
    store(j);
    translate(j + 1);
    hinge(i + 3);
    store(j + 1);
    translate(j + 2);
    ball(i + 4);
    store(j + 2);
  }
  void leg(int j, int i) {
    translate(j);
    ball(i);
    store(j);
    translate(j + 1);
    hinge(i + 3);
    store(j + 1);
    translate(j + 2);
    // The foot keeps the position (rounded to the 16.16 grid) and loses the
    // leg's rotation; it turns with the facing and its own angles.
    JointMatrix jm;
    Skel_FloatToFixed(&jm, mf());
    Skel_SetFixedRotation(&jm, 0x10000, 0);
    Skel_FixedToFloat(mf(), &jm);
    rot(1, FS32(f, fgt::kFacing));
    ball(i + 4);
    store(j + 2);
  }
};

}  // namespace

void BuildJoints(uint8_t* f, int which) {
  uint32_t body = F32(f, fgt::kBodyData);
  if (!body) return;  // no character data: nothing to build from
  uint32_t table = Rd32(Ptr(body));
  if (!table) return;
  MatrixStack& stack = which == 2 ? MatrixStack2 : MatrixStack1;
  Walk w{stack, f, reinterpret_cast<const int32_t(*)[3]>(Ptr(table))};
  w.push();
  Mtx_SetIdentity(w.m());
  Mtx_ApplyTranslate(w.m(), FS32(f, fgt::kPosX), FS32(f, fgt::kPosY), FS32(f, fgt::kPosZ));
  w.rot(1, FS32(f, fgt::kFacing));
  uint32_t status = F32(f, fgt::kStatus);
  if (!(status & fgt::kSuAnchored)) {
    Mtx_ApplyTranslate(w.m(), FS32(f, fgt::kRootDispX), FS32(f, fgt::kRootDispY), FS32(f, fgt::kRootDispZ));
  } else if (F8(f, fgt::kAnchorMode) == 1) {
    Mtx_ApplyTranslate(w.m(), FS32(f, fgt::kRootDispX), 0, FS32(f, fgt::kRootDispZ));
  }
  // Joint 0: Y, then X, then Z.
  w.rot(1, w.angle(1));
  w.rot(0, w.angle(0));
  w.rot(2, w.angle(2));
  w.store(0);
  w.push();
  w.translate(1);
  w.ball(3);
  w.store(1);
  w.push();
  w.translate(2);
  {
    JointMatrix head;
    Skel_FloatToFixed(&head, w.mf());
    std::memcpy(f + fgt::kHeadBaseMatrix, &head, sizeof head);
  }
  w.ball(6);
  w.store(2);
  w.pop();
  w.push();
  w.arm(3, 9);
  w.pop();
  w.push();
  w.arm(6, 16);
  w.pop();
  w.pop();
  w.push();
  w.translate(9);
  w.ball(23);
  w.store(9);
  w.push();
  w.leg(10, 26);
  w.pop();
  w.push();
  w.leg(13, 33);
  w.pop();
  w.pop();
  w.pop();
  std::memmove(f + fgt::kRootCopy, f + fgt::kJoints, 12);
}

void Skel_BuildJointsP1() { BuildJoints(Ptr(Cpu.r[14]), 1); }
void Skel_BuildJointsP2() { BuildJoints(Ptr(Cpu.r[14]), 2); }

}  // namespace arena
