// The generated data set: every file the loaders read is there and loads
// through every loader without a code 99, and what it holds agrees with the
// built-in tables (motion records where the layout lists put them, models where
// the part lists point, well-formed image packs).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "arena/machine/cpu.h"
#include "arena/data/files.h"
#include "arena/shell/settings.h"
#include "content/arena/cd_music.h"
#include "content/arena/dataset.h"
#include "content/arena/moveset.h"
#include "tests/arena/data/data_fixture.h"

namespace arenadata {
namespace {

using namespace arena;

class DataSetTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    std::string error;
    ASSERT_TRUE(testsupport::copyOfWrittenFolder("arena", path(""), content::arena::writeDataSet, &error)) << error;
  }
};

// The float model at an address is one the geometry can draw with the player's
// pack of `images` images: 1-256 vertices, faces whose corners are vertices of
// the model and whose normals are unit vectors, flat or textured faces whose
// characters are images of the pack.
void expectModel(uint32_t address, int images) {
  const uint8_t* m = Ptr(address);
  auto f32 = [](const uint8_t* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
  };
  const float n = f32(m);
  ASSERT_GE(n, 1.0f);
  ASSERT_LE(n, 256.0f);
  const uint8_t* faces = m + 4 + static_cast<uint32_t>(n) * 12;
  const float f = f32(faces);
  ASSERT_GE(f, 1.0f);
  for (uint32_t k = 0; k < static_cast<uint32_t>(f); ++k) {
    const uint8_t* face = faces + 4 + 24 * k;
    const double nx = f32(face), ny = f32(face + 4), nz = f32(face + 8);
    EXPECT_NEAR(std::sqrt(nx * nx + ny * ny + nz * nz), 65536.0, 700.0) << "face " << k;
    const uint32_t d = Rd32(face + 12), e = Rd32(face + 16);
    const int corners = (d & 0xFF00) ? 3 : 4;
    for (int c = 0; c < corners; ++c) EXPECT_LT(face[20 + (c ^ 3)], static_cast<uint8_t>(n)) << "face " << k;
    const uint32_t kind = e & 0xFF;
    ASSERT_TRUE(kind == 1 || kind == 2) << "face " << k;
    if (kind == 2) {
      EXPECT_GE(e >> 16, 200u) << "face " << k;
      EXPECT_LT(e >> 16, 200u + static_cast<uint32_t>(images)) << "face " << k;
    }
  }
}

// Walks an image pack as the character set-up does: the image count.
int packImages(const uint8_t* p, uint32_t room) {
  uint32_t at = 0;
  int n = 0;
  while (at + 54 <= room) {
    int16_t w = static_cast<int16_t>(p[at + 18] | p[at + 19] << 8);
    int16_t h = static_cast<int16_t>(p[at + 22] | p[at + 23] << 8);
    if (w <= 0) return n;
    at += 54 + static_cast<uint32_t>(w * h * 3);
    for (int skip = 0; skip < 2 && p[at] != 'B'; ++skip) ++at;
    ++n;
  }
  return -1;
}

TEST_F(DataSetTest, EveryLoaderReadsTheSetWithoutAFileError) {
  arena::testing::CallRecorder recorder;  // the sound calls of the F-data set
  for (uint32_t set : {0u, 1u}) {
    SCOPED_TRACE(set);
    g_ModelSet = set;
    int code = recoveryCode([] {
      Ld_InitFiles();
      Ld_LoadCommonTexture();
      Ld_LoadSpriteTable();
      Ld_LoadRawJ();
      Ld_LoadCommonMotions();
      Ld_LoadSclPvx();
      Ld_LoadRing();
      Ld_LoadTitleSet();
      Ld_CloseSet();
      Ld_LoadTitleScroll();
      Ld_LoadSelectScroll();
      Ld_LoadNintScroll();
      Ld_LoadSelectData();
      for (int s = 0; s < 10; ++s) Ld_LoadStageTexture(s);
      for (int s = 1; s < 10; ++s) Ld_LoadStageScroll(s);
      for (int slot = 0; slot < 18; ++slot) {
        Ld_LoadModelP1(slot);
        Ld_LoadModelP2(slot);
        Ld_LoadTexP1(slot);
        Ld_LoadTexP2(slot);
        Ld_LoadFData(slot, FDataBuffer(slot & 1));
      }
      for (int c = 0; c < 9; ++c) {
        Ld_LoadMotionP1(c);
        Ld_LoadMotionP2(c);
      }
      // Fighters through the updates, the ending, the replay states and the F-data set.
      Ld_ForgetFighterSlots();
      Ld_SetFighterSlots(0, 0, 7, -1);
      Ld_UpdateMotions();
      Ld_UpdateModels();
      Ld_UpdateTextures();
      Ld_LoadFDataBoth();
      Ld_OpenEndingSet(5, -1, 6, 0);
      Ld_ReadEndingSet();
      Ld_CloseSet();
      const int32_t rounds[][2] = {{1, 2}, {8, 2}, {8, 3}, {4, 8}, {8, 8}, {0, 1}};
      for (const auto& r : rounds) {
        Ld_SetFighterSlots(r[0], 0, r[1], -1);
        Ld_OpenReplaySet(r[0] + 1);
        Ld_ReadReplaySet();
      }
      Ld_OpenFData(0);
      Ld_FinishFData(0);
    });
    EXPECT_EQ(code, 0);
  }
}

TEST_F(DataSetTest, MotionRecordsStandWhereTheLayoutListsPutThem) {
  ASSERT_EQ(recoveryCode([] {
              Ld_LoadCommonMotions();
              Ld_LoadMotionP1(8);
              Ld_LoadMotionP2(3);
            }),
            0);
  SetRam16(kFighterRecordP1 + kFighterCharacterId, 8);
  SetRam16(kFighterRecordP2 + kFighterCharacterId, 3);
  Ld_LayoutCommon();
  Ld_LayoutP1();
  Ld_LayoutP2();
  const content::arena::MotionLayoutTable& t = *content::arena::g_MotionLayouts;
  for (const content::arena::LayoutPair* list : {t.common, t.perCharacter[8], t.perCharacter[3]}) {
    for (int i = 0; list[i].slot != -1; ++i) {
      uint32_t record = Low32(kMotionPointerTable + 4 * static_cast<uint32_t>(list[i].slot));
      SCOPED_TRACE(list[i].slot);
      ASSERT_GE(record, Addr(WorkRamLow));
      ASSERT_LT(record, Addr(WorkRamLow) + kMotionPointerTable);  // inside the motion area
      // The record as the move set authored it, byte for byte after the swap.
      content::arena::Bytes image = content::arena::builtinMotionImage(list[i].slot);
      ASSERT_FALSE(image.empty());
      EXPECT_EQ(std::memcmp(Ptr(record), image.data(), image.size()), 0);
    }
  }
}

TEST_F(DataSetTest, PartListsPointAtModelsAndPacksAreWellFormed) {
  static uint32_t body[6];
  for (uint32_t set : {0u, 1u}) {
    g_ModelSet = set;
    for (int slot = 0; slot < 18; ++slot) {
      SCOPED_TRACE(slot);
      ASSERT_EQ(recoveryCode([slot] {
                  Ld_LoadModelP2(slot);
                  Ld_LoadTexP2(slot);
                }),
                0);
      body[5] = static_cast<uint32_t>(slot);
      Wr32(RamPtr(kFighterRecordP2 + kFighterBodyData), Addr(body));
      Cpu.r[14] = Addr(RamPtr(kFighterRecordP2));
      Fdat_SetPartListsP2();
      const int images = packImages(TextureBuffer(1), kTextureBufferBytes);
      EXPECT_GT(images, 0);
      for (int j = 0; j < 16; ++j) {
        uint32_t list = Ram32(kFighterRecordP2 + kFighterPartLists + 4 * static_cast<uint32_t>(j));
        int models = 0;
        for (const uint8_t* m = Ptr(list); Rd32(m) != 0xFFFFFFFFu; m += 4, ++models) {
          SCOPED_TRACE(j);
          expectModel(Rd32(m), images);
        }
        EXPECT_GT(models, 0) << "joint " << j;
      }
    }
  }
}

TEST_F(DataSetTest, TheGeneratorProgramWritesTheSameSet) {
  // The program beside this test's, unless the environment names it.
  std::string tool = std::getenv("ARENA_DATAGEN") ? std::getenv("ARENA_DATAGEN") : "";
  if (tool.empty()) {
    char self[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    tool = std::string(self).substr(0, std::string(self).rfind('/')) + "/datagen_arena";
  }
  testsupport::TempDir out("arenadatagen");
  testsupport::RunOptions options;
  testsupport::RunResult r = testsupport::run(tool, {tool, out.file("set")}, options);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Byte for byte the files of the set and the CD's tracks in cd/, and no other file.
  std::set<std::string> expected, written;
  std::vector<content::arena::DataFile> files = content::arena::makeDataSet();
  for (const content::formats::CdTrack& t : content::arena::cdTracks()) {
    files.push_back({"cd/" + content::formats::cdTrackFileName(t.number), Bytes(t.file.begin(), t.file.end())});
  }
  for (const content::arena::DataFile& f : files) {
    SCOPED_TRACE(f.name);
    expected.insert(f.name);
    std::ifstream in(out.file("set/" + f.name), std::ios::binary);
    ASSERT_TRUE(in.good()) << "not written";
    Bytes got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(got.size(), f.bytes.size());
    const auto differ = std::mismatch(got.begin(), got.end(), f.bytes.begin());
    EXPECT_TRUE(differ.first == got.end()) << "the bytes differ from offset " << (differ.first - got.begin());
  }
  const std::filesystem::path set = out.file("set");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(set)) {
    if (entry.is_regular_file()) written.insert(std::filesystem::relative(entry.path(), set).string());
  }
  EXPECT_EQ(written, expected);
  EXPECT_NE(testsupport::run(tool, {tool}, options).exitCode, 0) << "without a folder it refuses";
}

}  // namespace
}  // namespace arenadata
