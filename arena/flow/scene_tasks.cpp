// The fighter drawing task (row 6) and the stage floor task (row 3).
#include "arena/flow/scene_tasks.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "arena/display/geom/draw_task.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/geom/matrix.h"
#include "arena/display/planes/scl.h"
#include "arena/fighters/chains.h"
#include "arena/flow/camera_common.h"
#include "arena/flow/fighter_view.h"
#include "arena/flow/view_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/fixmath.h"
#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/vblank.h"
#include "arena/machine/workram_map.h"
#include "content/arena/shadow_models.h"

namespace arena {

namespace {

constexpr int32_t kDepthStart = 0x110000;
constexpr int32_t kSplitMargin = 0x40000;
constexpr int32_t kOrderGap = 0x60000;
constexpr uint32_t kListEnd = 0xFFFFFFFFu;
constexpr uint32_t kListSkip = 1;
// A part list holds at most this many entries before its end mark (the lists
// are built from tables of 8 models).
constexpr int kPartListRoom = 32;

// The stack, list words and drawing routine of each player's fighter.
struct FighterDrawing {
  MatrixStack* stack;
  void (*push)();
  void (*pop)();
  void (*multiply)();
  void (*translate)();
  void (*scale)();
  void (*rotateX)();
  void (*draw)();
  uint32_t modelMode;
  uint32_t ringEdge;
};
const FighterDrawing kDrawing[2] = {
    {&MatrixStack1, Mtx_Push1, Mtx_Pop1, Mtx_Multiply1, Mtx_Translate1, Mtx_Scale1, Mtx_RotateX1, Geo_DrawModel1,
     wram::kModelModeA, wram::kRingEdgeP1},
    {&MatrixStack2, Mtx_Push2, Mtx_Pop2, Mtx_Multiply2, Mtx_Translate2, Mtx_Scale2, Mtx_RotateX2, Geo_DrawModel2,
     wram::kModelModeB, wram::kRingEdgeP2},
};

void LoadCameraMatrix(MatrixStack& stack) {
  Fx_IntsToFloats(&stack.current->r[0][0], reinterpret_cast<const int32_t*>(RamPtr(vw::kViewMatrix)), 12);
}

// The shadow models of the parts, as float-model images in word storage, each
// part's list the model and the end mark.
struct ShadowLists {
  std::vector<uint32_t> images[fighter::kParts];
  uint32_t lists[fighter::kParts][2];
};
const ShadowLists& Shadows() {
  static const ShadowLists lists = [] {
    ShadowLists s;
    const content::arena::ShadowModelSet& set = content::arena::shadowModels();
    for (int j = 0; j < fighter::kParts; ++j) {
      const content::arena::Bytes b = content::arena::encodeFloatModel(set.parts[j]);
      s.images[j].assign((b.size() + 3) / 4, 0);
      std::memcpy(s.images[j].data(), b.data(), b.size());
      s.lists[j][0] = Addr(s.images[j].data());
      s.lists[j][1] = kListEnd;
    }
    return s;
  }();
  return lists;
}

// The models of a list through the current matrix: an entry 1 is skipped, -1
// or a model whose first word is -1 ends the list.
void DrawList(const FighterDrawing& d, uint32_t list) {
  if (list == 0) return;
  for (int i = 0; i < kPartListRoom; ++i) {
    const uint32_t model = Rd32(Ptr(list + 4u * static_cast<uint32_t>(i)));
    if (model == kListEnd) return;
    if (model == kListSkip) continue;
    if (model == 0 || Rd32(Ptr(model)) == kListEnd) return;
    Cpu.r[4] = model;
    d.draw();
  }
}

void MultiplyJoint(const FighterDrawing& d, const uint8_t* f, int j) {
  static Matrix34 joint;
  Fx_IntsToFloats(&joint.r[0][0], reinterpret_cast<const int32_t*>(f + fighter::kJointMatrices + 48 * j), 12);
  Cpu.r[4] = Addr(&joint);
  d.multiply();
}

void DrawFighter(int player) {
  const FighterDrawing& d = kDrawing[player];
  const uint8_t* f = fighter::Record(player);
  const uint32_t savedR14 = Cpu.r[14];

  // The draw task's order word: 1 when the fighter's ring-edge bits are all
  // among the camera's.
  const uint32_t edge = Ram32(d.ringEdge);
  SetRam32(d.ringEdge, (edge & ~Ram32(vw::kCameraEdgeBits)) == 0 ? 1u : 0u);

  SetRam16(wram::kFixedColourBase, static_cast<uint16_t>(static_cast<int16_t>(RdS8(f + fighter::kColourBase))));
  LoadCameraMatrix(*d.stack);
  SetRam32(d.modelMode, static_cast<uint32_t>(kModelModeCull));
  for (int j = 0; j < fighter::kParts; ++j) {
    d.push();
    MultiplyJoint(d, f, j);
    if (j == 0) {
      SetRam32(vw::kFighterDepth + 4u * static_cast<uint32_t>(player),
               static_cast<uint32_t>(Fx_RoundToInt32(d.stack->current->t[2])));
      SetRam8(vw::kPlayer1Drawn, 0xFF);
    }
    DrawList(d, Rd32(f + fighter::kPartLists + 4 * j));
    d.pop();
  }

  // The floor shadows: the camera again (half a unit lower on the ground
  // outside the ring), the world flattened onto the floor along a light 22.5
  // degrees off the vertical.
  LoadCameraMatrix(*d.stack);
  const int32_t h = RamS32(vw::kRingHalfSize);
  if (std::abs(fighter::Field(f, fighter::kPosX)) >= h || std::abs(fighter::Field(f, fighter::kPosZ)) >= h) {
    Cpu.r[4] = 0;
    Cpu.r[5] = static_cast<uint32_t>(-0x8000);
    Cpu.r[6] = 0;
    d.translate();
  }
  const int32_t stretch = Fx_Div(0x10000, camera::Cos(0x1000));  // 1 / cos 22.5 degrees
  Cpu.r[4] = 0x10000;
  Cpu.r[5] = 0;
  Cpu.r[6] = static_cast<uint32_t>(stretch);
  d.scale();
  Cpu.r[4] = 0x1000;
  d.rotateX();
  SetRam32(d.modelMode, static_cast<uint32_t>(kModelModeFlatFar));
  const ShadowLists& shadows = Shadows();
  for (int j = 0; j < fighter::kParts; ++j) {
    d.push();
    MultiplyJoint(d, f, j);
    DrawList(d, Addr(shadows.lists[j]));
    d.pop();
  }
  Cpu.r[14] = savedR14;
}

// Runs one player's chain routine with r14 = that player's chain record.
void WithChain(int player, void (*routine)()) {
  const uint32_t saved = Cpu.r[14];
  Cpu.r[14] = Addr(ChainRecordOf(player));
  routine();
  Cpu.r[14] = saved;
}

// The second processor's shares of the three steps.
void JobClearP2() {
  WithChain(1, Chain_ClearP2);
  SetRam32(vw::kFighterDepth + 4, kDepthStart);
}
void JobInitP2() { WithChain(1, Chain_InitP2); }
void JobFrameP2() {
  if (Ram8(vw::kHiddenFighter) == 2) return;
  Scene_DrawFighterP2();
  WithChain(1, Chain_StepP2);
}

void RunJob(Routine job) {
  Slave.job = job;
  Cpu_RunSlaveJob();
}

void FloorPasses(bool limited) {
  if (Ram8(wram::kScreen2D) != 0) return;
  const int32_t s = Fx_Div(RamS32(vw::kRingHalfSize), 0x40000);
  SclFloorDistance = s;
  Mtx_Push1();
  Cpu.r[4] = static_cast<uint32_t>(s);
  Cpu.r[5] = 0x10000;
  Cpu.r[6] = static_cast<uint32_t>(s);
  Mtx_Scale1();
  static constexpr struct {
    int32_t mode;
    uint16_t textureSelect;
  } kPasses[3] = {{2, 144}, {1, 224}, {1, 208}};
  for (int n = 0; n < 3; ++n) {
    Mtx_Push1();
    SetRam32(wram::kModelModeA, static_cast<uint32_t>(kPasses[n].mode));
    SetRam16(wram::kTextureSelectA, kPasses[n].textureSelect);
    if (limited) {
      Geo_DrawFloorLimited(n);
    } else {
      Geo_DrawFloor(n);
    }
    Mtx_Pop1();
  }
  Mtx_Pop1();
}

// The fighters' first joints in camera depth through the camera matrix on
// stack 1, and from them the draw order of the fighters' lists and their two
// depth splits.
void DepthOrder() {
  LoadCameraMatrix(MatrixStack1);
  SetRam32(wram::kModelModeA, 1);
  Cpu.r[4] = Addr(fighter::Record(0) + fighter::kJoints);
  Mtx_TransformZ1();
  const int32_t z1 = static_cast<int32_t>(Cpu.r[0]);
  Cpu.r[4] = Addr(fighter::Record(1) + fighter::kJoints);
  Mtx_TransformZ1();
  const int32_t z2 = static_cast<int32_t>(Cpu.r[0]);

  using camera::Sub;
  using camera::Sum;
  int8_t order;
  int32_t split1 = Sum(z1, kSplitMargin), split2 = Sum(z2, kSplitMargin);
  if (Ram8(vw::kHiddenFighter) == 0) {
    if (Sub(z1, z2) >= kOrderGap) {
      order = 1;
    } else if (Sub(z2, z1) >= kOrderGap) {
      order = 2;
    } else {
      order = 0;
      split1 = split2 = Sum(Sum(z1, z2) >> 1, kSplitMargin);
    }
  } else {
    order = z2 >= z1 ? 2 : 1;
  }
  SetRam8(wram::kListOrder, static_cast<uint8_t>(order));
  SetRam32(wram::kFarLimitA, static_cast<uint32_t>(split1));
  SetRam32(wram::kFarLimitB, static_cast<uint32_t>(split2));
}

}  // namespace

void Scene_FighterTaskStart() {
  uint8_t* task = Ptr(Cpu.r[14]);
  RunJob(JobClearP2);
  WithChain(0, Chain_ClearP1);
  SetRam32(vw::kFighterDepth, kDepthStart);
  Wr32(task + 4, RoutineWord(&Scene_FighterTaskInit));
}

void Scene_FighterTaskInit() {
  uint8_t* task = Ptr(Cpu.r[14]);
  RunJob(JobInitP2);
  WithChain(0, Chain_InitP1);
  Wr32(task + 4, RoutineWord(&Scene_FighterTaskFrame));
}

void Scene_FighterTaskFrame() {
  RunJob(JobFrameP2);
  SetRam8(vw::kPlayer1Drawn, 0);
  if (Ram8(vw::kHiddenFighter) != 1) {
    Scene_DrawFighterP1();
    WithChain(0, Chain_StepP1);
  }
}

void Scene_DrawFighterP1() { DrawFighter(0); }
void Scene_DrawFighterP2() { DrawFighter(1); }

void Scene_StageTaskEntry() {
  Wr32(Ptr(Cpu.r[14]) + 4, RoutineWord(&Scene_StageTaskFrame));
}

void Scene_StageTaskFrame() {
  g_DisplayRequest.bits |= kReqRotationOn;
  DepthOrder();

  if (Ram32(wram::kMainMode) == mainmode::kMatch && Ram32(wram::kSubMode) <= 6) {
    Scene_DrawFloorFull();
  } else if (Ram8(vw::kPlayer1Drawn) == 0) {
    Scene_DrawFloorNear();
  } else {
    Scene_DrawFloorFull();
  }
}

void Scene_DrawFloorFull() { FloorPasses(false); }

void Cam_FighterDepthStep() { DepthOrder(); }

void Scene_DrawFloorNear() {
  if (Ram8(wram::kScreen2D) != 0) return;
  const uint8_t hidden = Ram8(vw::kHiddenFighter);
  const int32_t d1 = RamS32(vw::kFighterDepth), d2 = RamS32(vw::kFighterDepth + 4);
  const int32_t d = hidden == 0 ? camera::Sum(d1, d2) >> 1 : hidden == 1 ? d2 : d1;
  const int32_t pitch = RamS32(vw::kCameraMirror);
  if (pitch >= 0) {
    Scene_DrawFloorFull();
    return;
  }
  const int32_t p = static_cast<uint16_t>(-pitch);
  int32_t reach = 0x70000 - p * 0x1000;
  if (reach < 0x10000) reach = 0x10000;
  SetRam32(wram::kFloorDepthLimit, static_cast<uint32_t>(camera::Sum(d, reach)));
  FloorPasses(true);
}

}  // namespace arena
