// The PC option overlays laid over the running game: F6 "CONFIGURATIONS" (display
// and sound options), F7 (brightness, camera and sound-effect volume), F8
// "RESTART" and the frame-per-second counter; F5 "KEY CONTROLS" is keyctl.h. They
// share the framework here: at most one is open, opening holds the game through
// the shell (commands.h) and closing releases it, and each draws its text with
// the 32 x 32 glyph sheet into the back buffer at the end of every frame.
//
// Open flags flip between 0 and all bits set. Key routines answer 1 when they
// took the key, and the window procedure then goes no further with it.
//
// Text grid: column c, row r is pixel (18 c, 26 r) of a 640 x 480 screen; in
// 320 x 240 the glyph routine draws at half size.
#pragma once

#include <cstdint>

namespace arena {

// --- Open flags -----------------------------------------------------------------------------
extern uint32_t g_ConfigOpen;       // F6
extern uint32_t g_KeyControlsOpen;  // F5 (keyctl.h)
extern uint32_t g_AdjustOpen;       // F7
extern uint32_t g_RestartOpen;      // F8
// True while any overlay but `except` (one of the flags above) is open.
bool Ovl_OtherOpen(const uint32_t* except);

// --- F6 state --------------------------------------------------------------------------------
enum ConfigRow {
  kRowResolution = 0,
  kRowModelTexture = 1,
  kRowDither = 2,
  kRowStageTexture = 3,
  kRowBackground = 4,
  kRowSound = 5,
  kRowMotion = 6,
  kRowCameraMode = 7,
  kRowFpsDisp = 8,
};
extern int32_t g_ConfigRow;       // 0-8
extern int32_t g_ConfigRowCount;  // 7, 8 or 9
// Waiting requests, 0xFFFF when none: the requested value otherwise.
enum ConfigRequest {
  kReqResolution = 0,    // 0 HI, 1 LOW
  kReqModelTexture = 1,  // the model set: 0 "Pravo" (ON), 1 "Original" (OFF)
  kReqStageTexture = 2,  // 0 ON, 1 OFF
  kReqDither = 3,        // 0 ON, 1 OFF
  kReqBackground = 4,    // the choice 0-7
  kReqSound = 5,         // 0 ON, 1 OFF
};
constexpr int kConfigRequestCount = 6;
constexpr uint32_t kNoRequest = 0xFFFF;
extern uint32_t ConfigRequests[kConfigRequestCount];
extern int32_t g_BackgroundChoice;   // 0-7: backdrop number - 1
extern int32_t g_AppliedBackground;  // the choice last carried out
extern uint32_t g_SoundOff;          // 0 ON, 1 OFF
extern uint32_t g_FpsShown;          // 1 while the counter is shown
extern uint32_t g_CameraAuto;        // camera mode: 0 NORMAL, 1 AUTO

// --- F7 and F8 state -----------------------------------------------------------------------------
extern int32_t g_AdjustRow;    // 0-6, over g_AdjustValues 0-6 (settings.h)
extern uint32_t g_RestartYes;  // 1 YES, 0 NO

// --- Colours -------------------------------------------------------------------------------------
constexpr uint32_t kColourTitle = 250;
constexpr uint32_t kColourCursorLabel = 250;
constexpr uint32_t kColourCursorValue = 251;
constexpr uint32_t kColourLabel = 6;
constexpr uint32_t kColourValue = 8;
constexpr uint32_t kColourKeyTitle = 254;
constexpr uint32_t kColourCounter = 255;

// --- Glyph text ------------------------------------------------------------------------------------
constexpr int kColumnPixels = 18;
constexpr int kRowPixels = 26;
constexpr int kGlyphPlus = 11;
constexpr int kGlyphMinus = 13;
// Character code -> glyph: "1"-"9" 0-8, "0" 9, "A"-"Z" 26-51, every other code 10.
extern const uint8_t OverlayGlyphMap[256];

void Ovl_SetCursor(int column, int row);
void Ovl_SetColour(uint32_t colour);
// Draws a string at the cursor, up to its first byte below 32 (bytes taken as
// signed, so 128 and up end it too); a space only advances.
void Ovl_DrawText(const char* text);
// One glyph by number at the cursor (the cursor stays); numbers outside the
// sheet draw nothing.
void Ovl_DrawGlyph(int glyph);
// The cursor in pixels and the colour.
int Ovl_CursorX();
int Ovl_CursorY();
uint32_t Ovl_Colour();

// The colours of a row: its label, and a value that is (or is not) its current one.
uint32_t Ovl_LabelColour(bool underCursor);
uint32_t Ovl_ValueColour(bool underCursor, bool current);

// --- F6 --------------------------------------------------------------------------------------------
int Ovl_ToggleConfig();
int Ovl_ConfigKey(int key);
int Ovl_ApplyConfig();
void Ovl_DrawConfig();
void Ovl_ConfigDrawHook();

// --- F7 --------------------------------------------------------------------------------------------
int Ovl_ToggleAdjust();
int Ovl_AdjustKey(int key);
void Ovl_DrawAdjust();

// --- F8 --------------------------------------------------------------------------------------------
int Ovl_ToggleRestart();
int Ovl_RestartKey(int key);
int Ovl_RestartEnter();
void Ovl_DrawRestart();

// Test support: every overlay word (F5's too) as at program start.
void Ovl_ResetForTests();

}  // namespace arena
