/*
 * Puts the emulated display into a known state before each geometry test and turns model
 * descriptions into calls of the drawing routines. SetUp runs the resets and ends in resetScene,
 * which tests call again between cases to start with empty lists. Models from Quad or CentreQuad
 * go through draw, which encodes them into model_ and passes the address in r4; nextFreeIndex and
 * bucketOf then read the outcome back.
 */
#include "tests/arena/display/geom/geom_fixture.h"

#include "arena/machine/cpu.h"

namespace arena::testing {

using content::arena::FloatModel;
using content::arena::ModelFace;
using content::arena::Vec3;

void GeomFixture::SetUp() {
  resetArena();
  Mtx_ResetForTests();
  Geo_ResetForTests();
  Draw_ResetForTests();
  Disp_SetSizeParameters(kSizeHigh);
  // What the game flow's scene-table clear does to the tables of the lists.
  recorder_.on("Game_ClearSceneTables", [] {
    Draw_ClearBuckets();
    for (auto& list : DepthBuckets.lists) {
      for (DepthSubList& sub : list) sub.byteCount = 0;
    }
    SetRam16(wram::kFloorList, 0);
  });
  resetScene();
}

void GeomFixture::TearDown() {
  Draw_ResetForTests();
  Mtx_ResetForTests();
  Geo_ResetForTests();
}

void GeomFixture::resetScene() {
  Geo_Reset3D();
  // Geo_Reset3D leaves the row counts alone, so they are cleared here.
  SetRam32(wram::kRowCountA, 0);
  SetRam32(wram::kRowCountB, 0);
  SetRam32(wram::kFarLimitA, static_cast<uint32_t>(kFar));
  SetRam32(wram::kFarLimitB, static_cast<uint32_t>(kFar));
  recorder_.clear();
}

uint32_t GeomFixture::place(const content::arena::Bytes& image) {
  // Rounded up to whole words plus one spare: an image of 10 bytes gets 4 words, zeroed behind its
  // end.
  model_.assign((image.size() + 3) / 4 + 1, 0);
  std::memcpy(model_.data(), image.data(), image.size());
  return Addr(model_.data());
}

void GeomFixture::draw(int list, const FloatModel& m) {
  Cpu.r[4] = placeFloat(m);
  if (list == 0) {
    Geo_DrawModel1();
  } else {
    Geo_DrawModel2();
  }
}

uint32_t GeomFixture::nextFreeIndex(int list) {
  const DrawListState& l = listOf(list);
  return (Ram32(l.nextFree) - Addr(RamPtr(l.records))) / draw_record::kSize;
}

int GeomFixture::bucketOf(int list, int row) {
  for (int k = 0; k < kDepthSubLists; ++k) {
    const DepthSubList& s = subList(list, k);
    for (int i = 0; i < s.byteCount / 2; ++i) {
      if (s.rows[i] == row) return k;
    }
  }
  return -1;
}

ModelFace Face(Vec3 normal, uint32_t d, uint32_t e, uint8_t i0, uint8_t i1, uint8_t i2, uint8_t i3) {
  ModelFace f{};
  f.normal = normal;
  f.d = d;
  f.e = e;
  f.index[0] = i0;
  f.index[1] = i1;
  f.index[2] = i2;
  f.index[3] = i3;
  return f;
}

FloatModel Quad(float x0, float y0, float x1, float y1, float z, uint32_t d, uint32_t e) {
  FloatModel m;
  m.vertices = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
  m.faces = {Face({0, 0, 65536.0f}, d, e, 0, 1, 2, 3)};
  return m;
}

FloatModel CentreQuad(float z, uint32_t d, uint32_t e) {
  // A half size of z / 16 grows with the depth, so the quad reaches about 106 pixels from the
  // centre at the depths used.
  const float h = z / 16.0f;
  return Quad(-h, -h, h, h, z, d, e);
}

}  // namespace arena::testing
