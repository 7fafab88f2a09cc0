// Screen utilities: palette loads into the colour-RAM image, fills of plane
// memory with the blank cell, the scene change that ends a frame and switches
// the display off, the clearing of the draw tables before a new scene, and the
// chooser between two variants of a screen element. Translated routines
// (arguments in r4-r7, result in r0).
#pragma once

#include <cstdint>

namespace arena {

// Colour RAM: entry k is the host 16-bit word at byte 2 k.
uint16_t ColourEntry(int k);
void SetColourEntry(int k, uint16_t value);

void Screen_LoadBasePalettes();      // entries 1024-1119 and 1136-1151, then transfer rows 1, 34-40, 2, 41
void Screen_LoadLogoPalettes();      // entries 864-879 and 1120-1135
void Screen_LoadTitleScreen();       // TITLESCL.BIN, entries 512-767 from the common file's start
void Screen_LoadSelectScreenData();  // SELE_SCL.BIN, entries 512-767 from common offset 0xD20, 768-1023 from 0x240
void Screen_LoadStageScreen();       // ST<n>_SCL.BIN of g_StageId, then the stage palettes
void Screen_LoadStagePalettes();     // the stage palettes without loading
void Screen_CopyStagePalettes();     // r0 = 4 x g_StageId
void Screen_ClearColourRam400();     // entries 512-1023 := 0
void Screen_BlankPlaneMem10000();    // caption flags cleared, the text map blanked
void Screen_BlankPlaneMem18000();
void Screen_BlankPlaneMem20000();
void Screen_FillPlaneMem60000();     // plane memory 0x60000-0x67FFF := 0x1000
void Screen_BlankSelectPanelP1();    // text rows 4-18, columns 3-16
void Screen_BlankSelectPanelP2();    // text rows 4-18, columns 23-36
void Screen_PickByAltFlag();         // r0 (and r5) := r5 when the alternation byte is above 0, else r4
void Screen_SceneChange();
void Game_ClearSceneTables();

// The native form of the chooser.
int32_t PickByAltFlag(int32_t first, int32_t second);

// The fixed 16 colours of entries 1024-1039 (also copied by the select set-up).
extern const uint16_t kBasePalette1024[16];

}  // namespace arena
