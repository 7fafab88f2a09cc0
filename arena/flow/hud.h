// The in-fight head-up display: task row 24 (started by the judge), its 20
// sprite records (round markers and the play-time clock, drawn by the draw task
// through Hud_DrawList), the round timer and its time-out, the life-bar values,
// and the press-start messages. The life bars, the timer digits and the name
// plates reach the screen through the PC fight HUD (overlays.h), which reads the
// PC copies kept here; the message for the side that is not playing reaches it
// as a caption request.
#pragma once

#include <cstdint>

#include "arena/display/sprites/sprites.h"

namespace arena {

// --- Sprite records ------------------------------------------------------------------------------
constexpr int kHudSpriteCount = 20;
extern SpriteCommand HudSprites[kHudSpriteCount];
// The 16-byte descriptors {x, y, width, height, control bits, character, two
// more} each record is built from, and the common template.
struct HudDescriptor {
  int16_t x, y, width, height;
  uint16_t control, character;
  uint16_t spare[2];
};
static_assert(sizeof(HudDescriptor) == 16);
extern const HudDescriptor HudTemplates[kHudSpriteCount];
extern const SpriteCommand HudSpriteTemplate;
// Per player the record of each marker number 0-10 (entry 0 never used for a
// won round).
extern const uint8_t HudMarkerLists[2][11];
// Transfer-table rows of the name-plate graphics by character id 0-8.
extern const uint8_t NamePlatePatterns[9];
constexpr uint32_t kNamePlateRowP1 = 0x51;
constexpr uint32_t kNamePlateRowP2 = 0x56;

constexpr uint16_t kHudCharEmptyMarker = 13;
constexpr uint16_t kHudCharWonMarker = 14;
constexpr int16_t kHudHidden = -1;

// HUD flag bits.
constexpr uint32_t kHudTimerRunning = 0x1;
constexpr uint32_t kHudBlinkNewest = 0x2;
constexpr uint32_t kHudDrawList = 0x4;
constexpr uint32_t kHudAfterMatch = 0x8;
constexpr uint32_t kHudNotPlaying = 0x10;
constexpr uint32_t kHudClock = 0x20;

// Message cell blocks (PlaneMemory offsets; pairs = the two blink phases, the
// first pair on player 1's side).
extern const uint32_t HudAfterMatchBlocks[2][4];  // by title variant
extern const uint32_t HudNotPlayingBlocks[4];
extern const uint32_t HudJoinBlocks[4];           // offsets into g_MessageRowCopy

// --- PC copies for the PC fight HUD -----------------------------------------------------------------
extern uint8_t g_HudCharIds[2];
extern uint8_t g_HudTimeShown;
extern uint8_t g_HudTimeDigits[4];
extern int32_t g_HudLifeShown[2];
// The select screen's message row (and the rows below it that a message block
// may reach) as the select screen shows them.
constexpr uint32_t kMessageRowCopyBytes = 1024;
extern uint8_t g_MessageRowCopy[kMessageRowCopyBytes];

// --- Routines ------------------------------------------------------------------------------------
void Hud_ResetSprites();
void Hud_ResetMarkers();
void Hud_ShowMarkers6();
void Hud_ShowMarkers5();
void Hud_ShowMarkers4();
void Hud_ShowMarkers3();
void Hud_ShowMarkers2();
void Hud_ShowMarkers1();
// g_VoiceVariant (the HUD voice flag) := 1 for a two-player game on the first
// title variant with a win-streak count of 3, 7, 11 ... or on stage index 4.
void Hud_UpdateVoiceFlag();
// Task row 24 (r14 = its record).
void Hud_TaskInit();
void Hud_Frame();
// r4 = the width of records 12-19 (-1 hides them, 0x15 shows them).
void Hud_SetTimeDisplay();
// Clears the caption request when entered with T clear, and blanks the
// recorded message block.
void Hud_ClearMessage();
void Hud_DrawList();
void Hud_SelectJoinMessage();

// Test support: the sprite records, the PC copies and the row copy cleared.
void Hud_ResetForTests();

}  // namespace arena
