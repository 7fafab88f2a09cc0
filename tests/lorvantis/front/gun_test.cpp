// Gun contexts: decoding the peripheral records, the aim handlers, the two-player
// trigger interlock, the netplay exchange and the shot marks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lorvantis/front/peripheral.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/matrix.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/textures.h"
#include "lorvantis/front/weapon.h"
#include "platform/dpctrl/dpctrl.h"
#include "platform/dpctrl/testing.h"
#include "platform/mm/testing.h"
#include "platform/win/testing.h"
#include "tests/lorvantis/front/input_doubles.h"
#include "tests/lorvantis/support/call_recorder.h"
#include "tests/platform/dpctrl/raw_peer.h"
#include "lorvantis/ddraw/netplay.h"

using namespace lorv;
using lorvtest::g_doubles;

namespace {

// Slot words as the poll writes them: `held` and `pressed` active-high.
void setSlot(PeripheralSlot& s, uint8_t kind, uint16_t held, uint16_t pressed, uint16_t x = 0, uint16_t y = 0) {
  s.kind = kind;
  // The complement makes these two words active-low, so nothing held is stored as 0xFFFF. The cast
  // drops the upper bits that integer promotion adds. The pressed word below keeps its active-high
  // form.
  s.buttons = static_cast<uint16_t>(~held);
  s.pressedLow = static_cast<uint16_t>(~pressed);
  s.pressed = pressed;
  s.x = x;
  s.y = y;
}

// The tests play the part of the device poll: they fill a slot, decode it into a gun context and
// then run the aim handler or the whole gun update. The order matters, because the handlers work
// on what the last decode left in the context.
class Guns : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    plat::mm::testing::reset();
    lorvtest::resetFrontEnd();
    lorvtest::resetInput();
    Loop_ResetPlayers();
    Gun_ClearContexts();
    // Set after resetInput, which replaces the whole game record and would wipe the flag. The poll
    // kinds and button masks below come after it for the same reason.
    g_GameRecord.labelFlag = 1;
    // No device polls: the tests write the slots themselves.
    g_PollKinds[0] = g_PollKinds[1] = kPollNone;
    // The masks were zeroed with the contexts and must be given again. Gun_Reset keeps them, so
    // tests may call it and still use these buttons.
    for (GunContext& g : g_GunContexts) {
      g.triggerMask = kButtonA;
      g.reloadMask = kButtonC;
      g.speedUpMask = kButtonB;
    }
    P3d_InitScreen(5, g_TextureTable, 0);
  }
  void TearDown() override { plat::testing::resetPlatform(); }

  GunContext& p1() { return g_GunContexts[0]; }
  GunContext& p2() { return g_GunContexts[1]; }
  PeripheralSlot& slot1() { return g_PeripheralSlots[kPlayer1Slot]; }
  PeripheralSlot& slot2() { return g_PeripheralSlots[kPlayer2Slot]; }

  // One pad step of player 1 holding `held`: decode, then the aim handler.
  void padStep(uint16_t held) {
    // The pressed word stays 0, so a step with the button held moves the cursor without a new
    // trigger press.
    setSlot(slot1(), kKindPad, held, 0);
    Gun_DecodePeripheral(&p1(), &slot1());
    p1().aimHandler(&p1());
  }

  lorvtest::CallRecorder recorder_;
};

TEST_F(Guns, DecodeByPeripheralKind) {
  struct Case {
    uint8_t kind;
    GunHandler aim;
    bool buttons;
    bool reinitialise;
  } cases[] = {
      {kKindPad, Gun_AimFromPad, true, false},     {kKindPad19, Gun_AimFromPad, true, false},
      {kKindPad21, Gun_AimFromPad, true, false},   {kKindMouse, Gun_AimFromMouse, true, false},
      {kKindLightGun, Gun_AimFromLightGun, true, false}, {kKindNone, Gun_AimNone, false, true},
      {0, nullptr, false, false},                  {99, nullptr, false, false},
  };
  for (const Case& c : cases) {
    // The starting values differ from most expected results, so a decode that skipped a field
    // would show. A kind that is not known must set the handler to null, replacing Gun_AimNone,
    // and the pending reload request must go for all kinds.
    p1().reinitialise = 0;
    p1().reloadRequest = 1;
    p1().aimHandler = Gun_AimNone;
    // Up is held but not newly pressed, which tells the two words apart: held must show both
    // buttons and pressed just A.
    setSlot(slot1(), c.kind, kButtonA | kButtonUp, kButtonA);
    Gun_DecodePeripheral(&p1(), &slot1());
    EXPECT_EQ(p1().deviceKind, c.kind);
    EXPECT_EQ(p1().peripheral, &slot1());
    EXPECT_EQ(p1().aimHandler, c.aim) << int(c.kind);
    EXPECT_EQ(p1().held, c.buttons ? kButtonA | kButtonUp : 0) << int(c.kind);
    EXPECT_EQ(p1().pressed, c.buttons ? kButtonA : 0) << int(c.kind);
    EXPECT_EQ(p1().reloadRequest, 0) << int(c.kind);
    EXPECT_EQ(p1().reinitialise, c.reinitialise ? 1 : 0) << int(c.kind);
  }
}

TEST_F(Guns, ALostDeviceReappliesTheGunSettingsOnTheNextDecode) {
  // Decoding a slot without a device raises the reinitialise flag but applies no settings yet. The
  // next decode with a device applies them and clears the flag, so the third decode finds nothing
  // to do.
  setSlot(slot1(), kKindNone, 0, 0, 200, 100);
  Gun_DecodePeripheral(&p1(), &slot1());
  EXPECT_EQ(g_doubles.count("Opm_ApplyGunSettings 1"), 0);
  setSlot(slot1(), kKindPad, 0, 0, 210, 110);
  Gun_DecodePeripheral(&p1(), &slot1());
  EXPECT_EQ(g_doubles.count("Opm_ApplyGunSettings 1"), 1);
  EXPECT_EQ(p1().reinitialise, 0);
  EXPECT_EQ(p1().screenX, 210);
  EXPECT_EQ(p1().screenY, 110);
  Gun_DecodePeripheral(&p1(), &slot1());
  EXPECT_EQ(g_doubles.count("Opm_ApplyGunSettings 1"), 1);
}

TEST_F(Guns, PadCursorAcceleratesWithTheHoldCounter) {
  Gun_Reset(&p1());
  std::vector<int> moves;
  // The screen position is the cell position plus 4. After a reset that is 22 * 8 + 0 + 4 = 180.
  int x = p1().cellX * 8 + p1().subX + 4;
  for (int step = 1; step <= 22; ++step) {
    padStep(kButtonRight);
    moves.push_back(p1().screenX - x);
    x = p1().screenX;
  }
  // The counter counts the step it is in: 4 while it is 1-3, then one more every four
  // steps, 9 from the 20th step on.
  std::vector<int> expected = {4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 9, 9, 9};
  // The moves add up to 143, taking the cursor from 180 to 323. That is short of the right limit
  // of 339, so the edge does not cut any step.
  EXPECT_EQ(moves, expected);
  // Letting go resets the counter; speed-up moves 9 from the first step.
  padStep(0);
  EXPECT_EQ(g_PadHoldCounters[0], 0);
  x = p1().screenX;
  padStep(kButtonLeft | kButtonB);
  EXPECT_EQ(x - p1().screenX, 9);
  // The aim and the screen position agree: aim = screen - (176, 120).
  EXPECT_EQ(p1().aimX, p1().screenX - 176);
  EXPECT_EQ(p1().aimY, p1().screenY - 120);
  EXPECT_EQ(p1().sightShown, 1);
  EXPECT_GE(g_doubles.count("Osd_ShowSight 1"), 1);
}

TEST_F(Guns, PadHoldCounterWrapsAfter255Steps) {
  Gun_Reset(&p1());
  // One below the top of the counter's range: the first step counts to 255 and the second wraps to
  // 0, which drops the speed from 9 back to 4.
  g_PadHoldCounters[0] = 254;
  std::vector<int> moves;
  for (int step = 0; step < 7; ++step) {
    // Right and left in turn, so that the cursor never reaches an edge.
    int before = p1().cellX * 8 + p1().subX;
    padStep(step % 2 ? kButtonLeft : kButtonRight);
    moves.push_back(std::abs(p1().cellX * 8 + p1().subX - before));
  }
  // 255 -> 9, then 0, 1, 2, 3 -> 4, then 4 -> 5.
  EXPECT_EQ(moves, (std::vector<int>{9, 4, 4, 4, 4, 5, 5}));
}

TEST_F(Guns, PadCursorStopsAtTheScreenEdges) {
  Gun_Reset(&p1());
  // With speed-up a step moves 9 pixels, so 60 steps could cover 540, enough to reach either edge
  // from anywhere on the screen.
  for (int i = 0; i < 60; ++i) padStep(kButtonRight | kButtonDown | kButtonB);
  EXPECT_EQ(p1().cellX, 41);
  EXPECT_EQ(p1().cellY, 28);
  // The rightmost cell is 41 and its last pixel 7, which gives 41 * 8 + 7 + 4 = 339.
  EXPECT_LE(p1().screenX, 339);
  EXPECT_LE(p1().screenY, 28 * 8 + 7 + 4);
  for (int i = 0; i < 60; ++i) padStep(kButtonLeft | kButtonUp | kButtonB);
  EXPECT_EQ(p1().cellX, 1);
  EXPECT_EQ(p1().cellY, 0);
  EXPECT_GE(p1().screenX, 8 + 4);
}

TEST_F(Guns, TheMouseSightIsExactlyAtTheMousePosition) {
  Gun_Reset(&p1());
  setSlot(slot1(), kKindMouse, 0, 0, 176, 120);
  Gun_DecodePeripheral(&p1(), &slot1());
  // This first step sets the position from which the next movement is measured. It may move the
  // cells too, so x and y are taken after it.
  p1().aimHandler(&p1());
  const int x = p1().cellX * 8 + p1().subX, y = p1().cellY * 8 + p1().subY;
  setSlot(slot1(), kKindMouse, 0, 0, 300, 40);
  Gun_DecodePeripheral(&p1(), &slot1());
  // The deltas are the new position less the previous one: 300 - 176 = 124 and 40 - 120 = -80.
  EXPECT_EQ(p1().deltaX, 124);
  EXPECT_EQ(p1().deltaY, -80);
  p1().aimHandler(&p1());
  EXPECT_EQ(p1().screenX, 300);
  EXPECT_EQ(p1().screenY, 40);
  EXPECT_EQ(p1().aimX, 300 - 176);
  EXPECT_EQ(p1().aimY, 40 - 120);
  // The cells follow at a quarter of the movement: 31 pixels right, 20 up.
  EXPECT_EQ(p1().cellX * 8 + p1().subX - x, 31);
  EXPECT_EQ(p1().cellY * 8 + p1().subY - y, -20);
  EXPECT_EQ(p1().sightShown, 1);
  // Cells stay within 0-43 and 1-27 however far the mouse goes.
  for (int i = 0; i < 20; ++i) {
    setSlot(slot1(), kKindMouse, 0, 0, i % 2 ? 336 : 16, i % 2 ? 240 : 0);
    Gun_DecodePeripheral(&p1(), &slot1());
    // Written after the decode, which computes the deltas itself and would overwrite them. A
    // quarter of 32000 is 8000 pixels, far past the last cell, and the alternating sign tries both
    // ends of the range.
    p1().deltaX = static_cast<int16_t>(i % 2 ? 32000 : -32000);
    p1().deltaY = p1().deltaX;
    p1().aimHandler(&p1());
    EXPECT_GE(p1().cellX, 0);
    EXPECT_LE(p1().cellX, 43);
    EXPECT_GE(p1().cellY, 1);
    EXPECT_LE(p1().cellY, 27);
  }
}

TEST_F(Guns, BothTriggersInOneStepCountPlayer2OneStepLater) {
  g_Player1.state = g_Player2.state = kPlayerPlaying;
  setSlot(slot1(), kKindPad, kButtonA, kButtonA);
  setSlot(slot2(), kKindPad, kButtonA, kButtonA);
  Gun_ReadPeripherals();
  EXPECT_EQ(p1().pressed & kButtonA, kButtonA);
  // When both triggers come in one step, player 2's is removed from the pressed and held words and
  // remembered in g_TriggerLatch. The next read puts it back into both words and clears the latch.
  EXPECT_EQ(p2().pressed & kButtonA, 0);
  EXPECT_EQ(p2().held & kButtonA, 0);
  EXPECT_EQ(g_TriggerLatch, 1);
  // The next step: player 2's trigger is added (whatever the slot says now).
  setSlot(slot1(), kKindPad, 0, 0);
  setSlot(slot2(), kKindPad, 0, 0);
  Gun_ReadPeripherals();
  EXPECT_EQ(p1().pressed & kButtonA, 0);
  EXPECT_EQ(p2().pressed & kButtonA, kButtonA);
  EXPECT_EQ(p2().held & kButtonA, kButtonA);
  EXPECT_EQ(g_TriggerLatch, 0);
  // One player alone is not held back.
  setSlot(slot2(), kKindPad, kButtonA, kButtonA);
  Gun_ReadPeripherals();
  EXPECT_EQ(p2().pressed & kButtonA, kButtonA);
  EXPECT_EQ(g_TriggerLatch, 0);
}

TEST_F(Guns, BothTriggersFireInConsecutiveSteps) {
  g_Player1.state = g_Player2.state = kPlayerPlaying;
  // Loads both guns and sets their weapon handlers, which the cleared contexts of SetUp do not
  // have.
  Gun_ResetBoth();
  std::vector<int> shotStep[2];
  for (int step = 0; step < 3; ++step) {
    // The buttons are down in step 0 alone, so a shot by player 2 in step 1 can come from nothing
    // but the latch.
    uint16_t press = step == 0 ? kButtonA : 0;
    setSlot(slot1(), kKindPad, press, press);
    setSlot(slot2(), kKindPad, press, press);
    Gun_ReadPeripherals();
    Gun_UpdateAll();
    for (int p = 0; p < 2; ++p) {
      // The flag is read after each update. A single entry per player also shows that a shot lasts
      // one step and is gone in the next.
      if (g_GunContexts[p].shot) shotStep[p].push_back(step);
    }
  }
  EXPECT_EQ(shotStep[0], std::vector<int>{0});
  EXPECT_EQ(shotStep[1], std::vector<int>{1});
}

// A netplay session of the netplay library with a partner made of a bare socket: the
// partner shakes hands as `partnerRole` (1 host, 2 guest) and then runs `script` in
// its own thread.
class RawPartner {
 public:
  RawPartner(int partnerRole, std::function<void(dpctrltest::RawPeer&)> script) {
    using namespace dpctrltest;
    const int port = reserved_.port();
    unsetenv("PLAT_NET_HOST");
    unsetenv("PLAT_NET_JOIN");
    setenv("PLAT_NET_WAIT", "5000", 1);
    if (partnerRole == 1) {
      // The socket must be listening before its port can be put into the join address and before
      // the library tries to connect.
      EXPECT_TRUE(peer_.listen());
      setenv("PLAT_NET_JOIN", loopback(peer_.port()).c_str(), 1);
    } else {
      setenv("PLAT_NET_HOST", loopback(port).c_str(), 1);
    }
    // The script is captured by value because the constructor returns while the thread may still
    // be running. The thread uses peer_ through this, so the object has to outlive it, which the
    // join in the destructor ensures.
    thread_ = std::thread([this, partnerRole, port, script] {
      uint8_t type = 0;
      std::string payload;
      // The guest speaks first in the handshake: a hosting partner waits for this side's hello and
      // then answers, while a guest partner sends its own and then waits.
      if (partnerRole == 1) {
        ASSERT_TRUE(peer_.accept(5));
        ASSERT_TRUE(peer_.read(&type, &payload, 5));
        ASSERT_TRUE(peer_.sendMessage(kHello, helloPayload(1, 24)));
      } else {
        ASSERT_TRUE(peer_.connect(port, 5));
        ASSERT_TRUE(peer_.sendMessage(kHello, helloPayload(2, 24)));
        ASSERT_TRUE(peer_.read(&type, &payload, 5));
      }
      script(peer_);
    });
    int role = 0;
    // The handshake takes place inside this call, so the partner's thread has to be running
    // already; otherwise nobody would answer.
    EXPECT_EQ(plat::dpctrl::InitialDirectPlay(nullptr, nullptr, 24, &role), 1);
    // This side gets the opposite role: a partner that is guest (2) makes it the host (1), and the
    // other way round.
    g_NetplayRole = role;
    g_NetplayActive = 1;
  }
  ~RawPartner() {
    // Joined before the library is reset, so the script is finished with the connection.
    // Destroying a thread that is still joinable would end the program.
    if (thread_.joinable()) thread_.join();
    plat::dpctrl::testing::reset();
    unsetenv("PLAT_NET_HOST");
    unsetenv("PLAT_NET_JOIN");
    unsetenv("PLAT_NET_WAIT");
  }
  // Waits for the script to end, so that its assertions have run. The destructor then finds the
  // thread no longer joinable and does not join twice.
  void finish() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  dpctrltest::ReservedPort reserved_;  // the port the library hosts on (partner role 2)
  dpctrltest::RawPeer peer_;
  std::thread thread_;
};

std::string stepOf(uint32_t step, uint8_t kind, uint16_t held, uint16_t pressed, uint16_t x, uint16_t y) {
  PeripheralSlot s{};
  setSlot(s, kind, held, pressed, x, y);
  // The step message carries the raw bytes of the slot after the step number. That works because
  // sender and receiver here are one program with one struct layout.
  return dpctrltest::message(dpctrltest::kStep,
                             dpctrltest::stepPayload(step, std::string(reinterpret_cast<const char*>(&s), sizeof s)));
}

TEST_F(Guns, NetplayExchangeResults) {
  plat::testing::LogCapture log;
  struct Case {
    const char* what;
    std::string partnerSends;
    bool exchanged, partnerQuit;
  } cases[] = {
      {"the partner's record", stepOf(0, kKindMouse, 0, 0, 100, 100), true, false},
      {"a record of a wrong size", dpctrltest::message(dpctrltest::kStep, "short"), false, false},
      {"the partner leaves", dpctrltest::message(dpctrltest::kBye, ""), false, true},
  };
  for (const Case& c : cases) {
    const std::string bytes = c.partnerSends;
    // The partner hosts, so this side is the guest. It reads this side's record before it sends
    // its own bytes.
    RawPartner partner(1, [bytes](dpctrltest::RawPeer& host) {
      uint8_t type = 0;
      std::string payload;
      ASSERT_TRUE(host.read(&type, &payload, 5));  // this side's record
      host.send(bytes);
    });
    log.clear();
    recorder_.clear();
    // Set beforehand so that its clearing can be seen: a completed exchange resets it, and a
    // failed one leaves it at 1.
    g_WaitShown = 1;
    Gun_ReadPeripherals();
    partner.finish();
    EXPECT_EQ(g_NetplayActive, c.exchanged ? 1 : 0) << c.what;
    EXPECT_EQ(g_WaitShown, c.exchanged ? 0 : 1) << c.what;
    EXPECT_EQ(log.of("msgbox").size(), c.partnerQuit ? 1u : 0u) << c.what << ": the partner-quit box";
    // A bad record and a departing partner both end netplay through Sys_SoftReset. The message box
    // appears just for the partner who left.
    EXPECT_EQ(recorder_.count("Sys_SoftReset"), c.exchanged ? 0 : 1) << c.what << ": the end of netplay";
  }
  g_NetplayActive = 0;
  log.clear();
  Gun_ReadPeripherals();
  EXPECT_TRUE(log.of("netplay").empty()) << "no exchange without netplay";
}

TEST_F(Guns, ThePartnersRecordIsCheckedBeforeItSteersAGun) {
  // This side hosts: the partner drives player 2.
  RawPartner partner(2, [](dpctrltest::RawPeer& guest) {
    uint8_t type = 0;
    std::string payload;
    ASSERT_TRUE(guest.read(&type, &payload, 5));
    // The record is out of bounds on purpose: the light gun kind is replaced by no device, and
    // 60000 is cut to the largest position, 336 across and 240 down.
    guest.send(stepOf(0, kKindLightGun, kButtonA, kButtonA, 60000, 60000));
    ASSERT_TRUE(guest.read(&type, &payload, 5));
    // The second exchange carries step number 1. Here x = 3 is raised to the lowest value, 16,
    // while y = 200 is within range and stays.
    guest.send(stepOf(1, kKindMouse, kButtonA, kButtonA, 3, 200));
  });
  ASSERT_EQ(g_NetplayRole, 1);
  setSlot(slot1(), kKindMouse, 0, 0, 100, 100);
  Gun_ReadPeripherals();
  EXPECT_EQ(slot2().kind, kKindNone) << "a kind this build never sends reads as no device";
  EXPECT_EQ(slot2().x, 336);
  EXPECT_EQ(slot2().y, 240);
  EXPECT_EQ(p2().aimHandler, Gun_AimNone);
  Gun_ReadPeripherals();
  EXPECT_EQ(slot2().kind, kKindMouse);
  EXPECT_EQ(p2().screenX, 16);
  EXPECT_EQ(p2().screenY, 200);
  EXPECT_EQ(p2().pressed & kButtonA, kButtonA);
  // The local record is as the poll left it.
  EXPECT_EQ(p1().screenX, 100);
  partner.finish();
  g_NetplayActive = 0;
}

TEST_F(Guns, ResetPutsTheAimAtTheCentreWithTheHandgun) {
  // The fields get values that differ from the reset state, so a field the reset forgot would keep
  // its old number and fail the checks below.
  GunContext& g = p1();
  g.cellX = 3;
  g.subX = 5;
  g.shot = g.reloadPrompt = g.reloadRequest = 1;
  g.reloadWindow = 4;
  g.deltaX = 9;
  g.sightShown = 1;
  g.weaponKind = 3;
  slot1().x = 77;
  slot1().y = 88;
  Gun_Reset(&g);
  EXPECT_EQ(g.cellX, 22);
  EXPECT_EQ(g.cellY, 15);
  EXPECT_EQ(g.subX, 0);
  // The centre cell gives 22 * 8 + 4 - 176 = 4 across and 15 * 8 + 4 - 120 = 4 down. The screen
  // position is not derived from the cell here but read from the slot, hence 77 and 88.
  EXPECT_EQ(g.aimX, 4);
  EXPECT_EQ(g.aimY, 4);
  EXPECT_EQ(g.shot + g.reloadPrompt + g.reloadRequest + g.reloadWindow + g.deltaX + g.sightShown, 0);
  EXPECT_EQ(g.screenX, 77) << "before any decode the player's own slot gives the position";
  EXPECT_EQ(g.screenY, 88);
  EXPECT_EQ(g.weaponKind, 0);
  EXPECT_EQ(g.bullets, 6);
  EXPECT_EQ(g.weaponHandler, Gun_WeaponKind0);
  // A sprite is put in place so that its removal by Gun_ResetBoth can be seen.
  g_Shells[3].sprite = &kDefaultGunSprites.shells[0][0];
  g_doubles.calls.clear();
  Gun_ResetBoth();
  EXPECT_EQ(g_Shells[3].sprite, nullptr);
  EXPECT_EQ(g_doubles.count("Osd_ClearSightPatterns"), 1);
  EXPECT_EQ(p2().bullets, 6);
}

TEST_F(Guns, ResetSightHidesAHiddenSightAndReinitialises) {
  // A sight that is shown is left alone. When the flag is 0 the hide call is made, although the
  // sight already counts as hidden.
  p1().sightShown = 1;
  Gun_ResetSight(&p1());
  EXPECT_EQ(g_doubles.count("Osd_HideSight 1"), 0);
  p1().sightShown = 0;
  p1().reinitialise = 1;
  Gun_ResetSight(&p1());
  EXPECT_EQ(g_doubles.count("Osd_HideSight 1"), 1);
  EXPECT_EQ(g_doubles.count("Opm_ApplyGunSettings 1"), 1);
  EXPECT_EQ(p1().reinitialise, 0);
}

TEST_F(Guns, OnlyPlayersInPlayStepAndDrawTheirShotMark) {
  Gun_ResetBoth();
  g_Player1.state = kPlayerPlaying;
  g_Player2.state = kPlayerWaiting;
  setSlot(slot1(), kKindPad, kButtonA, kButtonA);
  setSlot(slot2(), kKindPad, kButtonC, kButtonC);
  Gun_DecodePeripheral(&p1(), &slot1());
  Gun_DecodePeripheral(&p2(), &slot2());
  // The reload press and the shot flag set by hand give player 2 something to show, should it be
  // stepped or drawn by mistake.
  p2().weaponKind = 1;
  p2().shot = 1;
  Gun_UpdateAll();
  EXPECT_EQ(p1().shot, 1);
  EXPECT_EQ(p1().bullets, 5);
  EXPECT_EQ(p2().reloadWindow, 0) << "player 2 is not in play";
  P3d_ResetList();
  Gun_DrawSights();
  ASSERT_EQ(g_CommandList.nodeCount, 1);
  // The first command added after P3d_ResetList is found at index 2, here and in the check of
  // weapon kind 4.
  const DrawCommand& mark = g_CommandList.command[2];
  EXPECT_EQ(mark.texture, kDefaultGunSprites.shotMarks[0].texture);
  // The mark lies one unit behind the focal distance but no farther than the far limit. The list
  // stores depths with its layer bias added, so the bias is taken off before comparing.
  const float z = g_Projection.focalLength + 1.0f;
  EXPECT_EQ(g_CommandList.node[0].depth - g_CommandList.layerBias,
            P3d_FloatToInt(z > g_Projection.farDistance ? g_Projection.farDistance : z));
  // At the aim position (the command's first corner is the sprite's top-left).
  EXPECT_EQ(mark.ax, p1().aimX + g_Projection.centreX);
  // Weapon kind 4 has its own mark; no shot, no mark.
  P3d_ResetList();
  p1().weaponKind = 4;
  Gun_DrawSight(&p1());
  EXPECT_EQ(g_CommandList.command[2].texture, kDefaultGunSprites.shotMarkKind4.texture);
  P3d_ResetList();
  p1().shot = 0;
  Gun_DrawSight(&p1());
  EXPECT_EQ(g_CommandList.nodeCount, 0);
}

// A player whose life runs out in the step of a shot leaves play with the shot flag
// set; every shot test of the steps after reads that flag, so kept, the shot would hit
// whatever stood under the abandoned sight in each of them.
TEST_F(Guns, APlayerWhoLeavesPlayTakesTheLastShotAlong) {
  g_Player1.state = g_Player2.state = kPlayerPlaying;
  Gun_ResetBoth();
  setSlot(slot2(), kKindPad, kButtonA, kButtonA);
  Gun_DecodePeripheral(&p2(), &slot2());
  Gun_UpdateAll();
  ASSERT_EQ(p2().shot, 1) << "player 2 fired";
  for (uint8_t state : {kPlayerWaiting, kPlayerOut, kPlayerNotPlaying}) {
    SCOPED_TRACE(state);
    g_Player2.state = state;
    // Raised again for each state, since the update of the round before has cleared it. The slot
    // has no button pressed, so a flag that remains can only be the old shot.
    p2().shot = 1;
    setSlot(slot2(), kKindPad, 0, 0);
    Gun_DecodePeripheral(&p2(), &slot2());
    Gun_UpdateAll();
    EXPECT_EQ(p2().shot, 0) << "no shot from a player out of play";
  }
}

TEST_F(Guns, NoDeviceHidesTheSightOfAPlayerInPlay) {
  p1().sightShown = 1;
  Gun_AimNone(&p1());
  EXPECT_EQ(p1().sightShown, 1) << "not in play";
  // The handler for a missing device acts once the player is in play: it clears the flag and hides
  // the sight a single time.
  g_Player1.state = kPlayerPlaying;
  Gun_AimNone(&p1());
  EXPECT_EQ(p1().sightShown, 0);
  EXPECT_EQ(g_doubles.count("Osd_HideSight 1"), 1);
}

TEST_F(Guns, LightGunStates) {
  p1().calibrationX = 3;
  p1().calibrationY = -2;
  // State 1 advances to 2; in state 2 the position is read and counts as a shot.
  g_LightGunStates[0] = 1;
  setSlot(slot1(), kKindLightGun, 0, 0, 400, 130);
  Gun_DecodePeripheral(&p1(), &slot1());
  // State 1 uses up one decode without reading a position or firing. The second decode takes the
  // position, returns the state to 0 and sets the trigger itself, although the slot reports no
  // press.
  EXPECT_EQ(g_LightGunStates[0], 2);
  EXPECT_EQ(p1().pressed, 0);
  Gun_DecodePeripheral(&p1(), &slot1());
  EXPECT_EQ(g_LightGunStates[0], 0);
  // The slot's x is halved, 400 to 200, and the calibration is subtracted: 200 - 3 - 176 = 21
  // across and 130 + 2 - 120 = 12 down.
  EXPECT_EQ(p1().aimX, 200 - 3 - 176);
  EXPECT_EQ(p1().aimY, 130 + 2 - 120);
  EXPECT_EQ(p1().pressed & kButtonA, kButtonA);
  // Pointed past the screen: a reload.
  g_LightGunStates[0] = 2;
  setSlot(slot1(), kKindLightGun, 0, 0, 0, 0);
  Gun_DecodePeripheral(&p1(), &slot1());
  EXPECT_EQ(p1().reloadRequest, 1);
  EXPECT_EQ(p1().pressed, 0);
  // The frame callback's poll reads no light gun and leaves the states alone, and runs
  // the stage's flash step (which moves an armed flash on while the game screen shows).
  g_GameRecord.gameScreenFlag = 1;
  g_StageBackground.flashState = 1;
  Gun_PollLightGunHardware();
  EXPECT_EQ(g_LightGunStates[0], 0);
  EXPECT_EQ(g_LightGunFlash, 0);
  EXPECT_EQ(g_StageBackground.flashState, 2);
  g_GameRecord.gameScreenFlag = 0;
  g_StageBackground.flashState = 0;
}

TEST_F(Guns, LightGunAimFollowsTheGunWhileTheSightIsShown) {
  setSlot(slot1(), kKindLightGun, 0, 0, 400, 130);
  // No decode runs in this test, so the slot the handler reads is attached by hand.
  p1().peripheral = &slot1();
  Gun_AimFromLightGun(&p1());
  EXPECT_EQ(g_doubles.count("Osd_ShowSight 1"), 0) << "the sight is not shown";
  p1().sightShown = 1;
  Gun_AimFromLightGun(&p1());
  EXPECT_EQ(p1().aimX, 24);
  EXPECT_EQ(p1().aimY, 10);
  EXPECT_EQ(p1().screenX, 200);
  // The cells follow from the screen position less 4: 200 - 4 = 196, which is cell 24 and pixel 4.
  EXPECT_EQ(p1().cellX * 8 + p1().subX, 196);
  setSlot(slot1(), kKindLightGun, 0, 0, 0, 0);
  Gun_AimFromLightGun(&p1());
  // A position of 0, 0 counts as pointing off the screen and takes the sight away.
  EXPECT_EQ(p1().sightShown, 0);
}

}  // namespace
