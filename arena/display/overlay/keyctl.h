// F5 "KEY CONTROLS": each player chooses keyboard or joystick and assigns keys or
// joystick buttons to the pad controls. The overlay edits copies of the key
// tables, devices and joystick button masks (settings.h) and writes them back
// only when OK is confirmed with Enter; a key is shown by its glyph, and a key
// that another control already uses is never offered. It shares the framework
// of overlay.h.
#pragma once

#include <cstdint>

#include "arena/shell/settings.h"

namespace arena {

// The keys the overlay offers: a key's position in the list is the number of
// its glyph. Positions 12, 16-25, 53, 61, 62, 64 and 65 are never offered.
constexpr int kOverlayKeyCount = 70;
extern const int32_t OverlayKeyList[kOverlayKeyCount];

// The joystick button assignments in order GUARD, PUNCH, KICK, START.
constexpr int kAssignmentCount = 4;
extern const char* const AssignmentWords[kAssignmentCount];  // "GUARD", "PUNCH", "KICK ", "START"
extern const uint16_t AssignmentMasks[kAssignmentCount];     // 0x0400, 0x0100, 0x0200, 0x0800

// Rows: 0 PLAYER, 1 CONTROL, 2-12 the keys of the controls Up ... Start (control
// = row - 2) or 2-5 BUTTON1-BUTTON4 with a joystick, 13 OK / CANCEL.
constexpr int kKeyRowPlayer = 0;
constexpr int kKeyRowControl = 1;
constexpr int kKeyRowFirstKey = 2;
constexpr int kKeyRowLastKey = 12;
constexpr int kKeyRowLastButton = 5;
constexpr int kKeyRowOkCancel = 13;

struct KeyEditPlayer {
  int32_t device;                      // GameSettings device: 0-1 keyboard, 2-3 joystick
  int32_t glyphs[kKeyControlCount];    // list positions in KeyTable order, -1 not in the list
  int32_t assignments[kAssignmentCount];  // 0-3 per button mask (Abutton, Bbutton, Cbutton, Start)
};
struct KeyEditRecord {
  KeyEditPlayer players[2];
  // These three keep their values between openings.
  int32_t row;     // 0-13
  int32_t player;  // 0 "1P", 1 "2P"
  int32_t cancel;  // 0 OK, 1 CANCEL
};
extern KeyEditRecord KeyEdit;

// F5: opens (filling the edit state) or closes without committing; 1 when it did.
int Ovl_ToggleKeyControls();
// Arrow keys; 1 while the overlay is open.
int Ovl_KeyControlsInput(int key);
// Enter on row 13: commits when OK is chosen and closes; 1 when it closed.
int Ovl_KeyControlsEnter();
void Ovl_DrawKeyControls();
void Ovl_DrawKeyRows();
void Ovl_DrawButtonRows();

// The list position of a key code, or -1.
int32_t Ovl_KeyGlyph(int32_t code);
// The code at a list position; 0 (no key) for -1 or any other position outside
// the list.
int32_t Ovl_GlyphKey(int32_t glyph);
// Steps over the positions that are never offered, in a direction (down = lower
// positions, up = higher).
int32_t Ovl_SkipKeyGlyph(int32_t glyph, bool up);
// From control k's glyph (already moved one position), the first position in
// that direction that no other control uses.
int32_t Ovl_NextFreeKey(int control, bool up);

}  // namespace arena
