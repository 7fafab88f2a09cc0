// Routines and data of `patrol` that the built modules use and whose owners are not
// built yet, declared as their owners name them. pending.cpp defines each routine as
// a placeholder that reports "not built yet: <name>" and ends the program (see
// platform/win/pending.h), and the data with plain storage. The module that builds
// an owner moves its declarations into its own header and removes them here and in
// pending.cpp.
//
// The game's own routines and words are declared in lorvantis/front/game.h; their
// placeholders are in pending.cpp as well.
#pragma once

#include <cstdint>

#include "lorvantis/front/p3d.h"

namespace lorv {

// --- Cell map and transfer queue ------------------------------------------------------
void Xfer_Reset();
void Xfer_RunQueue();

// --- PC input and gun contexts ----------------------------------------------------------
void Gun_InitPeripherals();
void Gun_ClearContexts();
void Gun_ReadPeripherals();
void Gun_PollLightGunHardware();
// Player 0 or 1: the button word of the player's eight keys, active-high.
uint16_t Dev_ReadKeys(int32_t player);

// --- Display start-up and stage background ------------------------------------------------
void Bgp_InitDisplay();

// --- Screen pictures and display blank ----------------------------------------------------
void Dd_Blank();
void Dd_DisplayOn();

// --- Netplay ------------------------------------------------------------------------------
void Net_NotifyFileLoad();

// --- Software back end ------------------------------------------------------------------------
// The game's texture table that the back end draws from (the per-data-set rows are
// copied into it).
constexpr int kTextureEntries = 1105;
extern TextureEntry g_TextureTable[kTextureEntries];

}  // namespace lorv
