// A netplay versus game between two copies of the real `patrol` on loopback, headless,
// each in its own folder of generated data with its own input script. Both press F9 in
// the attract; the session's soft reset takes both to the start screen, where the
// host's mouse takes TRAINING, which in netplay goes straight to the versus course: the
// host's player against the computer rival. The guest's player challenges during that
// heat (F3, its Start), and the two humans play the next heat, each spraying shots over
// the targets with its own mouse, until the heat's result page. Every picture both
// copies compose from the session's start on is the same (the pages that tell of the
// partner's file reads aside), up to the host's last one: the two copies end on the
// same result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ddraw/testing.h"
#include "tests/platform/dpctrl/raw_peer.h"
#include "tests/support/process.h"

using namespace testsupport;

namespace {

// Idle turns of each copy's message loop (one game step each during the session).
constexpr int kSessionStart = 300;  // F9 on both, in the attract demo
constexpr int kHostStart = 400, kMenuDown = 430, kTakeTraining = 460;
constexpr int kHostFireFrom = 680, kFireUntil = 2150;  // the first heat starts near 660
constexpr int kChallenge = 1000, kGuestFireFrom = 1250;
constexpr int kHostFrames = 2700, kGuestFrames = 2800;  // the second heat's result is up from about 2550
constexpr int kResultFirst = 2600, kResultLast = 2690, kResultEvery = 10;

// Shots at a grid of window positions from `from` to `until`, one every `every` turns,
// and a reload (two presses of the right button) after each sixth.
std::string spray(int from, int until, int every, int phase) {
  std::vector<std::pair<int, int>> points;
  for (int y = 150; y <= 310; y += 16) {
    for (int x = 200; x <= 440; x += 16) points.emplace_back(x, y);
  }
  std::string s;
  int shots = 0;
  for (int f = from, i = phase; f < until; f += every, i += 7) {
    const auto& [x, y] = points[static_cast<size_t>(i) % points.size()];
    s += "f" + std::to_string(f) + " mousemove " + std::to_string(x) + " " + std::to_string(y) + "\n";
    s += "f" + std::to_string(f + 1) + " mousedown left\nf" + std::to_string(f + 3) + " mouseup left\n";
    if (++shots % 6 == 0) {
      for (int k : {4, 7}) {
        s += "f" + std::to_string(f + k) + " mousedown right\nf" + std::to_string(f + k + 1) + " mouseup right\n";
      }
      f += 8;
    }
  }
  return s;
}

struct Flip {
  long ms;
  std::string hash;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;
  // Pixels of the light text colours in a box of the 640 x 480 picture.
  int lit(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1 && y < height; ++y) {
      for (int x = x0; x < x1 && x < width; ++x) {
        const uint32_t c = rgb[static_cast<size_t>(y * width + x)];
        n += ((c >> 16) & 0xFF) > 180 && ((c >> 8) & 0xFF) > 180 && (c & 0xFF) > 180;
      }
    }
    return n;
  }
};

class VersusRun : public ::testing::Test {
 protected:
  struct Side {
    TempDir game{"patrol"};
    TempDir registry{"reg"};
    TempDir logs{"log"};
    TempDir captures{"cap"};
    std::string log() const { return logs.file("log"); }
    std::vector<std::string> lines(const std::string& kind) const { return logLines(log(), kind); }
    std::vector<std::string> matching(const std::string& kind, const std::string& text) const {
      std::vector<std::string> out;
      for (const std::string& l : lines(kind)) {
        if (l.find(text) != std::string::npos) out.push_back(l);
      }
      return out;
    }
    std::vector<Flip> flips() const {
      std::vector<Flip> out;
      for (const std::string& l : lines("flip")) {
        const size_t at = l.find("hash=");
        if (at != std::string::npos) out.push_back({std::atol(l.c_str()), l.substr(at + 5)});
      }
      return out;
    }
    // The time of the last page that told of the partner's file read.
    long lastPartnerWait() const {
      long ms = -1;
      for (const std::string& l : matching("netplay", "partner-wait")) ms = std::atol(l.c_str());
      return ms;
    }
    Picture capture(size_t flip) const {
      char name[32];
      std::snprintf(name, sizeof name, "flip-%06zu.png", flip);
      Picture p;
      if (!plat::ddraw::testing::readPng(captures.file(name), &p.width, &p.height, &p.rgb)) p.width = 0;
      return p;
    }
  };

  RunOptions options(Side& side, const std::string& netSetting, const std::string& script, int frames,
                     const std::string& captures) {
    RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), side.game.path()}, RunOptions{});
    EXPECT_EQ(gen.exitCode, 0) << gen.err;
    writeFile(side.logs.file("input"), script);
    RunOptions o;
    o.cwd = side.game.path();
    o.env = {{"PLAT_BACKEND", "headless"},
             {"PLAT_REGISTRY", side.registry.path()},
             {"PLAT_LOG", side.log()},
             {"PLAT_INPUT", side.logs.file("input")},
             {"PLAT_FRAMES", std::to_string(frames)},
             {"PLAT_NET_WAIT", "60000"},
             {"PLAT_CAPTURE", side.captures.path() + ":" + captures}};
    o.env[netSetting.substr(0, netSetting.find('='))] = netSetting.substr(netSetting.find('=') + 1);
    o.unsetEnv = {"PLAT_FAIL", "PLAT_CD", netSetting.rfind("PLAT_NET_HOST", 0) == 0 ? "PLAT_NET_JOIN" : "PLAT_NET_HOST"};
    o.timeoutSeconds = 240;
    return o;
  }

  Side host_, guest_;
};

TEST_F(VersusRun, TwoCopiesPlayTheVersusCourseToTheSameResult) {
  dpctrltest::ReservedPort reserved;  // the host's, until it listens
  const std::string address = dpctrltest::loopback(reserved.port());
  const std::string f9 = "f" + std::to_string(kSessionStart) + " key VK_F9\n";
  // The host: Start, the menu's second line (TRAINING) with the mouse (90 pixels down are
  // 45 units of the game's screen, one line), confirm; then it fires through both heats.
  const std::string hostScript = f9 + "f" + std::to_string(kHostStart) + " mousedown left\nf" +
                                 std::to_string(kHostStart + 2) + " mouseup left\nf" + std::to_string(kMenuDown) +
                                 " mousemove 320 240\nf" + std::to_string(kMenuDown + 5) + " mousemove 320 330\nf" +
                                 std::to_string(kTakeTraining) + " mousedown left\nf" +
                                 std::to_string(kTakeTraining + 2) + " mouseup left\n" +
                                 spray(kHostFireFrom, kFireUntil, 8, 0);
  // The guest: its Start during the first heat is the challenge; then it fires.
  const std::string guestScript =
      f9 + "f" + std::to_string(kChallenge) + " key VK_F3\n" + spray(kGuestFireFrom, kFireUntil, 9, 3);
  // The host's result page, and the guest's pictures around the same steps.
  std::string hostCaptures, guestCaptures;
  for (int f = kResultFirst; f <= kResultLast; f += kResultEvery) hostCaptures += (hostCaptures.empty() ? "" : ",") + std::to_string(f);
  guestCaptures = std::to_string(kResultFirst - 20) + "-" + std::to_string(kResultLast + 20);

  Child guest(binPath("patrol"), {binPath("patrol")},
              options(guest_, "PLAT_NET_JOIN=" + address, guestScript, kGuestFrames, guestCaptures));
  Child host(binPath("patrol"), {binPath("patrol")},
             options(host_, "PLAT_NET_HOST=" + address, hostScript, kHostFrames, hostCaptures));
  ASSERT_EQ(host.wait(240), 0) << host.err();
  ASSERT_EQ(guest.wait(240), 0) << guest.err();

  // The session: the host's seed went to the guest.
  ASSERT_EQ(host_.matching("netplay", "init ok=1 role=host").size(), 1u);
  ASSERT_EQ(guest_.matching("netplay", "init ok=1 role=guest").size(), 1u);
  EXPECT_EQ(guest_.matching("netplay", "receive bytes=8 type=32").size(), 1u);
  // Both went from the start screen straight to the versus course: no course select,
  // the training set read once.
  for (const Side* s : {&host_, &guest_}) {
    EXPECT_TRUE(s->matching("fileopen", "SEL_PD.BIN").empty());
    EXPECT_EQ(s->matching("fileopen", "ORG_PD.BIN\" mode=r ok=1").size(), 1u);
    EXPECT_TRUE(s->matching("fileopen", "STG1PD.BIN").empty()) << "no arcade stage";
  }
  // The host closed its window at the end; the guest was told, and nobody else was.
  EXPECT_TRUE(host_.lines("msgbox").empty());
  ASSERT_EQ(guest_.lines("msgbox").size(), 1u);
  EXPECT_NE(guest_.lines("msgbox")[0].find("Your challenger has stopped playing Netplay."), std::string::npos);

  // Lockstep: from the last page about the partner's reads on, each picture of the host
  // is the guest's picture of the same step, to the host's end.
  const std::vector<Flip> h = host_.flips(), g = guest_.flips();
  const long settled = std::max(host_.lastPartnerWait(), guest_.lastPartnerWait());
  size_t from = 0;
  while (from < h.size() && h[from].ms <= settled) ++from;
  ASSERT_LT(from + 1800, h.size()) << "both heats and the result page follow the last load";
  std::optional<long> offset;  // guest flip index - host flip index
  for (long d = -10; d <= 10 && !offset; ++d) {
    bool all = true;
    for (size_t i = from; i < h.size() && all; ++i) {
      const long j = static_cast<long>(i) + d;
      all = j >= 0 && j < static_cast<long>(g.size()) && g[static_cast<size_t>(j)].hash == h[i].hash;
    }
    if (all) offset = d;
  }
  ASSERT_TRUE(offset) << "the guest showed every picture the host showed, in the same order";
  const long d = *offset;
  std::set<std::string> distinct;
  for (size_t i = from; i < h.size(); ++i) distinct.insert(h[i].hash);
  EXPECT_GT(distinct.size(), 500u) << "the game moved on: heats, sights, scores";

  // The result page of the second heat, the same on both sides: RESULT across the top,
  // and WIN on exactly one side (the hits differ) or DRAW on both.
  int winLeft = 0, winRight = 0, pages = 0;
  for (int f = kResultFirst; f <= kResultLast; f += kResultEvery) {
    const Picture p = host_.capture(static_cast<size_t>(f));
    ASSERT_EQ(p.width, 640) << f;
    const Picture q = guest_.capture(static_cast<size_t>(f + d));
    ASSERT_EQ(q.width, 640) << f + d;
    EXPECT_EQ(p.rgb, q.rgb) << "the host's flip " << f << " and the guest's " << f + d;
    EXPECT_GT(p.lit(260, 80, 380, 112), 200) << "RESULT";
    // Row 23 of the text cells: columns 8 and 29 hold WIN or DRAW.
    const int left = p.lit(100, 364, 190, 392), right = p.lit(420, 364, 510, 392);
    if (left > 80 || right > 80) ++pages;
    if (left > 80 && right <= 80) ++winLeft;
    if (right > 80 && left <= 80) ++winRight;
  }
  EXPECT_GT(pages, 0) << "the verdict was shown";
  EXPECT_TRUE(winLeft == 0 || winRight == 0) << "one winner on every page";
}

}  // namespace
