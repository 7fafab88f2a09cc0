// The character select screen in sprites: a fixed set of 2D sprite objects
// (title, slot pictures, portraits, name plates, pictures, cursor frames, timer
// digits) whose kinds follow each side's cursor index, the 15-frame decided
// animation of the portraits, the three layouts (player 1 alone, player 2
// alone, both), and the select timer, counted as the screen is drawn.
#pragma once

#include <cstdint>

namespace arena {

// A 2D sprite object as Draw_DefinedSprite reads it (40 bytes): +2 flip bits,
// +8 kind, +12 four corners (x in the low 16 bits, y in the high), top left,
// top right, bottom right, bottom left.
constexpr uint32_t kSpriteObjectBytes = 40;
constexpr uint32_t kObjFlip = 2, kObjKind = 8, kObjCorners = 12;

enum SelectObject {
  kSelFrameP1,
  kSelFrameP2,
  kSelBigPicture,
  kSelSidePicture,
  kSelCentreMark,
  kSelTitle,
  kSelPlateP1,
  kSelPlateP2,
  kSelPortraitP1,
  kSelPortraitP2,
  kSelPartAP1,
  kSelPartAP2,
  kSelPartBP1,
  kSelPartBP2,
  kSelTimerUnits,
  kSelTimerTens,
  kSelLeftPanel,
  kSelRightPanel,
  kSelSlot0,  // eight slot pictures, kSelSlot0 + s
  kSelObjectCount = kSelSlot0 + 8,
};

// The objects (native memory) and their fields.
uint8_t* Sel_Object(int object);
int16_t Sel_ObjectKind(int object);
void Sel_SetObjectKind(int object, int16_t kind);
// Corner k (0-3) as x and y.
int32_t Sel_ObjectX(int object, int corner);
int32_t Sel_ObjectY(int object, int corner);
void Sel_SetObjectCorners(int object, const int16_t corners[8]);

// Tables by cursor index (0-7 first colour, 8-15 second).
struct SelectKinds {
  int16_t portrait, plate, bigPicture;
};
extern const SelectKinds SelectKindTable[16];
// Slot records: part flags (bit 0 part A, bit 1 part B), then for each part x
// of player 1, x of player 2, y, width, height.
struct SelectSlotRecord {
  int16_t flags;
  int16_t part[2][5];
};
extern const SelectSlotRecord SelectSlotTable[8];
extern const int16_t StillPartAKind[16];  // 0 where the portrait has no part A
extern const int16_t StillPartBKind[16];
// Cursor-frame x by slot: 18 + 76 s.
int32_t SelectFrameX(int slot);

// --- Drawing (the draw task calls Sel_DrawFrame every frame) --------------------------------
void Sel_DrawFrame();
void Sel_SetTimerDigits();
void Sel_DrawSlotRow();
void Sel_DrawLayoutP1();
void Sel_DrawLayoutP2();
void Sel_DrawLayoutVersus();
void Sel_BlinkFrameP1();
void Sel_BlinkFrameP2();
void Sel_DrawPrompt();
// r4 = frame, r5 = cursor index, r14 = the running cursor task: the running
// side's portrait part kinds.
void Sel_SetPortraitFrame();
// r14 = the running cursor task: both part objects of the running side placed
// from the slot record of the task's slot.
void Sel_PlacePortrait();
// Object in task word +0x40 of r14; r4 x, r5 y, r6 width, r7 height.
void Sel_PlaceObject();
// The side's cursor frame over a slot (corners x, x + 68 and y 352, 433).
void Sel_PlaceCursorFrame(int side, int slot);

// Draws one object through Draw_DefinedSprite; a test may put a recorder in its
// place (SelDraw_ResetForTests puts the real one back).
extern void (*g_SelDrawObject)(int object);

// Test support: the objects as at program start.
void SelDraw_ResetForTests();

}  // namespace arena
