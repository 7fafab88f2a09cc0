// The NV1 build's loader of the common model set: four files from the current folder,
// the load stopping at the first missing one, the headers relocated right after the
// PD read and kept inside their buffers.
#include <gtest/gtest.h>

#include <string>

#include "content/lorvantis/models.h"
#include "lorvantis/front/game.h"
#include "lorvantis/game/loader.h"
#include "platform/win/kernel.h"
#include "tests/lorvantis/game/services_double.h"
#include "tests/support/process.h"

namespace {

using namespace lorv;
namespace cl = content::lorvantis;

class NvCommonModels : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g_GameBuild = kBuildPatrolNv;
    plat::win::SetCurrentDirectoryA(plat::win::WindowsPath(dir_.path()).c_str());
    cl::Model square;
    square.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    cl::Polygon p;
    p.corners = {0, 1, 2, 3};
    p.normal = {0, 0, 1};
    p.colour = 0x7FFF;
    square.polygons = {p};
    cl::Model triangle = square;
    triangle.vertices.pop_back();
    triangle.polygons[0].corners = {0, 1, 2, 2};
    set_ = cl::writeModelSet({square, triangle});
  }
  void TearDown() override { g_GameBuild = kBuildPatrol; }
  void write(const char* name, const std::string& bytes) { testsupport::writeFile(dir_.file(name), bytes); }
  void writeAll() {
    write("CMN_PD.BIN", set_.pd);
    write("CMN_ATTR.BIN", set_.attr);
    write("CMN_POIN.BIN", set_.poin);
    write("CMN_POLY.BIN", set_.poly);
  }

  testsupport::TempDir dir_{"cmn"};
  cl::ModelSetFiles set_;
};

TEST_F(NvCommonModels, TheWholeSetIsReadAndRelocated) {
  writeAll();
  Ldr_ModelSetCommon();
  const ModelHeader* m0 = Ldr_Model(0);
  const ModelHeader* m1 = Ldr_Model(1);
  ASSERT_NE(m0, nullptr);
  ASSERT_NE(m1, nullptr);
  EXPECT_EQ(Ldr_Model(2), nullptr);
  EXPECT_EQ(m0->vertexCount, 4);
  EXPECT_EQ(m1->vertexCount, 3);
  EXPECT_EQ(m1->vertices[2].y, 1.0f);
  EXPECT_EQ(m0->polygons[0].vertex[2] >> 4, 2);
  EXPECT_EQ(m1->attributes[0].colour, 0x7FFF);
}

TEST_F(NvCommonModels, AMissingFileStopsTheLoadWithThePdAlreadyRelocated) {
  write("CMN_PD.BIN", set_.pd);
  // The vertices are there, but after the missing ATTR: never read.
  cl::Model raised;
  raised.vertices = {{0, 5, 0}, {0, 5, 0}, {0, 5, 0}, {0, 5, 0}, {0, 5, 0}, {0, 5, 0}, {0, 5, 0}};
  write("CMN_POIN.BIN", cl::writeModelSet({raised}).poin);
  write("CMN_POLY.BIN", set_.poly);
  Ldr_ModelSetCommon();
  const ModelHeader* m1 = Ldr_Model(1);
  ASSERT_NE(m1, nullptr);
  EXPECT_EQ(m1->vertexCount, 3);
  EXPECT_NE(m1->vertices[2].y, 5.0f);
}

TEST_F(NvCommonModels, HeadersThatReachPastTheirBuffersAreCleared) {
  std::string pd = set_.pd;
  // Model 1's vertices start past the end of the vertex buffer.
  const uint32_t far = 0x20000 - 12;
  pd.replace(16, 4, std::string(reinterpret_cast<const char*>(&far), 4));
  write("CMN_PD.BIN", pd);
  Ldr_ModelSetCommon();
  EXPECT_NE(Ldr_Model(0), nullptr);
  EXPECT_EQ(Ldr_Model(1), nullptr);
  // A PD larger than the common directory's room fills the room and no more.
  g_ModelArea[kModelRoomCommonBytes / 16].vertexCount = 0x1234;
  write("CMN_PD.BIN", std::string(0x3000, '\x11'));
  Ldr_ModelSetCommon();
  EXPECT_EQ(Ldr_Model(0), nullptr);
  EXPECT_EQ(g_ModelArea[kModelRoomCommonBytes / 16].vertexCount, 0x1234);
}

}  // namespace
