// Shared set-up of the geometry and draw-task tests: the machine and display
// state at program start, the 640 x 480 projection, empty draw lists, and
// helpers that build models with the content writers and read the lists back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "arena/display/display.h"
#include "arena/display/geom/draw_task.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/geom/matrix.h"
#include "arena/machine/memory.h"
#include "content/arena/writers.h"
#include "tests/arena/support/arena_testing.h"

namespace arena::testing {

class GeomFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Both stacks at slot 0 holding the identity, both lists empty (next-free at
  // the first record, row counts 0), far limits at `kFar`.
  void resetScene();

  // A model image (content writers' image order) in a buffer of this test that
  // stays put until the next call; returns its address for r4.
  uint32_t place(const content::arena::Bytes& image);
  uint32_t placeFloat(const content::arena::FloatModel& m) { return place(content::arena::encodeFloatModel(m)); }
  uint32_t placeFixed(const content::arena::FloatModel& m) { return place(content::arena::encodeFixedModel(m)); }

  // Draws the float model through Geo_DrawModel1 (list 0) or Geo_DrawModel2.
  void draw(int list, const content::arena::FloatModel& m);

  // Records, rows and buckets of a list (0 A, 1 B).
  static const DrawListState& listOf(int list) { return list == 0 ? DrawListA : DrawListB; }
  static uint8_t* record(int list, int n) { return RamPtr(listOf(list).records + n * draw_record::kSize); }
  static uint32_t rowCount(int list) { return Ram32(listOf(list).rowCount); }
  static uint32_t nextFreeIndex(int list);
  static int32_t rowDepth(int list, int row) { return RamS32(listOf(list).rows + row * draw_row::kSize); }
  static uint32_t rowRecord(int list, int row) { return Ram32(listOf(list).rows + row * draw_row::kSize + 4); }
  static const DepthSubList& subList(int list, int k) { return DepthBuckets.lists[list][k]; }
  static uint32_t maskByte(int list, int k) { return (DepthBuckets.masks[k >> 1] >> DepthMaskShift(list, k)) & 0xFF; }
  // The sub-list a face went to, or -1.
  static int bucketOf(int list, int row);
  static uint16_t floorCount() { return Ram16(wram::kFloorList); }
  static uint16_t floorEntry(int k) { return Ram16(wram::kFloorList + 2 * k); }

  static constexpr int32_t kFar = 0x100000;  // 16 units

  CallRecorder recorder_;

 private:
  std::vector<uint32_t> model_;
};

// A face of four given vertex indices (or a triangle when `triangle`), normal
// and attribute words.
content::arena::ModelFace Face(content::arena::Vec3 normal, uint32_t d, uint32_t e, uint8_t i0, uint8_t i1,
                               uint8_t i2, uint8_t i3);
// A model of one quad at camera depth z (16.16 units) with corners x0..x1 and
// y0..y1 (16.16 units) and the normal (0, 0, 65536): the game's normals point
// into the solid, so with the identity camera culling keeps this face.
content::arena::FloatModel Quad(float x0, float y0, float x1, float y1, float z, uint32_t d, uint32_t e);

// A quad around the view axis at depth z, covering the middle of the screen,
// kept by culling.
content::arena::FloatModel CentreQuad(float z, uint32_t d, uint32_t e);

}  // namespace arena::testing
