// The shell commands that the keyboard layer (shell/input) and the option
// overlays (display/overlay) call, with their command identifiers. They are
// defined in app/commands.cpp, above the callers: declared here so that the
// callers include no folder above them.
#pragma once

namespace arena {

// Command identifiers of the setting commands; any other identifier changes
// nothing.
constexpr int kCmdStageTextureOff = 40015;  // floor in flat colours
constexpr int kCmdStageTextureOn = 40016;
constexpr int kCmdModelPravo = 40017;       // textured models
constexpr int kCmdModelOriginal = 40020;    // flat-shaded models
constexpr int kCmdDitherOff = 40022;        // dither value 0x20
constexpr int kCmdDitherOn = 40023;         // dither value 0x21

// Granted (1) only in main modes 7, 11 (with SUB_MODE above 2), 13 and 33;
// otherwise 0 and nothing changes.
// Hold: g_OverlayHold flips, the pause word is saved and its bit 0 set.
int App_OverlayHold();
// Release: g_OverlayHold flips back, the pause word is restored, both keyboard
// pad words := 0xFFFF.
int App_OverlayRelease();

void App_SetStageTexture(int command);
// The model set, the dither mode that goes with it, and both players' models,
// F files, textures, characters, chains and part lists reloaded for it.
void App_SetModelSet(int command);
void App_SetDither(int command);
// F3 during a match (MAIN_MODE 11, SUB_MODE 7): StartRequest := the player who
// paused the match, or the player on the game flow's side + 1 when nobody has.
void App_StartRequestF3();
// F1: nothing.
void App_HelpHook(int argument);

}  // namespace arena
