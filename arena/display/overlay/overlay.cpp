/*
 * Provides the shared text drawing and open/close rules of the option overlays, and implements the
 * configuration, adjustment and restart screens. An overlay opens only when no other is open and
 * the application grants a hold, and its flag then decides whether keys and drawing reach it. Most
 * configuration changes are not made in the key handler: it leaves a request in ConfigRequests,
 * and Ovl_ApplyConfig takes it up later. Text goes through one shared cursor and colour, which
 * must be set before a glyph or string is drawn.
 */
#include "arena/display/overlay/overlay.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "arena/display/display.h"
#include "arena/display/geom/geometry.h"
#include "arena/display/overlay/keyctl.h"
#include "arena/display/palette.h"
#include "arena/display/raster/raster.h"
#include "arena/machine/cpu.h"
#include "arena/machine/mainloop.h"
#include "arena/display/hooks.h"
#include "arena/shell/state.h"
#include "arena/shell/hooks.h"
#include "arena/data/loaders.h"
#include "arena/shell/settings.h"
#include "content/arena/glyphs.h"
#include "platform/win/types.h"
#include "arena/display/backdrop.h"
#include "arena/display/sprites/gfx2d.h"
#include "arena/shell/sound.h"

namespace arena {

using plat::win::VK_DOWN;
using plat::win::VK_LEFT;
using plat::win::VK_RIGHT;
using plat::win::VK_UP;

// Zero means closed. Ovl_OtherOpen tells the overlays apart by the addresses of these flags, so
// pass the variable itself and not a copy.
uint32_t g_ConfigOpen = 0;
uint32_t g_KeyControlsOpen = 0;
uint32_t g_AdjustOpen = 0;
uint32_t g_RestartOpen = 0;

int32_t g_ConfigRow = 0;
int32_t g_ConfigRowCount = 7;
// One waiting change per setting, or kNoRequest. For the two-valued settings 0 asks for the left
// value on screen and 1 for the right; the background request holds the choice 0-7.
uint32_t ConfigRequests[kConfigRequestCount] = {kNoRequest, kNoRequest, kNoRequest,
                                                kNoRequest, kNoRequest, kNoRequest};
// Counts from 0, while the screen and the stage number count from 1: choice 4 is shown as 5 and
// loads stage 5.
int32_t g_BackgroundChoice = 0;
int32_t g_AppliedBackground = 0;
// The inverse of g_GameSound; Ovl_ToggleConfig and Ovl_ApplyConfig bring the two into step.
uint32_t g_SoundOff = 0;
uint32_t g_FpsShown = 0;
uint32_t g_CameraAuto = 0;
int32_t g_AdjustRow = 0;
uint32_t g_RestartYes = 0;

namespace {

constexpr uint32_t kOpen = 0xFFFFFFFFu;

// The glyph cursor (pixels of a 640 x 480 screen) and colour.
int g_cursorX = 0;
int g_cursorY = 0;
uint32_t g_colour = 0;

constexpr bool isArrow(int key) { return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN; }

// Opens (hold granted) or closes (release granted) one overlay; 1 when it did.
// `palette` is the PaletteMode while it is open.
int toggle(uint32_t& flag, uint32_t palette) {
  // The address of `flag` is what excludes this overlay from the test, hence the reference
  // parameter.
  if (Ovl_OtherOpen(&flag)) return 0;
  if (flag) {
    // Both directions ask first and change palette and flag afterwards, so a refused hold or
    // release leaves the state as it was and returns 0.
    if (!App_OverlayRelease()) return 0;
    PaletteMode = kPaletteNormal;
    flag = 0;
    return 1;
  }
  if (!App_OverlayHold()) return 0;
  PaletteMode = palette;
  flag = kOpen;
  return 1;
}

// Only while this overlay is open and no other is.
bool activeAlone(const uint32_t& flag) { return flag != 0 && !Ovl_OtherOpen(&flag); }


// --- Text helpers ---------------------------------------------------------------------------------

void textAt(int column, int row, uint32_t colour, const char* text) {
  Ovl_SetCursor(column, row);
  Ovl_SetColour(colour);
  Ovl_DrawText(text);
}

void glyphAt(int column, int row, uint32_t colour, int glyph) {
  Ovl_SetCursor(column, row);
  Ovl_SetColour(colour);
  Ovl_DrawGlyph(glyph);
}

// A row with a label and up to two values, one of which is current.
struct ValuePair {
  const char* left;
  int leftColumn;
  const char* right;
  int rightColumn;
};

// Draws both values, and exactly one of them gets the current-value colour; the other takes the
// label's colour.
void choiceRow(int screenRow, const char* label, bool underCursor, const ValuePair& values, bool leftCurrent) {
  textAt(2, screenRow, Ovl_LabelColour(underCursor), label);
  textAt(values.leftColumn, screenRow, Ovl_ValueColour(underCursor, leftCurrent), values.left);
  textAt(values.rightColumn, screenRow, Ovl_ValueColour(underCursor, !leftCurrent), values.right);
}

// --- F6 --------------------------------------------------------------------------------------------

bool requestWaiting(int request) { return ConfigRequests[request] != kNoRequest; }

// Moves the cursor by delta, -1 or 1, steps once more over a row that is not available, then
// clamps. The cursor stops at the ends instead of wrapping.
void stepConfigRow(int delta) {
  int32_t row = g_ConfigRow + delta;
  if (g_ModelSet == 0 && row == kRowDither) row += delta;
  // The camera row is drawn only when g_PcSubMode is set. Without this step the cursor could rest
  // on an invisible row when the row count is 9.
  if (g_PcSubMode == 0 && row == kRowCameraMode) row += delta;
  if (row < 0) row = 0;
  if (row >= g_ConfigRowCount) row = g_ConfigRowCount - 1;
  g_ConfigRow = row;
}

void configLeftRight(bool left) {
  switch (g_ConfigRow) {
    case kRowResolution:
      // A request is made only if it would change the current state, so pressing towards the value
      // already in force does not start another resolution change.
      if (left && g_LowResolution) ConfigRequests[kReqResolution] = 0;
      if (!left && !g_LowResolution) ConfigRequests[kReqResolution] = 1;
      break;
    case kRowModelTexture:
      if (left && g_ModelSet == 1) ConfigRequests[kReqModelTexture] = 0;
      if (!left && g_ModelSet == 0) ConfigRequests[kReqModelTexture] = 1;
      break;
    case kRowDither:
      if (left) ConfigRequests[kReqDither] = 0;
      if (!left && g_DitherMode != 0) ConfigRequests[kReqDither] = 1;
      break;
    case kRowStageTexture:
      if (left && g_StageTexOff != 0) ConfigRequests[kReqStageTexture] = 0;
      if (!left && g_StageTexOff == 0) ConfigRequests[kReqStageTexture] = 1;
      break;
    case kRowBackground:
      g_BackgroundChoice += left ? -1 : 1;
      if (g_BackgroundChoice < 0) g_BackgroundChoice = 0;
      if (g_BackgroundChoice > 7) g_BackgroundChoice = 7;
      // Queued even when the clamp left the choice unchanged, so pressing left at 0 asks for
      // background 0 again.
      ConfigRequests[kReqBackground] = static_cast<uint32_t>(g_BackgroundChoice);
      break;
    case kRowSound:
      if (left && g_SoundOff != 0) ConfigRequests[kReqSound] = 0;
      if (!left && g_SoundOff == 0) ConfigRequests[kReqSound] = 1;
      break;
    // Motion, camera mode and the FPS display are plain variables and change at once, without a
    // request.
    case kRowMotion: g_MotionSmooth = left ? 0 : 1; break;
    case kRowCameraMode: g_CameraAuto = left ? 0 : 1; break;
    case kRowFpsDisp: g_FpsShown = left ? 1 : 0; break;
    default: break;
  }
}

// The arguments of the game side's routines go natively and, as the game's own
// calls pass them, in r4 as well.
void applyBackground(int32_t choice) {
  // Choice 2, for example, means stage 3 and bitmap number 40009.
  const int32_t stage = choice + 1;
  Ld_LoadStageTexture(stage);
  Geo_SetStageLightRow(stage);
  Cam_CopyViewWords();
  Cpu.r[4] = static_cast<uint32_t>(40007 + choice);
  Bmp_LoadBackgroundChoice(40007 + choice);
  g_PanoramaHold = 1;
  g_BackdropRedraw = 1;
  g_AppliedBackground = choice;
  // Stored counting from 1, so that Ovl_ToggleConfig recovers the same choice by subtracting 1 at
  // the next opening.
  g_StageBackdropIndex = static_cast<uint32_t>(stage);
}

void drawCounter() {
  // Room for "FPS ", the ten digits of the largest 32-bit value and the terminator, 15 characters
  // in all.
  char text[24];
  std::snprintf(text, sizeof text, "FPS %02u", static_cast<unsigned>(g_DrawnFps));
  textAt(0, 0, kColourCounter, text);
}

// --- F7 --------------------------------------------------------------------------------------------

struct AdjustRowLayout {
  int screenRow;
  const char* label;
};
// The index is the cursor row and also the index into g_AdjustValues, so the order must match both
// that array and the row constants below. The gaps in the screen rows leave space for the section
// headings.
constexpr AdjustRowLayout kAdjustRows[7] = {
    {3, "BACKGROUND"}, {4, "   STAGE"},   {5, "  PLAYER 1"}, {6, "  PLAYER 2"},
    {10, " DISTANCE "}, {11, " DIRECTION"}, {15, " SE VOLUME"},
};
constexpr int kAdjustRowCount = 7;
constexpr int kAdjustRowDistance = 4;
constexpr int kAdjustRowDirection = 5;
constexpr int kAdjustRowVolume = 6;

}  // namespace

// Codes 33-127 other than the digits and capitals, and codes no string reaches
// (below 33, from 128), all show glyph 10.
const uint8_t OverlayGlyphMap[256] = {
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,  // 0-15
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,  // 16-31
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,  // 32-47
    9, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 10, 10, 10, 10, 10,  // 48-63
    10, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,  // 64-79
    41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 10, 10, 10, 10, 10,  // 80-95
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,  // 96-111
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,  // 112-127
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,  // 128-143
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,  // 144-159
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,  // 160-175
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,  // 176-191
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,  // 192-207
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,  // 208-223
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,  // 224-239
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10,  // 240-255
};

// Pass an overlay's own flag to ask about the other three. With a null pointer no flag is left
// out, and the answer is whether any overlay is open.
bool Ovl_OtherOpen(const uint32_t* except) {
  for (const uint32_t* flag : {&g_ConfigOpen, &g_KeyControlsOpen, &g_AdjustOpen, &g_RestartOpen}) {
    if (flag != except && *flag != 0) return true;
  }
  return false;
}

// --- Glyph text ------------------------------------------------------------------------------------

void Ovl_SetCursor(int column, int row) {
  g_cursorX = column * kColumnPixels;
  g_cursorY = row * kRowPixels;
}

void Ovl_SetColour(uint32_t colour) { g_colour = colour; }

int Ovl_CursorX() { return g_cursorX; }
int Ovl_CursorY() { return g_cursorY; }
uint32_t Ovl_Colour() { return g_colour; }

void Ovl_DrawGlyph(int glyph) {
  // Numbers outside the glyph set, -1 included, draw nothing.
  if (glyph < 0 || glyph >= content::arena::kOverlayGlyphCount) return;
  // A 32 x 32 pixel square with inclusive corners, hence +31, given clockwise from the top left.
  // The cursor is not moved; Ovl_DrawText does that itself.
  const ScreenCorner corners[4] = {MakeCorner(g_cursorX, g_cursorY), MakeCorner(g_cursorX + 31, g_cursorY),
                                   MakeCorner(g_cursorX + 31, g_cursorY + 31), MakeCorner(g_cursorX, g_cursorY + 31)};
  Gfx_DrawGlyph(content::arena::g_OverlayGlyphs->glyphs[glyph], corners, g_colour);
}

void Ovl_DrawText(const char* text) {
  // The signed comparison ends the text at the terminator, at any other control code, and at bytes
  // from 128 up, which turn negative.
  for (const char* p = text; static_cast<signed char>(*p) >= 32; ++p) {
    if (*p != ' ') Ovl_DrawGlyph(OverlayGlyphMap[static_cast<uint8_t>(*p)]);
    // Spaces advance without drawing, so whatever lies beneath shows through. The cursor is left
    // behind the last character, and a further call without Ovl_SetCursor continues there.
    g_cursorX += kColumnPixels;
  }
}

uint32_t Ovl_LabelColour(bool underCursor) { return underCursor ? kColourCursorLabel : kColourLabel; }

uint32_t Ovl_ValueColour(bool underCursor, bool current) {
  // A value that is not current looks just like the label, with the cursor on the row or off it.
  if (!current) return Ovl_LabelColour(underCursor);
  return underCursor ? kColourCursorValue : kColourValue;
}

// --- F6 --------------------------------------------------------------------------------------------

int Ovl_ToggleConfig() {
  // Read before toggle changes the flag; afterwards opening and closing could no longer be told
  // apart.
  const bool opening = g_ConfigOpen == 0;
  if (!toggle(g_ConfigOpen, kPaletteDimmed)) return 0;
  if (opening) {
    // The FPS row comes last, so showing it needs a count of 9 even when the camera row is absent;
    // stepConfigRow then passes over that gap.
    g_ConfigRowCount = g_FpsDisp ? 9 : (g_PcSubMode != 0 ? 8 : 7);
    g_ConfigRow = 0;
    // A backdrop index of 0 would give -1 and is taken as choice 0.
    int32_t choice = static_cast<int32_t>(g_StageBackdropIndex) - 1;
    if (choice < 0) choice = 0;
    g_BackgroundChoice = choice;
    g_AppliedBackground = choice;
    // The SOUND row starts from the sound switch as it stands.
    g_SoundOff = g_GameSound ? 0 : 1;
  }
  return 1;
}

int Ovl_ConfigKey(int key) {
  if (!activeAlone(g_ConfigOpen) || !isArrow(key)) return 0;
  switch (key) {
    case VK_UP: stepConfigRow(-1); break;
    case VK_DOWN: stepConfigRow(1); break;
    case VK_LEFT: configLeftRight(true); break;
    default: configLeftRight(false); break;
  }
  return 1;
}

// Each request is taken off before it is carried out, so that one whose loads
// fail is not carried out again by the next message.
int Ovl_ApplyConfig() {
  // Requests are carried out only while the overlay is open. One still waiting when it closes
  // stays in ConfigRequests, as opening does not clear the array.
  if (!g_ConfigOpen) return 0;
  int carried = 0;
  if (requestWaiting(kReqResolution)) {
    const int flag = static_cast<int>(ConfigRequests[kReqResolution]);
    ConfigRequests[kReqResolution] = kNoRequest;
    Disp_ChangeResolution(flag);
    carried = 1;
  }
  if (requestWaiting(kReqStageTexture)) {
    // Request 0 is the left value, ON, so the switch is on when the request is zero.
    const bool on = ConfigRequests[kReqStageTexture] == 0;
    ConfigRequests[kReqStageTexture] = kNoRequest;
    App_SetStageTexture(on ? kCmdStageTextureOn : kCmdStageTextureOff);
    carried = 1;
  }
  if (requestWaiting(kReqModelTexture)) {
    const bool pravo = ConfigRequests[kReqModelTexture] == 0;
    ConfigRequests[kReqModelTexture] = kNoRequest;
    App_SetModelSet(pravo ? kCmdModelPravo : kCmdModelOriginal);
    carried = 1;
  }
  if (requestWaiting(kReqDither)) {
    const bool on = ConfigRequests[kReqDither] == 0;
    ConfigRequests[kReqDither] = kNoRequest;
    App_SetDither(on ? kCmdDitherOn : kCmdDitherOff);
    carried = 1;
  }
  if (requestWaiting(kReqBackground)) {
    const int32_t choice = static_cast<int32_t>(ConfigRequests[kReqBackground]);
    ConfigRequests[kReqBackground] = kNoRequest;
    applyBackground(choice);
    carried = 1;
  }
  if (requestWaiting(kReqSound)) {
    const bool on = ConfigRequests[kReqSound] == 0;
    // Sound needs no load: the switch and its inverse are set together right here.
    g_SoundOff = on ? 0 : 1;
    g_GameSound = on ? 1 : 0;
    ConfigRequests[kReqSound] = kNoRequest;
    carried = 1;
  }
  return carried;
}

void Ovl_ConfigDrawHook() {}

void Ovl_DrawConfig() {
  // Drawn before the open test, so the counter appears whether or not an overlay is up.
  if (g_FpsShown == 1) drawCounter();
  if (!activeAlone(g_ConfigOpen)) return;
  // While one of these changes waits, the menu is not drawn, because its rows show the state in
  // force and would still give the old value. A waiting sound request does not hold it back.
  for (int r : {kReqResolution, kReqModelTexture, kReqStageTexture, kReqDither, kReqBackground}) {
    if (requestWaiting(r)) return;
  }
  Ovl_ConfigDrawHook();
  textAt(10, 1, kColourTitle, "CONFIGURATIONS");
  auto at = [](int row) { return g_ConfigRow == row; };
  choiceRow(3, "RESOLUTION", at(kRowResolution), {"HI", 17, "LOW", 20}, g_LowResolution == 0);
  choiceRow(4, "MODEL TEXTURE", at(kRowModelTexture), {"ON", 17, "OFF", 21}, g_ModelSet == 0);
  // The row is left out when g_DitherMode is 0; otherwise its lowest bit says whether dithering is
  // ON.
  if (g_DitherMode != 0) choiceRow(5, "DITHER", at(kRowDither), {"ON", 17, "OFF", 21}, (g_DitherMode & 1) != 0);
  choiceRow(6, "STAGE TEXTURE", at(kRowStageTexture), {"ON", 17, "OFF", 21}, g_StageTexOff == 0);
  // BACKGROUND: the eight numbers in the label's colour, the chosen one over them.
  const bool bg = at(kRowBackground);
  textAt(2, 8, Ovl_LabelColour(bg), "BACKGROUND");
  textAt(17, 8, Ovl_LabelColour(bg), "1 2 3 4 5 6 7 8");
  const char digit[2] = {static_cast<char>('1' + g_BackgroundChoice), 0};
  // The numbers stand two columns apart from column 17, so choice 4 draws "5" at column 25,
  // exactly over the one already there. It must come after the full string to end up on top.
  textAt(17 + 2 * g_BackgroundChoice, 8, Ovl_ValueColour(bg, true), digit);
  choiceRow(9, "SOUND", at(kRowSound), {"ON", 17, "OFF", 21}, g_SoundOff == 0);
  choiceRow(11, "MOTION", at(kRowMotion), {"FAST", 17, "SMOOTH", 22}, g_MotionSmooth == 0);
  if (g_PcSubMode != 0) choiceRow(12, "CAMERA MODE", at(kRowCameraMode), {"NORMAL", 17, "AUTO", 24}, g_CameraAuto == 0);
  if (g_FpsDisp) choiceRow(13, "FPS DISP", at(kRowFpsDisp), {"ON", 17, "OFF", 21}, g_FpsShown == 1);
}

// --- F7 --------------------------------------------------------------------------------------------

int Ovl_ToggleAdjust() { return toggle(g_AdjustOpen, kPaletteAdjust); }

int Ovl_AdjustKey(int key) {
  if (!activeAlone(g_AdjustOpen) || !isArrow(key)) return 0;
  if (key == VK_UP || key == VK_DOWN) {
    // Unlike the configuration list, this cursor wraps: up from row 0 goes to 6, down from 6 to 0.
    g_AdjustRow += key == VK_UP ? -1 : 1;
    if (g_AdjustRow < 0) g_AdjustRow = kAdjustRowCount - 1;
    if (g_AdjustRow >= kAdjustRowCount) g_AdjustRow = 0;
    return 1;
  }
  int32_t& value = g_AdjustValues[g_AdjustRow];
  const int32_t before = value;
  value += key == VK_LEFT ? -1 : 1;
  // Values run from 0 to 100 with 50 as the middle, which Ovl_DrawAdjust shows as -50 to 50.
  if (value < 0) value = 0;
  if (value > 100) value = 100;
  // The view is applied again only for a real change, so holding an arrow at either limit costs
  // nothing here. The brightness rows just store their value.
  if ((g_AdjustRow == kAdjustRowDistance || g_AdjustRow == kAdjustRowDirection) && value != before) {
    Cam_ReapplyFromOverlay();
  }
  if (g_AdjustRow == kAdjustRowVolume) Snd_SetWaveVolume();
  return 1;
}

void Ovl_DrawAdjust() {
  if (!activeAlone(g_AdjustOpen)) return;
  textAt(12, 1, kColourTitle, "BRIGHTNESS");
  textAt(12, 8, kColourTitle, "  CAMERA");
  textAt(12, 13, kColourTitle, "  SOUND");
  for (int i = 0; i < kAdjustRowCount; ++i) {
    const bool cursor = g_AdjustRow == i;
    const int screenRow = kAdjustRows[i].screenRow;
    textAt(8, screenRow, Ovl_LabelColour(cursor), kAdjustRows[i].label);
    // A stored 43 is shown as -7: the minus glyph at column 22, then "%2d" pads the 7 to two
    // places so that one- and two-digit numbers line up.
    const int32_t shown = g_AdjustValues[i] - 50;
    const uint32_t colour = Ovl_ValueColour(cursor, true);
    // The sign is drawn separately because '-' maps to the filler glyph 10 in OverlayGlyphMap.
    if (shown < 0) glyphAt(22, screenRow, colour, kGlyphMinus);
    char text[16];
    std::snprintf(text, sizeof text, "%2d", std::abs(shown));
    textAt(23, screenRow, colour, text);
  }
}

// --- F8 --------------------------------------------------------------------------------------------

int Ovl_ToggleRestart() {
  const bool opening = g_RestartOpen == 0;
  if (!toggle(g_RestartOpen, kPaletteDimmed)) return 0;
  // Opening puts the choice on NO, so pressing Enter straight away does not restart the game.
  if (opening) g_RestartYes = 0;
  return 1;
}

int Ovl_RestartKey(int key) {
  if (!activeAlone(g_RestartOpen) || !isArrow(key)) return 0;
  // RIGHT picks NO; the other three arrows pick YES.
  g_RestartYes = key == VK_RIGHT ? 0 : 1;
  return 1;
}

int Ovl_RestartEnter() {
  if (!activeAlone(g_RestartOpen)) return 0;
  // If the release is refused, the overlay stays open with its choice, and no reset is requested.
  if (!App_OverlayRelease()) return 0;
  PaletteMode = kPaletteNormal;
  g_RestartOpen = 0;
  // Only a request is left here, and only for YES; with NO, Enter just closes the overlay.
  if (g_RestartYes) GameSettings.ResetRequest = 1;
  return 1;
}

void Ovl_DrawRestart() {
  if (!activeAlone(g_RestartOpen)) return;
  textAt(14, 7, kColourTitle, "RESTART");
  textAt(14, 9, g_RestartYes ? kColourCursorValue : kColourTitle, "YES");
  textAt(19, 9, g_RestartYes ? kColourTitle : kColourCursorValue, "NO");
}

// Sets the variables directly and does not go through toggle, so PaletteMode and a hold already
// taken stay as they are.
void Ovl_ResetForTests() {
  g_ConfigOpen = g_KeyControlsOpen = g_AdjustOpen = g_RestartOpen = 0;
  g_ConfigRow = 0;
  g_ConfigRowCount = 7;
  for (uint32_t& r : ConfigRequests) r = kNoRequest;
  g_BackgroundChoice = g_AppliedBackground = 0;
  g_SoundOff = g_FpsShown = g_CameraAuto = 0;
  g_AdjustRow = 0;
  g_RestartYes = 0;
  g_cursorX = g_cursorY = 0;
  g_colour = 0;
  KeyEdit = KeyEditRecord{};
}

}  // namespace arena
