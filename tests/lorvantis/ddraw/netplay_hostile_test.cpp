// The real `patrol` against a hostile netplay partner: the test is the host, made of
// a bare socket, and the game joins it (F9). Whatever the partner does - a wrong
// handshake, malformed, oversized or truncated messages, records of the wrong step,
// a second start packet, silence in the middle of the game, a flood - the game
// refuses it and either goes on without the session or ends it with its partner-quit
// box; it never hangs and never crashes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/dpctrl/raw_peer.h"
#include "tests/support/process.h"

using namespace testsupport;
using namespace dpctrltest;

namespace {

constexpr int kRecordBytes = 24;

std::string startPacket(uint32_t seed) {
  return std::string{0x20, 0, 0, 0} + u32(seed);
}

// The host's side of a well-behaved session, from the guest's hello on: answers
// each step of the guest with a record of the same step, `steps` times, sends what
// `extra` gives before each answer, then does `end`.
struct Partner {
  std::function<void(RawPeer&)> afterHello;             // the start packet and what else
  std::function<std::string(uint32_t step)> answer;     // the reply to the guest's step (empty: none)
  int steps = 0;
  std::function<void(RawPeer&)> end;                    // after the last answer
};

std::string goodAnswer(uint32_t step) { return message(kStep, stepPayload(step, std::string(kRecordBytes, '\x01'))); }

// Runs the host side on `peer` (already listening); stops when the guest goes or after
// `seconds`.
void serve(RawPeer& peer, const std::string& hello, const Partner& p, std::atomic<bool>& done) {
  if (!peer.accept(60)) return;
  uint8_t type = 0;
  std::string payload;
  if (!peer.read(&type, &payload, 10) || type != kHello) return;
  peer.send(hello);
  if (p.afterHello) p.afterHello(peer);
  int answered = 0;
  while (answered < p.steps && !done) {
    if (!peer.read(&type, &payload, 20)) return;  // the guest went
    if (type == kBye) return;
    if (type != kStep) continue;
    const std::string reply = p.answer ? p.answer(readU32(payload, 0)) : goodAnswer(readU32(payload, 0));
    if (!reply.empty()) peer.send(reply);
    ++answered;
  }
  if (p.end) p.end(peer);
  // Whatever the guest still says is read until it closes.
  peer.waitClosed(60);
}

class HostilePartner : public ::testing::Test {
 protected:
  struct Outcome {
    int exit = -1;
    std::vector<std::string> netplay, boxes;
    bool joined() const { return any(netplay, "init ok=1 role=guest"); }
    bool quitBox() const { return any(boxes, "Your challenger has stopped playing Netplay."); }
    static bool any(const std::vector<std::string>& lines, const std::string& what) {
      for (const std::string& l : lines) {
        if (l.find(what) != std::string::npos) return true;
      }
      return false;
    }
  };

  static void SetUpTestSuite() {
    data_ = new TempDir("hostile-data");
    RunResult gen = run(binPath("datagen_lorvantis"), {binPath("datagen_lorvantis"), data_->path()}, RunOptions{});
    ASSERT_EQ(gen.exitCode, 0) << gen.err;
  }
  static void TearDownTestSuite() {
    delete data_;
    data_ = nullptr;
  }

  Outcome play(const std::string& hello, const Partner& partner) {
    TempDir registry("reg"), logs("log");
    RawPeer peer;
    EXPECT_TRUE(peer.listen());
    // F9 in the attract joins the partner; the game then runs on.
    writeFile(logs.file("input"), "f250 key VK_F9\n");
    RunOptions o;
    o.cwd = data_->path();
    o.env = {{"PLAT_BACKEND", "headless"},    {"PLAT_REGISTRY", registry.path()},
             {"PLAT_LOG", logs.file("log")},  {"PLAT_INPUT", logs.file("input")},
             {"PLAT_FRAMES", "700"},          {"PLAT_NET_WAIT", "20000"},
             {"PLAT_NET_JOIN", loopback(peer.port())}};
    o.unsetEnv = {"PLAT_FAIL", "PLAT_CD", "PLAT_NET_HOST"};
    o.timeoutSeconds = 120;
    std::atomic<bool> done{false};
    std::thread host([&] { serve(peer, hello, partner, done); });
    Child game(binPath("patrol"), {binPath("patrol")}, o);
    Outcome out;
    out.exit = game.wait(120);
    done = true;
    peer.close();
    host.join();
    out.netplay = logLines(logs.file("log"), "netplay");
    out.boxes = logLines(logs.file("log"), "msgbox");
    if (out.exit != 0) ADD_FAILURE() << game.err();
    return out;
  }

  static TempDir* data_;
};

TempDir* HostilePartner::data_ = nullptr;

enum class Expect { Refused, Ended, QuitBox };

struct Case {
  const char* name;  // of the test
  const char* what;
  std::string hello;
  Partner partner;
  Expect expect;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// One partner's fault per case; each case is a run of its own (a test each, so that
// the runs spread over the test shards).
std::vector<Case> hostileCases() {
  const std::string hello = message(kHello, helloPayload(1, kRecordBytes));
  auto seed = [](RawPeer& p) { p.sendMessage(kPacket, startPacket(0x12345678)); };
  auto bye = [](RawPeer& p) { p.sendMessage(kBye, ""); };
  return {
      {"WrongMagic", "wrong magic", message(kHello, helloPayload(1, kRecordBytes, 1, "LVNQ")), {}, Expect::Refused},
      {"WrongBuild", "wrong build (protocol version)", message(kHello, helloPayload(1, kRecordBytes, 2)), {},
       Expect::Refused},
      {"WrongRecordSize", "wrong record size", message(kHello, helloPayload(1, kRecordBytes + 4)), {}, Expect::Refused},
      {"ASecondHost", "a second host", message(kHello, helloPayload(2, kRecordBytes)), {}, Expect::Refused},
      {"ATruncatedHello", "a truncated hello", message(kHello, helloPayload(1, kRecordBytes)).substr(0, 7), {},
       Expect::Refused},
      {"AnOversizedPacket", "an oversized packet", hello,
       {[](RawPeer& p) { p.send(message(kPacket, "123456789")); }, nullptr, 0, nullptr}, Expect::Ended},
      {"AHugeLength", "a huge length", hello,
       {[](RawPeer& p) { p.send(std::string("\x02\x00\xFF\xFF", 4) + std::string(64, 'x')); }, nullptr, 0, nullptr},
       Expect::Ended},
      {"ATruncatedStartPacket", "a truncated start packet", hello,
       {[](RawPeer& p) {
          p.send(message(kPacket, startPacket(1)).substr(0, 7));
          p.close();
        },
        nullptr, 0, nullptr},
       Expect::Ended},
      {"AnOversizedRecord", "an oversized record", hello,
       {seed, [](uint32_t s) { return message(kStep, stepPayload(s, std::string(kRecordBytes + 8, '\x01'))); }, 3,
        nullptr},
       Expect::Ended},
      {"ATruncatedRecordThenGone", "a truncated record, then gone", hello,
       {seed, [](uint32_t s) { return s < 5 ? goodAnswer(s) : goodAnswer(s).substr(0, 10); }, 6,
        [](RawPeer& p) { p.close(); }},
       Expect::QuitBox},
      {"AStaleStepNumber", "a stale step number", hello,
       {seed, [](uint32_t s) { return goodAnswer(s < 10 ? s : s - 3); }, 12, nullptr}, Expect::Ended},
      {"AStepFromTheFuture", "a step from the future", hello,
       {seed, [](uint32_t s) { return goodAnswer(s < 10 ? s : s + 100); }, 12, nullptr}, Expect::Ended},
      {"TheStartPacketTwice", "the start packet twice", hello,
       {[](RawPeer& p) {
          p.sendMessage(kPacket, startPacket(1));
          p.sendMessage(kPacket, startPacket(2));
        },
        nullptr, 40, bye},
       Expect::QuitBox},
      {"APartnerThatStopsAnsweringMidGame", "a partner that stops answering mid-game", hello,
       {seed, nullptr, 20, nullptr}, Expect::QuitBox},
      {"AFloodOfPacketsAndWaitNotices", "a flood of packets and wait notices", hello,
       {seed,
        [](uint32_t s) {
          std::string all;
          for (int i = 0; i < 50; ++i) all += message(kPacket, startPacket(uint32_t(i))) + message(kWait, u32(50001));
          return all + goodAnswer(s);
        },
        30, bye},
       Expect::QuitBox},
      {"AFloodOfRecordsAhead", "a flood of records ahead", hello,
       {seed,
        [](uint32_t s) {
          std::string all;
          for (uint32_t k = 0; k < 400; ++k) all += goodAnswer(s + k);
          return all;
        },
        2, nullptr},
       Expect::Ended},
  };
}

class HostileCase : public HostilePartner, public ::testing::WithParamInterface<Case> {};

TEST_P(HostileCase, TheGameRefusesWhatThePartnerGetsWrongAndNeverHangs) {
  const Case& c = GetParam();
  SCOPED_TRACE(c.what);
  const auto start = std::chrono::steady_clock::now();
  Outcome o = play(c.hello, c.partner);
  EXPECT_EQ(o.exit, 0) << "the game runs to its frame limit";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(90));
  switch (c.expect) {
    case Expect::Refused:
      EXPECT_FALSE(o.joined());
      EXPECT_TRUE(Outcome::any(o.netplay, "init ok=0"));
      EXPECT_FALSE(o.quitBox());
      break;
    case Expect::Ended:
      EXPECT_TRUE(o.joined());
      EXPECT_TRUE(Outcome::any(o.netplay, "destroy"));
      EXPECT_FALSE(o.quitBox());
      break;
    case Expect::QuitBox:
      EXPECT_TRUE(o.joined());
      EXPECT_TRUE(o.quitBox());
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFault, HostileCase, ::testing::ValuesIn(hostileCases()),
                         [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

}  // namespace
