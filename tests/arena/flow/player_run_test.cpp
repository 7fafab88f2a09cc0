// What a player sees of the real program: arena run headless on the generated
// data set with scripted keys (player 1's keyboard set: W S A D for the
// directions, V G H for A B C, Z for Start), its flips captured and looked at.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/arena/dataset.h"
#include "platform/ddraw/testing.h"
#include "tests/support/process.h"

namespace {

using namespace testsupport;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0x00RRGGBB
  uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
  // The pixels of row y that differ from the other picture's.
  int rowDifference(const Picture& o, int y) const {
    int n = 0;
    for (int x = 0; x < width; ++x) n += at(x, y) != o.at(x, y);
    return n;
  }
};

std::string tap(int frame, const char* key) { return "f" + std::to_string(frame) + " key " + key + "\n"; }

// Title: Start; mode select: A (ARCADE); select: A takes the first fighter.
std::string arcadeStart() { return tap(60, "Z") + tap(70, "V") + tap(120, "V"); }

class PlayerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(content::arena::writeDataSet(game_.path(), &error)) << error;
    const std::string program = game_.file("arena");
    writeFile(program, readFile(binPath("arena")));
    chmod(program.c_str(), 0755);
  }
  // Runs the program for `frames` idle turns with the script, capturing the
  // flips of `capture` (PLAT_CAPTURE's list) into a folder of their own.
  RunResult play(const std::string& script, int frames, const std::string& capture, const std::string& tag = "run") {
    writeFile(game_.file(tag + ".input"), script);
    shots_ = game_.file(tag + ".shots");
    mkdir(shots_.c_str(), 0755);
    log_ = game_.file(tag + ".log");
    RunOptions o;
    o.cwd = game_.path();
    o.timeoutSeconds = 240;
    o.env = {{"PLAT_BACKEND", "headless"},          {"PLAT_REGISTRY", registry_.path()},
             {"PLAT_FRAMES", std::to_string(frames)}, {"PLAT_INPUT", game_.file(tag + ".input")},
             {"PLAT_LOG", log_},                      {"PLAT_CAPTURE", shots_ + ":" + capture}};
    o.unsetEnv = {"PLAT_FAIL", "PLAT_CD"};
    const std::string program = game_.file("arena");
    return run(program, {program}, o);
  }
  Picture shot(int flip) const {
    char name[32];
    std::snprintf(name, sizeof name, "/flip-%06d.png", flip);
    Picture p;
    EXPECT_TRUE(plat::ddraw::testing::readPng(shots_ + name, &p.width, &p.height, &p.rgb)) << shots_ << name;
    if (p.width != 640 || p.height != 480) p = Picture{640, 480, std::vector<uint32_t>(640 * 480, 0)};
    return p;
  }
  void settings(const std::string& ini) { writeFile(game_.file("kvpc.ini"), ini); }

  TempDir game_{"arenaplayer"}, registry_{"arenaplayerreg"};
  std::string shots_, log_;
};

TEST_F(PlayerRun, TheRingFloorIsDrawnTexturedOrFlatAsTheStageTextureOptionSays) {
  // The same moment of round 1's introduction, the camera wide, once with the
  // stage texture on and once off: the two pictures differ on the ring and
  // nowhere else. Above the ring (sky, backdrop, interface) and in front of its
  // near edge (the ground outside the ring) they are the same.
  constexpr int kFlip = 200;
  Picture pictures[2];
  const char* const words[2] = {"ON", "OFF"};
  for (int i = 0; i < 2; ++i) {
    settings(std::string("[Option]\nStageTex=") + words[i] + "\n");
    RunResult r = play(arcadeStart(), kFlip + 10, std::to_string(kFlip), words[i]);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    pictures[i] = shot(kFlip);
  }
  int first = -1, last = -1, differing = 0;
  for (int y = 0; y < 480; ++y) {
    const int n = pictures[0].rowDifference(pictures[1], y);
    if (n == 0) continue;
    if (first < 0) first = y;
    last = y;
    differing += n;
  }
  ASSERT_GT(differing, 640 * 10) << "the stage texture option changes nothing on the picture";
  EXPECT_GT(first, 240) << "a difference above the horizon";
  EXPECT_LT(last, 460) << "the ring's near edge is not in the picture";
}

}  // namespace
