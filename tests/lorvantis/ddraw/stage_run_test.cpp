// A stage background in every display mode, from the running program: `patrol` with a
// test double of the game that sets the stage up directly (STAGE.INI), in a folder
// made by the data-set generator, one frame captured. Each frame is compared with the
// hash of the frame as it was looked at and kept; the frame itself is kept in the
// build's captures folder (captures/stage-*.png) for a person to look at again when
// the hash changes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ddraw/testing.h"
#include "tests/support/process.h"

using namespace testsupport;

namespace {

// FNV-1a over the RGB pixels and the size.
uint64_t pictureHash(int width, int height, const std::vector<uint32_t>& rgb) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  mix(static_cast<uint32_t>(width));
  mix(static_cast<uint32_t>(height));
  for (uint32_t c : rgb) mix(c);
  return h;
}

struct Scene {
  const char* name;
  int stage, render, screen, depth, detail;
  const char* camera;  // the [Stage] lines of the camera
  int width, height;   // of the captured screen
  uint64_t hash;
};

// The camera stands on the stage floor and looks along it (a half turn of yaw);
// the third stage's camera has turned on for a few steps.
const Scene kScenes[] = {
    {"stage1-640x480x8", 0, 1, 1, 8, 1, "Y=2\nYaw=32768\n", 640, 480, 0xc99fc74bc154b6f2ull},
    {"stage1-320x240x8", 0, 0, 0, 8, 1, "Y=2\nZ=-300\nX=100\n", 320, 240, 0x33dff5b9e08524b4ull},
    {"stage2-640x480x16", 1, 1, 1, 16, 1, "Y=2\nYaw=32768\n", 640, 480, 0x21fc5ffbf641fa7aull},
    {"stage3-320x240x16", 2, 0, 0, 16, 1, "Y=2\nYaw=32768\nTurn=300\n", 320, 240, 0xef376f8b5ff2d2abull},
    {"stage3-320on640x8", 2, 0, 1, 8, 1, "Y=3\nYaw=30000\n", 640, 480, 0xf1af717bf48deaabull},
    {"stage1-simple-640x480x8", 0, 1, 1, 8, 0, "Y=2\nYaw=32768\n", 640, 480, 0x7ca2c6c2791a3b4eull},
    {"stage2-simple-320x240x16", 1, 0, 0, 16, 0, "Y=2\nYaw=32768\n", 320, 240, 0xa1ab7ce83441cab8ull},
};

class StageRun : public ::testing::TestWithParam<Scene> {
 protected:
  static void SetUpTestSuite() {
    set_ = new TempDir("stages");
    RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), set_->path()}, RunOptions{});
    ASSERT_EQ(gen.exitCode, 0) << gen.err;
  }
  static void TearDownTestSuite() {
    delete set_;
    set_ = nullptr;
  }
  static TempDir* set_;
};
TempDir* StageRun::set_ = nullptr;

TEST_P(StageRun, TheStageBackgroundLooksAsKept) {
  const Scene& s = GetParam();
  char ini[512];
  std::snprintf(ini, sizeof ini, "[Display]\nRender=%d\nScreen=%d\nDepth=%d\nDetail=%d\n[Stage]\nStage=%d\n%s", s.render,
                s.screen, s.depth, s.detail, s.stage, s.camera);
  writeFile(set_->file("STAGE.INI"), ini);
  TempDir captures("capture"), registry("reg");
  RunOptions o;
  o.cwd = set_->path();
  o.env = {{"PLAT_BACKEND", "headless"},
           {"PLAT_REGISTRY", registry.path()},
           {"PLAT_FRAMES", "8"},
           {"PLAT_CAPTURE", captures.path() + ":7"},
           {"PLAT_LOG", captures.file("log")}};
  o.unsetEnv = {"PLAT_INPUT", "PLAT_FAIL", "PLAT_CD"};
  o.timeoutSeconds = 60;
  RunResult r = run(binPath("patrol_stage"), {binPath("patrol_stage")}, o);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(logLines(captures.file("log"), "msgbox").empty());
  for (const std::string& l : logLines(captures.file("log"), "double")) {
    EXPECT_EQ(l.find("missing"), std::string::npos) << l;
    EXPECT_EQ(l.find("reached="), std::string::npos) << "a stand-in was reached: " << l;
  }
  const std::string png = captures.file("flip-000007.png");
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  ASSERT_TRUE(plat::ddraw::testing::readPng(png, &w, &h, &rgb));
  EXPECT_EQ(w, s.width);
  EXPECT_EQ(h, s.height);
  // Keep the frame where a person can look at it.
  const std::string kept = binPath("../captures");
  mkdir(kept.c_str(), 0755);
  const std::string keptPng = kept + "/stage-" + s.name + ".png";
  writeFile(keptPng, readFile(png));
  // A background fills the screen with more than a few colours.
  std::vector<uint32_t> colours;
  for (uint32_t c : rgb) {
    bool seen = false;
    for (uint32_t k : colours) seen = seen || k == c;
    if (!seen && colours.size() < 16) colours.push_back(c);
  }
  EXPECT_GE(colours.size(), s.detail ? 8u : 4u);
  const uint64_t hash = pictureHash(w, h, rgb);
  EXPECT_EQ(hash, s.hash) << s.name << ": the frame is now " << std::hex << "0x" << hash
                          << "ull; look at " << keptPng;
}

INSTANTIATE_TEST_SUITE_P(EveryDisplayMode, StageRun, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& scene) {
                           std::string n = scene.param.name;
                           for (char& c : n) c = (c == '-') ? '_' : c;
                           return n;
                         });

}  // namespace
