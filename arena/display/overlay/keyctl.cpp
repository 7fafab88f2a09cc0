/*
 * Runs the key and joystick assignment overlay on a working copy, KeyEdit, so that the live tables
 * change only on confirmation. Opening fills the copy from GameSettings, KeyTable and
 * JoyButtonMasks; arrow keys then move the cursor row or edit the value under it, and Enter on the
 * last row writes the copy back if OK is chosen, then closes. Keys are held in the copy as
 * positions in OverlayKeyList, and the drawing routines pass those positions on as glyph numbers.
 * The joystick and keyboard layouts share the cursor row, so the selected player's device decides
 * what rows 2 and up mean.
 */
#include "arena/display/overlay/keyctl.h"

#include "arena/display/overlay/overlay.h"
#include "arena/display/palette.h"
#include "arena/shell/hooks.h"
#include "arena/shell/input.h"
#include "platform/win/types.h"

namespace arena {

using plat::win::VK_DOWN;
using plat::win::VK_LEFT;
using plat::win::VK_RIGHT;
using plat::win::VK_UP;

// The order is fixed: a position is also the number of the glyph drawn for the key, and
// Ovl_SkipKeyGlyph names positions directly. Code 0x2A stands at 53 and 62, and a search for it
// finds 53.
const int32_t OverlayKeyList[kOverlayKeyCount] = {
    0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,  // keypad 1-9
    0x60,                                                  // keypad 0
    0x6A, 0x6B, 0x2C, 0x6D, 0x6E, 0x6F,                    // keypad *, +, Print Screen, keypad -, ., /
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79,  // F1-F10
    0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D,  // A-M
    0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A,  // N-Z
    0x2E, 0x2A, 0x22, 0x21,  // Delete, Print, Page Down, Page Up
    0x28, 0x27, 0x25, 0x26,  // Down, Right, Left, Up
    0x2D, 0x91, 0x2A, 0x90, 0x03, 0x14,  // Insert, Scroll Lock, Print, Num Lock, Break, Caps Lock
    0x23, 0x24, 0x0D, 0x20,  // End, Home, Return, Space
};

const char* const AssignmentWords[kAssignmentCount] = {"GUARD", "PUNCH", "KICK ", "START"};
// Entry a is the mask for word a of AssignmentWords, so the two arrays must keep the same order.
const uint16_t AssignmentMasks[kAssignmentCount] = {0x0400, 0x0100, 0x0200, 0x0800};

KeyEditRecord KeyEdit = {};

namespace {

constexpr int kLastPosition = kOverlayKeyCount - 1;  // 69

bool isJoystick(int32_t device) { return device == 2 || device == 3; }

// The & 1 keeps the index within the two records.
KeyEditPlayer& selected() { return KeyEdit.players[KeyEdit.player & 1]; }

void loadGlyphs(int player) {
  for (int i = 0; i < kKeyControlCount; ++i) KeyEdit.players[player].glyphs[i] = Ovl_KeyGlyph(KeyTable[player][i]);
}

// Turns each live mask back into an index 0-3 by searching AssignmentMasks: 0x0200 gives 2, KICK.
// A mask that matches no entry leaves the index as it was.
void loadAssignments(int player) {
  for (int k = 0; k < kAssignmentCount; ++k) {
    for (int a = 0; a < kAssignmentCount; ++a) {
      if (JoyButtonMasks[player][k] == AssignmentMasks[a]) KeyEdit.players[player].assignments[k] = a;
    }
  }
}

// Writes back both players, not just the one on display. A glyph of -1 becomes key code 0 through
// Ovl_GlyphKey, and the & 3 keeps the assignment inside the four masks.
void commit() {
  for (int player = 0; player < 2; ++player) {
    const KeyEditPlayer& p = KeyEdit.players[player];
    for (int i = 0; i < kKeyControlCount; ++i) KeyTable[player][i] = Ovl_GlyphKey(p.glyphs[i]);
    for (int k = 0; k < kAssignmentCount; ++k) JoyButtonMasks[player][k] = AssignmentMasks[p.assignments[k] & 3];
  }
  GameSettings.Player1 = static_cast<uint8_t>(KeyEdit.players[0].device);
  GameSettings.Player2 = static_cast<uint8_t>(KeyEdit.players[1].device);
}

int close() {
  // Palette and open flag change only once the release is granted; on refusal the overlay stays
  // open as it was.
  if (!App_OverlayRelease()) return 0;
  PaletteMode = kPaletteNormal;
  g_KeyControlsOpen = 0;
  return 1;
}

// Control k's glyph one position down or up. A glyph that stands for no listed
// key (-1) goes to the last position down and the first up.
void moveGlyph(int control, bool up) {
  int32_t& glyph = selected().glyphs[control];
  if (up) {
    glyph = glyph >= kLastPosition ? 0 : glyph + 1;
  } else {
    glyph = glyph <= 0 ? kLastPosition : glyph - 1;
  }
  // The moved position has to be in the record before this call, because Ovl_NextFreeKey starts
  // from what is stored there. Going up from 15 stores 16, which the skip turns into 26 (A) if
  // that key is free.
  glyph = Ovl_NextFreeKey(control, up);
}

void editRow(bool left) {
  KeyEditPlayer& p = selected();
  const int row = KeyEdit.row;
  if (row == kKeyRowPlayer) {
    const int32_t before = KeyEdit.player;
    if (left && KeyEdit.player == 1) KeyEdit.player = 0;
    if (!left && KeyEdit.player == 0) KeyEdit.player = 1;
    // The player switched to gets his glyphs from KeyTable again, which replaces key choices not
    // yet committed; his device and button assignments stay as edited.
    if (KeyEdit.player != before) loadGlyphs(KeyEdit.player);
  } else if (row == kKeyRowControl) {
    const int player = KeyEdit.player & 1;
    if (left) {
      // Keyboard devices are 0 and 1, joysticks 2 and 3, so the player number gives the first pair
      // and adding 2 the second. The joystick is taken only when present.
      p.device = player;
    } else if (JoystickState[player].present) {
      p.device = player + 2;
    }
  } else if (row == kKeyRowOkCancel) {
    KeyEdit.cancel = left ? 0 : 1;
  } else if (isJoystick(p.device)) {
    if (row <= kKeyRowLastButton) {
      int32_t& a = p.assignments[row - kKeyRowFirstKey];
      // Steps through the four assignments as a ring: left from 0 gives 3, right from 3 gives 0.
      // Two buttons may hold the same assignment, as nothing here compares them.
      a = left ? (a <= 0 ? 3 : a - 1) : (a >= 3 ? 0 : a + 1);
    }
  } else if (row <= kKeyRowLastKey) {
    moveGlyph(row - kKeyRowFirstKey, !left);
  }
}

// --- Drawing -------------------------------------------------------------------------------------

void textAt(int column, int row, uint32_t colour, const char* text) {
  Ovl_SetCursor(column, row);
  Ovl_SetColour(colour);
  Ovl_DrawText(text);
}

void glyphAt(int column, int row, uint32_t colour, int32_t glyph) {
  // Returns before the cursor and colour are touched, so a key outside the list leaves its value
  // column blank.
  if (glyph < 0) return;
  Ovl_SetCursor(column, row);
  Ovl_SetColour(colour);
  Ovl_DrawGlyph(glyph);
}

}  // namespace

int32_t Ovl_KeyGlyph(int32_t code) {
  // The first match wins, which settles codes listed twice.
  for (int i = 0; i < kOverlayKeyCount; ++i) {
    if (OverlayKeyList[i] == code) return i;
  }
  return -1;
}

int32_t Ovl_GlyphKey(int32_t glyph) {
  if (glyph < 0 || glyph >= kOverlayKeyCount) return 0;
  return OverlayKeyList[glyph];
}

// Jumps a whole barred run at once and lands on its near edge in the direction of travel: 20 goes
// to 26 up or 15 down, 61 to 63 or 60. Other positions come back unchanged.
int32_t Ovl_SkipKeyGlyph(int32_t c, bool up) {
  if (c >= 16 && c <= 25) c = up ? 26 : 15;
  if (c == 12 || c == 53) return up ? c + 1 : c - 1;
  if (c == 61 || c == 62) return up ? 63 : 60;
  if (c == 64 || c == 65) return up ? 66 : 63;
  return c;
}

int32_t Ovl_NextFreeKey(int control, bool up) {
  const KeyEditPlayer& own = selected();
  const KeyEditPlayer& other = KeyEdit.players[(KeyEdit.player & 1) ^ 1];
  int32_t c = own.glyphs[control];
  // At most 25 other glyphs are in use and 56 positions are offered, so the
  // search ends; the bound only guards against a broken edit state.
  for (int tries = 0; tries < 2 * kOverlayKeyCount; ++tries) {
    c = Ovl_SkipKeyGlyph(c, up);
    // The other player's key for this same control is tested here because the loop below leaves
    // out index `control`, where the player's own entry is the position being tried.
    bool used = other.glyphs[control] == c;
    for (int i = 0; i < kKeyControlCount && !used; ++i) {
      if (i != control && (own.glyphs[i] == c || other.glyphs[i] == c)) used = true;
    }
    if (!used) return c;
    if (up) {
      c = c >= kLastPosition ? 0 : c + 1;
    } else {
      c = c <= 0 ? kLastPosition - 1 : c - 1;
    }
  }
  return c;
}

int Ovl_ToggleKeyControls() {
  if (Ovl_OtherOpen(&g_KeyControlsOpen)) return 0;
  if (g_KeyControlsOpen) return close();
  // The hold is asked for before anything is changed, so a refusal leaves palette and edit state
  // alone.
  if (!App_OverlayHold()) return 0;
  PaletteMode = kPaletteDimmed;
  KeyEdit.players[0].device = GameSettings.Player1;
  KeyEdit.players[1].device = GameSettings.Player2;
  loadGlyphs(0);
  loadGlyphs(1);
  loadAssignments(0);
  loadAssignments(1);
  g_KeyControlsOpen = 0xFFFFFFFFu;
  return 1;
}

int Ovl_KeyControlsInput(int key) {
  if (!g_KeyControlsOpen || g_ConfigOpen || g_RestartOpen) return 0;
  if (key != VK_UP && key != VK_DOWN && key != VK_LEFT && key != VK_RIGHT) return 0;
  const bool joystick = isJoystick(selected().device);
  switch (key) {
    case VK_UP:
      if (KeyEdit.row > 0) --KeyEdit.row;
      // With a joystick, rows 6-12 do not exist: up from 13 reaches 12 and is moved on to 5, and
      // the down case sends 6 to 13.
      if (joystick && KeyEdit.row == kKeyRowLastKey) KeyEdit.row = kKeyRowLastButton;
      break;
    case VK_DOWN:
      if (KeyEdit.row < kKeyRowOkCancel) ++KeyEdit.row;
      if (joystick && KeyEdit.row == kKeyRowLastButton + 1) KeyEdit.row = kKeyRowOkCancel;
      break;
    default: editRow(key == VK_LEFT); break;
  }
  return 1;
}

int Ovl_KeyControlsEnter() {
  if (!g_KeyControlsOpen || g_ConfigOpen || g_RestartOpen || KeyEdit.row != kKeyRowOkCancel) return 0;
  // With CANCEL the copy is simply not written back; the next opening fills it again from the
  // settings.
  if (KeyEdit.cancel == 0) commit();
  return close();
}

void Ovl_DrawKeyRows() {
  struct Row {
    int column, screenRow;
    const char* label;
    int valueColumn;
  };
  // Rows 2-12 of the overlay, the controls Up ... Start.
  static constexpr Row kRows[11] = {
      {4, 5, "UP", 14},    {4, 6, "DOWN", 14},   {4, 7, "LEFT", 14},   {4, 8, "RIGHT", 14},
      {4, 10, "GUARD", 14}, {4, 11, "PUNCH", 14}, {4, 12, "KICK", 14},  {18, 10, "P G", 28},
      {18, 11, "K G", 28},  {18, 12, "P K G", 28}, {4, 14, "START", 14},
  };
  const KeyEditPlayer& p = selected();
  for (int i = 0; i < 11; ++i) {
    const Row& r = kRows[i];
    const bool cursor = KeyEdit.row == kKeyRowFirstKey + i;
    const uint32_t label = Ovl_LabelColour(cursor);
    textAt(r.column, r.screenRow, label, r.label);
    if (r.column == 18) {
      // The labels leave blanks for these plus glyphs, since '+' has no glyph of its own in
      // OverlayGlyphMap. "P K G" starts at column 18, so the signs fall at 19 and, for index 9,
      // also at 21.
      glyphAt(19, r.screenRow, label, kGlyphPlus);
      if (i == 9) glyphAt(21, r.screenRow, label, kGlyphPlus);
    }
    glyphAt(r.valueColumn, r.screenRow, Ovl_ValueColour(cursor, true), p.glyphs[i]);
  }
}

void Ovl_DrawButtonRows() {
  static const char* const kLabels[4] = {"BUTTON1", "BUTTON2", "BUTTON3", "BUTTON4"};
  const KeyEditPlayer& p = selected();
  for (int k = 0; k < 4; ++k) {
    const bool cursor = KeyEdit.row == kKeyRowFirstKey + k;
    const int screenRow = 6 + 2 * k;
    textAt(9, screenRow, Ovl_LabelColour(cursor), kLabels[k]);
    textAt(21, screenRow, Ovl_ValueColour(cursor, true), AssignmentWords[p.assignments[k] & 3]);
  }
}

void Ovl_DrawKeyControls() {
  if (!g_KeyControlsOpen || Ovl_OtherOpen(&g_KeyControlsOpen)) return;
  const int player = KeyEdit.player & 1;
  const KeyEditPlayer& p = selected();
  textAt(11, 1, kColourKeyTitle, "KEY CONTROLS");

  bool cursor = KeyEdit.row == kKeyRowPlayer;
  textAt(4, 2, Ovl_LabelColour(cursor), "PLAYER");
  textAt(14, 2, Ovl_ValueColour(cursor, player == 0), "1P");
  textAt(18, 2, Ovl_ValueColour(cursor, player == 1), "2P");

  cursor = KeyEdit.row == kKeyRowControl;
  const bool joystick = isJoystick(p.device);
  textAt(4, 3, Ovl_LabelColour(cursor), "CONTROL");
  textAt(14, 3, Ovl_ValueColour(cursor, !joystick), "KEYBOARD");
  // The word appears only with a joystick present, matching editRow, which refuses the choice
  // otherwise.
  if (JoystickState[player].present) textAt(23, 3, Ovl_ValueColour(cursor, joystick), "JOYSTICK");

  if (joystick) {
    Ovl_DrawButtonRows();
  } else {
    Ovl_DrawKeyRows();
  }

  cursor = KeyEdit.row == kKeyRowOkCancel;
  textAt(12, 16, Ovl_ValueColour(cursor, KeyEdit.cancel == 0), "OK");
  textAt(18, 16, Ovl_ValueColour(cursor, KeyEdit.cancel != 0), "CANCEL");
}

}  // namespace arena
