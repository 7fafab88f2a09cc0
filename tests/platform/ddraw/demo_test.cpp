// The demo program end to end: headless it writes captures that show the pattern,
// the cycling palette and both lines of text, the same on every run, and plays its
// tone; under an X server its window shows the same picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/ddraw/testing.h"
#include "tests/support/process.h"
#include "tests/support/xserver.h"

using namespace testsupport;
namespace dt = plat::ddraw::testing;

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;
  uint32_t at(int x, int y) const { return rgb[size_t(y) * width + x]; }
};

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::make_unique<TempDir>("demo");
    options_.cwd = dir_->path();
    options_.env = {{"PLAT_BACKEND", "headless"}, {"PLAT_REGISTRY", dir_->path()}};
  }

  // Runs the demo headless for `frames` idle turns; returns its flip log lines.
  std::vector<std::string> runHeadless(const std::string& tag, int frames, const std::string& capture,
                                       const std::string& args = "") {
    RunOptions o = options_;
    std::string log = dir_->file(tag + ".log");
    o.env["PLAT_LOG"] = log;
    o.env["PLAT_FRAMES"] = std::to_string(frames);
    o.env["PLAT_CAPTURE"] = dir_->path() + "/" + tag + ":" + capture;
    std::vector<std::string> argv{binPath("plat_demo")};
    if (!args.empty()) argv.push_back(args);
    RunResult r = run(binPath("plat_demo"), argv, o);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> flips;
    for (const std::string& line : logLines(log, "flip")) flips.push_back(line.substr(line.find(" flip ")));
    return flips;
  }

  Picture capture(const std::string& tag, int flip) {
    char name[32];
    std::snprintf(name, sizeof name, "/flip-%06d.png", flip);
    Picture p;
    EXPECT_TRUE(dt::readPng(dir_->path() + "/" + tag + name, &p.width, &p.height, &p.rgb)) << tag << name;
    return p;
  }

  std::unique_ptr<TempDir> dir_;
  RunOptions options_;
};

// Pixels of one colour inside a rectangle.
int count(const Picture& p, int left, int top, int right, int bottom, uint32_t colour) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) n += p.at(x, y) == colour;
  return n;
}

TEST_F(DemoTest, HeadlessCaptureShowsPatternPaletteAndText) {
  std::vector<std::string> flips = runHeadless("a", 12, "10-11");
  ASSERT_GE(flips.size(), 11u);
  Picture ten = capture("a", 10), eleven = capture("a", 11);
  ASSERT_EQ(ten.width, 640);
  ASSERT_EQ(ten.height, 480);
  // The pattern: many colours of the cycled range above the text band.
  std::set<uint32_t> colours;
  for (int x = 0; x < 640; x += 2) colours.insert(ten.at(x, 100));
  EXPECT_GT(colours.size(), 100u);
  // The palette turns two entries a frame and the bands are 4 pixels wide: the
  // next frame shows at x what this one showed at x + 8.
  int same = 0, shifted = 0;
  for (int x = 0; x < 600; ++x) {
    same += eleven.at(x, 200) == ten.at(x, 200);
    shifted += eleven.at(x, 200) == ten.at(x + 8, 200);
  }
  EXPECT_EQ(shifted, 600);
  EXPECT_LT(same, 100);
  // The text band is black with white ink on the first line and yellow on the second.
  EXPECT_GT(count(ten, 20, 384, 620, 424, 0xFFFFFF), 300);
  EXPECT_GT(count(ten, 20, 424, 620, 466, 0xFFFF00), 300);
  EXPECT_EQ(count(ten, 20, 424, 620, 466, 0xFFFFFF), 0);
  EXPECT_EQ(count(ten, 0, 380, 640, 470, 0x000000) + count(ten, 0, 380, 640, 470, 0xFFFFFF) +
                count(ten, 0, 380, 640, 470, 0xFFFF00),
            640 * 90);
  // Ink only where the text starts (x >= 24), nothing right of the lines' end.
  EXPECT_EQ(count(ten, 0, 384, 24, 466, 0xFFFFFF) + count(ten, 0, 384, 24, 466, 0xFFFF00), 0);
  EXPECT_EQ(count(ten, 520, 384, 640, 466, 0xFFFF00), 0);
  // And the tone plays, looping.
  std::string log = readFile(dir_->file("a.log"));
  EXPECT_NE(log.find("sound play buffer=1 freq=22050 loop=1"), std::string::npos) << log;
}

TEST_F(DemoTest, SameRunSameFrames) {
  std::vector<std::string> first = runHeadless("a", 8, "1");
  std::vector<std::string> second = runHeadless("b", 8, "1");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
  // Holding stops the picture from changing.
  std::vector<std::string> held = runHeadless("c", 10, "1", "hold=3");
  ASSERT_GE(held.size(), 6u);
  auto hashOf = [](const std::string& line) { return line.substr(line.find("hash=")); };
  EXPECT_NE(hashOf(held[1]), hashOf(held[2]));
  EXPECT_EQ(hashOf(held[2]), hashOf(held[3]));
  EXPECT_EQ(hashOf(held[2]), hashOf(held[5]));
}

// --- The window under an X server -----------------------------------------------------------

uint32_t bigEndian32(const std::string& s, size_t at) {
  auto b = [&](size_t i) { return uint32_t(static_cast<unsigned char>(s[at + i])); };
  return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

int shiftOf(uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

// Reads an X window dump (the root window of a 24-bit screen) into 0x00RRGGBB.
bool readXwd(const std::string& data, Picture* out) {
  if (data.size() < 100) return false;
  uint32_t headerSize = bigEndian32(data, 0);
  uint32_t format = bigEndian32(data, 8), width = bigEndian32(data, 16), height = bigEndian32(data, 20);
  uint32_t byteOrder = bigEndian32(data, 28), bitsPerPixel = bigEndian32(data, 44);
  uint32_t bytesPerLine = bigEndian32(data, 48);
  uint32_t redMask = bigEndian32(data, 56), greenMask = bigEndian32(data, 60), blueMask = bigEndian32(data, 64);
  uint32_t colours = bigEndian32(data, 76);
  if (format != 2 || (bitsPerPixel != 24 && bitsPerPixel != 32)) return false;  // true-colour ZPixmap only
  const uint32_t bytes = bitsPerPixel / 8;
  size_t offset = headerSize + size_t(colours) * 12;
  if (data.size() < offset + size_t(bytesPerLine) * height) return false;
  out->width = int(width);
  out->height = int(height);
  out->rgb.resize(size_t(width) * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const unsigned char*>(data.data() + offset + y * bytesPerLine + bytes * x);
      uint32_t v = 0;
      for (uint32_t i = 0; i < bytes; ++i) {
        v |= byteOrder == 0 ? uint32_t(p[i]) << (8 * i) : uint32_t(p[i]) << (8 * (bytes - 1 - i));
      }
      uint32_t r = (v & redMask) >> shiftOf(redMask), g = (v & greenMask) >> shiftOf(greenMask),
               b = (v & blueMask) >> shiftOf(blueMask);
      out->rgb[size_t(y) * width + x] = (r << 16) | (g << 8) | b;
    }
  }
  return true;
}

TEST_F(DemoTest, WindowUnderXvfbShowsTheCapturedPicture) {
  XServer xserver("640x480x24", {"xwd", "xdotool"});
  if (!xserver.ready()) GTEST_SKIP() << xserver.why();
  // What the picture is once held at frame 5.
  runHeadless("h", 8, "7", "hold=5");
  Picture expected = capture("h", 7);
  ASSERT_EQ(expected.width, 640);

  const std::string disp = xserver.display();
  RunOptions o = options_;
  std::string log = dir_->file("sdl.log");
  o.env["PLAT_BACKEND"] = "sdl";
  o.env["DISPLAY"] = disp;
  o.env["SDL_AUDIODRIVER"] = "dummy";
  o.env["PLAT_LOG"] = log;
  Child demo(binPath("plat_demo"), {binPath("plat_demo"), "hold=5"}, o);
  ASSERT_TRUE(waitFor(20, [&] { return readFile(log).find("flip n=12 ") != std::string::npos; })) << readFile(log);
  std::string dump = dir_->file("screen.xwd");
  ASSERT_EQ(system(("DISPLAY=" + disp + " xwd -root -silent > " + dump).c_str()), 0);
  Picture screen;
  ASSERT_TRUE(readXwd(readFile(dump), &screen));
  ASSERT_EQ(screen.width, 640);
  ASSERT_EQ(screen.height, 480);
  int differ = 0;
  for (size_t i = 0; i < screen.rgb.size(); ++i) differ += screen.rgb[i] != expected.rgb[i];
  EXPECT_LT(differ, 640 * 480 / 1000) << "pixels that differ from the capture";
  demo.kill();
  EXPECT_TRUE(xserver.running()) << "the X server of this test ended while it ran";
}

}  // namespace
