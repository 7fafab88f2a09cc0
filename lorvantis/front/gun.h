// The gun of each player: every game step both peripheral records are read (and, in
// netplay, exchanged with the partner) and decoded into the two gun contexts; while a
// player is in play the game runs the player's aim handler and weapon handler once per
// step. The aim handler follows the peripheral kind: pads, keys and the joystick move
// a cursor with acceleration, the mouse places it directly, a console light gun
// reports where it was pointed. Aim positions are relative to the centre (176, 120) of
// the 352 x 240 logical screen; screen positions are on it.
#pragma once

#include <cstdint>

#include "lorvantis/front/peripheral.h"

namespace lorv {

struct PlayerRecord;

// Per player: the steps a pad direction has been held (wraps from 255 to 0).
extern uint8_t g_PadHoldCounters[2];
// Set while player 2's trigger press is held back by one step (both players pulled the
// trigger in the same step).
extern uint8_t g_TriggerLatch;
// The light-gun flash that a light-gun trigger asks for (never raised in this build).
extern uint8_t g_LightGunFlash;

// Both contexts zeroed with their player numbers 1 and 2; the trigger latch and the
// light-gun states cleared (start-up).
void Gun_ClearContexts();
// Aim at cell 22, 15 (screen centre + 4), shot, reload state and deltas cleared, sight
// hidden, screen position from the peripheral, weapon kind 0 set up.
void Gun_Reset(GunContext* context);
// Both contexts reset, the ejected shells removed, the sight patterns cleared.
void Gun_ResetBoth();
// Hides the sight when it is not shown, then Gun_Reinit.
void Gun_ResetSight(GunContext* context);
// After the device disappeared: the player's gun settings applied again and the screen
// position taken from the peripheral.
void Gun_Reinit(GunContext* context);
// The mouse aim was put back to the screen centre (Dev_CenterCursor, Dev_StartPressed):
// each mouse gun's screen position goes there too, so that the next decode reads no
// move from it (the way back to the centre is not a movement of the player's).
void Gun_MouseAimCentred();
// Once per game step: poll, netplay exchange, decode, two-player trigger interlock.
void Gun_ReadPeripherals();
void Gun_DecodePeripheral(GunContext* context, PeripheralSlot* slot);
// The aim handler, the shot flag cleared, then the weapon handler.
void Gun_StepPlayer(GunContext* context);
// Gun_StepPlayer for each player in play (the shot flag of a player out of play
// cleared), then the ejected shells moved and drawn.
void Gun_UpdateAll();
// The shot mark of each player in play that fired in this step.
void Gun_DrawSights();
void Gun_DrawSight(GunContext* context);
// The light-gun poll of the frame callback, then the stage's light-gun flash step.
void Gun_PollLightGunHardware();

// Aim handlers.
void Gun_AimFromPad(GunContext* context);
void Gun_AimFromMouse(GunContext* context);
void Gun_AimFromLightGun(GunContext* context);
void Gun_AimNone(GunContext* context);
void Gun_DecodeLightGun(GunContext* context, PeripheralSlot* slot);

}  // namespace lorv
