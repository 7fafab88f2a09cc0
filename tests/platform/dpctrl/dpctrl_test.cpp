// The netplay library against a partner made of a bare socket: finding each other,
// the handshake, the lockstep exchange, packets, wait notices, a partner that leaves
// and a partner that breaks the protocol.
#include "platform/dpctrl/dpctrl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/dpctrl/testing.h"
#include "platform/win/runtime.h"
#include "platform/win/testing.h"
#include "platform/win/user.h"
#include "tests/platform/dpctrl/raw_peer.h"

using namespace plat::dpctrl;
namespace net = plat::dpctrl::testing;
using namespace dpctrltest;
using plat::win::HWND;

namespace {

// A plain global, because a window procedure is a free function with no way to the fixture. SetUp
// puts it back to 0, so each test counts from the start.
int g_waitCommands = 0;

// Counts only the commands whose low word is kWaitCommand and passes every message on to the
// default handler, the counted ones included.
plat::win::LRESULT TestProc(HWND hwnd, plat::win::UINT msg, plat::win::WPARAM w, plat::win::LPARAM l) {
  if (msg == plat::win::WM_COMMAND && plat::win::LOWORD(w) == kWaitCommand) ++g_waitCommands;
  return plat::win::DefWindowProcA(hwnd, msg, w, l);
}

// Byte i is seed * 31 + i cut to eight bits: record(9) begins with 279 - 256 = 23, then 24, 25. As
// 31 is odd, two seeds give the same record only when they are equal modulo 256, so a record from
// the wrong side or the wrong step shows up in a comparison.
std::string record(int seed, int size = 24) {
  std::string r(static_cast<size_t>(size), '\0');
  for (int i = 0; i < size; ++i) r[static_cast<size_t>(i)] = static_cast<char>(seed * 31 + i);
  return r;
}

// Runs the library on the test's own thread and its partner on partner_. The library's calls block
// while they wait for the other side, so whatever the partner has to do meanwhile is handed over
// as a script before the call is made.
class NetplayLibrary : public ::testing::Test {
 protected:
  // The settings are cleared because the environment belongs to the whole process: a host or join
  // value left over from outside would choose the side for the test. The 5000 ms wait bounds a
  // handshake that goes wrong. The window is made last, after its class is registered, and is the
  // one passed to the library.
  void SetUp() override {
    plat::testing::resetPlatform();
    net::reset();
    unsetenv("PLAT_NET_HOST");
    unsetenv("PLAT_NET_JOIN");
    setenv("PLAT_NET_WAIT", "5000", 1);
    g_waitCommands = 0;
    plat::win::WNDCLASSA wc{};
    wc.lpfnWndProc = TestProc;
    wc.lpszClassName = "NetplayTest";
    plat::win::RegisterClassA(&wc);
    window_ = plat::win::CreateWindowExA(0, "NetplayTest", "netplay", plat::win::WS_POPUP, 0, 0, 10, 10, nullptr,
                                         nullptr, nullptr, nullptr);
  }
  // The join comes first: the partner's thread uses peer_ through the fixture, and a std::thread
  // destroyed while still joinable ends the whole program.
  void TearDown() override {
    if (partner_.joinable()) partner_.join();
    net::reset();
    unsetenv("PLAT_NET_HOST");
    unsetenv("PLAT_NET_JOIN");
    unsetenv("PLAT_NET_WAIT");
    plat::testing::resetPlatform();
  }

  // The library joins a host made of a bare socket, which shakes hands properly and
  // then runs `script` in its own thread. Returns what InitialDirectPlay answered.
  int joinRawHost(std::function<void(RawPeer&)> script) {
    // The socket listens before the setting is made and before the library starts, so the port is
    // known and the first connection attempt finds somebody there.
    peer_ = std::make_unique<RawPeer>();
    EXPECT_TRUE(peer_->listen());
    setenv("PLAT_NET_JOIN", loopback(peer_->port()).c_str(), 1);
    // Accepting happens in the thread because InitialDirectPlay returns only after the handshake.
    // A failed ASSERT here leaves just this lambda: the script is skipped and the test itself goes
    // on. partner_ must have been joined before a second call, since assigning over a running
    // thread ends the program.
    partner_ = std::thread([this, script] {
      ASSERT_TRUE(peer_->accept(5));
      uint8_t type = 0;
      std::string payload;
      ASSERT_TRUE(peer_->read(&type, &payload, 5));
      EXPECT_EQ(type, kHello);
      EXPECT_EQ(payload, helloPayload(kRoleGuest, 24));
      ASSERT_TRUE(peer_->sendMessage(kHello, helloPayload(kRoleHost, 24)));
      script(*peer_);
    });
    role_ = 0;
    return InitialDirectPlay(window_, nullptr, 24, &role_);
  }

  // The library hosts; a guest made of a bare socket joins, shakes hands and runs
  // `script`.
  int hostRawGuest(std::function<void(RawPeer&)> script) {
    // Here the library is the one to listen, so the port has to be settled beforehand for both the
    // setting and the guest's connection.
    reserved_ = std::make_unique<ReservedPort>();
    const int port = reserved_->port();
    peer_ = std::make_unique<RawPeer>();
    setenv("PLAT_NET_HOST", loopback(port).c_str(), 1);
    partner_ = std::thread([this, port, script] {
      ASSERT_TRUE(peer_->connect(port, 5));
      // The guest speaks first in both directions of the handshake: here the bare socket sends its
      // hello and then reads the answer, while in joinRawHost the bare host reads before it sends.
      ASSERT_TRUE(peer_->sendMessage(kHello, helloPayload(kRoleGuest, 24)));
      uint8_t type = 0;
      std::string payload;
      ASSERT_TRUE(peer_->read(&type, &payload, 5));
      EXPECT_EQ(type, kHello);
      EXPECT_EQ(payload, helloPayload(kRoleHost, 24));
      script(*peer_);
    });
    role_ = 0;
    return InitialDirectPlay(window_, nullptr, 24, &role_);
  }

  // The next packet, given a moment to arrive.
  int receive(char* buffer) {
    // ReceiveDirectPlay answers 0 when nothing has come, so any other value is the length of a
    // packet. The number of turns is bounded, so a packet that never arrives gives 0 and a failed
    // expectation, not an endless loop.
    for (int i = 0; i < 2000; ++i) {
      if (int n = ReceiveDirectPlay(window_, buffer)) return n;
    }
    return 0;
  }

  // After the join, everything the script had to send has been handed to its socket, and what it
  // wrote to captured variables can be read without a lock. The joinable test lets TearDown and
  // the tests both do this.
  void finishPartner() {
    if (partner_.joinable()) partner_.join();
  }

  HWND window_ = nullptr;
  std::unique_ptr<ReservedPort> reserved_;  // the port the library hosts on
  // Used by the partner's thread through a reference, so it may be replaced only after that thread
  // is joined. It stays open when the script returns: a partner whose script is empty is still
  // connected and merely silent.
  std::unique_ptr<RawPeer> peer_;
  std::thread partner_;
  int role_ = 0;
};

// --- Finding the partner ---------------------------------------------------------------

TEST_F(NetplayLibrary, WithoutAGoodSettingThereIsNoPartner) {
  // A null pointer leaves the variable unset, which is not the same case as an empty string. The
  // rows cover both settings at once, ports outside 1 to 65535, text that is no number, and a join
  // setting without an address or without a port.
  struct Case {
    const char* host;
    const char* join;
  } cases[] = {
      {nullptr, nullptr},       {"", ""},          {"5000", "127.0.0.1:5000"}, {"abc", nullptr},
      {"0", nullptr},           {"70000", nullptr}, {nullptr, "5000"},          {nullptr, "127.0.0.1:"},
      {nullptr, "127.0.0.1:x"}, {"1:2:", nullptr},
  };
  for (const Case& c : cases) {
    c.host ? setenv("PLAT_NET_HOST", c.host, 1) : unsetenv("PLAT_NET_HOST");
    c.join ? setenv("PLAT_NET_JOIN", c.join, 1) : unsetenv("PLAT_NET_JOIN");
    // 77 is no role the library gives, so finding it again shows that a refused start leaves the
    // caller's variable alone.
    int role = 77;
    EXPECT_EQ(InitialDirectPlay(window_, nullptr, 24, &role), 0) << (c.host ? c.host : "-") << " " << (c.join ? c.join : "-");
    EXPECT_EQ(role, 77);
    EXPECT_EQ(net::state(), net::State::Off);
  }
  // Nor with arguments the library cannot work with.
  setenv("PLAT_NET_HOST", "5000", 1);
  unsetenv("PLAT_NET_JOIN");
  int role = 0;
  // The host setting is a good one now, so only the arguments can be the reason for the 0: a
  // record size of 0, one byte above the largest, and no place to put the role.
  EXPECT_EQ(InitialDirectPlay(window_, nullptr, 0, &role), 0);
  EXPECT_EQ(InitialDirectPlay(window_, nullptr, kMaxRecordBytes + 1, &role), 0);
  EXPECT_EQ(InitialDirectPlay(window_, nullptr, 24, nullptr), 0);
}

// The wait for the partner is a number of milliseconds, at most an hour; anything
// else is the default 30 s, never an hour or none.
TEST_F(NetplayLibrary, TheWaitSettingIsANumberOfMilliseconds) {
  // The row of twenty nines is larger than 64 bits can hold (about 1.8 * 10^19), so it must end at
  // the hour's 3600000 and not wrap round to some small wait. "0" is a number like the others and
  // stays 0; it does not stand for the default.
  struct Case {
    const char* value;
    uint32_t ms;
  } cases[] = {
      {"300", 300},           {"0", 0},
      {"3600000", 3600000},   {"99999999999999999999", 3600000},
      {"-1", kDefaultWaitMs}, {"+5", kDefaultWaitMs},
      {"5s", kDefaultWaitMs}, {" 5", kDefaultWaitMs},
      {"", kDefaultWaitMs},
  };
  for (const Case& c : cases) {
    setenv("PLAT_NET_WAIT", c.value, 1);
    EXPECT_EQ(net::waitMs(), c.ms) << c.value;
  }
}

// No partner listens on the port, so the attempts to connect can only fail, and the 300 ms setting
// is what ends them.
TEST_F(NetplayLibrary, AGuestWithNoHostGivesUpWhenTheWaitIsOver) {
  ReservedPort nobody;
  setenv("PLAT_NET_JOIN", loopback(nobody.port()).c_str(), 1);
  setenv("PLAT_NET_WAIT", "300", 1);
  int role = 0;
  EXPECT_EQ(InitialDirectPlay(window_, nullptr, 24, &role), 0);
  EXPECT_EQ(net::state(), net::State::Off);
}

TEST_F(NetplayLibrary, TheGuestShakesHandsAndLearnsItsRole) {
  plat::testing::LogCapture log;
  EXPECT_EQ(joinRawHost([](RawPeer&) {}), 1);
  EXPECT_EQ(role_, kRoleGuest);
  EXPECT_EQ(net::state(), net::State::Running);
  finishPartner();
  // This has to be an ASSERT: back() on an empty list is undefined, so the test must stop here
  // when nothing was logged.
  ASSERT_FALSE(log.of("netplay").empty());
  EXPECT_NE(log.of("netplay").back().find("init ok=1 role=guest"), std::string::npos) << log.of("netplay").back();
}

// The first four replies are well-formed hellos that differ from the right one, a host with
// 24-byte records, in a single field. Each row therefore fails if the library skips just that one
// check.
TEST_F(NetplayLibrary, TheGuestRefusesAHostThatIsNotItsPartner) {
  struct Case {
    std::string reply;
    const char* what;
  } cases[] = {
      {message(kHello, helloPayload(kRoleHost, 24, 2)), "another version"},
      {message(kHello, helloPayload(kRoleHost, 12)), "another record size"},
      {message(kHello, helloPayload(kRoleGuest, 24)), "a second guest"},
      {message(kHello, helloPayload(kRoleHost, 24, 1, "XXXX")), "another magic"},
      {message(kPacket, "12345678"), "not a hello"},
      {"HTTP/1.0 200 OK\r\n\r\n", "another protocol"},
  };
  for (const Case& c : cases) {
    RawPeer host;
    ASSERT_TRUE(host.listen());
    setenv("PLAT_NET_JOIN", loopback(host.port()).c_str(), 1);
    // joinRawHost always answers with a proper hello, so each case runs a host of its own. The
    // thread refers to the loop's `host` and `c` and must be joined before the turn ends.
    std::thread t([&] {
      ASSERT_TRUE(host.accept(5));
      uint8_t type;
      std::string payload;
      ASSERT_TRUE(host.read(&type, &payload, 5));
      host.send(c.reply);
      // A refusal has to close the connection too; returning 0 while the socket stays open would
      // leave the host waiting.
      EXPECT_TRUE(host.waitClosed(5)) << c.what;
    });
    int role = 0;
    EXPECT_EQ(InitialDirectPlay(window_, nullptr, 24, &role), 0) << c.what;
    t.join();
    EXPECT_EQ(net::state(), net::State::Off);
  }
}

TEST_F(NetplayLibrary, TheHostTurnsStrangersAwayAndTakesItsGuest) {
  ReservedPort reserved;
  const int port = reserved.port();
  setenv("PLAT_NET_HOST", loopback(port).c_str(), 1);
  plat::testing::LogCapture log;
  // Declared outside the thread so that the guest's connection lives on after the thread's
  // function returns, while InitialDirectPlay may still be finishing.
  RawPeer guest;
  std::thread t([&] {
    // A stranger that speaks another protocol, one with the wrong record size, then
    // the guest.
    RawPeer stranger;
    ASSERT_TRUE(stranger.connect(port, 5));
    stranger.send("GET / HTTP/1.0\r\n\r\n");
    // Waiting for the close before the next connection puts the refusals in a fixed order and
    // shows that the host goes on listening after each of them.
    EXPECT_TRUE(stranger.waitClosed(5));
    RawPeer wrongSize;
    ASSERT_TRUE(wrongSize.connect(port, 5));
    wrongSize.sendMessage(kHello, helloPayload(kRoleGuest, 16));
    EXPECT_TRUE(wrongSize.waitClosed(5));
    ASSERT_TRUE(guest.connect(port, 5));
    guest.sendMessage(kHello, helloPayload(kRoleGuest, 24));
    uint8_t type = 0;
    std::string payload;
    ASSERT_TRUE(guest.read(&type, &payload, 5));
    EXPECT_EQ(type, kHello);
    EXPECT_EQ(payload, helloPayload(kRoleHost, 24));
  });
  int role = 0;
  EXPECT_EQ(InitialDirectPlay(window_, nullptr, 24, &role), 1);
  EXPECT_EQ(role, kRoleHost);
  t.join();
  int refused = 0;
  // The comparison gives a bool, so each line that mentions a refusal adds 1.
  for (const std::string& l : log.of("netplay")) refused += l.find("refused") != std::string::npos;
  EXPECT_EQ(refused, 2);
}

// Connections that never say hello do not hold the host up: it reads them side by
// side with the real guest's, and drops each when its own few seconds are over.
TEST_F(NetplayLibrary, SilentConnectionsDoNotKeepTheGuestOut) {
  ReservedPort reserved;
  const int port = reserved.port();
  setenv("PLAT_NET_HOST", loopback(port).c_str(), 1);
  // A wait much longer than the few seconds given to one connection, so the silent ones are
  // dropped by their own limit and not because the whole wait has run out.
  setenv("PLAT_NET_WAIT", "20000", 1);
  plat::testing::LogCapture log;
  // Filled by the thread and read by the test only after the join. It keeps the twelve sockets
  // open until the end, so a close seen on them was made by the host.
  std::vector<std::unique_ptr<RawPeer>> silent;
  RawPeer guest;
  std::chrono::steady_clock::duration answeredAfter{};
  std::thread t([&] {
    // More silent ones than the host reads at once, then the guest and its hello.
    for (int i = 0; i < 12; ++i) {
      silent.push_back(std::make_unique<RawPeer>());
      ASSERT_TRUE(silent.back()->connect(port, 5));
    }
    // Gives the host time to take in the silent connections, so that the guest really arrives
    // behind them.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto hello = std::chrono::steady_clock::now();
    ASSERT_TRUE(guest.connect(port, 5));
    guest.sendMessage(kHello, helloPayload(kRoleGuest, 24));
    uint8_t type = 0;
    std::string payload;
    ASSERT_TRUE(guest.read(&type, &payload, 10));
    // Measured from just before the guest connects. An answer within one second cannot have waited
    // for silent connections to run out of their few seconds.
    answeredAfter = std::chrono::steady_clock::now() - hello;
    EXPECT_EQ(type, kHello);
  });
  int role = 0;
  EXPECT_EQ(InitialDirectPlay(window_, nullptr, 24, &role), 1);
  EXPECT_EQ(role, kRoleHost);
  t.join();
  EXPECT_LT(answeredAfter, std::chrono::seconds(1));
  // Every silent connection was turned away (none is left open).
  for (auto& p : silent) EXPECT_TRUE(p->waitClosed(5));
  int refused = 0;
  for (const std::string& l : log.of("netplay")) refused += l.find("refused") != std::string::npos;
  EXPECT_EQ(refused, 12);
}

TEST_F(NetplayLibrary, AGuestGivesASilentHostTheHandshakesTimeNotTheWholeWait) {
  RawPeer host;
  ASSERT_TRUE(host.listen());
  setenv("PLAT_NET_JOIN", loopback(host.port()).c_str(), 1);
  setenv("PLAT_NET_WAIT", "20000", 1);
  // Accepts and says nothing. The connection belongs to `host`, which outlives the thread, so the
  // guest meets silence and not a close.
  std::thread t([&] { host.accept(5); });
  int role = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(InitialDirectPlay(window_, nullptr, 24, &role), 0);
  const auto took = std::chrono::steady_clock::now() - start;
  t.join();
  // The lower bound catches a guest that gives up at once, the upper one a guest that stays for
  // the whole 20 s setting.
  EXPECT_GE(took, std::chrono::seconds(4));
  EXPECT_LT(took, std::chrono::seconds(8));
}

TEST_F(NetplayLibrary, AHostWithoutAGuestGivesUpWhenTheWaitIsOver) {
  ReservedPort reserved;
  setenv("PLAT_NET_HOST", std::to_string(reserved.port()).c_str(), 1);
  setenv("PLAT_NET_WAIT", "200", 1);
  int role = 0;
  EXPECT_EQ(InitialDirectPlay(window_, nullptr, 24, &role), 0);
  EXPECT_EQ(net::state(), net::State::Off);
}

// --- The exchange ----------------------------------------------------------------------

TEST_F(NetplayLibrary, TheGuestSendsSlot15AndReceivesSlot0StepByStep) {
  // Slot 0 carries the host's record and slot 15 the guest's. In step s they are record(s) and
  // record(1000 + s); 1000 leaves 232 modulo 256, so the two always differ within a step and a
  // mix-up of the slots is seen.
  constexpr int kSteps = 50;
  ASSERT_EQ(joinRawHost([](RawPeer& host) {
              for (uint32_t s = 0; s < kSteps; ++s) {
                ASSERT_TRUE(host.sendMessage(kStep, stepPayload(s, record(int(s)))));
                uint8_t type = 0;
                std::string payload;
                ASSERT_TRUE(host.read(&type, &payload, 5));
                ASSERT_EQ(type, kStep);
                EXPECT_EQ(payload, stepPayload(s, record(1000 + int(s))));
              }
            }),
            1);
  for (int s = 0; s < kSteps; ++s) {
    std::string slot0(24, 'x'), slot15 = record(1000 + s);
    ASSERT_EQ(SWDataSendReceive(slot0.data(), slot15.data()), kExchanged);
    EXPECT_EQ(slot0, record(s)) << s;
    EXPECT_EQ(slot15, record(1000 + s)) << "the local record stays as it was";
  }
  // The step number counts finished exchanges: steps 0 to 49 leave it at 50.
  EXPECT_EQ(net::step(), uint32_t(kSteps));
}

TEST_F(NetplayLibrary, TheHostSendsSlot0AndReceivesSlot15) {
  ASSERT_EQ(hostRawGuest([](RawPeer& guest) {
              uint8_t type = 0;
              std::string payload;
              // The bare guest reads before it sends, so the library must send its own record
              // before it waits for the partner's; otherwise both sides would wait for each other.
              ASSERT_TRUE(guest.read(&type, &payload, 5));
              EXPECT_EQ(type, kStep);
              EXPECT_EQ(payload, stepPayload(0, record(1)));
              guest.sendMessage(kStep, stepPayload(0, record(2)));
            }),
            1);
  EXPECT_EQ(role_, kRoleHost);
  std::string slot0 = record(1), slot15(24, '\0');
  EXPECT_EQ(SWDataSendReceive(slot0.data(), slot15.data()), kExchanged);
  EXPECT_EQ(slot15, record(2));
  EXPECT_EQ(slot0, record(1));
}

TEST_F(NetplayLibrary, WaitNoticesReachTheWindowWhileTheExchangeWaits) {
  ASSERT_EQ(joinRawHost([](RawPeer& host) {
              // The notices travel ahead of the record on the same connection, so the exchange has
              // to deal with them before it can finish.
              host.sendMessage(kWait, u32(kWaitBusy));
              host.sendMessage(kWait, u32(kWaitFile));
              host.sendMessage(kWait, u32(1234));  // not a wait code: dropped
              std::this_thread::sleep_for(std::chrono::milliseconds(50));
              host.sendMessage(kStep, stepPayload(0, record(5)));
            }),
            1);
  std::string slot0(24, '\0'), slot15(24, '\0');
  EXPECT_EQ(SWDataSendReceive(slot0.data(), slot15.data()), kExchanged);
  // The count is read right after the exchange, with no message loop in the test, so the window
  // must have received the commands by the time the call returns.
  EXPECT_EQ(g_waitCommands, 2) << "50001 and 50002 both come as command 50001";
}

TEST_F(NetplayLibrary, ThisSidesWaitNoticesGoToThePartner) {
  SendDirectPlayWaitMessage(kWaitFile);  // no session: nothing happens
  ASSERT_EQ(joinRawHost([](RawPeer& host) {
              // On the wire the two codes stay distinct and in order; only on arrival do they
              // become one command.
              for (uint32_t code : {uint32_t(kWaitBusy), uint32_t(kWaitFile)}) {
                uint8_t type = 0;
                std::string payload;
                ASSERT_TRUE(host.read(&type, &payload, 5));
                EXPECT_EQ(type, kWait);
                EXPECT_EQ(payload, u32(code));
              }
            }),
            1);
  SendDirectPlayWaitMessage(kWaitBusy);
  SendDirectPlayWaitMessage(kWaitFile);
  finishPartner();
}

TEST_F(NetplayLibrary, PacketsOfOneToEightBytes) {
  ASSERT_EQ(joinRawHost([](RawPeer& host) {
              uint8_t type = 0;
              std::string payload;
              ASSERT_TRUE(host.read(&type, &payload, 5));
              EXPECT_EQ(type, kPacket);
              EXPECT_EQ(payload, "ABCDEFGH");
              host.sendMessage(kPacket, "xyz");
              // The length is given because the packet has zero bytes in it: built from the
              // pointer alone, the string would end after the first byte.
              host.sendMessage(kPacket, std::string("\x20\0\0\0\x78\x56\x34\x12", 8));
            }),
            1);
  const char eight[9] = "ABCDEFGH";
  // None of the three refused calls may send anything: the first message the partner reads has to
  // be the full eight bytes.
  EXPECT_EQ(SendDirectPlay(eight, 0), 0);
  EXPECT_EQ(SendDirectPlay(eight, 9), 0);
  EXPECT_EQ(SendDirectPlay(nullptr, 8), 0);
  EXPECT_EQ(SendDirectPlay(eight, 8), 1);
  finishPartner();
  char buffer[8];
  // The receiving call is told no buffer size, so the buffer must hold the largest packet, eight
  // bytes. The fill shows how far a shorter one writes.
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(receive(buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "xyz");
  EXPECT_EQ(std::string(buffer + 3, 5), "#####") << "nothing past the packet is written";
  EXPECT_EQ(receive(buffer), 8);
  EXPECT_EQ(std::string(buffer, 8), std::string("\x20\0\0\0\x78\x56\x34\x12", 8));
  EXPECT_EQ(ReceiveDirectPlay(window_, buffer), 0);
}

TEST_F(NetplayLibrary, AnEmptyReceiveCountsAMillisecondOnTheVirtualClock) {
  ASSERT_EQ(joinRawHost([](RawPeer&) {}), 1);
  finishPartner();
  // The check below holds only on the virtual clock. Ten empty calls of 1 ms each make 10000 us,
  // so a program that polls until a time is reached does get there.
  ASSERT_TRUE(plat::clock::isVirtual());
  uint64_t before = plat::clock::peekUs();
  char buffer[8];
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ReceiveDirectPlay(window_, buffer), 0);
  EXPECT_GE(plat::clock::peekUs() - before, 10000u);
}

// --- The end of a session -----------------------------------------------------------------

TEST_F(NetplayLibrary, APartnerThatLeavesIsReportedAsFiveFromThenOn) {
  // A record that arrived before the close is still handed over: the last row gives one good
  // exchange, and only the next call reports that the partner has left.
  struct Case {
    const char* what;
    std::function<void(RawPeer&)> leave;
    int firstResult;
  } cases[] = {
      {"bye", [](RawPeer& p) { p.sendMessage(kBye, ""); }, kPartnerLeft},
      {"closed", [](RawPeer& p) { p.close(); }, kPartnerLeft},
      {"a record, then closed",
       [](RawPeer& p) {
         p.sendMessage(kStep, stepPayload(0, record(9)));
         p.close();
       },
       kExchanged},
  };
  for (const Case& c : cases) {
    net::reset();
    ASSERT_EQ(joinRawHost(c.leave), 1) << c.what;
    finishPartner();
    std::string slot0(24, '\0'), slot15(24, '\0');
    EXPECT_EQ(SWDataSendReceive(slot0.data(), slot15.data()), c.firstResult) << c.what;
    EXPECT_EQ(SWDataSendReceive(slot0.data(), slot15.data()), kPartnerLeft) << c.what;
    EXPECT_EQ(SWDataSendReceive(slot0.data(), slot15.data()), kPartnerLeft) << c.what;
    EXPECT_EQ(net::state(), net::State::PartnerLeft);
    // Ending the session changes the answer: until then each exchange says that the partner left,
    // afterwards that there is no session to exchange with.
    DestroyDirectPlay(window_);
    EXPECT_EQ(net::state(), net::State::Off);
    EXPECT_EQ(SWDataSendReceive(slot0.data(), slot15.data()), kExchangeFailed) << "no session after the end";
  }
}

// A partner that keeps the connection but does not send its record whole must not
// hold the game: the exchange gives up on it once the step's deadline has passed,
// however many bytes or notices came meanwhile; a wait notice gives it the longer
// deadline, counted from the same start.
TEST_F(NetplayLibrary, ARecordThatDoesNotComeWholeInTimeEndsTheSession) {
  // Stops as soon as a send fails, which is how the partner's thread ends early once the library
  // has closed the connection.
  auto trickle = [](RawPeer& p, const std::string& bytes, int everyMs) {
    for (char c : bytes) {
      if (!p.send(std::string(1, c))) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
    }
  };
  struct Case {
    const char* what;
    std::function<void(RawPeer&)> partner;  // after its record of step 0
    int secondResult;
  } cases[] = {
      {"silent", [](RawPeer&) {}, kPartnerLeft},
      {"a byte now and then",
       [&](RawPeer& p) { trickle(p, message(kStep, stepPayload(1, record(9))), 60); }, kPartnerLeft},
      {"wait notices over and over",
       [](RawPeer& p) {
         // 40 notices 50 ms apart go on for about 2000 ms, well past the 1000 ms limit. If each
         // notice started the deadline afresh, the call would outlast the 1800 ms allowed below.
         for (int i = 0; i < 40; ++i) {
           if (!p.sendMessage(kWait, u32(kWaitBusy))) return;
           std::this_thread::sleep_for(std::chrono::milliseconds(50));
         }
       },
       kPartnerLeft},
      {"busy, then its record late",
       [](RawPeer& p) {
         // The record comes after about 500 ms: too late for the plain 300 ms deadline, in time
         // for the 1000 ms that the notice earns.
         p.sendMessage(kWait, u32(50002));
         std::this_thread::sleep_for(std::chrono::milliseconds(500));
         p.sendMessage(kStep, stepPayload(1, record(9)));
       },
       kExchanged},
  };
  for (const Case& c : cases) {
    net::reset();
    // 300 ms for a step, 1000 ms once a wait notice has come. At 60 ms a byte, the 24 bytes of a
    // record alone take 1440 ms, so the trickling partner cannot make it.
    net::setStepDeadlines(300, 1000);
    ASSERT_EQ(joinRawHost([&c](RawPeer& p) {
                p.sendMessage(kStep, stepPayload(0, record(9)));
                c.partner(p);
              }),
              1)
        << c.what;
    std::string slot0(24, '\0'), slot15(24, '\0');
    EXPECT_EQ(SWDataSendReceive(slot0.data(), slot15.data()), kExchanged) << c.what;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SWDataSendReceive(slot0.data(), slot15.data()), c.secondResult) << c.what;
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(1800)) << c.what << ": the deadline is counted from the start";
    // The session ends before the join, so that a partner still sending finds the connection
    // closed and its script returns.
    DestroyDirectPlay(window_);
    peer_->close();
    finishPartner();
  }
}

// While the exchange waits, the program's hook is called over and over; when it
// gives the wait up, the session ends at once and the partner is told.
TEST_F(NetplayLibrary, TheWaitHookRunsWhileTheExchangeWaitsAndMayGiveItUp) {
  static int turns;
  turns = 0;
  // The hook answers true on turns 1 to 3 and false on the fourth, so exactly four calls are
  // expected. `turns` is static because the lambda captures nothing, and is set to 0 by hand for a
  // repeated run.
  SetExchangeWaitHook([] { return ++turns < 4; });
  bool told = false;
  ASSERT_EQ(joinRawHost([&told](RawPeer& host) {
              uint8_t type = 0;
              std::string payload;
              // Never sends a record, so the exchange has to wait. The loop runs until the
              // connection closes or a read times out, and `told` is looked at only after the
              // join.
              while (host.read(&type, &payload, 5)) {
                if (type == kBye) told = true;
              }
            }),
            1);
  std::string slot0(24, '\0'), slot15(24, '\0');
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(SWDataSendReceive(slot0.data(), slot15.data()), kExchangeFailed);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(turns, 4);
  EXPECT_EQ(net::state(), net::State::Off);
  finishPartner();
  EXPECT_TRUE(told) << "the partner heard the session end";
}

TEST_F(NetplayLibrary, DestroyTellsThePartner) {
  ASSERT_EQ(joinRawHost([](RawPeer& host) {
              uint8_t type = 0;
              std::string payload;
              ASSERT_TRUE(host.read(&type, &payload, 5));
              EXPECT_EQ(type, kBye);
              EXPECT_TRUE(host.waitClosed(5));
            }),
            1);
  DestroyDirectPlay(window_);
  finishPartner();
  EXPECT_EQ(net::state(), net::State::Off);
  char packet[8] = {};
  EXPECT_EQ(SendDirectPlay(packet, 8), 0);
  DestroyDirectPlay(window_);  // again: nothing
}

TEST_F(NetplayLibrary, APartnerThatBreaksTheProtocolFailsTheSession) {
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"an unknown type", message(9, "")},
      {"the reserved byte set", message(kStep, stepPayload(0, record(1)), 1)},
      {"an empty packet", message(kPacket, "")},
      {"a packet of nine bytes", message(kPacket, "123456789")},
      {"a short record", message(kStep, stepPayload(0, record(1, 23)))},
      {"a long record", message(kStep, stepPayload(0, record(1, 25)))},
      {"a short wait", message(kWait, "abc")},
      {"a bye with a payload", message(kBye, "x")},
      {"a second hello", message(kHello, helloPayload(kRoleHost, 24))},
      {"a huge length", std::string("\x03\x00\xFF\xFF", 4)},
      {"the record of another step", message(kStep, stepPayload(7, record(1)))},
      {"records far ahead of this side", [] {
         std::string all;
         // Each of the 300 records is valid and the first is even the one awaited. What breaks the
         // protocol is how far they run ahead, and then not even step 0 is handed over.
         for (uint32_t s = 0; s < 300; ++s) all += message(kStep, stepPayload(s, record(1)));
         return all;
       }()},
  };
  for (const Case& c : cases) {
    net::reset();
    const std::string bytes = c.bytes;
    ASSERT_EQ(joinRawHost([bytes](RawPeer& p) {
                // The bad bytes arrive before this side asks, all at once.
                p.send(bytes);
              }),
              1)
        << c.what;
    // The join makes sure the bytes are sent, and the short sleep lets them arrive. The socket
    // stays open, so the failure comes from the bytes and not from a partner that left.
    finishPartner();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string slot0(24, 'k'), slot15(24, '\0');
    EXPECT_EQ(SWDataSendReceive(slot0.data(), slot15.data()), kExchangeFailed) << c.what;
    EXPECT_EQ(slot0, std::string(24, 'k')) << c.what << ": the partner's slot is not touched";
    EXPECT_EQ(net::state(), net::State::Failed) << c.what;
    EXPECT_EQ(SWDataSendReceive(slot0.data(), slot15.data()), kExchangeFailed) << c.what;
  }
}

TEST_F(NetplayLibrary, AFloodOfPacketsKeepsTheFirstSixteen) {
  ASSERT_EQ(joinRawHost([](RawPeer& host) {
              std::string all;
              for (int i = 0; i < 40; ++i) all += message(kPacket, std::string(1, static_cast<char>(i)));
              // The record stands behind all 40 packets, so the exchange succeeds only if the
              // library reads past those it has no room for.
              all += message(kStep, stepPayload(0, record(3)));
              host.send(all);
            }),
            1);
  finishPartner();
  std::string slot0(24, '\0'), slot15(24, '\0');
  EXPECT_EQ(SWDataSendReceive(slot0.data(), slot15.data()), kExchanged) << "a flood does not end the session";
  char buffer[8];
  int count = 0;
  // Each packet is one byte long and holds its own number, so the loop ends at the first empty
  // receive and `count` is also the value expected next.
  while (ReceiveDirectPlay(window_, buffer) == 1) {
    EXPECT_EQ(buffer[0], count) << "the first packets are kept, in order";
    ++count;
  }
  EXPECT_EQ(count, 16);
}

// A partner that floods does not flood the log: what it cannot be given is told at
// most once a second, with how much it was.
TEST_F(NetplayLibrary, AFloodIsToldInTheLogByNumber) {
  plat::testing::LogCapture log;
  ASSERT_EQ(joinRawHost([](RawPeer& host) {
              std::string all;
              for (int i = 0; i < 2000; ++i) all += message(kPacket, "x") + message(kWait, u32(kWaitBusy));
              all += message(kStep, stepPayload(0, record(3)));
              host.send(all);
            }),
            1);
  finishPartner();
  std::string slot0(24, '\0'), slot15(24, '\0');
  EXPECT_EQ(SWDataSendReceive(slot0.data(), slot15.data()), kExchanged);
  // The log is read only after the session has ended, so the totals include whatever is told at
  // the end.
  DestroyDirectPlay(window_);
  int lines = 0, dropped = 0, notices = 0;
  for (const std::string& l : log.of("netplay")) {
    const size_t d = l.find("packet dropped="), w = l.find("partner-wait");
    if (d != std::string::npos) {
      ++lines;
      // 15 is the length of "packet dropped=", so atoi starts at the number; the 5 and 7 below do
      // the same for "more=" and "untold=".
      dropped += std::atoi(l.c_str() + d + 15);
    }
    if (w != std::string::npos) {
      // The first notice of a wait, the number of the rest, and those not told.
      ++lines;
      const size_t m = l.find("more="), u = l.find("untold=");
      // A line with "more=" already carries a number, so its "code=", if it has one, must not
      // count as another first notice. "untold=" is added separately because it can stand on
      // either kind of line.
      if (m != std::string::npos) {
        notices += std::atoi(l.c_str() + m + 5);
      } else if (l.find("code=") != std::string::npos) {
        ++notices;
      }
      if (u != std::string::npos) notices += std::atoi(l.c_str() + u + 7);
    }
  }
  EXPECT_EQ(dropped, 2000 - 16) << "every packet past the queue's 16 is counted";
  EXPECT_EQ(notices, 2000) << "every wait notice is counted";
  EXPECT_LT(lines, 30);
}

// A partner that sends without pause, faster than this side can take it in, must not
// hold the exchange in its reading: the step's deadline still ends the wait, and the
// program's wait hook still runs meanwhile (it handles the window).
TEST_F(NetplayLibrary, APartnerThatNeverStopsSendingDoesNotHoldTheExchange) {
  static int turns;
  struct Case {
    const char* what;
    std::string unit;  // what the partner sends over and over after its record of step 0
  } cases[] = {
      {"packets", message(kPacket, "12345678")},
      {"wait notices", message(kWait, u32(kWaitBusy))},
  };
  for (const Case& c : cases) {
    net::reset();
    net::setStepDeadlines(300, 600);
    turns = 0;
    SetExchangeWaitHook([] {
      ++turns;
      return true;
    });
    std::string flood;
    while (flood.size() < 64 * 1024) flood += c.unit;
    ASSERT_EQ(joinRawHost([flood](RawPeer& p) {
                p.sendMessage(kStep, stepPayload(0, record(9)));
                // Until this side closes the connection, or for a few seconds at most.
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
                // The sending is done in the condition, so the body is empty. The loop ends when a
                // send fails because this side has closed, or after six seconds.
                while (std::chrono::steady_clock::now() < end && p.send(flood)) {
                }
              }),
              1)
        << c.what;
    std::string slot0(24, '\0'), slot15(24, '\0');
    EXPECT_EQ(SWDataSendReceive(slot0.data(), slot15.data()), kExchanged) << c.what;
    // Set back to 0 so that only the second exchange is counted, the one that waits for a record
    // that never comes.
    turns = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SWDataSendReceive(slot0.data(), slot15.data()), kPartnerLeft) << c.what;
    // The limit lies well below the six seconds of the flood, so it is the deadline that ended the
    // wait and not the partner running dry.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500)) << c.what;
    EXPECT_GE(turns, 3) << c.what << ": the window is handled while the flood comes";
    DestroyDirectPlay(window_);
    peer_->close();
    finishPartner();
  }
  SetExchangeWaitHook(nullptr);
}

}  // namespace
