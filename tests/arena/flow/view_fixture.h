// Shared set-up of the camera, HUD and scene tests: the arena state at program
// start, both fighter records and the camera and HUD task records in their
// task-list places with their handle words, equal maximum lives, a 4.0 ring,
// and the judge's ring-edge test stood in by its rule.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "arena/flow/camera.h"
#include "arena/flow/fighter_view.h"
#include "arena/flow/view_words.h"
#include "arena/machine/cpu.h"
#include "arena/machine/memory.h"
#include "tests/arena/support/arena_testing.h"

namespace arena::testing {

constexpr int32_t kOne = 0x10000;

class ViewFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static uint8_t* fighterRecord(int player) { return fighter::Record(player); }
  static uint8_t* camera() { return RamPtr(cam::kRecord); }
  // Places a fighter standing at (x, z) on the floor: position (x, 0, z), every
  // joint at (x, 1.0, z).
  static void stand(int player, int32_t x, int32_t z);
  static void setJoint(int player, int joint, int32_t x, int32_t y, int32_t z);
  static void setField(int player, uint32_t offset, int32_t value) {
    Wr32(fighterRecord(player) + offset, static_cast<uint32_t>(value));
  }
  static int32_t cameraField(uint32_t offset) { return RdS32(camera() + offset); }
  static void setCameraField(uint32_t offset, int32_t v) { Wr32(camera() + offset, static_cast<uint32_t>(v)); }
  static void mode(uint32_t main, uint32_t sub) {
    SetRam32(wram::kMainMode, main);
    SetRam32(wram::kSubMode, sub);
  }
  // The camera task's start and one camera frame, with r14 = its record.
  static void startCamera();
  static void cameraFrame();

  // The published words.
  static int32_t viewMatrix(int i) { return RamS32(vw::kViewMatrix + 4 * i); }
  static int32_t mirror(int i) { return RamS32(vw::kCameraMirror + 4 * i); }

  int32_t ringHalfSize_ = 4 * kOne;
  CallRecorder recorder_;
};

}  // namespace arena::testing
