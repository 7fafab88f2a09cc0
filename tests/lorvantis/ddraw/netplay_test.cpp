// Netplay of `patrol` against a partner made of a bare socket: F9 in the states that
// allow it, the seed of the start packet, the guest's wait for it, the per-step
// exchange, the wait page, a partner that
// leaves and one that breaks the exchange, and F9 that ends a session.
#include "lorvantis/ddraw/netplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/dpctrl/testing.h"
#include "tests/lorvantis/ddraw/shell_fixture.h"
#include "tests/platform/dpctrl/raw_peer.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/game/system.h"

using namespace lorv;
using namespace plat::win;
using namespace dpctrltest;

namespace {

// The raw bytes of a slot as a string, so that a record can go on the wire through stepPayload and
// two slots can be compared whole with one EXPECT_EQ.
std::string slotBytes(const PeripheralSlot& s) { return std::string(reinterpret_cast<const char*>(&s), sizeof s); }

// A mouse record as the partner would send it. The button words are active low: 0xFFFF means
// nothing is pressed, 0xFBFF clears bit 0x400 for the left button, and 0xF7FF clears bit 0x800 for
// Start.
PeripheralSlot mouseSlot(uint16_t x, uint16_t y, uint16_t buttons = 0xFFFF) {
  PeripheralSlot s{};
  s.kind = 227;
  s.buttons = buttons;
  s.pressedLow = 0xFFFF;
  s.x = x;
  s.y = y;
  return s;
}

// The cursor's display count, left as it was.
int cursorCount() {
  // ShowCursor returns the count after its change, so the count can only be learned by changing
  // it. From -1 the first call returns 0, the second takes the count back to -1, and n - 1 gives
  // the -1 that was there before.
  int n = ShowCursor(TRUE);
  ShowCursor(FALSE);
  return n - 1;
}

// Runs the shell on the test's thread and its partner on a second thread over a bare socket.
// f9AsGuest and f9AsHost start that thread, which shakes hands and then plays the test's script
// while the test body goes on. finishPartner waits for the script to end, so a test calls it
// before it relies on the script having run.
class Netplay : public lorvtest::ShellTest {
 protected:
  void SetUp() override {
    lorvtest::ShellTest::SetUp();
    writeDataSet();
    makeWindow();
    ASSERT_EQ(Dd_Init(), 0);
    std::memset(g_PeripheralSlots, 0, sizeof g_PeripheralSlots);
    g_LoopStarted = 1;
    g_SystemMode = kSysAttract;
    // A known seed, so that the host's start packet can be compared byte by byte and a guest that
    // took no seed can be told from one that did.
    g_RandomSeed = 0x11223344;
    g_DeviceSettings.player1Device = 1;
    g_DeviceSettings.player2Device = 2;
    setenv("PLAT_NET_WAIT", "5000", 1);
    // An 8-byte send is recorded under the name SendDirectPlay, which puts it in the same ordered
    // list as the recorded calls. Eight bytes is the size of the start packet: four for the tag
    // 0x20 and four for the seed.
    recorder_.recordLog(" netplay send bytes=8 ok=1", "SendDirectPlay");
    // Drops what Dd_Init and the lines above left behind, so that the counts and orders a test
    // checks start at its own first action.
    recorder_.clear();
    log_.clear();
  }
  // A failed ASSERT leaves a test before its finishPartner, and destroying a std::thread that is
  // still joinable ends the whole process, so the join is repeated here. The variables are unset
  // because a later F9 in the same process would otherwise look for this test's partner.
  void TearDown() override {
    if (partner_.joinable()) partner_.join();
    unsetenv("PLAT_NET_WAIT");
    unsetenv("PLAT_NET_HOST");
    unsetenv("PLAT_NET_JOIN");
    lorvtest::ShellTest::TearDown();
  }

  // Calls the window procedure directly instead of posting a message, so everything F9 does, the
  // handshake included, has happened on the test's thread when this returns.
  void pressF9() { Host_WndProc(g_GameWindow, WM_KEYDOWN, VK_F9, 0); }

  // F9 with a host made of a bare socket: it shakes hands, then runs `script`.
  void f9AsGuest(std::function<void(RawPeer&)> script) {
    peer_ = std::make_unique<RawPeer>();
    // The socket listens before its port is put in PLAT_NET_JOIN and before F9, so the guest's
    // connection cannot come too early. A failing ASSERT here leaves only this helper; the test
    // goes on and notices through its own check of g_NetplayActive.
    ASSERT_TRUE(peer_->listen());
    setenv("PLAT_NET_JOIN", loopback(peer_->port()).c_str(), 1);
    // The script is captured by value because the thread still runs it after this function has
    // returned and its parameter is gone.
    partner_ = std::thread([this, script] {
      ASSERT_TRUE(peer_->accept(5));
      uint8_t type = 0;
      std::string payload;
      // The side that joins speaks first. Its hello carries 2 and the host's answer carries 1, the
      // same numbers that g_NetplayRole takes for guest and host.
      ASSERT_TRUE(peer_->read(&type, &payload, 5));
      EXPECT_EQ(payload, helloPayload(2, 24)) << "the record size is a peripheral slot's";
      ASSERT_TRUE(peer_->sendMessage(kHello, helloPayload(1, 24)));
      script(*peer_);
    });
    pressF9();
  }

  // F9 with a guest made of a bare socket.
  void f9AsHost(std::function<void(RawPeer&)> script) {
    reserved_ = std::make_unique<ReservedPort>();
    const int port = reserved_->port();
    peer_ = std::make_unique<RawPeer>();
    setenv("PLAT_NET_HOST", loopback(port).c_str(), 1);
    // The partner has to be running before F9 is pressed: pressF9 carries the handshake through on
    // the calling thread, so a guest started after it would come too late.
    partner_ = std::thread([this, port, script] {
      ASSERT_TRUE(peer_->connect(port, 5));
      ASSERT_TRUE(peer_->sendMessage(kHello, helloPayload(2, 24)));
      uint8_t type = 0;
      std::string payload;
      // The host's hello is taken off the socket here, so the first message a script reads is the
      // start packet.
      ASSERT_TRUE(peer_->read(&type, &payload, 5));
      script(*peer_);
    });
    pressF9();
  }

  // The joinable test lets TearDown join again after a test has already done so; join on a
  // finished and joined thread would throw.
  void finishPartner() {
    if (partner_.joinable()) partner_.join();
  }

  std::unique_ptr<ReservedPort> reserved_;  // the port the library hosts on
  // Used by the partner thread through a reference, so it may be replaced or destroyed only after
  // that thread is joined. Starting a second session in one test needs finishPartner first for the
  // same reason, and because assigning to a joinable std::thread ends the process.
  std::unique_ptr<RawPeer> peer_;
  std::thread partner_;
};

void fillSurface(plat::ddraw::IDirectDrawSurface* surface, uint8_t value) {
  plat::ddraw::DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  ASSERT_EQ(surface->Lock(nullptr, &d, plat::ddraw::DDLOCK_WAIT, nullptr), plat::ddraw::DD_OK);
  // Filled row by row because lPitch may be larger than the width; one memset over width x height
  // would then miss the end of the surface.
  for (DWORD y = 0; y < d.dwHeight; ++y) std::memset(static_cast<uint8_t*>(d.lpSurface) + y * d.lPitch, value, d.dwWidth);
  surface->Unlock(nullptr);
}

// Every pixel of an 8-bit surface.
void forEachPixel(plat::ddraw::IDirectDrawSurface* surface, const std::function<void(int, int, uint8_t)>& f) {
  plat::ddraw::DDSURFACEDESC d{};
  d.dwSize = sizeof d;
  // If the lock fails the callback is never run, so a caller's counters stay at their starting
  // values; the failure itself is reported here.
  ASSERT_EQ(surface->Lock(nullptr, &d, plat::ddraw::DDLOCK_WAIT, nullptr), plat::ddraw::DD_OK);
  for (DWORD y = 0; y < d.dwHeight; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(d.lpSurface) + y * d.lPitch;
    for (DWORD x = 0; x < d.dwWidth; ++x) f(int(x), int(y), row[x]);
  }
  surface->Unlock(nullptr);
}

// The host's start packet with a seed.
std::string startPacket(uint32_t seed) { return std::string("\x20\0\0\0", 4) + u32(seed); }

TEST_F(Netplay, F9LooksForAPartnerOnlyWhereTheGameAllowsIt) {
  // System mode 6 is tried with game mode 0, which passes, and 1, which does not. Modes 8 and 10
  // pass with game modes 3 and 4. A running movie refuses F9 even in mode 8, while one that has
  // ended lets it through in mode 10.
  struct Case {
    uint16_t system, game;
    int32_t display;
    bool allowed;
  } cases[] = {
      {6, 0, kDisplayNormal, true},  {6, 1, kDisplayNormal, false}, {8, 3, kDisplayNormal, true},
      {10, 4, kDisplayNormal, true}, {12, 0, kDisplayNormal, true}, {7, 0, kDisplayNormal, false},
      {9, 0, kDisplayNormal, false}, {0, 0, kDisplayNormal, false}, {8, 0, kDisplayMovie, false},
      {10, 0, kDisplayMovieEnded, true},
  };
  for (const Case& c : cases) {
    g_SystemMode = c.system;
    g_GameMode = c.game;
    g_DisplayState = c.display;
    recorder_.clear();
    const int cursor = cursorCount();
    pressF9();
    EXPECT_EQ(recorder_.count("InitialDirectPlay"), c.allowed ? 1 : 0) << c.system << "/" << c.game;
    // The reset is counted too: an F9 that looks for a partner and finds none still resets the
    // game, while a refused F9 does neither.
    EXPECT_EQ(recorder_.count("Sys_SoftReset"), c.allowed ? 1 : 0) << c.system << "/" << c.game;
    EXPECT_EQ(g_NetplayActive, 0);
    EXPECT_EQ(cursorCount(), cursor) << "the cursor is hidden again";
  }
  // The display state is a global that outlives the test, so the last case's value is not left in
  // it.
  g_DisplayState = kDisplayNormal;
}

TEST_F(Netplay, WithoutAPartnerTheDisplayComesBackAndTheGameResets) {
  g_ScreenHiRes = 0;  // the game's own mode differs from the netplay one
  ASSERT_EQ(Dd_SetMode(), 0);
  // Cleared after Dd_SetMode, so that modes[0] is the first change made by F9 and not the one the
  // test made itself.
  log_.clear();
  recorder_.clear();
  pressF9();
  std::vector<std::string> modes = log_.of("display");
  // Only the first and the last mode change matter, so more than two are accepted. The assertion
  // also protects the indexing below.
  ASSERT_GE(modes.size(), 2u);
  EXPECT_NE(modes[0].find("mode w=640 h=480 bpp=8"), std::string::npos) << modes[0];
  EXPECT_NE(modes.back().find("mode w=320 h=240 bpp=8"), std::string::npos) << modes.back();
  // The settings are kept only when a session begins; here the search fails, so Sav_KeepForNetplay
  // must be absent and only the reset follows.
  EXPECT_EQ(recorder_.only({"InitialDirectPlay", "Sav_KeepForNetplay", "Sys_SoftReset"}),
            (std::vector<std::string>{"InitialDirectPlay", "Sys_SoftReset"}));
  EXPECT_NE(g_Screen.primary, nullptr);
  EXPECT_EQ(g_DeviceSettings.player1Device, 1u) << "the devices are left alone";
}

TEST_F(Netplay, TheGuestTakesTheSeedOfTheStartPacket) {
  const int cursor = cursorCount();
  // The two bad packets come first on purpose. The guest has to drop both and go on waiting, and
  // the first holds four bytes after its tag that would end up in g_RandomSeed if the tag were not
  // checked.
  f9AsGuest([](RawPeer& host) {
    host.sendMessage(kPacket, std::string("\x21\0\0\0\x01\x02\x03\x04", 8));  // not a start packet
    host.sendMessage(kPacket, std::string("\x20\0\0\0", 4));                  // too short
    host.sendMessage(kPacket, startPacket(0xCAFEBABE));
  });
  finishPartner();
  EXPECT_EQ(g_NetplayActive, 1);
  EXPECT_EQ(g_NetplayRole, 2);
  EXPECT_EQ(g_RandomSeed, 0xCAFEBABEu);
  EXPECT_EQ(g_FrameCatchUp, 0);
  EXPECT_EQ(g_DeviceSettings.player1Device, kDeviceMousePlayer1);
  EXPECT_EQ(g_DeviceSettings.player2Device, kDeviceMousePlayer2);
  // The order matters as well as the presence: the settings are kept before the reset, so that
  // they can be brought back when the session ends.
  EXPECT_EQ(recorder_.only({"InitialDirectPlay", "Sav_KeepForNetplay", "Sys_SoftReset"}),
            (std::vector<std::string>{"InitialDirectPlay", "Sav_KeepForNetplay", "Sys_SoftReset"}));
  EXPECT_EQ(g_PeripheralSlots[kPlayer1Slot].kind, 227) << "the devices were applied: both players use the mouse";
  EXPECT_EQ(g_PeripheralSlots[kPlayer2Slot].kind, 227);
  EXPECT_NE(g_Screen.primary, nullptr) << "the display is made again";
  EXPECT_EQ(cursorCount(), cursor);
}

TEST_F(Netplay, TheHostSendsItsSeedOnce) {
  f9AsHost([](RawPeer& guest) {
    uint8_t type = 0;
    std::string payload;
    ASSERT_TRUE(guest.read(&type, &payload, 5));
    EXPECT_EQ(type, kPacket);
    EXPECT_EQ(payload, startPacket(0x11223344));
  });
  finishPartner();
  EXPECT_EQ(g_NetplayActive, 1);
  EXPECT_EQ(g_NetplayRole, 1);
  EXPECT_EQ(g_RandomSeed, 0x11223344u);
  EXPECT_EQ(recorder_.only({"SendDirectPlay", "Sav_KeepForNetplay", "Sys_SoftReset"}),
            (std::vector<std::string>{"SendDirectPlay", "Sav_KeepForNetplay", "Sys_SoftReset"}));
}

TEST_F(Netplay, AGuestWithoutTheStartPacketEndsTheConnection) {
  const int cursor = cursorCount();
  const uint32_t before = Frm_Now();
  f9AsGuest([](RawPeer& host) {
    uint8_t type = 0;
    std::string payload;
    // The wait is long because the guest first sits out its own kNetStartWaitMs for a start packet
    // that never comes, and only then says goodbye.
    EXPECT_TRUE(host.read(&type, &payload, 30));
    EXPECT_EQ(type, kBye) << "the guest ends the connection";
  });
  finishPartner();
  EXPECT_GE(Frm_Now() - before, kNetStartWaitMs);
  EXPECT_EQ(g_NetplayActive, 0);
  EXPECT_EQ(g_RandomSeed, 0x11223344u);
  EXPECT_EQ(recorder_.only({"DestroyDirectPlay", "Sav_KeepForNetplay", "Sys_SoftReset"}),
            (std::vector<std::string>{"DestroyDirectPlay", "Sys_SoftReset"}));
  EXPECT_EQ(g_FrameCatchUp, 1);
  EXPECT_NE(g_Screen.primary, nullptr);
  EXPECT_EQ(cursorCount(), cursor);
}

TEST_F(Netplay, EachStepExchangesBothRecordsThroughThePeripheralRead) {
  f9AsHost([](RawPeer& guest) {
    uint8_t type = 0;
    std::string payload;
    ASSERT_TRUE(guest.read(&type, &payload, 5));  // the start packet
    ASSERT_TRUE(guest.read(&type, &payload, 5));
    ASSERT_EQ(type, kStep);
    // A step message is a 4-byte step number followed by one 24-byte record, 28 bytes in all.
    ASSERT_EQ(payload.size(), 4 + sizeof(PeripheralSlot));
    PeripheralSlot host;
    std::memcpy(&host, payload.data() + 4, sizeof host);
    EXPECT_EQ(readU32(payload, 0), 0u);
    EXPECT_EQ(host.kind, 227) << "the host's mouse fills slot 0";
    // Screen positions are scaled to 320 x 240 and x is moved by 16: 160 of 640 becomes 80, plus
    // 16 is 96, and 120 of 480 becomes 60.
    EXPECT_EQ(host.x, 160 * 320 / 640 + 16);
    EXPECT_EQ(host.y, 120 * 240 / 480);
    EXPECT_EQ(host.buttons, 0xFBFF) << "the left button held";
    guest.sendMessage(kStep, stepPayload(0, slotBytes(mouseSlot(200, 120, 0xF7FF))));
    ASSERT_TRUE(guest.read(&type, &payload, 5));
    EXPECT_EQ(readU32(payload, 0), 1u);
    guest.sendMessage(kStep, stepPayload(1, slotBytes(mouseSlot(65535, 65535))));
  });
  ASSERT_EQ(g_NetplayActive, 1);
  // Set before the peripheral read, since that read both builds this side's record and sends it;
  // the partner then sees bit 0x400 cleared.
  g_MouseLeft = 1;
  g_WaitShown = 1;
  recorder_.clear();
  Gun_ReadPeripherals();
  EXPECT_EQ(slotBytes(g_PeripheralSlots[kPlayer2Slot]), slotBytes(mouseSlot(200, 120, 0xF7FF)))
      << "player 2 is the guest's";
  // The sense is turned round on the way to the gun: the cleared bit 0x800 in 0xF7FF arrives as a
  // set bit in held.
  EXPECT_EQ(g_GunContexts[1].held & 0x800, 0x800) << "and the guest's Start reaches its gun";
  EXPECT_EQ(g_WaitShown, 0);
  Gun_ReadPeripherals();
  // The partner sent 65535 for both coordinates. They are limited to the far edge, 320 + 16 = 336
  // across and 240 down.
  EXPECT_EQ(g_PeripheralSlots[kPlayer2Slot].x, 336) << "the partner's position stays on the screen";
  EXPECT_EQ(g_PeripheralSlots[kPlayer2Slot].y, 240);
  EXPECT_EQ(g_NetplayActive, 1);
  EXPECT_TRUE(recorder_.only({"DestroyDirectPlay", "Sys_SoftReset"}).empty());
  finishPartner();
}

TEST_F(Netplay, APartnerThatLeavesIsReportedInTheNetplayModeAndTheSessionEnds) {
  for (int32_t japanese : {0, 1}) {
    g_IniJapanese = japanese;
    g_SystemMode = kSysAttract;
    recorder_.clear();
    f9AsGuest([](RawPeer& host) {
      host.sendMessage(kPacket, startPacket(7));
      // The goodbye follows the start packet at once, yet the session still counts as active after
      // the partner has finished. The guest acts on it in its next peripheral read.
      host.sendMessage(kBye, "");
    });
    finishPartner();
    ASSERT_EQ(g_NetplayActive, 1);
    // The game's own mode is made 320 x 240 so that the switch to 640 x 480 for the box and the
    // switch back both show up in the log.
    g_ScreenHiRes = 0;
    ASSERT_EQ(Dd_SetMode(), 0);
    log_.clear();
    recorder_.clear();
    g_DeviceSettings.player1Device = 1;  // what the restored settings would hold
    Gun_ReadPeripherals();
    EXPECT_EQ(g_NetplayActive, 0);
    // The box, in 640 x 480 x 8, between the netplay mode and the game's own.
    std::vector<std::string> events;
    for (const std::string& l : log_.lines()) {
      if (l.find(" msgbox ") != std::string::npos || l.find(" display mode w=") != std::string::npos) events.push_back(l);
    }
    ASSERT_GE(events.size(), 3u);
    EXPECT_NE(events[0].find("mode w=640 h=480 bpp=8"), std::string::npos) << events[0];
    EXPECT_NE(events[1].find("msgbox"), std::string::npos) << events[1];
    EXPECT_NE(events[1].find("caption=\"Lorvantis\""), std::string::npos) << events[1];
    // The log holds texts in UTF-8.
    const char* text = japanese ? "text=\"\u901a\u4fe1\u76f8\u624b\u304c\u30b2\u30fc\u30e0\u3092\u7d42\u4e86"
                                  "\u3057\u307e\u3057\u305f\u3002\""
                                : "text=\"Your challenger has stopped playing Netplay.\"";
    EXPECT_NE(events[1].find(text), std::string::npos) << events[1];
    EXPECT_NE(events[2].find("mode w=320 h=240 bpp=8"), std::string::npos) << events[2];
    EXPECT_EQ(recorder_.only({"DestroyDirectPlay", "Sav_RestoreAfterNetplay", "Sys_SoftReset"}),
              (std::vector<std::string>{"DestroyDirectPlay", "Sav_RestoreAfterNetplay", "Sys_SoftReset"}));
    // Device 1 gives a slot of kind 2 and the mouse gives 227, so this value shows that the
    // settings were applied again after the session and not merely stored.
    EXPECT_EQ(g_PeripheralSlots[kPlayer1Slot].kind, 2) << "the devices of the restored settings were applied";
    g_ScreenHiRes = 1;
  }
}

TEST_F(Netplay, AFailedExchangeEndsTheSessionWithoutABox) {
  f9AsGuest([](RawPeer& host) {
    host.sendMessage(kPacket, startPacket(7));
    uint8_t type = 0;
    std::string payload;
    ASSERT_TRUE(host.read(&type, &payload, 5));  // this side's record
    // Five bytes where a step needs 28, sent only after the guest's record has been read, so that
    // the guest is already in its exchange when the reply arrives.
    host.send(message(kStep, "short"));
  });
  ASSERT_EQ(g_NetplayActive, 1);
  log_.clear();
  recorder_.clear();
  g_DeviceSettings.player1Device = 1;  // what the restored settings would hold
  Gun_ReadPeripherals();
  finishPartner();
  EXPECT_EQ(g_NetplayActive, 0);
  EXPECT_TRUE(log_.of("msgbox").empty());
  EXPECT_EQ(recorder_.only({"DestroyDirectPlay", "Sav_RestoreAfterNetplay", "Sys_SoftReset"}),
            (std::vector<std::string>{"DestroyDirectPlay", "Sav_RestoreAfterNetplay", "Sys_SoftReset"}));
  EXPECT_EQ(g_PeripheralSlots[kPlayer1Slot].kind, 2) << "the devices of the restored settings were applied";
}

TEST_F(Netplay, ThePartnersWaitDrawsThePageOncePerWait) {
  f9AsGuest([](RawPeer& host) {
    host.sendMessage(kPacket, startPacket(7));
    uint8_t type = 0;
    std::string payload;
    // Two rounds, because one could not tell a page drawn once per wait from a page drawn once per
    // session.
    for (uint32_t step = 0; step < 2; ++step) {
      // This side's record says it waits in the exchange: three notices, then the
      // record it waits for.
      ASSERT_TRUE(host.read(&type, &payload, 5));
      // The codes go out as 50001, 50002, 50001, so a change of code within one wait must not draw
      // a second page either.
      for (int i = 0; i < 3; ++i) host.sendMessage(kWait, u32(i == 1 ? 50002 : 50001));
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      host.sendMessage(kStep, stepPayload(step, slotBytes(mouseSlot(20, 20))));
    }
  });
  ASSERT_EQ(g_NetplayActive, 1);
  for (int step = 0; step < 2; ++step) {
    // Fills the back buffer with a colour other than black, so that a page drawn without clearing
    // would leave 77s outside the text.
    fillSurface(g_Screen.back, 77);
    log_.clear();
    Gun_ReadPeripherals();
    EXPECT_EQ(log_.of("flip").size(), 1u) << "step " << step << ": one page for the three notices";
    EXPECT_EQ(g_WaitShown, 0) << "the exchange that came after the wait clears it";
    // The page: black, with the text at 640 x 11 / 35, 480 x 7 / 15 (201, 224).
    int text = 0, other = 0;
    forEachPixel(g_Screen.primary, [&](int x, int y, uint8_t v) {
      const bool inText = x >= 201 && x < 480 && y >= 224 && y < 224 + 40;
      if (inText) text += v != 0;
      if (!inText) other += v != 0;
    });
    EXPECT_GT(text, 50) << "step " << step << ": the text is written";
    EXPECT_EQ(other, 0) << "step " << step << ": the rest is cleared to black";
  }
  finishPartner();
  EXPECT_EQ(g_NetplayActive, 1);
}

TEST_F(Netplay, FileReadsAndBusyScreensTellThePartner) {
  f9AsHost([](RawPeer& guest) {
    uint8_t type = 0;
    std::string payload;
    ASSERT_TRUE(guest.read(&type, &payload, 5));  // the start packet
    // The codes in the order of the three calls below: 50002 for the file read, then 50001 for the
    // settings screen and again for the deactivation.
    for (uint32_t code : {50002u, 50001u, 50001u}) {
      ASSERT_TRUE(guest.read(&type, &payload, 5));
      EXPECT_EQ(type, kWait);
      EXPECT_EQ(payload, u32(code));
    }
  });
  ASSERT_EQ(g_NetplayActive, 1);
  Net_NotifyFileLoad();
  Host_WndProc(g_GameWindow, WM_COMMAND, MAKEWPARAM(kCmdDevices, 1), 0);          // a settings screen
  Host_WndProc(g_GameWindow, WM_ACTIVATEAPP, FALSE, 0);                             // deactivated
  finishPartner();
}

TEST_F(Netplay, F9EndsASessionEvenDuringASettingsScreen) {
  f9AsHost([](RawPeer& guest) {
    uint8_t type = 0;
    std::string payload;
    ASSERT_TRUE(guest.read(&type, &payload, 5));  // the start packet
    ASSERT_TRUE(guest.read(&type, &payload, 5));
    EXPECT_EQ(type, kBye);
  });
  ASSERT_EQ(g_NetplayActive, 1);
  // Set directly and not through WM_COMMAND, which would send a wait notice; the partner expects
  // the goodbye as the next message after the start packet.
  g_SettingsScreenOpen = 1;
  g_SystemMode = kSysLogoSetup;  // a state where F9 could not start netplay
  recorder_.clear();
  g_DeviceSettings.player1Device = 1;  // what the restored settings would hold
  pressF9();
  finishPartner();
  EXPECT_EQ(g_NetplayActive, 0);
  EXPECT_EQ(plat::dpctrl::testing::state(), plat::dpctrl::testing::State::Off);
  EXPECT_EQ(recorder_.only({"DestroyDirectPlay", "Sav_RestoreAfterNetplay", "Sys_SoftReset"}),
            (std::vector<std::string>{"DestroyDirectPlay", "Sav_RestoreAfterNetplay", "Sys_SoftReset"}));
  EXPECT_EQ(g_PeripheralSlots[kPlayer1Slot].kind, 2) << "the devices of the restored settings were applied";
}

}  // namespace
