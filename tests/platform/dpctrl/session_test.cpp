// Two real processes play a session against each other on loopback: the host and the
// guest (tests/platform/dpctrl/peer.cpp), each headless with its own window.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/dpctrl/raw_peer.h"
#include "tests/support/process.h"

using namespace testsupport;

namespace {

// Starts the same peer program as two processes, configured only through environment variables,
// and judges a session by their exit codes and the text file each one writes. play() runs such a
// pair and returns both results as an Outcome. lines() and withPrefix() then cut the text into
// "seed ", "step " and "command " lines for the tests to count and compare. The last test runs a
// host alone to see it give up.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::vector<std::string> withPrefix(const std::vector<std::string>& all, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : all) {
    if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
  }
  return out;
}

// Builds the 24-byte record as 48 hex digits, each byte cut to its low 8 bits. Role 2 in step 10
// starts with 200 + 70 = 270, which wraps to "0e". The formula must stay in step with the peer
// program's.
std::string expectedRecord(int role, int step) {
  std::string s;
  char b[3];
  for (int i = 0; i < 24; ++i) {
    std::snprintf(b, sizeof b, "%02x", (role * 100 + step * 7 + i * 3) & 0xFF);
    s += b;
  }
  return s;
}

struct Outcome {
  int hostExit = -1, guestExit = -1;
  std::vector<std::string> host, guest;
};

// Runs a session; `hostEnv` / `guestEnv` are added to each side's settings.
Outcome play(const std::map<std::string, std::string>& hostEnv, const std::map<std::string, std::string>& guestEnv) {
  TempDir dir("net");
  dpctrltest::ReservedPort reserved;  // the host's, until it listens
  const int port = reserved.port();
  auto options = [&](const std::string& side, const std::map<std::string, std::string>& extra) {
    RunOptions o;
    o.cwd = dir.path();
    o.env = {{"PLAT_BACKEND", "headless"},
             {"PLAT_REGISTRY", dir.file("reg-" + side)},
             {"PLAT_LOG", dir.file(side + ".log")},
             {"PLAT_NET_WAIT", "20000"},
             {"PEER_OUT", dir.file(side + ".txt")}};
    // Both names are listed for each side, so a value inherited from the surrounding environment
    // can't give a process the other role.
    o.unsetEnv = {"PLAT_NET_HOST", "PLAT_NET_JOIN"};
    if (side == "host") {
      o.env["PLAT_NET_HOST"] = dpctrltest::loopback(port);
    } else {
      o.env["PLAT_NET_JOIN"] = dpctrltest::loopback(port);
    }
    // Applied last, so a test's own setting replaces a default of the same name.
    for (const auto& [k, v] : extra) o.env[k] = v;
    o.timeoutSeconds = 60;
    return o;
  };
  const std::string peer = binPath("dpctrl_peer");
  // The guest starts first: it keeps trying until the host listens.
  Child guest(peer, {peer}, options("guest", guestEnv));
  Child host(peer, {peer}, options("host", hostEnv));
  Outcome out;
  out.hostExit = host.wait(60);
  out.guestExit = guest.wait(60);
  // Read only after both waits, when the peers have had their chance to finish writing.
  out.host = lines(readFile(dir.file("host.txt")));
  out.guest = lines(readFile(dir.file("guest.txt")));
  return out;
}

TEST(NetplaySession, BothSidesSeeTheSameRecordsInEveryStep) {
  constexpr int kSteps = 400;
  Outcome o = play({{"PEER_STEPS", std::to_string(kSteps)}}, {{"PEER_STEPS", std::to_string(kSteps)}});
  ASSERT_EQ(o.hostExit, 0);
  ASSERT_EQ(o.guestExit, 0);
  std::vector<std::string> hostSeed = withPrefix(o.host, "seed "), guestSeed = withPrefix(o.guest, "seed ");
  ASSERT_EQ(hostSeed.size(), 1u);
  EXPECT_EQ(guestSeed, hostSeed) << "the guest took the host's seed";
  std::vector<std::string> hostSteps = withPrefix(o.host, "step "), guestSteps = withPrefix(o.guest, "step ");
  ASSERT_EQ(hostSteps.size(), size_t(kSteps));
  EXPECT_EQ(guestSteps, hostSteps);
  // Samples steps 0, 1, 200 and 399. The two lists are already known to be equal, so checking the
  // host's covers both; each line holds role 1's record before role 2's.
  for (int s : {0, 1, kSteps / 2, kSteps - 1}) {
    EXPECT_EQ(hostSteps[size_t(s)],
              "step " + std::to_string(s) + " " + expectedRecord(1, s) + " " + expectedRecord(2, s));
  }
}

TEST(NetplaySession, AWaitNoticeReachesThePartnersWindowOnce) {
  Outcome o = play({{"PEER_STEPS", "40"}}, {{"PEER_STEPS", "40"}, {"PEER_WAIT_AT", "10"}});
  ASSERT_EQ(o.hostExit, 0);
  ASSERT_EQ(o.guestExit, 0);
  std::vector<std::string> commands = withPrefix(o.host, "command ");
  ASSERT_EQ(commands.size(), 1u);
  // The guest sent it before its record of step 10: the host reads it in step 9's
  // exchange at the earliest, in step 10's at the latest.
  EXPECT_TRUE(commands[0] == "command 50001 step=9" || commands[0] == "command 50001 step=10") << commands[0];
  // The notice goes one way: the guest that sent it must not get it back.
  EXPECT_TRUE(withPrefix(o.guest, "command ").empty());
  EXPECT_EQ(withPrefix(o.host, "step ").size(), 40u);
}

TEST(NetplaySession, APartnerThatEndsOrDiesIsReportedAsLeft) {
  for (const char* how : {"PEER_END_AT", "PEER_QUIT_AT"}) {
    Outcome o = play({{"PEER_STEPS", "100"}}, {{"PEER_STEPS", "100"}, {how, "25"}});
    EXPECT_EQ(o.hostExit, 0) << how;
    EXPECT_EQ(o.guestExit, 0) << how;
    // Steps 0 to 24 were completed, which makes 25 lines; the closing "left 25" names the first
    // step without a partner.
    EXPECT_EQ(withPrefix(o.host, "step ").size(), 25u) << how;
    ASSERT_FALSE(o.host.empty());
    EXPECT_EQ(o.host.back(), "left 25") << how;
  }
}

TEST(NetplaySession, TheHostHasNoPartnerWhenNobodyJoins) {
  TempDir dir("net");
  dpctrltest::ReservedPort reserved;
  RunOptions o;
  // The wait of 300 is far shorter than play()'s 20000, because this run has to sit through all of
  // it.
  o.env = {{"PLAT_BACKEND", "headless"},
           {"PLAT_REGISTRY", dir.path()},
           {"PLAT_NET_HOST", dpctrltest::loopback(reserved.port())},
           {"PLAT_NET_WAIT", "300"},
           {"PEER_OUT", dir.file("out.txt")}};
  o.unsetEnv = {"PLAT_NET_JOIN"};
  RunResult r = run(binPath("dpctrl_peer"), {binPath("dpctrl_peer")}, o);
  EXPECT_EQ(r.exitCode, 4);
  EXPECT_EQ(readFile(dir.file("out.txt")), "init 0\n");
}

}  // namespace
