/*
 * Changes the running game on behalf of the overlays and keys. App_OverlayHold and
 * App_OverlayRelease work as a pair through g_SavedPauseWord, so a hold must come before its
 * release. App_SetModelSet and App_SetDither share g_RememberedDither, which keeps the dither
 * choice while model set 0 has dithering forced to 0.
 */
#include "arena/app/commands.h"

#include "arena/machine/mainloop.h"
#include "arena/machine/memory.h"
#include "arena/machine/workram_map.h"
#include "arena/shell/state.h"
#include "arena/data/fdata.h"
#include "arena/shell/input.h"
#include "arena/shell/settings.h"
#include "arena/display/sprites/chars.h"
#include "arena/fighters/chains.h"
#include "arena/fighters/parts.h"

namespace arena {

uint32_t g_RememberedDither = 0;
uint32_t g_SavedPauseWord = 0;

namespace {

// Game-flow bytes of a match: the player (1, 2) who paused it, 0 for nobody;
// and the player index (0, 1) of the side the game flow plays.
constexpr uint32_t kMatchPausePlayer = 0x9EA98;
constexpr uint32_t kMatchSideIndex = 0x9EEA5;

}  // namespace

bool App_OverlayModeAllowed() {
  switch (Ram32(wram::kMainMode)) {
    case mainmode::kEnding:
    case mainmode::kEndOfGame:
    case mainmode::kRankDisplay: return true;
    // A match allows it only from sub-mode 3 on.
    case mainmode::kMatch: return RamS32(wram::kSubMode) > 2;
    default: return false;
  }
}

int App_OverlayHold() {
  if (!App_OverlayModeAllowed()) return 0;
  g_OverlayHold = ~g_OverlayHold;
  // Saved before bit 0 is set; otherwise the release would write the hold's own bit back.
  g_SavedPauseWord = Ram32(wram::kPauseFlags);
  SetRam32(wram::kPauseFlags, g_SavedPauseWord | 1u);
  return 1;
}

int App_OverlayRelease() {
  if (!App_OverlayModeAllowed()) return 0;
  g_OverlayHold = ~g_OverlayHold;
  // Puts back the whole word, so a pause already in force before the hold stays in force.
  SetRam32(wram::kPauseFlags, g_SavedPauseWord);
  KeyboardPadWords[0] = 0xFFFF;
  KeyboardPadWords[1] = 0xFFFF;
  return 1;
}

void App_SetStageTexture(int command) {
  if (command == kCmdStageTextureOff) {
    g_StageTexOff = 1;
  } else if (command == kCmdStageTextureOn) {
    g_StageTexOff = 0;
  }
}

void App_SetModelSet(int command) {
  if (command == kCmdModelPravo) {
    g_ModelSet = 0;
    g_DitherMode = 0;
  } else if (command == kCmdModelOriginal) {
    g_ModelSet = 1;
    // Before any choice the remembered value is 0, which is neither setting, so kDitherOff is
    // used.
    if (g_RememberedDither == kDitherOff || g_RememberedDither == kDitherOn) {
      g_DitherMode = g_RememberedDither;
    } else {
      g_DitherMode = kDitherOff;
      g_RememberedDither = kDitherOff;
    }
  } else {
    return;
  }
  Ld_ReloadModelsForSet();
  Ld_ReloadFDataForSet();
  Ld_ReloadTexturesForSet();
  Chr_SetupPlayer1();
  Chr_SetupPlayer2();
  Chain_ReinitBoth();
  Fgt_SelectModelPartsBoth();
}

void App_SetDither(int command) {
  uint32_t value;
  if (command == kCmdDitherOff) {
    value = kDitherOff;
  } else if (command == kCmdDitherOn) {
    value = kDitherOn;
  } else {
    return;
  }
  g_DitherMode = value;
  g_RememberedDither = value;
  // With model set 0 the choice is only remembered, not applied.
  if (g_ModelSet == 0) g_DitherMode = 0;
}

void App_StartRequestF3() {
  if (Ram32(wram::kMainMode) != mainmode::kMatch || Ram32(wram::kSubMode) != 7) return;
  const uint8_t pausedBy = Ram8(kMatchPausePlayer);
  // A pause by player 2 requests 2; with nobody pausing, side index 0 requests 1.
  GameSettings.StartRequest = pausedBy == 0 ? static_cast<uint8_t>(Ram8(kMatchSideIndex) + 1) : pausedBy;
}

void App_HelpHook(int) {}

void Commands_ResetForTests() {
  g_RememberedDither = 0;
  g_SavedPauseWord = 0;
}

}  // namespace arena
