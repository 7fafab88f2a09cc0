// Netplay between two running copies of `patrol` (the shell with its game replaced by
// a test double) on loopback: F9 on both, the host's seed taken by the guest, both
// peripheral records the same on both sides in every step, the host's pause press in
// the same step on both, and the guest told when the host goes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/platform/dpctrl/raw_peer.h"
#include "tests/support/process.h"

using namespace testsupport;

namespace {

// The text after "key=" in a line, up to the next blank.
std::string value(const std::string& line, const std::string& key) {
  size_t at = line.find(" " + key + "=");
  if (at == std::string::npos) return "";
  at += key.size() + 2;
  return line.substr(at, line.find(' ', at) - at);
}

// The 16-bit little-endian word at byte `offset` of a record in hex.
unsigned word(const std::string& hex, size_t offset) {
  return std::stoul(hex.substr(offset * 2, 2), nullptr, 16) | (std::stoul(hex.substr(offset * 2 + 2, 2), nullptr, 16) << 8);
}

class NetplayRun : public ::testing::Test {
 protected:
  struct Side {
    TempDir game{"patrol"};
    TempDir registry{"reg"};
    TempDir logs{"log"};
    std::string log() const { return logs.file("log"); }
    std::vector<std::string> lines(const std::string& kind) const { return logLines(log(), kind); }
    // The "double net ..." lines: what the side saw in each step of the session.
    std::vector<std::string> steps() const {
      std::vector<std::string> out;
      for (const std::string& l : lines("double")) {
        if (l.find(" double net ") != std::string::npos) out.push_back(l.substr(l.find(" double net ") + 1));
      }
      return out;
    }
  };

  RunOptions options(Side& side, const std::string& netSetting, const std::string& script, int frames) {
    RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), side.game.path()}, RunOptions{});
    EXPECT_EQ(gen.exitCode, 0) << gen.err;
    writeFile(side.logs.file("input"), script);
    RunOptions o;
    o.cwd = side.game.path();
    o.env = {{"PLAT_BACKEND", "headless"},       {"PLAT_REGISTRY", side.registry.path()},
             {"PLAT_LOG", side.log()},            {"PLAT_INPUT", side.logs.file("input")},
             {"PLAT_FRAMES", std::to_string(frames)}, {"PLAT_NET_WAIT", "30000"}};
    o.env[netSetting.substr(0, netSetting.find('='))] = netSetting.substr(netSetting.find('=') + 1);
    o.unsetEnv = {"PLAT_FAIL", "PLAT_CD", netSetting.rfind("PLAT_NET_HOST", 0) == 0 ? "PLAT_NET_JOIN" : "PLAT_NET_HOST"};
    o.timeoutSeconds = 90;
    return o;
  }

  Side host_, guest_;
};

TEST_F(NetplayRun, BothCopiesPlayTheSameStepsUntilTheHostGoes) {
  dpctrltest::ReservedPort reserved;  // the host's, until it listens
  const std::string address = dpctrltest::loopback(reserved.port());
  // Each side moves its own mouse; the host pauses once during the session.
  Child guest(binPath("patrol_double"), {binPath("patrol_double")},
              options(guest_, "PLAT_NET_JOIN=" + address,
                      "f5 key VK_F9\nf30 mousemove 500 100\nf40 mousedown left\nf45 mouseup left\nf60 mousemove 100 400\n", 400));
  Child host(binPath("patrol_double"), {binPath("patrol_double")},
             options(host_, "PLAT_NET_HOST=" + address,
                     "f5 key VK_F9\nf20 mousemove 200 300\nf50 key VK_F3\n", 150));
  ASSERT_EQ(host.wait(90), 0);
  ASSERT_EQ(guest.wait(90), 0);

  // The session started on both sides, the guest with the host's seed.
  auto inits = [](const Side& s) {
    std::vector<std::string> out;
    for (const std::string& l : s.lines("netplay")) {
      if (l.find(" init ") != std::string::npos) out.push_back(l);
    }
    return out;
  };
  ASSERT_EQ(inits(host_).size(), 1u);
  ASSERT_EQ(inits(guest_).size(), 1u);
  EXPECT_NE(inits(host_)[0].find("ok=1 role=host"), std::string::npos) << inits(host_)[0];
  EXPECT_NE(inits(guest_)[0].find("ok=1 role=guest"), std::string::npos) << inits(guest_)[0];
  std::vector<std::string> hostSteps = host_.steps(), guestSteps = guest_.steps();
  ASSERT_GT(hostSteps.size(), 100u);
  // Every step of the host's session is the guest's too, in the same order.
  ASSERT_GE(guestSteps.size(), hostSteps.size());
  guestSteps.resize(hostSteps.size());
  EXPECT_EQ(guestSteps, hostSteps);
  const std::string seed = value(hostSteps[0], "seed");
  for (const std::string& s : host_.steps()) EXPECT_EQ(value(s, "seed"), seed);

  // Each side's mouse drives its own player, and the other side sees it.
  std::map<std::string, int> kinds;
  bool hostMoved = false, guestMoved = false, hostStart = false, guestShot = false;
  for (const std::string& s : hostSteps) {
    const std::string slot0 = value(s, "slot0"), slot15 = value(s, "slot15");
    EXPECT_EQ(slot0.substr(0, 2), "e3") << "both players use the mouse";
    EXPECT_EQ(slot15.substr(0, 2), "e3");
    hostMoved = hostMoved || word(slot0, 8) != 96;
    guestMoved = guestMoved || word(slot15, 8) != 96;
    hostStart = hostStart || (word(slot0, 6) & 0x800);
    guestShot = guestShot || (word(slot15, 6) & 0x400);
    EXPECT_EQ(word(slot15, 6) & 0x800, 0u) << "the pause is the host's only";
  }
  EXPECT_TRUE(hostMoved);
  EXPECT_TRUE(guestMoved);
  EXPECT_TRUE(hostStart) << "F3 during netplay is one Start press of the host's player, seen by both";
  EXPECT_TRUE(guestShot);

  // The host ended by closing its window: the guest was told and netplay ended there.
  bool told = false;
  for (const std::string& l : guest_.lines("msgbox")) told = told || l.find("Your challenger has stopped playing") != std::string::npos;
  EXPECT_TRUE(told);
  EXPECT_TRUE(host_.lines("msgbox").empty());
}

}  // namespace
