/*
 * Turns the two players' device records into aim, buttons and shots, step by step.
 * Gun_ReadPeripherals decodes the slots and so picks each context's aim handler; Gun_UpdateAll
 * then runs that handler and the weapon handler for a player in play, and Gun_DrawSights can mark
 * the shot. A sight is kept as cells with sub-cell pixels, as screen pixels and as an aim relative
 * to the centre. The pad and light-gun handlers keep the three in agreement, the mouse handler
 * only the last two.
 */
#include "lorvantis/front/gun.h"

#include <cstring>

#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/p3d.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/weapon.h"
#include "lorvantis/front/netplay.h"
#include "platform/dpctrl/dpctrl.h"

namespace lorv {

using plat::dpctrl::SWDataSendReceive;

uint8_t g_PadHoldCounters[2] = {0, 0};
uint8_t g_TriggerLatch = 0;
uint8_t g_LightGunFlash = 0;

namespace {

constexpr int16_t kCentreX = 176;
constexpr int16_t kCentreY = 120;
constexpr int kCell = 8;

// Netplay exchange results.
constexpr int32_t kExchangeFailed = 0;
constexpr int32_t kPartnerLeft = 5;

int playerIndex(const GunContext* c) { return c->player == 2 ? 1 : 0; }

PlayerRecord& playerOf(const GunContext* c) { return c->player == 2 ? g_Player2 : g_Player1; }

// The context's peripheral; before the first decode, the player's own slot.
PeripheralSlot* slotOf(GunContext* c) {
  if (c->peripheral) return c->peripheral;
  return &g_PeripheralSlots[c->player == 2 ? kPlayer2Slot : kPlayer1Slot];
}

void takePosition(GunContext* c) {
  const PeripheralSlot* s = slotOf(c);
  c->screenX = s->x;
  c->screenY = s->y;
}

// Adds `delta` pixels to a cell and its sub-cell pixel (0-7), carrying whole cells.
void moveCell(int16_t& cell, uint16_t& sub, int32_t delta, int32_t lowest, int32_t highest) {
  // Cell 22, pixel 0 with delta -9 passes through -9 and -1 to cell 20, pixel 7: 176 - 9 = 167 =
  // 20 x 8 + 7.
  int32_t c = cell, s = sub + delta;
  while (s < 0) {
    s += kCell;
    --c;
  }
  while (s >= kCell) {
    s -= kCell;
    ++c;
  }
  if (c < lowest) c = lowest;
  if (c > highest) c = highest;
  cell = static_cast<int16_t>(c);
  sub = static_cast<uint16_t>(s);
}

// The partner's record comes from the network and steers this side's gun: only the
// kinds this build's poll produces are taken (anything else reads as no device), and
// the position stays on the mouse range of the logical screen.
void checkExchangedSlot(PeripheralSlot& s) {
  if (s.kind != kKindPad && s.kind != kKindMouse && s.kind != kKindNone) s.kind = kKindNone;
  if (s.x < 16) s.x = 16;
  if (s.x > 336) s.x = 336;
  if (s.y > 240) s.y = 240;
}

void exchangeWithPartner() {
  PeripheralSlot& s1 = g_PeripheralSlots[kPlayer1Slot];
  PeripheralSlot& s2 = g_PeripheralSlots[kPlayer2Slot];
  int32_t r = SWDataSendReceive(&s1, &s2);
  // A partner who left is reported first, then handled like a failed exchange, so both results end
  // netplay.
  if (r == kPartnerLeft) {
    Net_PeerQuit();
    r = kExchangeFailed;
  }
  if (r == kExchangeFailed) {
    Net_End();
  } else {
    g_WaitShown = 0;
    checkExchangedSlot(s1);
    checkExchangedSlot(s2);
  }
  Net_AfterExchange();
}

}  // namespace

void Gun_ClearContexts() {
  std::memset(g_GunContexts, 0, sizeof g_GunContexts);
  // The clear also nulls the handlers and the peripheral pointer. Gun_StepPlayer skips null
  // handlers, and slotOf falls back to the player number, so that must be set here.
  g_GunContexts[0].player = 1;
  g_GunContexts[1].player = 2;
  g_TriggerLatch = 0;
  g_LightGunStates[0] = g_LightGunStates[1] = 0;
}

void Gun_Reset(GunContext* c) {
  c->cellX = 22;
  c->cellY = 15;
  c->subX = c->subY = 0;
  // Cell 22, 15 is pixel 176, 120; the pad's aim subtracts 172 and 116, which gives 4 on both
  // axes.
  c->aimX = 4;
  c->aimY = 4;
  c->shot = 0;
  c->reloadPrompt = 0;
  c->reloadWindow = 0;
  c->reloadRequest = 0;
  c->deltaX = c->deltaY = 0;
  c->sightShown = 0;
  takePosition(c);
  c->weaponKind = 0;
  Gun_SelectWeapon(c);
}

void Gun_ResetBoth() {
  Gun_Reset(&g_GunContexts[0]);
  Gun_Reset(&g_GunContexts[1]);
  Gun_ClearShells();
  Osd_ClearSightPatterns();
}

void Gun_ResetSight(GunContext* c) {
  if (!c->sightShown) Osd_HideSight(c);
  Gun_Reinit(c);
}

// Works once per raised flag. A decode that finds no device raises it again, so the next device
// starts with its settings applied and its own position.
void Gun_Reinit(GunContext* c) {
  if (!c->reinitialise) return;
  Opm_ApplyGunSettings(c);
  c->reinitialise = 0;
  takePosition(c);
}

void Gun_ReadPeripherals() {
  // The exchange comes between poll and decode, so that in netplay the contexts are built from the
  // exchanged records.
  Gun_PollPeripherals();
  if (g_NetplayActive) exchangeWithPartner();
  GunContext& p1 = g_GunContexts[0];
  GunContext& p2 = g_GunContexts[1];
  Gun_DecodePeripheral(&p1, &g_PeripheralSlots[kPlayer1Slot]);
  Gun_DecodePeripheral(&p2, &g_PeripheralSlots[kPlayer2Slot]);
  // Both triggers in one step: player 2's press is held back to the next step.
  if (!g_TriggerLatch) {
    if ((p1.pressed & p1.triggerMask) && (p2.pressed & p2.triggerMask)) {
      g_TriggerLatch = 1;
      p2.held = static_cast<uint16_t>(p2.held & ~p2.triggerMask);
      p2.pressed = static_cast<uint16_t>(p2.pressed & ~p2.triggerMask);
    }
  } else {
    // The held-back press is added even when player 2 has let go meanwhile. This step makes no new
    // comparison, so a press waits one step at most.
    g_TriggerLatch = 0;
    p2.held = static_cast<uint16_t>(p2.held | p2.triggerMask);
    p2.pressed = static_cast<uint16_t>(p2.pressed | p2.triggerMask);
  }
}

// With the stored position at the centre, the next mouse decode measures its movement from there.
void Gun_MouseAimCentred() {
  for (GunContext& c : g_GunContexts) {
    if (c.deviceKind != kKindMouse) continue;
    c.screenX = kCentreX;
    c.screenY = kCentreY;
  }
}

void Gun_DecodePeripheral(GunContext* c, PeripheralSlot* s) {
  c->held = 0;
  c->pressed = 0;
  c->reloadRequest = 0;
  c->deviceKind = s->kind;
  c->peripheral = s;
  Gun_Reinit(c);
  switch (s->kind) {
    case kKindPad:
    case kKindPad19:
    case kKindPad21:
      // Buttons arrive active low: 0xFFFF means nothing pressed. The cast drops the upper bits
      // that the promotion to int adds.
      c->held = static_cast<uint16_t>(~s->buttons);
      c->pressed = static_cast<uint16_t>(~s->pressedLow);
      c->aimHandler = Gun_AimFromPad;
      break;
    case kKindMouse:
      c->held = static_cast<uint16_t>(~s->buttons);
      c->pressed = static_cast<uint16_t>(~s->pressedLow);
      // The movement must be taken before the old position is overwritten; after a reinitialise in
      // this same decode it is 0.
      c->deltaX = static_cast<int16_t>(s->x - c->screenX);
      c->deltaY = static_cast<int16_t>(s->y - c->screenY);
      c->screenX = s->x;
      c->screenY = s->y;
      c->aimHandler = Gun_AimFromMouse;
      break;
    case kKindLightGun:
      Gun_DecodeLightGun(c, s);
      break;
    case kKindNone:
      c->aimHandler = Gun_AimNone;
      c->reinitialise = 1;
      break;
    default:
      c->aimHandler = nullptr;
      break;
  }
}

void Gun_StepPlayer(GunContext* c) {
  // Aim goes first so that the weapon handler finds this step's position; shot is cleared between
  // them so that the last step's shot does not linger.
  if (c->aimHandler) c->aimHandler(c);
  c->shot = 0;
  if (c->weaponHandler) c->weaponHandler(c);
}

void Gun_UpdateAll() {
  // A gun steps only while its player plays. A player who left play in the step of a
  // shot (the life ran out after the trigger) takes that shot along: kept, it would hit
  // whatever stood under the abandoned sight in every step that follows.
  PlayerRecord* players[2] = {&g_Player1, &g_Player2};
  for (int i = 0; i < 2; ++i) {
    if (players[i]->state & kPlayerPlaying) {
      Gun_StepPlayer(&g_GunContexts[i]);
    } else {
      g_GunContexts[i].shot = 0;
    }
  }
  Gun_MoveShells();
}

void Gun_DrawSights() {
  if (g_Player1.state & kPlayerPlaying) Gun_DrawSight(&g_GunContexts[0]);
  if (g_Player2.state & kPlayerPlaying) Gun_DrawSight(&g_GunContexts[1]);
}

void Gun_DrawSight(GunContext* c) {
  if (!c->shot) return;
  const GunSprites& sprites = *g_GunSprites;
  const PolygonAttribute* mark = c->weaponKind == 4 ? &sprites.shotMarkKind4 : &sprites.shotMarks[playerIndex(c)];
  SpritePosition at{static_cast<float>(c->aimX), static_cast<float>(c->aimY), g_Projection.focalLength + 1.0f, 1.0f};
  P3d_DrawSprite(&at, mark, 0);
}

void Gun_PollLightGunHardware() {
  // A light gun's trigger would show in its port's data; the substitutes read nothing.
  if (g_PeripheralSlots[kPlayer1Slot].kind == kKindLightGun && Stub_PortIn1() != 0) {
    g_LightGunStates[0] = 1;
    g_LightGunFlash = 1;
  }
  if (g_PeripheralSlots[kPlayer2Slot].kind == kKindLightGun && Stub_PortIn2() != 0) {
    g_LightGunStates[1] = 1;
    g_LightGunFlash = 1;
  }
  Bgp_ToggleFlashScroll();
}

void Gun_AimFromPad(GunContext* c) {
  Osd_HideSight(c);
  const int p = playerIndex(c);
  uint8_t& counter = g_PadHoldCounters[p];
  counter = (c->held & kButtonDirections) ? static_cast<uint8_t>(counter + 1) : 0;
  int32_t speed;
  if (c->held & c->speedUpMask) {
    speed = 9;
  } else {
    // Counter 12 gives 3 + 4 = 7 pixels a step; 20 gives the full 9, which the speed-up button
    // gives at once.
    int32_t steps = counter / 4;
    speed = (steps < 5 ? steps : 5) + 4;
  }
  if ((c->held & kButtonUp) && c->cellY > 0) moveCell(c->cellY, c->subY, -speed, 0, 28);
  if ((c->held & kButtonDown) && c->cellY < 28) moveCell(c->cellY, c->subY, speed, 0, 28);
  if ((c->held & kButtonLeft) && c->cellX > 1) moveCell(c->cellX, c->subX, -speed, 1, 41);
  if ((c->held & kButtonRight) && c->cellX < 41) moveCell(c->cellX, c->subX, speed, 1, 41);
  Osd_ShowSight(c);
  c->sightShown = 1;
  const int32_t x = c->cellX * kCell + c->subX, y = c->cellY * kCell + c->subY;
  // The aim point lies 4 pixels into the sight's position and is measured from the centre, so aimX
  // equals screenX - 176.
  c->aimX = static_cast<int16_t>(x - (kCentreX - 4));
  c->aimY = static_cast<int16_t>(y - (kCentreY - 4));
  c->screenX = static_cast<uint16_t>(x + 4);
  c->screenY = static_cast<uint16_t>(y + 4);
}

void Gun_AimFromMouse(GunContext* c) {
  Osd_HideSight(c);
  // The cells follow at a quarter of the movement (they place the pad cursor when the
  // player changes device); the aim is the mouse position itself.
  moveCell(c->cellX, c->subX, c->deltaX / 4, 0, 43);
  // The division truncates toward zero: a movement of -3 to 3 pixels leaves the cells alone, and
  // -10 moves them back 2 pixels.
  moveCell(c->cellY, c->subY, c->deltaY / 4, 1, 27);
  c->aimX = static_cast<int16_t>(c->screenX - kCentreX);
  c->aimY = static_cast<int16_t>(c->screenY - kCentreY);
  Osd_ShowSight(c);
  c->sightShown = 1;
}

void Gun_DecodeLightGun(GunContext* c, PeripheralSlot* s) {
  c->held = static_cast<uint16_t>(~s->buttons);
  c->pressed = static_cast<uint16_t>(~s->pressedLow);
  c->aimHandler = Gun_AimFromLightGun;
  uint8_t& state = g_LightGunStates[playerIndex(c)];
  // The state counts decodes after the trigger: the first turns 1 into 2, the second takes the
  // position and returns to 0. An on-screen position becomes a trigger press; 0, 0 asks for a
  // reload instead.
  if (state == 2) {
    if (s->x == 0 && s->y == 0) {
      c->reloadRequest = 1;  // pointed past the screen
    } else {
      c->aimX = static_cast<int16_t>(s->x / 2 - c->calibrationX - kCentreX);
      c->aimY = static_cast<int16_t>(s->y - c->calibrationY - kCentreY);
      c->pressed = static_cast<uint16_t>(c->pressed | c->triggerMask);
    }
    state = 0;
  } else if (state == 1) {
    state = 2;
  }
}

void Gun_AimFromLightGun(GunContext* c) {
  if (!c->sightShown) return;
  const PeripheralSlot* s = slotOf(c);
  if (s->x == 0 && s->y == 0) {
    Osd_HideSight(c);
    c->sightShown = 0;
    return;
  }
  c->aimX = static_cast<int16_t>(s->x / 2 - c->calibrationX - kCentreX);
  c->aimY = static_cast<int16_t>(s->y - c->calibrationY - kCentreY);
  const int32_t x = c->aimX + (kCentreX - 4), y = c->aimY + (kCentreY - 4);
  // A gun x of 400 with no calibration gives aim 200 - 176 = 24, then pixel 196: cell 24, pixel 4,
  // screenX 200.
  c->cellX = static_cast<int16_t>(x >> 3);
  c->subX = static_cast<uint16_t>(x & 7);
  c->cellY = static_cast<int16_t>(y >> 3);
  c->subY = static_cast<uint16_t>(y & 7);
  c->screenX = static_cast<uint16_t>(x + 4);
  c->screenY = static_cast<uint16_t>(y + 4);
  Osd_ShowSight(c);
  c->sightShown = 1;
}

void Gun_AimNone(GunContext* c) {
  // Clearing the flag makes this happen once, not in every step without a device.
  if (c->sightShown && (playerOf(c).state & kPlayerPlaying)) {
    Osd_HideSight(c);
    c->sightShown = 0;
  }
}

}  // namespace lorv
