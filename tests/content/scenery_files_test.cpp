// The stages' scenery files as datagen_lorvantis writes them, read as the game reads
// them: the header of {list offset, course keyframe} entries, the current list moving
// on when the course position reaches its keyframe.
//
// The game reads a scenery file into a buffer of 0x11000 bytes and takes no list of a
// file that does not fit: such a stage shows no city at all. The second stage's lists
// must reach list 43 at VARK's stop, from which on the game hides the justice label
// that would blink over his name; the rows 15 to 43 of the stage's background modes
// leave the sky, the ceiling plane or the far floor undrawn (black bands across the
// picture), so those lists lie in VARK's hall, whose floor, walls and ceiling are in
// every one of them and enclose the camera wherever they are shown.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "content/lorvantis/stage_data.h"
#include "tests/support/process.h"

using namespace testsupport;
namespace cl = content::lorvantis;

namespace {

constexpr size_t kSceneryBufferBytes = 0x11000;

uint32_t get32(const std::string& s, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, s.data() + at, 4);
  return v;
}

struct Record {
  uint32_t model;
  float x, y, z;
  uint16_t flags;
};
struct List {
  int32_t keyframe;
  std::vector<Record> records;
};

// The lists of a file, each walked to its end record (a first word above 0x80000).
std::vector<List> readLists(const std::string& file) {
  std::vector<List> lists;
  for (size_t at = 0; at + 8 <= file.size(); at += 8) {
    List l;
    l.keyframe = static_cast<int32_t>(get32(file, at + 4));
    for (size_t r = get32(file, at); r + 4 <= file.size(); r += 20) {
      const uint32_t model = get32(file, r);
      if (model > 0x80000 || r + 20 > file.size()) break;
      Record rec{model, 0, 0, 0, 0};
      std::memcpy(&rec.x, file.data() + r + 4, 4);
      std::memcpy(&rec.y, file.data() + r + 8, 4);
      std::memcpy(&rec.z, file.data() + r + 12, 4);
      std::memcpy(&rec.flags, file.data() + r + 16, 2);
      l.records.push_back(rec);
    }
    lists.push_back(std::move(l));
    if (lists.back().keyframe < 0) break;
  }
  return lists;
}

class SceneryFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), data_.path()}, RunOptions{});
    ASSERT_EQ(gen.exitCode, 0) << gen.err;
  }
  TempDir data_{"data"};
};

TEST_F(SceneryFiles, EveryFileFitsTheGamesBuffer) {
  for (const char* name : {"SCNTBL1.BIN", "SCNTBL2.BIN", "SCNTBL3.BIN", "SCNADV1.BIN", "SCNADV2.BIN", "SCNEND1.BIN",
                           "SCNEND2.BIN", "SCNEND3.BIN"}) {
    const std::string file = readFile(data_.file(name));
    EXPECT_GT(file.size(), 8u) << name;
    EXPECT_LE(file.size(), kSceneryBufferBytes) << name;
  }
}

TEST_F(SceneryFiles, TheSecondStageReachesList43AtVarksStopInsideTheHall) {
  const std::vector<List> lists = readLists(readFile(data_.file("SCNTBL2.BIN")));
  ASSERT_EQ(lists.size(), static_cast<size_t>(cl::kSecondStageLists));
  const std::vector<cl::CameraKey> path = cl::stagePath(1);
  const int32_t lastStop = cl::kCameraPathLengths[1];  // VARK's stop, the path's last position
  const cl::HallBox& h = cl::kSecondStageHall;

  // The hall's pieces: what every list inside it holds, always drawn.
  std::set<uint32_t> hall;
  for (const Record& r : lists[cl::kHallFirstList].records) {
    EXPECT_EQ(r.flags & 0x01, 1) << "model " << r.model << " of the hall is always drawn";
    hall.insert(r.model);
  }
  EXPECT_GE(hall.size(), 10u) << "floor, ceiling, four walls and the door";

  size_t index = 0;
  for (int32_t p = 0; p <= lastStop; ++p) {
    // The game's rule: the list moves on when the course position reaches its keyframe.
    if (index + 1 < lists.size() && lists[index].keyframe == p) ++index;
    if (index < static_cast<size_t>(cl::kHallFirstList)) continue;
    SCOPED_TRACE("position " + std::to_string(p) + " list " + std::to_string(index));
    const cl::CameraKey& k = path[static_cast<size_t>(p)];
    ASSERT_TRUE(k.x > h.x0 && k.x < h.x1 && k.z > h.z0 && k.z < h.z1 && k.y < h.height) << "the camera is in the hall";
    std::set<uint32_t> held;
    for (const Record& r : lists[index].records) held.insert(r.model);
    ASSERT_EQ(held, hall) << "the hall's pieces and nothing of the city outside";
  }
  EXPECT_EQ(index, static_cast<size_t>(cl::kBossList)) << "the list at VARK's stop";
  // The list before the hall sees it from outside, its door open.
  std::set<uint32_t> outside;
  for (const Record& r : lists[cl::kHallFirstList - 1].records) outside.insert(r.model);
  size_t seen = 0;
  for (uint32_t m : hall) seen += outside.count(m);
  EXPECT_EQ(seen, hall.size() - 1) << "every piece of the hall but its shut door";
}

}  // namespace
