/*
 * Stands in for the sound, sight display and gun settings routines, and gives the input tests a
 * known starting state. The replacements do no work of their own: they append their name and
 * arguments as text to g_doubles.calls, in the order they run, and tests search that list. The
 * overlay queries instead read the game's own g_OverlayList as it is at that moment. Since all
 * this state is global and outlives a test, resetInput has to run before the next one starts.
 */
#include "tests/lorvantis/front/input_doubles.h"

#include <cstdio>
#include <cstring>

#include "lorvantis/front/peripheral.h"
#include "lorvantis/ddraw/host.h"
#include "lorvantis/ddraw/picture.h"
#include "lorvantis/ddraw/setup.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/gun.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/weapon.h"
#include "lorvantis/ddraw/music.h"
#include "lorvantis/ddraw/netplay.h"
#include "tests/support/stand_in.h"

namespace lorvtest {

InputDoubles g_doubles;

// The whole text must match, number included, so "Osd_ShowSight 1" does not count calls for player
// 2.
int InputDoubles::count(const std::string& call) const {
  int n = 0;
  for (const std::string& c : calls) n += c == call;
  return n;
}

// Keeps the order of the calls. An empty prefix matches all of them.
std::vector<std::string> InputDoubles::starting(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& c : calls) {
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  }
  return out;
}

std::vector<OverlayItem> InputDoubles::overlay() const {
  std::vector<OverlayItem> out;
  for (int n = 0; n < lorv::g_OverlayList.count; ++n) {
    const lorv::OverlayItem& i = lorv::g_OverlayList.item[n];
    // Colours are turned into their index in kOverlayColours, 0 to 7. A text whose colour is not
    // in the table keeps -1, and a box reports 0.
    int32_t colour = -1;
    for (int c = 0; c < 8; ++c) {
      if (i.isText && lorv::kOverlayColours[c] == i.colour) colour = c;
    }
    out.push_back(OverlayItem{!i.isText, i.x, i.y, i.x2, i.y2, i.isText ? i.text : "", i.isText ? colour : 0});
  }
  return out;
}

const OverlayItem* InputDoubles::textAt(int32_t x, int32_t y) const {
  // overlay() returns a temporary list, so the match is copied to a static that outlives it. The
  // next successful search overwrites it, so a caller must not keep two results at once.
  static OverlayItem found;
  for (const OverlayItem& i : overlay()) {
    if (!i.box && i.x == x && i.y == y) {
      found = i;
      return &found;
    }
  }
  return nullptr;
}

bool InputDoubles::hasBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
  for (const OverlayItem& i : overlay()) {
    if (i.box && i.x == x1 && i.y == y1 && i.x2 == x2 && i.y2 == y2) return true;
  }
  return false;
}

namespace {

void record(const char* name, const lorv::GunContext* c) {
  char text[96];
  // A null context is recorded as 0. Otherwise the number is the context's player field.
  std::snprintf(text, sizeof text, "%s %d", name, c ? int(c->player) : 0);
  g_doubles.calls.push_back(text);
}

void recordBullets(const char* name, const lorv::GunContext* c) {
  char text[96];
  // Adds the bullets left at the time of the call, as in "Osd_RoundCount 1 5". Unlike record, it
  // needs a context that is not null.
  std::snprintf(text, sizeof text, "%s %d %d", name, int(c->player), int(c->bullets));
  g_doubles.calls.push_back(text);
}

}  // namespace

void resetInput() {
  using namespace lorv;
  g_OverlayList.count = 0;
  Xfer_Reset();
  std::memset(g_PeripheralSlots, 0, sizeof g_PeripheralSlots);
  // This also wipes the player numbers and button masks, so a fixture has to set up its contexts
  // after calling resetInput.
  std::memset(g_GunContexts, 0, sizeof g_GunContexts);
  g_DeviceSettings = kDefaultDeviceSettings;
  g_LightGunCounter = 0;
  g_LightGunStates[0] = g_LightGunStates[1] = 0;
  g_PadHoldCounters[0] = g_PadHoldCounters[1] = 0;
  g_TriggerLatch = 0;
  g_LightGunFlash = 0;
  g_PollKinds[0] = g_PollKinds[1] = 0;
  g_PreviousButtons[0] = g_PreviousButtons[1] = 0;
  std::memset(g_Shells, 0, sizeof g_Shells);
  std::memset(g_SightLookup, 0, sizeof g_SightLookup);
  g_GunSprites = &kDefaultGunSprites;
  g_GameRecord = GameRecord{};
  g_SaveFlags = SaveFlags{};
  g_GunBlocks[0] = g_GunBlocks[1] = GunBlock{};
  g_NetplayActive = 0;
  g_NetplayRole = 0;
  g_NetPauseRequest = 0;
  g_WaitShown = 0;
  g_MovieSize = 8;
  // Two values packed in one word: 120 in the upper half and 160 in the lower.
  g_MousePosition = (120u << 16) | 160u;
  g_MouseLeft = g_MouseRight = 0;
  Host_TakeMouseButtons();  // no press kept from an earlier test
  g_RenderHiRes = 1;
  g_DeviceScreen = DeviceScreen{};
  g_DisplayScreenCursor = 0;
  g_SetupPreviousKeys = 0;
  // Done last, so that anything recorded during the reset is dropped too.
  g_doubles = InputDoubles{};
}

}  // namespace lorvtest

namespace lorv {

using lorvtest::g_doubles;

void Wave_Request(uint32_t request) {
  // Kept twice: as a number for comparing sounds, and below as eight hex digits among the calls,
  // which shows its order relative to the display routines.
  g_doubles.sounds.push_back(request);
  char text[48];
  std::snprintf(text, sizeof text, "Wave_Request %08x", request);
  g_doubles.calls.push_back(text);
}
void Opm_ApplyGunSettings(GunContext* c) { lorvtest::record("Opm_ApplyGunSettings", c); }
void Osd_ShowSight(GunContext* c) { lorvtest::record("Osd_ShowSight", c); }
void Osd_HideSight(GunContext* c) { lorvtest::record("Osd_HideSight", c); }
void Osd_ClearSightPatterns() { g_doubles.calls.push_back("Osd_ClearSightPatterns"); }
void Osd_ReloadPrompt(GunContext* c, int32_t show) {
  // The state is part of the name, so showing the prompt for player 1 reads "Osd_ReloadPrompt on
  // 1".
  lorvtest::record(show ? "Osd_ReloadPrompt on" : "Osd_ReloadPrompt off", c);
}
void Osd_ClearWeaponGauges(GunContext* c) { lorvtest::record("Osd_ClearWeaponGauges", c); }
void Osd_WeaponIcon(GunContext* c) { lorvtest::record("Osd_WeaponIcon", c); }
void Osd_RoundCount(GunContext* c) { lorvtest::recordBullets("Osd_RoundCount", c); }
void Osd_AmmoGauge0(GunContext* c) { lorvtest::recordBullets("Osd_AmmoGauge0", c); }
void Osd_AmmoGauge1(GunContext* c) { lorvtest::recordBullets("Osd_AmmoGauge1", c); }
void Osd_AmmoGauge2(GunContext* c) { lorvtest::recordBullets("Osd_AmmoGauge2", c); }
void Osd_AmmoGauge3(GunContext* c) { lorvtest::recordBullets("Osd_AmmoGauge3", c); }
void Osd_AmmoGauge4(GunContext* c) { lorvtest::recordBullets("Osd_AmmoGauge4", c); }
void Osd_AmmoGauge5(GunContext* c) { lorvtest::recordBullets("Osd_AmmoGauge5", c); }

}  // namespace lorv
