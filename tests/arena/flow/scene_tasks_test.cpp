// The fighter and floor drawing tasks: the draw order and the depth splits by
// the fighters' depths, the floor variants with their depth limit and passes,
// and the fighter task's steps, hiding, order words, depths and shadows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "arena/display/display.h"
#include "arena/display/geom/draw_task.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/geom/matrix.h"
#include "arena/display/planes/scl.h"
#include "arena/flow/scene_tasks.h"
#include "arena/flow/view_words.h"
#include "arena/machine/vblank.h"
#include "arena/machine/workram_map.h"
#include "content/arena/writers.h"
#include "tests/arena/flow/view_fixture.h"

namespace arena::testing {
namespace {

namespace ca = content::arena;

class SceneTest : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    Mtx_ResetForTests();
    Geo_ResetForTests();
    Disp_SetSizeParameters(kSizeHigh);
    Geo_Reset3D();
    resetLists();
    // The view: the eye 1.0 above the floor and 6.0 behind the ring centre.
    viewMatrix({65536, 0, 0, 0, 65536, 0, 0, 0, 65536, 0, -65536, 6 * 65536});
    mode(11, 7);
    // Both fighters' part lists: a small box on joint 0 only.
    model_ = ca::encodeFloatModel(ca::boxModel({0, 0, 0}, {0.1f * 65536, 0.1f * 65536, 0.1f * 65536}, 1, 1, 0));
    modelWords_.assign(model_.size() / 4 + 1, 0);
    std::memcpy(modelWords_.data(), model_.data(), model_.size());
    lists_[0][0] = Addr(modelWords_.data());
    lists_[0][1] = 0xFFFFFFFFu;
    lists_[1][0] = 0xFFFFFFFFu;  // the other parts: empty lists
    for (int p = 0; p < 2; ++p) {
      for (int j = 0; j < 16; ++j) {
        Wr32(fighterRecord(p) + fighter::kPartLists + 4 * j, Addr(j == 0 ? lists_[0] : lists_[1]));
        // Joint matrices: the identity placed at the joint.
        int32_t* m = reinterpret_cast<int32_t*>(fighterRecord(p) + fighter::kJointMatrices + 48 * j);
        for (int i = 0; i < 12; ++i) m[i] = (i == 0 || i == 4 || i == 8) ? 65536 : 0;
      }
    }
    place(0, -kOne, 0);
    place(1, kOne, 0);
  }
  static void resetLists() {
    Geo_ResetDrawLists();
    Draw_ClearBuckets();
    for (auto& list : DepthBuckets.lists) {
      for (DepthSubList& sub : list) sub.byteCount = 0;
    }
    SetRam16(wram::kFloorList, 0);
    SetRam32(wram::kRowCountA, 0);
    SetRam32(wram::kRowCountB, 0);
    SetRam32(wram::kFarLimitA, 16 * 65536);
    SetRam32(wram::kFarLimitB, 16 * 65536);
  }
  static void viewMatrix(std::initializer_list<int32_t> words) {
    int i = 0;
    for (int32_t w : words) SetRam32(vw::kViewMatrix + 4 * i++, static_cast<uint32_t>(w));
  }
  // A fighter standing at (x, z) with its joints and joint matrices there.
  void place(int p, int32_t x, int32_t z, int32_t y = 0) {
    stand(p, x, z);
    setField(p, fighter::kPosY, y);
    for (int j = 0; j < 16; ++j) {
      setJoint(p, j, x, y + kOne, z);
      int32_t* m = reinterpret_cast<int32_t*>(fighterRecord(p) + fighter::kJointMatrices + 48 * j);
      m[9] = x;
      m[10] = y + kOne;
      m[11] = z;
    }
  }
  static void stageFrame() {
    Cpu.r[14] = Addr(RamPtr(kStageTaskRecord));
    Scene_StageTaskFrame();
  }
  static void fighterStep() {
    Cpu.r[14] = Addr(RamPtr(kFighterTaskRecord));
    RoutineAt(Ram32(kFighterTaskRecord + 4))();
  }
  static uint32_t order() { return Ram8(wram::kListOrder); }
  static int32_t split(int list) { return RamS32(list == 0 ? wram::kFarLimitA : wram::kFarLimitB); }

  ca::Bytes model_;
  std::vector<uint32_t> modelWords_;
  uint32_t lists_[2][2] = {};
};

TEST_F(SceneTest, DrawOrderAndDepthSplitsByTheFightersDepths) {
  struct Case {
    int32_t z1, z2;  // world z of the fighters' first joints (camera depth = z + 6)
    uint8_t hidden;
    uint32_t order;
    int32_t split1, split2;
  } cases[] = {
      {0, 0, 0, 0, 10 * kOne, 10 * kOne},              // as deep: interleaved, at the mean
      {2 * kOne, -kOne, 0, 0, 10 * kOne + kOne / 2, 10 * kOne + kOne / 2},  // 3 apart: still interleaved
      {4 * kOne, -2 * kOne, 0, 1, 14 * kOne, 8 * kOne},  // player 1 6.0 farther: list A first
      {-2 * kOne, 4 * kOne, 0, 2, 8 * kOne, 14 * kOne},
      {0, kOne, 1, 2, 10 * kOne, 11 * kOne},            // one hidden: by depth alone
      {kOne, 0, 2, 1, 11 * kOne, 10 * kOne},
      {0, 0, 1, 2, 10 * kOne, 10 * kOne},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z1 / 65536.0 * 100 + c.z2 / 65536.0 + c.hidden * 1000);
    place(0, -kOne, c.z1);
    place(1, kOne, c.z2);
    SetRam8(vw::kHiddenFighter, c.hidden);
    g_DisplayRequest.bits = 0;
    resetLists();
    stageFrame();
    EXPECT_EQ(order(), c.order);
    EXPECT_EQ(split(0), c.split1);
    EXPECT_EQ(split(1), c.split2);
    EXPECT_EQ(g_DisplayRequest.bits & kReqRotationOn, kReqRotationOn);
  }
}

TEST_F(SceneTest, TheFloorPasses) {
  SetRam32(vw::kRingHalfSize, 6 * kOne);
  stageFrame();
  // The floor grid of plus and minus 4.0 scaled to the ring: 6 / 4.
  EXPECT_EQ(SclFloorDistance, 0x18000);
  EXPECT_GT(Ram16(wram::kFloorList), 0);
  // The passes leave the model mode and texture select of the last.
  EXPECT_EQ(RamS32(wram::kModelModeA), 1);
  EXPECT_EQ(Ram16(wram::kTextureSelectA), 208);
  EXPECT_EQ(MatrixStack1.current, &MatrixStack1.slots[0]);  // pushes and pops balanced
  // The 2D screen draws no floor.
  resetLists();
  SetRam8(wram::kScreen2D, 1);
  stageFrame();
  EXPECT_EQ(Ram16(wram::kFloorList), 0);
  SetRam8(wram::kScreen2D, 0);
}

TEST_F(SceneTest, TheNearFloorLimitsItsTilesByTheFightersDepth) {
  mode(11, 12);
  SetRam32(vw::kFighterDepth, 6 * kOne);
  SetRam32(vw::kFighterDepth + 4, 8 * kOne);
  struct Case {
    int32_t pitch;
    uint8_t drawn1;  // the player-1-drawn byte
    uint8_t hidden;
    int32_t limit;   // 0: the full floor (the limit untouched)
  } cases[] = {
      {-0x10, 0, 0, 7 * kOne + 0x60000},             // the mean depth 7 + 7.0 - 0x10 x 0x1000
      {-0x100, 0, 0, 8 * kOne},                      // at least 1.0 beyond it
      {-0x10, 0, 1, 8 * kOne + 0x60000},             // player 1 hidden: player 2's depth
      {-0x10, 0, 2, 6 * kOne + 0x60000},
      {0x10, 0, 0, 0},                               // looking up: the full floor
      {-0x10, 0xFF, 0, 0},                           // player 1 was drawn: the full floor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch * 10 + c.hidden);
    SetRam32(vw::kCameraMirror, static_cast<uint32_t>(c.pitch));
    SetRam8(vw::kPlayer1Drawn, c.drawn1);
    SetRam8(vw::kHiddenFighter, c.hidden);
    SetRam32(wram::kFloorDepthLimit, 0);
    resetLists();
    stageFrame();
    EXPECT_EQ(RamS32(wram::kFloorDepthLimit), c.limit);
  }
  // In the match's first sub-states always the full floor.
  mode(11, 6);
  SetRam32(vw::kCameraMirror, static_cast<uint32_t>(-0x10));
  SetRam8(vw::kPlayer1Drawn, 0);
  SetRam32(wram::kFloorDepthLimit, 0);
  stageFrame();
  EXPECT_EQ(RamS32(wram::kFloorDepthLimit), 0);
}

TEST_F(SceneTest, TheFighterTaskClearsBuildsThenDrawsBothFighters) {
  Wr32(RamPtr(kFighterTaskRecord + 4), RoutineWord(&Scene_FighterTaskStart));
  fighterStep();
  EXPECT_EQ(Ram32(kFighterTaskRecord + 4), RoutineWord(&Scene_FighterTaskInit));
  EXPECT_EQ(RamS32(vw::kFighterDepth), 0x110000);
  EXPECT_EQ(RamS32(vw::kFighterDepth + 4), 0x110000);
  fighterStep();
  EXPECT_EQ(Ram32(kFighterTaskRecord + 4), RoutineWord(&Scene_FighterTaskFrame));
  EXPECT_EQ(Cpu.r[14], Addr(RamPtr(kFighterTaskRecord)));
  struct Case {
    uint8_t hidden;
    bool list1, list2;
    uint8_t drawn1;
  } cases[] = {{0, true, true, 0xFF}, {1, false, true, 0}, {2, true, false, 0xFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.hidden));
    resetLists();
    SetRam8(vw::kHiddenFighter, c.hidden);
    SetRam32(vw::kFighterDepth, 0);
    SetRam32(vw::kFighterDepth + 4, 0);
    fighterStep();
    EXPECT_EQ(Ram32(wram::kRowCountA) > 0, c.list1);
    EXPECT_EQ(Ram32(wram::kRowCountB) > 0, c.list2);
    EXPECT_EQ(Ram8(vw::kPlayer1Drawn), c.drawn1);
    // The depth of each drawn fighter: its first joint 6.0 in front of the eye.
    if (c.list1) {
      EXPECT_EQ(RamS32(vw::kFighterDepth), 6 * kOne);
    }
    if (c.list2) {
      EXPECT_EQ(RamS32(vw::kFighterDepth + 4), 6 * kOne);
    }
    EXPECT_EQ(MatrixStack1.current, &MatrixStack1.slots[0]);
    EXPECT_EQ(MatrixStack2.current, &MatrixStack2.slots[0]);
  }
}

TEST_F(SceneTest, TheDrawTasksOrderWordsFromTheRingEdges) {
  struct Case {
    int32_t fighterBits;
    uint32_t cameraBits;
    uint32_t word;
  } cases[] = {{0, 0, 1}, {0, 16, 1}, {4, 0, 0}, {4, 4, 1}, {4 | 8, 8, 0}, {4 | 8, 4 | 8 | 16, 1}};
  for (const Case& c : cases) {
    SetRam32(wram::kRingEdgeP1, static_cast<uint32_t>(c.fighterBits));
    SetRam32(wram::kRingEdgeP2, static_cast<uint32_t>(c.fighterBits));
    SetRam32(vw::kCameraEdgeBits, c.cameraBits);
    Scene_DrawFighterP1();
    Scene_DrawFighterP2();
    EXPECT_EQ(Ram32(wram::kRingEdgeP1), c.word) << c.fighterBits << " " << c.cameraBits;
    EXPECT_EQ(Ram32(wram::kRingEdgeP2), c.word);
  }
}

// The shadows go into the farthest slice of the fighter's list, flattened onto
// the floor (their corners in the screen rows of the floor below the fighter);
// outside the ring half a unit lower.
TEST_F(SceneTest, ShadowsLieOnTheFloorAndLowerOutsideTheRing) {
  auto shadowBottom = [&]() {
    int bottom = -1;
    const DepthSubList& far = DepthBuckets.lists[0][0];
    for (int i = 0; i < far.byteCount / 2; ++i) {
      const uint8_t* rec = Ptr(Ram32(wram::kRowsA + far.rows[i] * draw_row::kSize + draw_row::kRecord));
      for (int k = 0; k < 4; ++k) bottom = std::max(bottom, CornerY(Rd32(rec + draw_record::kCorners + 4 * k)));
    }
    return bottom;
  };
  // From 20.0 behind the ring the floor under the fighter is on the screen; the
  // far limit the floor task sets: the fighter's depth + 4.0.
  viewMatrix({65536, 0, 0, 0, 65536, 0, 0, 0, 65536, 0, -65536, 20 * 65536});
  resetLists();
  SetRam32(wram::kFarLimitA, 24 * kOne);
  Scene_DrawFighterP1();
  const int onRing = shadowBottom();
  ASSERT_GT(onRing, 0);
  // The shadow rows below the body's: the body stands 1.0 above the floor.
  EXPECT_GT(onRing, ProjectionParams.centreY);
  SetRam32(vw::kRingHalfSize, kOne / 2);
  resetLists();
  SetRam32(wram::kFarLimitA, 24 * kOne);
  Scene_DrawFighterP1();
  EXPECT_GT(shadowBottom(), onRing);
}

}  // namespace
}  // namespace arena::testing
