// The HUD: every text, number, prompt and gauge of the game is a block of cells put on
// the text-cell map (at once, or deferred to the end of the step through the transfer
// queue) with small colour sets copied over the text palettes. The blocks take their
// cells from the block-cell area of the fixed text data (FIXDATA.BIN) at the area
// cells of the catalogue below; where the two builds place an element differently,
// the cell table of the build in force (g_GameBuild) says where.
//
// Cells are given as row x 64 + column; the visible screen is columns 2-41, rows 0-29.
#pragma once

#include <cstdint>

#include "lorvantis/front/cellmap.h"

namespace lorv {

struct PlayerRecord;
struct GunContext;

constexpr uint16_t Osd_Cell(int row, int column) { return static_cast<uint16_t>(row * 64 + column); }

// --- The block catalogue -------------------------------------------------------------------------
// Area cells of the blocks in the block-cell area.
namespace hudcell {
constexpr uint32_t kGlyphSpace = 303, kGlyphPercent = 305, kGlyphBlank = 307, kGlyphSlash = 309;
constexpr uint32_t kGlyphDigit0 = 231, kGlyphLetterA = 251, kGlyphLess = 1928, kGlyphGreater = 1930;
constexpr uint32_t kBigDigit0 = 901;
constexpr uint32_t kContinueLabel = 1862, kCountdownDigit0 = 1888;
constexpr uint32_t kGameOverCentred = 1254, kGameOverPlayer = 1774;
constexpr uint32_t kJusticeJapanese = 925, kJusticeEnglish = 943;
constexpr uint32_t kReloadPrompt = 95, kLightGunJapanese = 1378, kLightGunEnglish = 1735;
constexpr uint32_t kDamage1 = 961, kDamage8 = 1970, kDamage4 = 2166, kDamage64 = 2362;
constexpr uint32_t kPlayerLabel = 1157, kTitleBanner = 1806, kLifeIcon = 17, kNetplayMark = 3352;
constexpr uint32_t kWeaponIcon[7] = {0, 1932, 1953, 1939, 1957, 1947, 1964};
constexpr uint32_t kRoundDigit0 = 819;
constexpr uint32_t kGaugeEmpty3 = 611;
constexpr uint32_t kBulletIcon4 = 581, kBulletIcon5 = 575;
constexpr uint32_t kRevolver[2][4] = {{23, 41, 59, 77}, {503, 521, 539, 557}};
constexpr uint32_t kCaption[11] = {1451, 1477, 1505, 1423, 1533, 1439, 1569, 1603, 1649, 1695, 1715};
}  // namespace hudcell

// The glyph blocks of the text routines: entry 0 the space, entries 1-57 the codes 34
// ('"') to 90 ('Z'), entry = code - 33 (1x2 cells, default palette 13).
constexpr int kGlyphEntries = 58;
extern const CellBlock* const kGlyphTable[kGlyphEntries];

// Blocks of the catalogue the game's other screens use.
extern const CellBlock kContinueLabelBlock;
extern const CellBlock kCountdownDigitBlocks[10];  // 2x2, palette 3
extern const CellBlock kPlayerLabelBlock;
extern const CellBlock kCaptionBlocks[11];

// --- The cells of each build ------------------------------------------------------------------------
// Per player (index 0 player 1, 1 player 2).
struct HudCells {
  uint16_t joinPrompt[2];
  uint16_t justiceMark[2];
  uint16_t lifeFirst[2];
  int16_t lifeStep[2];           // columns per icon place
  uint16_t weaponIcon[2][7];     // by weapon kind (kind 0 has none)
  uint16_t roundCount[2];        // the tens digit
  uint16_t gauge1[2], gauge2[2], gauge3[2];
  uint16_t iconRow[2];           // the first bullet icon of Osd_AmmoGauge4 and 5
  int16_t iconStep[2];
  uint16_t revolver[2][4];       // revolver blocks 1-4
  uint16_t reloadPrompt[2];
};
extern const HudCells kHudCellsPatrol;
extern const HudCells kHudCellsPatrolNv;
// The table of the build in force.
const HudCells& Osd_Cells();

// --- Module state ---------------------------------------------------------------------------------
// The boss radio captions: the current caption of the selected script and the frames
// it has left on screen.
struct MessageCaption {
  const CellBlock* block;  // null ends a script
  uint8_t colourSet;
  uint8_t spare;
  uint16_t cell;
};
extern const MessageCaption* g_CaptionScript;
extern uint8_t g_CaptionCountdown;
// The three sight pattern buffers (nothing else reads them in `patrol`).
extern uint8_t g_SightPatterns[3][256];

// The NV1 build draws the title card's, the boss captions', the training briefing's,
// the stage select's labels and the attract demo's lines as its screen pictures: its shell fills this slot with a routine that queues
// picture `picture` of the screen-picture set last read with its centre at (x, y) in
// window coordinates (the pixels of that build's 640 x 400 output). Empty in `patrol`.
using HudPictureRoutine = void (*)(int32_t picture, int32_t x, int32_t y);
extern HudPictureRoutine g_HudPictureQueue;
constexpr int32_t kPictureWindowWidth = 640, kPictureWindowHeight = 400;
// The window position of the text cells' grid: the 40 visible columns (2-41) and 30
// rows across the window; the left or top edge of column / row (a fraction is kept for
// the row, 400 / 30 lines each).
constexpr int32_t Osd_WindowX(int32_t column) { return (column - 2) * kPictureWindowWidth / 40; }
constexpr int32_t Osd_WindowY(int32_t row) { return row * kPictureWindowHeight / 30; }

// --- Text ------------------------------------------------------------------------------------------
// A space erases a 1x2 area; codes 34-90 put their glyph; every other code draws
// nothing and leaves the cell as it was.
void Osd_PutChar(char c, uint16_t cell, uint8_t palette);
void Osd_PutString(const char* text, uint16_t cell, uint8_t palette);
// Erases a 1x2 area at as many consecutive cells as the text has characters.
void Osd_ClearString(const char* text, uint16_t cell);
// The decimal digits of n (taken as unsigned): from the cell rightwards, most
// significant first; right-aligned (least significant at the cell, going left); and
// right-aligned in the second digit font.
void Osd_PutNumber(int32_t n, uint16_t cell, uint8_t palette);
void Osd_PutNumberRight(int32_t n, uint16_t cell, uint8_t palette);
void Osd_BigNumber(int32_t n, uint16_t cell, uint8_t palette);
// Hours, minutes and seconds of a frame count at 30 frames a second: "h H mm M ss S".
void Osd_PutPlayTime(int32_t frames, uint16_t cell);

// --- Prompts -----------------------------------------------------------------------------------------
void Osd_PressStartBlink();
void Osd_JoinPrompt(char player);
void Osd_Credits(int32_t show);
void Osd_RankingModePrompt(PlayerRecord* player);
void Osd_PausePrompt();
bool Osd_PauseHideTest(PlayerRecord* player);
void Osd_TitleBanner();
void Osd_NetplayMark();

// --- Continue and game over ----------------------------------------------------------------------------
void Osd_ContinueCountdown(PlayerRecord* player, int16_t digit);
void Osd_ContinueLabel(PlayerRecord* player, int16_t show);
void Osd_GameOverMark(PlayerRecord* player);
void Osd_ClearPlayerPanel(PlayerRecord* player);

// --- Player marks ------------------------------------------------------------------------------------
void Osd_JusticeShotMark(PlayerRecord* player);
void Osd_ShowDamageMark(PlayerRecord* player);
void Osd_HideDamageMark(PlayerRecord* player);
void Osd_BlinkPlayerLabels();
void Osd_LifeGauge(PlayerRecord* player);

// --- Sights and weapons (called by the gun code; declared in lorvantis/front/game.h) ----------------------
void Osd_ShowSight(GunContext* context);
void Osd_HideSight(GunContext* context);
void Osd_ClearSightPatterns();
void Osd_AmmoGauge0(GunContext* context);
void Osd_AmmoGauge1(GunContext* context);
void Osd_AmmoGauge2(GunContext* context);
void Osd_AmmoGauge3(GunContext* context);
void Osd_AmmoGauge4(GunContext* context);
void Osd_AmmoGauge5(GunContext* context);
void Osd_RoundCount(GunContext* context);
void Osd_EraseRoundCount(GunContext* context);
void Osd_WeaponIcon(GunContext* context);
void Osd_EraseWeaponIcons(GunContext* context);
void Osd_ClearWeaponGauges(GunContext* context);
void Osd_ReloadPrompt(GunContext* context, int32_t show);
void Osd_EraseReloadPrompt(GunContext* context);

// --- Boss radio captions --------------------------------------------------------------------------------
void Osd_SelectMessage(uint8_t message);
void Osd_StartMessage(uint8_t frames);
void Osd_MessageStep();
void Osd_RedrawMessage();

// The colour sets the HUD copies: the revolver's six chamber sets S0-S5, the three
// caption sets and the life gauge's ten beat frames of three colours.
extern const uint16_t kRevolverColourSets[6][16];
extern const uint16_t kCaptionColourSets[3][16];
extern const uint16_t kLifeBeatColours[10][3];

}  // namespace lorv
