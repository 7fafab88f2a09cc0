// The weapons: firing patterns, magazines, reload, sounds, gauges, sight colours, the
// pause-screen weapon change and the ejected shells.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/textures.h"
#include "lorvantis/front/weapon.h"
#include "platform/win/testing.h"
#include "tests/lorvantis/front/input_doubles.h"
#include "tests/lorvantis/support/call_recorder.h"

using namespace lorv;
using lorvtest::g_doubles;

namespace {

// The tests call a gun's weaponHandler directly, one call per step, and judge it by the gun's
// fields and by the HUD calls and sounds collected in g_doubles.
class Weapons : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::testing::resetPlatform();
    lorvtest::resetFrontEnd();
    lorvtest::resetInput();
    Loop_ResetPlayers();
    Gun_ClearContexts();
    // Despite its name, this flag decides whether the handlers act at all: with 0 they neither
    // fire nor reload.
    g_GameRecord.labelFlag = 1;
    g_GunBlocks[0].looseness = 9;
    g_GunBlocks[1].looseness = 4;
    P3d_InitScreen(5, g_TextureTable, 0);
    for (GunContext& g : g_GunContexts) {
      g.deviceKind = kKindPad;
      g.triggerMask = kButtonA;
      g.reloadMask = kButtonC;
      g.speedUpMask = kButtonB;
    }
    // Calls recorded during the setup are dropped so that tests start counting from nothing.
    g_doubles.calls.clear();
  }
  void TearDown() override { plat::testing::resetPlatform(); }

  GunContext& gun() { return g_GunContexts[0]; }
  // Call this before setting bullets or the prompt, because Gun_SelectWeapon refills the magazine
  // and clears the prompt. The doubles are replaced last, so the HUD calls and sounds of the
  // selection do not enter a test's counts.
  void arm(int kind) {
    gun().weaponKind = static_cast<int8_t>(kind);
    Gun_SelectWeapon(&gun());
    gun().reloadWindow = 0;
    gun().reloadRequest = 0;
    g_doubles = lorvtest::InputDoubles{};
  }
  // One weapon step with the buttons of this step; true when it fired.
  bool step(uint16_t held, uint16_t pressed = 0) {
    // The shot flag is cleared first so that the result speaks for this step alone. The handler is
    // read from the gun on every call, so when a step changes the weapon, the next one already
    // runs the new handler.
    gun().held = held;
    gun().pressed = pressed;
    gun().shot = 0;
    gun().weaponHandler(&gun());
    return gun().shot != 0;
  }
  // A fresh press has the button in both masks; step(kButtonA) alone means it is still held from
  // before.
  bool press(uint16_t button = kButtonA) { return step(button, button); }
  // Counts since g_doubles was last replaced, which arm() does.
  int shotsSounded(uint32_t sound) const {
    int n = 0;
    for (uint32_t s : g_doubles.sounds) n += s == sound;
    return n;
  }

  lorvtest::CallRecorder recorder_;
};

TEST_F(Weapons, SelectSetsUpEachKind) {
  struct Case {
    int kind;
    int16_t bullets;
    uint32_t sound;
    GunHandler handler;
    float tolerance;
    int first, second;  // sight tables (-1 unchanged)
  } cases[] = {
      {0, 6, 0xA01100FF, Gun_WeaponKind0, 9.0f, -1, -1}, {1, 15, 0xA01103FF, Gun_WeaponKind1, 9.0f, 1, 3},
      {2, 24, 0xA01102FF, Gun_WeaponKind2, 9.0f, 1, 3},  {3, 30, 0xA01103FF, Gun_WeaponKind3, 9.0f, 1, 3},
      {4, 6, 0xA01101FF, Gun_WeaponKind4, 16.0f, 0, -1}, {5, 6, 0xA01105FF, Gun_WeaponKind5, 9.0f, 2, -1},
      {6, 99, 0xA01112FF, Gun_WeaponKind6, 9.0f, 1, 3},
  };
  for (const Case& c : cases) {
    // The filler pattern makes an untouched table recognisable: its first entry still reads 0x7777
    // after the selection.
    std::memset(g_SightLookup, 0x77, sizeof g_SightLookup);
    g_doubles = lorvtest::InputDoubles{};
    GunContext& g = gun();
    g.weaponKind = static_cast<int8_t>(c.kind);
    g.reloadPrompt = 9;
    g.cooldown = 3;
    g.gaugeState = 0;
    static const uint8_t queued = 1;
    static uint8_t into = 0;
    // A copy left waiting from the previous weapon must not survive the selection, or it could
    // still overwrite data set up for the new one.
    Xfer_QueueCopy(&queued, &into, 1);
    Gun_SelectWeapon(&g);
    EXPECT_EQ(g_TransferQueue.count, 0) << "what was queued before is dropped";
    EXPECT_EQ(g.bullets, c.bullets) << c.kind;
    EXPECT_EQ(g.fireSound, c.sound) << c.kind;
    EXPECT_EQ(g.weaponHandler, c.handler) << c.kind;
    EXPECT_EQ(g.shotTolerance, c.tolerance) << c.kind;
    EXPECT_EQ(g.gaugeState, 5);
    EXPECT_EQ(g.reloadPrompt + g.cooldown, 0);
    // The calls are compared as an ordered list: prompt off, gauges cleared, then the icon, which
    // the handgun does not get.
    std::vector<std::string> hud = {"Osd_ReloadPrompt off 1", "Osd_ClearWeaponGauges 1"};
    if (c.kind != 0) hud.push_back("Osd_WeaponIcon 1");
    EXPECT_EQ(g_doubles.calls, hud) << c.kind;
    for (int t = 0; t < 2; ++t) {
      int table = t == 0 ? c.first : c.second;
      if (table < 0) {
        EXPECT_EQ(g_SightLookup[0][t][0], 0x7777) << c.kind;
      } else {
        EXPECT_EQ(std::memcmp(g_SightLookup[0][t], kSightColourTables[table], 32), 0) << c.kind << " " << t;
      }
    }
    EXPECT_EQ(g_SightLookup[1][0][0], 0x7777) << "player 2's tables are not touched";
  }
  // A kind outside the table is taken as the handgun.
  gun().weaponKind = 9;
  // The kind is corrected in the gun itself, not just for the choice of handler, so later code
  // sees 0 as well.
  Gun_SelectWeapon(&gun());
  EXPECT_EQ(gun().weaponKind, 0);
  EXPECT_EQ(gun().weaponHandler, Gun_WeaponKind0);
}

// Two idle steps follow each shot, so no press falls into the step in which presses are ignored.
// The seventh press finds the magazine empty: it clicks instead of firing and starts a pause of
// 10.
TEST_F(Weapons, HandgunFiresSixThenClicks) {
  arm(0);
  for (int shot = 1; shot <= 6; ++shot) {
    EXPECT_TRUE(press()) << shot;
    // The prompt starts with the last bullet (and counts on in the same step).
    EXPECT_EQ(gun().reloadPrompt != 0, shot == 6) << shot;
    step(0);
    step(0);
  }
  EXPECT_EQ(gun().bullets, 0);
  EXPECT_FALSE(press());
  EXPECT_EQ(gun().cooldown, 10);
  EXPECT_EQ(shotsSounded(0xA01100FF), 6);
  EXPECT_EQ(shotsSounded(kSoundEmptyClick), 1);
  EXPECT_TRUE(g_doubles.starting("Osd_AmmoGauge0 1").size() > 0);
}

TEST_F(Weapons, APressOneStepAfterAShotIsIgnored) {
  arm(0);
  EXPECT_TRUE(press());
  // The ignored press costs no bullet and makes no click; only the first and third presses count,
  // which takes the magazine from 6 to 4.
  EXPECT_FALSE(press());
  EXPECT_TRUE(press()) << "two steps after the shot";
  EXPECT_EQ(gun().bullets, 4);
  EXPECT_EQ(shotsSounded(kSoundEmptyClick), 0);
}

// The click is chosen before the prompt advances within a step. At 59 the first press still gives
// the ordinary click, and the prompt reaches 60 only afterwards. Ten idle steps let the pause run
// out, and the next press gives the light gun's click with its longer pause of 40.
TEST_F(Weapons, AnEmptyLightGunClicksSlowlyOnceThePromptHasRun) {
  arm(0);
  gun().deviceKind = kKindLightGun;
  gun().bullets = 0;
  gun().reloadPrompt = 59;
  press();  // the prompt reaches 60 in this step's reload, after the click
  EXPECT_EQ(g_doubles.sounds.back(), kSoundEmptyClick);
  for (int i = 0; i < 10; ++i) step(0);
  press();
  EXPECT_EQ(g_doubles.sounds.back(), kSoundLightGunClick);
  EXPECT_EQ(gun().cooldown, 40);
}

TEST_F(Weapons, TwoReloadPressesLessThanTenStepsApartReload) {
  struct Case {
    int gap;         // steps between the two presses
    bool trigger;    // a trigger press between them
    bool reloaded;
  } cases[] = {{1, false, true}, {9, false, true}, {10, false, false}, {4, true, false}};
  // The loop puts gap - 1 steps between the presses, so gap 9 means eight steps in between and
  // still reloads, while gap 10 is too late. A trigger press in between fires one round, 3 to 2,
  // and also cancels the pending reload, so the second press only counts as a new first one.
  for (const Case& c : cases) {
    arm(1);
    gun().bullets = 3;
    gun().reloadPrompt = 5;
    press(kButtonC);
    for (int i = 1; i < c.gap; ++i) {
      if (c.trigger && i == 1) {
        press();
      } else {
        step(0);
      }
    }
    press(kButtonC);
    const int16_t expected = c.trigger ? 2 : 3;
    EXPECT_EQ(gun().bullets, c.reloaded ? 15 : expected) << c.gap << " " << c.trigger;
    EXPECT_EQ(shotsSounded(kSoundReload), c.reloaded ? 1 : 0) << c.gap;
    if (c.reloaded) {
      EXPECT_EQ(gun().reloadPrompt, 0);
      EXPECT_EQ(gun().reloadWindow, 0);
      EXPECT_EQ(g_doubles.count("Osd_ReloadPrompt off 1"), 1);
      EXPECT_EQ(gun().gaugeState, 5);
    }
  }
}

// Zero means that no prompt is running, so a counter that wrapped from 255 to 0 would switch the
// prompt off by itself. It goes on to 1 instead, and the prompt is drawn in both steps.
TEST_F(Weapons, TheReloadPromptCountsAndNeverReturnsToZero) {
  arm(0);
  gun().reloadPrompt = 254;
  step(0);
  EXPECT_EQ(gun().reloadPrompt, 255);
  step(0);
  EXPECT_EQ(gun().reloadPrompt, 1);
  EXPECT_EQ(g_doubles.count("Osd_ReloadPrompt on 1"), 2);
}

// One press releases three shots: 24 bullets make 8 bursts. The trigger is pressed only when the
// cooldown is 0 and is released otherwise, so the shots at steps 3 and 6 come without it. The
// limit of 200 steps ends the loop even if the weapon never falls back.
TEST_F(Weapons, BurstGunFiresEightBurstsOfThreeThenFallsBack) {
  arm(2);
  std::vector<int> shotSteps;
  int bursts = 0;
  for (int t = 0; t < 200 && gun().weaponKind == 2; ++t) {
    bool pressing = gun().cooldown == 0;
    if (pressing) ++bursts;
    if (step(pressing ? kButtonA : 0, pressing ? kButtonA : 0) && bursts == 1) shotSteps.push_back(t);
  }
  EXPECT_EQ(bursts, 8);
  EXPECT_EQ(shotSteps, (std::vector<int>{0, 3, 6}));
  EXPECT_EQ(gun().weaponKind, 0);
  EXPECT_EQ(gun().bullets, 6);
  EXPECT_EQ(shotsSounded(0xA01102FF), 24);
}

// Only step 0 carries a fresh press; the later shots come from holding. Thirty steps with a shot
// every fifth give 6 shots, and 30 - 6 leaves 24 bullets.
TEST_F(Weapons, MachineGunFiresEveryFifthStepWhileHeld) {
  arm(3);
  std::vector<int> shots;
  for (int t = 0; t < 30; ++t) {
    if (step(kButtonA, t == 0 ? kButtonA : 0)) shots.push_back(t);
  }
  EXPECT_EQ(shots, (std::vector<int>{0, 5, 10, 15, 20, 25}));
  EXPECT_EQ(gun().bullets, 24);
  EXPECT_EQ(gun().gaugeState, 1);
  // A light gun does not fire by holding.
  arm(3);
  gun().deviceKind = kKindLightGun;
  int n = 0;
  for (int t = 0; t < 30; ++t) n += step(kButtonA, t == 0 ? kButtonA : 0);
  EXPECT_EQ(n, 1);
  // Empty, it becomes the handgun.
  arm(3);
  // The fallback happens in the very step that fires the last bullet; no further press on an empty
  // magazine is needed.
  gun().bullets = 1;
  press();
  EXPECT_EQ(gun().weaponKind, 0);
}

// Holding fires every third step, and the count stays at 99, so the fallback that ends the other
// automatic weapons is never reached.
TEST_F(Weapons, SpecialGunNeverEmpties) {
  arm(6);
  std::vector<int> shots;
  for (int t = 0; t < 12; ++t) {
    if (step(kButtonA, t == 0 ? kButtonA : 0)) shots.push_back(t);
  }
  EXPECT_EQ(shots, (std::vector<int>{0, 3, 6, 9}));
  EXPECT_EQ(gun().bullets, 99);
  EXPECT_EQ(gun().weaponKind, 6);
  // The gauge is drawn full, the count as 99.
  std::vector<std::string> gauges = g_doubles.starting("Osd_AmmoGauge2");
  ASSERT_FALSE(gauges.empty());
  EXPECT_EQ(gauges.back(), "Osd_AmmoGauge2 1 30");
  EXPECT_EQ(g_doubles.starting("Osd_RoundCount").back(), "Osd_RoundCount 1 99");
}

TEST_F(Weapons, NothingFiresWhileTheGunsAreOff) {
  for (int kind = 0; kind < kWeaponKinds; ++kind) {
    arm(kind);
    g_GameRecord.labelFlag = 0;
    const int16_t bullets = gun().bullets;
    // Trigger and reload are given together, so both paths have to be blocked. The empty call list
    // shows that the gauges and the prompt are not drawn either.
    for (int t = 0; t < 8; ++t) EXPECT_FALSE(step(kButtonA | kButtonC, kButtonA | kButtonC)) << kind;
    EXPECT_EQ(gun().bullets, bullets);
    EXPECT_TRUE(g_doubles.calls.empty()) << kind;
    g_GameRecord.labelFlag = 1;
  }
}

// Positions are given in cells of 8 pixels, measured from the middle of a 352 x 240 screen: column
// 3 is 3 * 8 - 176 = -152 and row 20 is 20 * 8 - 120 = 40. Kinds 0 and 5 eject nothing. Player 2's
// shells fly and spin the other way, with the second sprite of the pair.
TEST_F(Weapons, ShellsStartAtTheGaugeOfEachWeaponAndPlayer) {
  struct Case {
    int kind;
    int player;
    bool has;
    float x, y;
    int pair;
  } cases[] = {
      {0, 1, false, 0, 0, 0},           {5, 2, false, 0, 0, 0},
      {1, 1, true, 3 * 8 - 176, 20 * 8 - 120, 0}, {1, 2, true, 41 * 8 - 176, 20 * 8 - 120, 0},
      {6, 1, true, 3 * 8 - 176, 19 * 8 - 120, 0}, {2, 2, true, 40 * 8 - 176, 20 * 8 - 120, 1},
      {3, 1, true, 3 * 8 - 176, 19 * 8 - 120, 0}, {4, 2, true, 40 * 8 - 176, 24 * 8 - 120, 2},
  };
  for (const Case& c : cases) {
    // With the table emptied, the next shell lands in slot 0, where the checks look for it.
    Gun_ClearShells();
    GunContext& g = g_GunContexts[c.player - 1];
    g.weaponKind = static_cast<int8_t>(c.kind);
    Gun_EjectShell(&g);
    const EjectedShell& s = g_Shells[0];
    ASSERT_EQ(s.sprite != nullptr, c.has) << c.kind;
    if (!c.has) continue;
    EXPECT_EQ(s.x, c.x) << c.kind;
    EXPECT_EQ(s.y, c.y) << c.kind;
    EXPECT_EQ(s.vx, c.player == 1 ? 2.13f : -2.13f);
    EXPECT_EQ(s.vy, -18.75f);
    EXPECT_EQ(s.gravity, 1.875f);
    EXPECT_EQ(s.spin, c.player == 1 ? 6144 : -6144);
    EXPECT_EQ(s.sprite, &kDefaultGunSprites.shells[c.pair][c.player - 1]) << c.kind;
  }
}

TEST_F(Weapons, TwentyShellsAtMostAndEachFallsOffAtY120) {
  gun().weaponKind = 1;
  // The twenty-first shell finds no free slot and is dropped without disturbing those in flight.
  for (int i = 0; i < 21; ++i) Gun_EjectShell(&gun());
  int flying = 0;
  for (const EjectedShell& s : g_Shells) flying += s.sprite != nullptr;
  EXPECT_EQ(flying, 20);
  // From y = 40 with vy -18.75 and gravity 1.875 the shell rises, falls and passes 120.
  int steps = 0;
  // Velocity changes before position. The first step gives vy -16.875 and y 23.125; after 22 steps
  // y is 101.875, and the 23rd brings 126.25, which frees the shell. Moving first and accelerating
  // afterwards would take 25 steps.
  float y = 20 * 8 - 120, vy = -18.75f;
  int expected = 0;
  while (y < 120.0f) {
    vy += 1.875f;
    y += vy;
    ++expected;
  }
  while (g_Shells[0].sprite && steps < 1000) {
    // Restarting the list in every step makes nodeCount the number of shells drawn in that step
    // alone. All twenty start alike, so they also leave together.
    P3d_ResetList();
    Gun_MoveShells();
    ++steps;
    if (g_Shells[0].sprite) {
      EXPECT_EQ(g_CommandList.nodeCount, 20);
      EXPECT_EQ(g_CommandList.node[0].depth - g_CommandList.layerBias,
                P3d_FloatToInt(g_Projection.focalLength - 400.0f));
    }
  }
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(g_CommandList.nodeCount, 0) << "freed shells are not drawn";
  // The angle is kept in 16 bits and wraps: 23 steps of 6144 make 141312, stored as 10240.
  EXPECT_EQ(g_Shells[0].angle, static_cast<uint16_t>(6144 * steps));
  // Drawing without moving.
  Gun_EjectShell(&gun());
  const EjectedShell before = g_Shells[0];
  P3d_ResetList();
  Gun_DrawShells();
  EXPECT_EQ(g_CommandList.nodeCount, 1);
  EXPECT_EQ(g_Shells[0].y, before.y);
}

TEST_F(Weapons, PauseScreenWeaponChange) {
  g_Player1.state = kPlayerPlaying;
  arm(0);
  struct Case {
    uint8_t level, gunSelect, enabled;
    bool changes;
  } cases[] = {{2, 1, 1, true}, {1, 1, 1, false}, {2, 0, 1, false}, {2, 1, 0, false}, {3, 1, 1, false}};
  // The change needs rankingLevel exactly 2, a set gunSelect and the guns switched on; level 3
  // does not qualify.
  for (const Case& c : cases) {
    gun().weaponKind = 0;
    Gun_SelectWeapon(&gun());
    g_SaveFlags.rankingLevel = c.level;
    g_SaveFlags.gunSelect = c.gunSelect;
    g_GameRecord.labelFlag = c.enabled;
    gun().pressed = kButtonC;
    // The trigger is held as well, to show that changing the weapon does not fire it. The buttons
    // are cleared, so the new handler's single run leaves all 15 bullets.
    gun().held = kButtonC | kButtonA;
    g_doubles = lorvtest::InputDoubles{};
    Gun_CycleWeapon(&g_Player1);
    EXPECT_EQ(gun().weaponKind, c.changes ? 1 : 0) << int(c.level) << int(c.gunSelect) << int(c.enabled);
    EXPECT_EQ(shotsSounded(kSoundReload), c.changes ? 1 : 0);
    if (c.changes) {
      EXPECT_EQ(gun().held | gun().pressed, 0);
      EXPECT_EQ(gun().bullets, 15);
      EXPECT_EQ(g_doubles.count("Osd_AmmoGauge1 1 15"), 1) << "the new handler ran once";
    }
  }
  // Kind 6 wraps to 0; a reload request changes it too.
  g_SaveFlags.rankingLevel = 2;
  g_SaveFlags.gunSelect = 1;
  g_GameRecord.labelFlag = 1;
  gun().weaponKind = 6;
  gun().pressed = 0;
  gun().reloadRequest = 1;
  Gun_CycleWeapon(&g_Player1);
  EXPECT_EQ(gun().weaponKind, 0);
}

TEST_F(Weapons, PauseScreenShowsTheSightOfPadsAndTheMouse) {
  g_Player1.state = kPlayerPlaying;
  struct Case {
    uint8_t kind;
    bool shown;
    bool reinitialise;
  } cases[] = {{kKindPad, true, false},      {kKindPad19, true, false},  {kKindPad21, true, false},
               {kKindMouse, true, false},    {kKindLightGun, false, false}, {kKindNone, false, true}};
  for (const Case& c : cases) {
    gun().deviceKind = c.kind;
    gun().reinitialise = 0;
    // The flag starts at the opposite of what is expected, so a call that does nothing cannot
    // pass.
    gun().sightShown = c.shown ? 0 : 1;
    g_doubles = lorvtest::InputDoubles{};
    Gun_CycleWeapon(&g_Player1);
    EXPECT_EQ(gun().sightShown, c.shown ? 1 : 0) << int(c.kind);
    EXPECT_EQ(g_doubles.count(c.shown ? "Osd_ShowSight 1" : "Osd_HideSight 1"), 1) << int(c.kind);
    EXPECT_EQ(gun().reinitialise, c.reinitialise ? 1 : 0) << int(c.kind);
  }
  g_Player1.state = kPlayerWaiting;
  g_doubles = lorvtest::InputDoubles{};
  Gun_CycleWeapon(&g_Player1);
  EXPECT_TRUE(g_doubles.calls.empty()) << "only a player in play";
}

}  // namespace
