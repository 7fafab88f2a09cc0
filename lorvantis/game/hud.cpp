/*
 * Draws the flat layer over the game: text, prompts, ammunition and life gauges, damage marks and
 * radio captions, as rectangular blocks of cells put into or erased from a map of 64 columns.
 * Osd_Cells gives the screen places that differ between builds. A block stays until it is erased
 * or overwritten, so the weapon gauges redraw only while gaugeState is nonzero and the life icons
 * only when life differs from lifeShown. Colour effects are queued copies into palettes. Captions
 * need Osd_SelectMessage, then Osd_StartMessage, then repeated calls of Osd_MessageStep until the
 * countdown ends.
 */
#include "lorvantis/game/hud.h"

#include <array>
#include <cstring>

#include "lorvantis/front/colour.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/netplay.h"
#include "lorvantis/front/peripheral.h"
#include "lorvantis/game/gamemode.h"
#include "lorvantis/game/scoring.h"
#include "lorvantis/game/system.h"
#include "lorvantis/game/title.h"

namespace lorv {

using namespace hudcell;

// The caption on screen now or to be shown next. Osd_SelectMessage points it at a script's first
// entry, Osd_MessageStep moves it on after each caption, and an entry with a null block ends the
// script.
const MessageCaption* g_CaptionScript = nullptr;
// Counts the calls of Osd_MessageStep a caption still has; 0 means that none is up.
uint8_t g_CaptionCountdown = 0;
uint8_t g_SightPatterns[3][256];
HudPictureRoutine g_HudPictureQueue = nullptr;

namespace {

// Copies nothing: a block is a start in g_BlockCells, a size in cells and a palette. It takes
// width times height cells there, which sets the spacing in the tables below: 2 for a glyph, 6 for
// a round digit.
constexpr CellBlock block(uint32_t areaCell, uint16_t width, uint16_t height, int16_t palette) {
  return CellBlock{g_BlockCells + areaCell, width, height, palette};
}

// --- Glyphs -------------------------------------------------------------------------------------------
const CellBlock kSpace = block(kGlyphSpace, 1, 2, 13);
const CellBlock kBlank = block(kGlyphBlank, 1, 2, 13);
const CellBlock kPercent = block(kGlyphPercent, 1, 2, 13);
const CellBlock kSlash = block(kGlyphSlash, 1, 2, 13);
const CellBlock kLess = block(kGlyphLess, 1, 2, 13);
const CellBlock kGreater = block(kGlyphGreater, 1, 2, 13);
const CellBlock kDigits[10] = {
    block(kGlyphDigit0 + 0, 1, 2, 13),  block(kGlyphDigit0 + 2, 1, 2, 13),  block(kGlyphDigit0 + 4, 1, 2, 13),
    block(kGlyphDigit0 + 6, 1, 2, 13),  block(kGlyphDigit0 + 8, 1, 2, 13),  block(kGlyphDigit0 + 10, 1, 2, 13),
    block(kGlyphDigit0 + 12, 1, 2, 13), block(kGlyphDigit0 + 14, 1, 2, 13), block(kGlyphDigit0 + 16, 1, 2, 13),
    block(kGlyphDigit0 + 18, 1, 2, 13),
};
#define LETTER(i) block(kGlyphLetterA + 2 * (i), 1, 2, 13)
const CellBlock kLetters[26] = {
    LETTER(0),  LETTER(1),  LETTER(2),  LETTER(3),  LETTER(4),  LETTER(5),  LETTER(6),  LETTER(7),  LETTER(8),
    LETTER(9),  LETTER(10), LETTER(11), LETTER(12), LETTER(13), LETTER(14), LETTER(15), LETTER(16), LETTER(17),
    LETTER(18), LETTER(19), LETTER(20), LETTER(21), LETTER(22), LETTER(23), LETTER(24), LETTER(25),
};
#undef LETTER
#define BIG(d) block(kBigDigit0 + 2 * (d), 1, 2, 5)
const CellBlock kBigDigits[10] = {BIG(0), BIG(1), BIG(2), BIG(3), BIG(4), BIG(5), BIG(6), BIG(7), BIG(8), BIG(9)};
#undef BIG

// --- HUD blocks ---------------------------------------------------------------------------------------
const CellBlock kGameOverCentredBlock = block(kGameOverCentred, 31, 4, 3);
const CellBlock kGameOverPlayerBlock = block(kGameOverPlayer, 16, 2, 3);
const CellBlock kJusticeBlocks[2] = {block(kJusticeJapanese, 9, 2, 5), block(kJusticeEnglish, 9, 2, 5)};
const CellBlock kReloadPromptBlock = block(kReloadPrompt, 17, 4, 13);
const CellBlock kLightGunBlocks[2] = {block(kLightGunJapanese, 15, 3, 13), block(kLightGunEnglish, 13, 3, 13)};
const CellBlock kDamageBlock1 = block(kDamage1, 14, 14, 11);
const CellBlock kDamageBlock8 = block(kDamage8, 14, 14, 12);
const CellBlock kDamageBlock4 = block(kDamage4, 14, 14, 12);
const CellBlock kDamageBlock64 = block(kDamage64, 14, 15, 12);
const CellBlock kDamageArea = block(0, 14, 15, 0);  // only its size is used
const CellBlock kBannerBlock = block(kTitleBanner, 28, 2, 6);
const CellBlock kLifeIconBlock = block(kLifeIcon, 2, 3, 1);
const CellBlock kNetplayMarkBlock = block(kNetplayMark, 4, 2, 15);
// Kind 0 has an empty block, which keeps the index equal to the weapon kind; Osd_WeaponIcon and
// Osd_EraseWeaponIcons use kinds 1 to 6.
const CellBlock kWeaponIconBlocks[7] = {
    block(0, 0, 0, 13),          block(kWeaponIcon[1], 7, 1, 13), block(kWeaponIcon[2], 4, 1, 13),
    block(kWeaponIcon[3], 8, 1, 13), block(kWeaponIcon[4], 7, 1, 13), block(kWeaponIcon[5], 6, 1, 13),
    block(kWeaponIcon[6], 6, 1, 13),
};
#define ROUND(d) block(kRoundDigit0 + 6 * (d), 2, 3, 8)
const CellBlock kRoundDigits[10] = {ROUND(0), ROUND(1), ROUND(2), ROUND(3), ROUND(4),
                                    ROUND(5), ROUND(6), ROUND(7), ROUND(8), ROUND(9)};
#undef ROUND
const CellBlock kBulletIcon4Block = block(kBulletIcon4, 2, 3, 11);
const CellBlock kBulletIcon5Block = block(kBulletIcon5, 2, 3, 7);
const CellBlock kRevolverBlocks[2][4] = {
    {block(kRevolver[0][0], 6, 3, 7), block(kRevolver[0][1], 6, 3, 7), block(kRevolver[0][2], 3, 6, 7),
     block(kRevolver[0][3], 3, 6, 7)},
    {block(kRevolver[1][0], 6, 3, 7), block(kRevolver[1][1], 6, 3, 7), block(kRevolver[1][2], 3, 6, 7),
     block(kRevolver[1][3], 3, 6, 7)},
};

// Column gauges: per player the blocks {full, 1 .. K-1 bullets, empty}.
struct ColumnGauge {
  // Also the index of the empty block: r % bulletsPerCell picks the full block at 0 and the partly
  // filled ones from 1 up, so indices run from 0 to bulletsPerCell.
  int bulletsPerCell;
  // The column holds cells times bulletsPerCell bullets: 15, 30 and 24 for the three gauges below.
  int cells;
  const CellBlock* blocks[2][7];
};
const CellBlock kGauge3Blocks[2][3] = {
    {block(605, 3, 2, 11), block(593, 3, 2, 11), block(599, 3, 2, 11)},
    {block(721, 3, 2, 11), block(709, 3, 2, 11), block(715, 3, 2, 11)},
};
const CellBlock kGauge3Empty = block(kGaugeEmpty3, 3, 2, 11);
const CellBlock kGaugeNarrowBlocks[2][6] = {
    {block(647, 3, 2, 11), block(617, 3, 2, 11), block(623, 3, 2, 11), block(629, 3, 2, 11), block(635, 3, 2, 11),
     block(641, 3, 2, 11)},
    {block(757, 3, 2, 11), block(727, 3, 2, 11), block(733, 3, 2, 11), block(739, 3, 2, 11), block(745, 3, 2, 11),
     block(751, 3, 2, 11)},
};
const CellBlock kGaugeWideBlocks[2][7] = {
    {block(701, 4, 2, 11), block(661, 4, 2, 11), block(669, 4, 2, 11), block(677, 4, 2, 11), block(685, 4, 2, 11),
     block(693, 4, 2, 11), block(653, 4, 2, 11)},
    {block(811, 4, 2, 11), block(771, 4, 2, 11), block(779, 4, 2, 11), block(787, 4, 2, 11), block(795, 4, 2, 11),
     block(803, 4, 2, 11), block(763, 4, 2, 11)},
};
const ColumnGauge kColumnGauge1 = {3, 5,
                                   {{&kGauge3Blocks[0][0], &kGauge3Blocks[0][1], &kGauge3Blocks[0][2], &kGauge3Empty},
                                    {&kGauge3Blocks[1][0], &kGauge3Blocks[1][1], &kGauge3Blocks[1][2], &kGauge3Empty}}};
const ColumnGauge kColumnGauge2 = {
    6, 5,
    {{&kGaugeNarrowBlocks[0][0], &kGaugeNarrowBlocks[0][1], &kGaugeNarrowBlocks[0][2], &kGaugeNarrowBlocks[0][3],
      &kGaugeNarrowBlocks[0][4], &kGaugeNarrowBlocks[0][5], &kGauge3Empty},
     {&kGaugeNarrowBlocks[1][0], &kGaugeNarrowBlocks[1][1], &kGaugeNarrowBlocks[1][2], &kGaugeNarrowBlocks[1][3],
      &kGaugeNarrowBlocks[1][4], &kGaugeNarrowBlocks[1][5], &kGauge3Empty}}};
const ColumnGauge kColumnGauge3 = {
    6, 4,
    {{&kGaugeWideBlocks[0][0], &kGaugeWideBlocks[0][1], &kGaugeWideBlocks[0][2], &kGaugeWideBlocks[0][3],
      &kGaugeWideBlocks[0][4], &kGaugeWideBlocks[0][5], &kGaugeWideBlocks[0][6]},
     {&kGaugeWideBlocks[1][0], &kGaugeWideBlocks[1][1], &kGaugeWideBlocks[1][2], &kGaugeWideBlocks[1][3],
      &kGaugeWideBlocks[1][4], &kGaugeWideBlocks[1][5], &kGaugeWideBlocks[1][6]}}};

constexpr int16_t kMagazines[7] = {6, 15, 24, 30, 6, 6, 99};

// --- Boss caption scripts -----------------------------------------------------------------------------
const MessageCaption kScript4[] = {
    {&kCaptionBlocks[0], 2, 0, Osd_Cell(12, 3)},  {&kCaptionBlocks[1], 0, 0, Osd_Cell(12, 2)},
    {&kCaptionBlocks[2], 1, 0, Osd_Cell(8, 15)},  {&kCaptionBlocks[3], 0, 0, Osd_Cell(8, 17)},
    {&kCaptionBlocks[4], 2, 0, Osd_Cell(8, 13)},  {&kCaptionBlocks[5], 1, 0, Osd_Cell(8, 20)},
    {nullptr, 0, 0, 0},
};
// A null block closes a script; Osd_StartMessage stops there, so the entry is needed even after a
// single caption.
const MessageCaption kScript8[] = {{&kCaptionBlocks[6], 2, 0, Osd_Cell(5, 13)}, {nullptr, 0, 0, 0}};
const MessageCaption kScript32[] = {{&kCaptionBlocks[7], 0, 0, Osd_Cell(6, 11)}, {nullptr, 0, 0, 0}};
const MessageCaption kScript16[] = {
    {&kCaptionBlocks[8], 1, 0, Osd_Cell(5, 11)}, {&kCaptionBlocks[9], 2, 0, Osd_Cell(5, 17)},
    {&kCaptionBlocks[10], 2, 0, Osd_Cell(5, 17)}, {nullptr, 0, 0, 0},
};
// The NV1 build's screen pictures of each caption (0 none), in script order.
const uint8_t kCaptionPictures4[6][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {6, 7}};
const uint8_t kCaptionPictures8[1][2] = {{8, 9}};
const uint8_t kCaptionPictures32[1][2] = {{10, 11}};
const uint8_t kCaptionPictures16[3][2] = {{12, 13}, {14, 0}, {15, 0}};

// The window lines from the first to the second picture of a caption.
constexpr int32_t kCaptionPictureStep = 36;

// The selected script's first caption and its picture pairs.
const MessageCaption* g_ScriptStart = nullptr;
const uint8_t (*g_ScriptPictures)[2] = nullptr;

bool nvBuild() { return g_GameBuild == kBuildPatrolNv; }
int playerIndex(const PlayerRecord* p) { return p->number == 2 ? 1 : 0; }
int gunIndex(const GunContext* g) { return g->player == 2 ? 1 : 0; }
uint8_t gaugePalette(int index) { return index == 0 ? 7 : 9; }
bool english() { return g_SaveFlags.language == 1; }

void put(const CellBlock& b, uint32_t cell, uint16_t palette = 0) { Tcell_PutBlock(&b, cell, palette); }
void erase(const CellBlock& b, uint32_t cell) { Tcell_EraseBlock(&b, cell); }
void eraseArea(uint16_t width, uint16_t height, uint32_t cell) {
  const CellBlock area{g_BlockCells, width, height, 0};
  Tcell_EraseBlock(&area, cell);
}

// Digits of n, least significant first; returns their count (at least 1).
int digitsOf(int32_t n, uint8_t (&out)[16]) {
  // The cast makes a negative number a large one instead of giving negative digits: -1 becomes
  // 4294967295, ten digits, well inside the 16. The loop body runs before its test, so 0 gives one
  // digit. 120 is stored as 0, 2, 1.
  uint32_t v = static_cast<uint32_t>(n);
  int count = 0;
  do {
    out[count++] = static_cast<uint8_t>(v % 10);
    v /= 10;
  } while (v != 0 && count < 16);
  return count;
}

// The palette of a queued colour copy into text palette p.
uint16_t* textPalette(int p) { return &g_TextColourMap[p * 16]; }

}  // namespace

const CellBlock kContinueLabelBlock = block(kContinueLabel, 13, 2, 3);
const CellBlock kCountdownDigitBlocks[10] = {
    block(kCountdownDigit0 + 0, 2, 2, 3),  block(kCountdownDigit0 + 4, 2, 2, 3),  block(kCountdownDigit0 + 8, 2, 2, 3),
    block(kCountdownDigit0 + 12, 2, 2, 3), block(kCountdownDigit0 + 16, 2, 2, 3), block(kCountdownDigit0 + 20, 2, 2, 3),
    block(kCountdownDigit0 + 24, 2, 2, 3), block(kCountdownDigit0 + 28, 2, 2, 3), block(kCountdownDigit0 + 32, 2, 2, 3),
    block(kCountdownDigit0 + 36, 2, 2, 3),
};
const CellBlock kPlayerLabelBlock = block(kPlayerLabel, 11, 2, 5);
// The scripts above take only the addresses of these entries, so it does not matter that they are
// defined further down. The blocks are two rows high, which Osd_MessageStep relies on when it
// centres a picture.
const CellBlock kCaptionBlocks[11] = {
    block(kCaption[0], 13, 2, 4), block(kCaption[1], 14, 2, 4), block(kCaption[2], 14, 2, 4),
    block(kCaption[3], 8, 2, 4),  block(kCaption[4], 18, 2, 4), block(kCaption[5], 6, 2, 4),
    block(kCaption[6], 17, 2, 4), block(kCaption[7], 23, 2, 4), block(kCaption[8], 23, 2, 4),
    block(kCaption[9], 10, 2, 4), block(kCaption[10], 10, 2, 4),
};

// Entry code - 33 for the codes 34-90; entry 0 the space.
const CellBlock* const kGlyphTable[kGlyphEntries] = {
    &kSpace,                                                                     // space
    &kBlank,      &kBlank,      &kBlank,      &kPercent,    &kBlank,      &kBlank,      // " # $ % & '
    &kBlank,      &kBlank,      &kBlank,      &kBlank,      &kBlank,      &kBlank,      // ( ) * + , -
    &kBlank,      &kSlash,                                                           // . /
    &kDigits[0],  &kDigits[1],  &kDigits[2],  &kDigits[3],  &kDigits[4],  &kDigits[5],
    &kDigits[6],  &kDigits[7],  &kDigits[8],  &kDigits[9],                           // 0-9
    &kBlank,      &kBlank,      &kLess,       &kBlank,      &kGreater,    &kBlank,   &kBlank,  // : ; < = > ? @
    &kLetters[0], &kLetters[1], &kLetters[2], &kLetters[3], &kLetters[4], &kLetters[5], &kLetters[6],
    &kLetters[7], &kLetters[8], &kLetters[9], &kLetters[10], &kLetters[11], &kLetters[12], &kLetters[13],
    &kLetters[14], &kLetters[15], &kLetters[16], &kLetters[17], &kLetters[18], &kLetters[19], &kLetters[20],
    &kLetters[21], &kLetters[22], &kLetters[23], &kLetters[24], &kLetters[25],
};

// Seven fixed colours, then three groups of three, one group to a chamber. A set covers half of
// the six chambers, and two sets in two palettes make up the cylinder: S1 has two loaded and S2
// one, so together they show 3 bullets.
const uint16_t kRevolverColourSets[6][16] = {
#define FIXED 0x00, 0xa6, 0xae, 0xb0, 0xa5, 0xab, 0xac
#define LOADED 0xb1, 0xa8, 0xb2
#define EMPTY 0xa1, 0xa1, 0xa1
    {FIXED, LOADED, LOADED, LOADED},  // S0
    {FIXED, LOADED, LOADED, EMPTY},   // S1
    {FIXED, EMPTY, LOADED, EMPTY},    // S2
    {FIXED, EMPTY, EMPTY, EMPTY},     // S3
    {FIXED, LOADED, EMPTY, LOADED},   // S4
    {FIXED, LOADED, EMPTY, EMPTY},    // S5
#undef FIXED
#undef LOADED
#undef EMPTY
};

const uint16_t kCaptionColourSets[3][16] = {
    {0xa0, 0xa1, 0xa7, 0xa5, 0xab, 0xb0, 0xac, 0xae, 0xb7, 0xc4, 0xa2, 0xca, 0xae, 0xa6, 0xaf, 0xac},
    {0xa0, 0xa1, 0xa7, 0xa5, 0xab, 0xb0, 0xac, 0xae, 0xc4, 0xb7, 0xa2, 0xae, 0xca, 0xaf, 0xa6, 0xac},
    {0xa0, 0xa1, 0xac, 0xa5, 0xab, 0xb0, 0xa7, 0xae, 0xc4, 0xb7, 0xae, 0xa2, 0xa3, 0xca, 0xaf, 0xa6},
};

namespace {
constexpr uint16_t kB0[3] = {0xfc00, 0xe4a5, 0xc063}, kB1[3] = {0xec00, 0xd8a5, 0xb863},
                   kB2[3] = {0xdc00, 0xd0a5, 0xb463}, kB3[3] = {0xc800, 0xc4a5, 0xa863},
                   kB4[3] = {0xb800, 0xb884, 0xa042}, kB5[3] = {0xa400, 0xa084, 0x9821};
}  // namespace

// One beat goes down from kB0 to kB5 and back up to kB1. kB0 is left out at the end because the
// wrap from entry 9 to entry 0 supplies it, so no level comes twice in a row.
const uint16_t kLifeBeatColours[10][3] = {
    {kB0[0], kB0[1], kB0[2]}, {kB1[0], kB1[1], kB1[2]}, {kB2[0], kB2[1], kB2[2]}, {kB3[0], kB3[1], kB3[2]},
    {kB4[0], kB4[1], kB4[2]}, {kB5[0], kB5[1], kB5[2]}, {kB4[0], kB4[1], kB4[2]}, {kB3[0], kB3[1], kB3[2]},
    {kB2[0], kB2[1], kB2[2]}, {kB1[0], kB1[1], kB1[2]},
};

// --- Cell tables -----------------------------------------------------------------------------------------

const HudCells kHudCellsPatrol = {
    {Osd_Cell(27, 4), Osd_Cell(27, 28)},
    {Osd_Cell(5, 3), Osd_Cell(5, 32)},
    {Osd_Cell(27, 6), Osd_Cell(27, 36)},
    {2, -2},
    {{0, Osd_Cell(26, 6), Osd_Cell(26, 6), Osd_Cell(26, 6), Osd_Cell(23, 6), Osd_Cell(23, 6), Osd_Cell(26, 6)},
     {0, Osd_Cell(26, 31), Osd_Cell(26, 34), Osd_Cell(26, 30), Osd_Cell(23, 31), Osd_Cell(23, 32), Osd_Cell(26, 32)}},
    {Osd_Cell(23, 6), Osd_Cell(23, 34)},
    {Osd_Cell(19, 2), Osd_Cell(19, 39)},
    {Osd_Cell(18, 2), Osd_Cell(18, 39)},
    {Osd_Cell(19, 2), Osd_Cell(19, 38)},
    {Osd_Cell(24, 3), Osd_Cell(24, 39)},
    {2, -2},
    {{Osd_Cell(21, 1), Osd_Cell(24, 1), Osd_Cell(21, 4), Osd_Cell(21, 1)},
     {Osd_Cell(21, 37), Osd_Cell(24, 37), Osd_Cell(21, 40), Osd_Cell(21, 37)}},
    {Osd_Cell(12, 4), Osd_Cell(12, 23)},
};

// Player 1's first life icon stands one column right of (25, 6), where the lower
// revolver block (24, 1), six columns wide, would cover its left column and erase it
// with every shot's queued redraw.
const HudCells kHudCellsPatrolNv = {
    {Osd_Cell(26, 4), Osd_Cell(26, 28)},
    {Osd_Cell(7, 1), Osd_Cell(7, 34)},
    {Osd_Cell(25, 7), Osd_Cell(25, 36)},
    {2, -2},
    {{0, Osd_Cell(24, 6), Osd_Cell(24, 6), Osd_Cell(24, 6), Osd_Cell(21, 6), Osd_Cell(21, 6), Osd_Cell(24, 6)},
     {0, Osd_Cell(24, 31), Osd_Cell(24, 34), Osd_Cell(24, 30), Osd_Cell(21, 31), Osd_Cell(21, 32), Osd_Cell(24, 32)}},
    {Osd_Cell(21, 6), Osd_Cell(21, 34)},
    {Osd_Cell(17, 2), Osd_Cell(17, 39)},
    {Osd_Cell(16, 2), Osd_Cell(16, 39)},
    {Osd_Cell(17, 2), Osd_Cell(17, 38)},
    {Osd_Cell(22, 3), Osd_Cell(22, 39)},
    {2, -2},
    {{Osd_Cell(21, 1), Osd_Cell(24, 1), Osd_Cell(21, 3), Osd_Cell(21, 1)},
     {Osd_Cell(21, 38), Osd_Cell(24, 38), Osd_Cell(21, 41), Osd_Cell(21, 38)}},
    {Osd_Cell(12, 4), Osd_Cell(12, 23)},
};

const HudCells& Osd_Cells() { return nvBuild() ? kHudCellsPatrolNv : kHudCellsPatrol; }

// --- Text -------------------------------------------------------------------------------------------------

void Osd_PutChar(char c, uint16_t cell, uint8_t palette) {
  // A space erases its cell. Codes 34 to 90 go through the table, 'A' (65) at entry 32, and those
  // without a glyph there put a blank. Other codes, lower case among them, leave the cell as it
  // was.
  const int code = static_cast<unsigned char>(c);
  if (code == ' ') {
    erase(*kGlyphTable[0], cell);
  } else if (code >= 34 && code <= 90) {
    put(*kGlyphTable[code - 33], cell, palette);
  }
}

void Osd_PutString(const char* text, uint16_t cell, uint8_t palette) {
  for (; *text; ++text, ++cell) Osd_PutChar(*text, cell, palette);
}

void Osd_ClearString(const char* text, uint16_t cell) {
  for (; *text; ++text, ++cell) erase(*kGlyphTable[0], cell);
}

// The first digit stands at the cell and the rest run to the right. Cells of an earlier, longer
// number are not erased here.
void Osd_PutNumber(int32_t n, uint16_t cell, uint8_t palette) {
  uint8_t d[16];
  const int count = digitsOf(n, d);
  for (int i = count - 1; i >= 0; --i, ++cell) Osd_PutChar(static_cast<char>('0' + d[i]), cell, palette);
}

// The cell is that of the last digit and higher digits go left from it, so the units stay in one
// column as the number grows.
void Osd_PutNumberRight(int32_t n, uint16_t cell, uint8_t palette) {
  uint8_t d[16];
  const int count = digitsOf(n, d);
  for (int i = 0; i < count; ++i, --cell) Osd_PutChar(static_cast<char>('0' + d[i]), cell, palette);
}

void Osd_BigNumber(int32_t n, uint16_t cell, uint8_t palette) {
  uint8_t d[16];
  const int count = digitsOf(n, d);
  for (int i = 0; i < count; ++i, --cell) put(kBigDigits[d[i]], cell, palette);
}

// At 30 frames a second, 1800 make a minute and 108000 an hour. 200000 frames give 1 hour, 51
// minutes (92000 / 1800) and 6 seconds (200 / 30).
void Osd_PutPlayTime(int32_t frames, uint16_t cell) {
  const int32_t hours = frames / 108000;
  const int32_t minutes = (frames % 108000) / 1800;
  const int32_t seconds = (frames % 1800) / 30;
  Osd_PutNumberRight(hours, cell, 14);
  // The letters go in before the minutes and seconds: the spaces between them erase cell + 2 to
  // cell + 4 and cell + 6 to cell + 8, where those numbers are then written.
  Osd_PutString("H   M   S", static_cast<uint16_t>(cell + 1), 0);
  Osd_PutNumberRight(minutes, static_cast<uint16_t>(cell + 4), 14);
  Osd_PutNumberRight(seconds, static_cast<uint16_t>(cell + 8), 14);
}

// --- Prompts ------------------------------------------------------------------------------------------------

void Osd_PressStartBlink() {
  const bool attractOpening = g_SystemMode == kSysAttract && g_GameMode == kAttOpening;
  const uint16_t cell = attractOpening ? Osd_Cell(24, 13) : Osd_Cell(22, 13);
  Osd_PutString(g_StepCount % 20 < 2 ? "                  " : "PRESS START BUTTON", cell, 0);
}

// The player is the number 1 or 2, not a character. The text is up for 20 of every 30 frames, and
// the texts are padded to one length so that each wipes out the one before. Credits of 0 or -2
// turn the invitation into GAME OVER.
void Osd_JoinPrompt(char player) {
  const uint16_t cell = Osd_Cells().joinPrompt[player == 2 ? 1 : 0];
  const char* text;
  if (g_PlayFrames % 30 >= 20) {
    text = "           ";
  } else if (g_GameRecord.credits == 0 || g_GameRecord.credits == -2) {
    text = " GAME OVER ";
  } else {
    text = "PRESS START";
  }
  Osd_PutString(text, cell, 0);
}

// Credits of -1 stand for free play, and other negative values draw nothing. The label is seven
// wide in both forms, so either overwrites the other in full and the number stands at column 25.
// Clearing starts at column 17 and takes label and number together.
void Osd_Credits(int32_t show) {
  const uint16_t cell = Osd_Cell(26, 17);
  if (!show) {
    Osd_ClearString("          ", cell);
    return;
  }
  const int8_t credits = g_GameRecord.credits;
  if (credits == -1) {
    Osd_PutString("FREE PLAY", cell, 14);
    return;
  }
  if (credits < 0) return;
  Osd_PutString(credits <= 1 ? " CREDIT" : "CREDITS", cell, 14);
  Osd_PutNumber(credits, Osd_Cell(26, 25), 14);
}

void Osd_RankingModePrompt(PlayerRecord* /*player*/) {
  const uint16_t cell = Osd_Cell(26, 16);
  if (g_PlayFrames % 30 < 20) {
    Osd_PutString("RANKING MODE", cell, 0);
  } else {
    Osd_ClearString("RANKING MODE", cell);
  }
}

// The three bits of 0x70 must be held together by a player who is in the game; 0x08 on top of them
// also hides that player's sight. The result is true with or without it, and Osd_PausePrompt then
// takes the word away.
bool Osd_PauseHideTest(PlayerRecord* p) {
  if (!(p->state & kPlayerPlaying) || !p->gun) return false;
  const uint16_t held = p->gun->held;
  if ((held & 0x70) != 0x70) return false;
  if (held & 0x08) Osd_HideSight(p->gun);
  return true;
}

void Osd_PausePrompt() {
  const uint16_t cell = Osd_Cell(22, 19);
  // Both players are tested: each one's L hides that player's own sight.
  const bool hide1 = Osd_PauseHideTest(&g_Player1);
  const bool hide2 = Osd_PauseHideTest(&g_Player2);
  // Goes by g_StepCount, as Gm_Pause does not advance g_PlayFrames. The word is up for 10 steps in
  // 16, those whose remainder is 6 to 15.
  if (!hide1 && !hide2 && g_PauseLatch > 0 && static_cast<int32_t>(g_StepCount) % 16 > 5) {
    Osd_PutString("PAUSE", cell, 0);
  } else {
    Osd_ClearString("PAUSE", cell);
  }
}

void Osd_TitleBanner() { put(kBannerBlock, Osd_Cell(27, 8)); }

void Osd_NetplayMark() {
  if (g_NetplayActive) put(kNetplayMarkBlock, Osd_Cell(0, 20));
}

// --- Continue and game over -----------------------------------------------------------------------------------

namespace {
uint16_t continueLabelCell(const PlayerRecord* p) {
  if (!p) return Osd_Cell(13, 15);
  return p->number == 2 ? Osd_Cell(13, 26) : Osd_Cell(13, 4);
}
}  // namespace

// A player's own countdown blinks, three frames off and three on; the shared one, with a null
// player, stands still. A negative digit erases both parts, and one above 9 shows as 9. The digit
// sits 13 columns on, just past the 13-wide label.
void Osd_ContinueCountdown(PlayerRecord* p, int16_t digit) {
  const uint16_t label = continueLabelCell(p);
  const uint16_t digitCell = static_cast<uint16_t>(label + 13);
  if ((p && g_PlayFrames % 6 < 3) || digit < 0) {
    erase(kContinueLabelBlock, label);
    erase(kCountdownDigitBlocks[0], digitCell);
    return;
  }
  put(kContinueLabelBlock, label);
  put(kCountdownDigitBlocks[digit > 9 ? 9 : digit], digitCell);
}

void Osd_ContinueLabel(PlayerRecord* p, int16_t show) {
  const uint16_t label = continueLabelCell(p);
  if ((p && g_PlayFrames % 6 < 3) || show < 0) {
    erase(kContinueLabelBlock, label);
    return;
  }
  put(kContinueLabelBlock, label);
}

void Osd_GameOverMark(PlayerRecord* p) {
  if (!p) {
    put(kGameOverCentredBlock, Osd_Cell(12, 7));
  } else {
    put(kGameOverPlayerBlock, p->number == 2 ? Osd_Cell(13, 25) : Osd_Cell(13, 3));
  }
}

void Osd_ClearPlayerPanel(PlayerRecord* p) {
  if (p->number == 2) {
    eraseArea(7, 3, Osd_Cell(4, 35));
    eraseArea(22, 24, Osd_Cell(6, 23));
  } else {
    eraseArea(7, 3, Osd_Cell(4, 2));
    eraseArea(22, 24, Osd_Cell(6, 0));
  }
  Res_ClearScoreLabel(p);
}

// --- Player marks ---------------------------------------------------------------------------------------------------

void Osd_JusticeShotMark(PlayerRecord* p) {
  if (p->justiceTimer == 0) return;
  const CellBlock& mark = kJusticeBlocks[english() ? 1 : 0];
  const uint16_t cell = Osd_Cells().justiceMark[playerIndex(p)];
  // In these scenes the mark is neither drawn nor erased, but the timer below still runs down.
  const bool quietScene = !nvBuild() && g_GameRecord.stage == 1 && g_SceneryIndex >= 43;
  if (!quietScene) {
    // Bit 1 of the timer makes the mark two frames on and two off. The last value handled is 1,
    // which has the bit clear, so the mark is erased before the timer stops at 0.
    if (p->justiceTimer & 2) {
      put(mark, cell);
    } else {
      erase(mark, cell);
    }
  }
  --p->justiceTimer;
}

namespace {
uint16_t damageMarkCell(const PlayerRecord* p) {
  if (!p->partner || !(p->partner->state & kPlayerPlaying)) return Osd_Cell(7, 14);
  return p->number == 2 ? Osd_Cell(7, 23) : Osd_Cell(7, 6);
}
}  // namespace

void Osd_ShowDamageMark(PlayerRecord* p) {
  const CellBlock* mark = nullptr;
  switch (p->damageKind) {
    case 1: mark = &kDamageBlock1; break;
    case 8: mark = &kDamageBlock8; break;
    case 4: mark = &kDamageBlock4; break;
    case 64: mark = &kDamageBlock64; break;
    default: return;
  }
  put(*mark, damageMarkCell(p));
}

// Erases 14 by 15 cells, the size of the largest mark, so it need not know which kind was up. A
// running reload prompt is drawn again, because the erased area can cut through it.
void Osd_HideDamageMark(PlayerRecord* p) {
  erase(kDamageArea, damageMarkCell(p));
  if (p->gun && p->gun->reloadPrompt != 0) Osd_ReloadPrompt(p->gun, 1);
}

void Osd_BlinkPlayerLabels() {
  const uint16_t cells[2] = {Osd_Cell(19, 6), Osd_Cell(19, 27)};
  // 0 lets the labels blink, 1 asks for one erase of both, and 2 is the rest state in which
  // nothing is touched. Moving on to 2 keeps later frames from wiping whatever else is put in
  // those cells.
  uint8_t& flag = g_GameRecord.labelFlag;
  if (flag == 1) {
    erase(kPlayerLabelBlock, cells[0]);
    erase(kPlayerLabelBlock, cells[1]);
    flag = 2;
  }
  if (flag != 0) return;
  const PlayerRecord* players[2] = {&g_Player1, &g_Player2};
  for (int i = 0; i < 2; ++i) {
    if (!(players[i]->state & kPlayerPlaying)) continue;
    // The cells are written only on the two frames of change: on at 0, off at 12, so the label
    // shows for 12 frames of every 16.
    if ((g_PlayFrames & 15) == 0) put(kPlayerLabelBlock, cells[i]);
    if ((g_PlayFrames & 15) == 12) erase(kPlayerLabelBlock, cells[i]);
  }
}

void Osd_LifeGauge(PlayerRecord* p) {
  const int L = static_cast<int8_t>(p->life);
  // The counter rises by 2 a call and maps to a frame from 0 to 9. Above 3 lives a beat takes 20
  // calls (40 / 2), at 2 or 3 it takes 10, and below that 5, skipping every second frame. When
  // life drops, a count beyond the new limit goes back to 0.
  int c = p->gaugeBeat + 2;
  int frame;
  if (L > 3) {
    if (c >= 40) c = 0;
    frame = c / 4;
  } else if (L >= 2) {
    if (c >= 20) c = 0;
    frame = c / 2;
  } else {
    if (c >= 10) c = 0;
    frame = c;
  }
  p->gaugeBeat = static_cast<uint8_t>(c);
  const int index = playerIndex(p);
  if (L != p->lifeShown) {
    const int d = p->lifeShown - L;
    p->lifeShown = static_cast<uint8_t>(L);
    const HudCells& cells = Osd_Cells();
    const int first = cells.lifeFirst[index], step = cells.lifeStep[index];
    const uint8_t palette = static_cast<uint8_t>(p->number);
    auto place = [&](int i) { return static_cast<uint16_t>(first + i * step); };
    auto icons = [&](int n) {
      for (int i = 0; i < n; ++i) put(kLifeIconBlock, place(i), palette);
    };
    // Losing a life erases just the icon that went: from 3 to 2, d is 1 and icon 2 is erased.
    // Above 5 the display is one icon and a number, so falling to 5 brings back the row of five,
    // which also covers the number at place 2.
    if (d > 0) {
      if (L > 5) {
        Osd_PutNumber(L, place(2), 0);
      } else if (L == 5) {
        icons(5);
      } else {
        for (int i = L; i < L + d; ++i) erase(kLifeIconBlock, place(i));
      }
    } else if (L <= 5) {
      icons(L);
    } else {
      for (int i = 0; i < 5; ++i) erase(kLifeIconBlock, place(i));
      put(kLifeIconBlock, place(0), palette);
      Osd_PutNumber(L, place(2), 0);
    }
  }
  // Colour-RAM entries 17-19 / 33-35. In the NV1 build these are entries 1-3 of text
  // palettes 1 and 2, which its text layer draws from colour RAM; the other build's
  // text colour map holds screen palette indices, not colours, and is left alone.
  uint16_t* const beat = &g_PaletteRam.colours[index == 0 ? 17 : 33];
  if (nvBuild()) {
    // The beat colours are in the chip's form (red in bits 10-14); colour RAM holds
    // console colours (red in bits 0-4), which the cell planes take into the chip's.
    static const auto kConsoleBeat = [] {
      std::array<std::array<uint16_t, 3>, 10> t{};
      for (int f = 0; f < 10; ++f) {
        for (int i = 0; i < 3; ++i) {
          const uint16_t colour = kLifeBeatColours[f][i];
          // Swaps the two outer five-bit fields and keeps green and the top bit: 0xE4A5 (red 25,
          // green 5, blue 5) becomes 0x94B9.
          t[f][i] = static_cast<uint16_t>((colour & 0x83E0) | ((colour >> 10) & 31) | ((colour & 31) << 10));
        }
      }
      return t;
    }();
    // The table is static, so it is built once and remains valid as the source of the queued copy
    // after this returns. The 6 bytes are the frame's three colours.
    Xfer_QueueCopy(kConsoleBeat[frame].data(), beat, 6);
  } else {
    Xfer_QueueCopy(kLifeBeatColours[frame], beat, 6);
  }
}

// --- Sights -----------------------------------------------------------------------------------------------------------

void Osd_ShowSight(GunContext* g) {
  if (g->player != 1 && g->player != 2) return;
  SightRequest& s = g_SightRequests[g->player - 1];
  // The request holds the sight's corner, 4 left of and 4 above the aim point.
  s.show = 1;
  s.x = static_cast<int16_t>(g->screenX - 4);
  s.y = static_cast<int16_t>(g->screenY - 4);
}

void Osd_HideSight(GunContext* g) {
  if (g->player != 1 && g->player != 2) return;
  g_SightRequests[g->player - 1].show = 0;
}

void Osd_ClearSightPatterns() { std::memset(g_SightPatterns, 0, sizeof g_SightPatterns); }

// --- Weapons ----------------------------------------------------------------------------------------------------------

namespace {

int bulletsOf(const GunContext* g, int highest) {
  const int r = g->bullets;
  return r < 0 ? 0 : (r > highest ? highest : r);
}

void columnGauge(GunContext* g, const ColumnGauge& gauge, uint16_t firstCell, bool emptyWhenNone) {
  // A nonzero gaugeState asks for a redraw and is cleared here, so the column is drawn once per
  // request.
  if (g->gaugeState == 0) return;
  g->gaugeState = 0;
  const int index = gunIndex(g);
  const int k = gauge.bulletsPerCell, n = gauge.cells;
  const CellBlock* const* blocks = gauge.blocks[index];
  const uint8_t palette = gaugePalette(index);
  const int r = bulletsOf(g, k * n);
  // Counting from r - 1 leaves the last cell in use to the partial block. With 3 to a cell and 5
  // cells, 7 bullets give 2 full cells, then blocks[1], then 2 empty ones; 6 bullets give 1 full
  // cell, then blocks[0], again full, then 3 empty ones.
  int full = (r - 1) / k;
  if (full > n - 1) full = n - 1;
  uint32_t cell = firstCell;
  for (int i = 0; i < full; ++i, cell += 128) put(*blocks[0], cell, palette);
  // At 0 bullets r % k is 0, which names the full block, so emptyWhenNone picks the empty one
  // instead.
  const CellBlock* partial = (emptyWhenNone && r == 0) ? blocks[k] : blocks[r % k];
  put(*partial, cell, palette);
  cell += 128;
  for (int i = full + 1; i < n; ++i, cell += 128) put(*blocks[k], cell, palette);
  Osd_RoundCount(g);
}

void iconRow(GunContext* g, const CellBlock& icon) {
  if (g->gaugeState == 0) return;
  g->gaugeState = 0;
  const int index = gunIndex(g);
  const HudCells& cells = Osd_Cells();
  const int kind = g->weaponKind >= 0 && g->weaponKind < 7 ? g->weaponKind : 0;
  const int magazine = kMagazines[kind];
  const int r = bulletsOf(g, magazine);
  for (int i = 0; i < magazine; ++i) {
    const uint16_t cell = static_cast<uint16_t>(cells.iconRow[index] + i * cells.iconStep[index]);
    if (i < r) {
      put(icon, cell, gaugePalette(index));
    } else {
      erase(icon, cell);
    }
  }
}

void eraseColumn(const CellBlock& b, uint16_t first, int cells) {
  for (int i = 0; i < cells; ++i) erase(b, first + 128u * static_cast<uint32_t>(i));
}

}  // namespace

// Plays the cylinder's turn over successive calls. gaugeState is the step: starting from 1, the
// calls reach 2 (colours only), 3 (nothing), 4 (the tall blocks) and 5 (the wide blocks at rest),
// and then it returns to 0. A start at 4 or more jumps straight to the resting picture.
void Osd_AmmoGauge0(GunContext* g) {
  if (g->gaugeState < 1) return;
  const int s = ++g->gaugeState;
  const int index = gunIndex(g);
  const uint16_t b = index == 0 ? 7 : 9, a = index == 0 ? 8 : 10;
  const int r = bulletsOf(g, 6);
  // T0, T1 / T1' and T2 / T2' by bullets left: the chamber set of each animation step.
  static const uint8_t kT0[7] = {3, 5, 5, 5, 5, 4, 0};
  static const uint8_t kT1[7] = {3, 3, 3, 3, 2, 1, 0}, kT1b[7] = {3, 2, 1, 0, 0, 0, 0};
  // The resting sets add up to the bullets left: at 4, both are S1 with 2 loaded chambers each; at
  // 5, S1 and S0 give 2 and 3; at 0, both are S3.
  static const uint8_t kT2[7] = {3, 2, 1, 1, 1, 1, 0}, kT2b[7] = {3, 3, 3, 2, 1, 0, 0};
  const HudCells& cells = Osd_Cells();
  const CellBlock* blocks = kRevolverBlocks[index];
  if (s == 2) {
    Xfer_QueueCopy(kRevolverColourSets[kT0[r]], textPalette(b), 32);
  } else if (s == 4) {
    Xfer_QueueCells(&blocks[2], cells.revolver[index][2], a);
    Xfer_QueueCells(&blocks[3], cells.revolver[index][3], b);
    Xfer_QueueCopy(kRevolverColourSets[kT1[r]], textPalette(b), 32);
    Xfer_QueueCopy(kRevolverColourSets[kT1b[r]], textPalette(a), 32);
  } else if (s >= 5) {
    Xfer_QueueCells(&blocks[0], cells.revolver[index][0], b);
    Xfer_QueueCells(&blocks[1], cells.revolver[index][1], a);
    Xfer_QueueCopy(kRevolverColourSets[kT2[r]], textPalette(b), 32);
    Xfer_QueueCopy(kRevolverColourSets[kT2b[r]], textPalette(a), 32);
    g->gaugeState = 0;
  }
}

void Osd_AmmoGauge1(GunContext* g) { columnGauge(g, kColumnGauge1, Osd_Cells().gauge1[gunIndex(g)], true); }
void Osd_AmmoGauge2(GunContext* g) { columnGauge(g, kColumnGauge2, Osd_Cells().gauge2[gunIndex(g)], false); }
void Osd_AmmoGauge3(GunContext* g) { columnGauge(g, kColumnGauge3, Osd_Cells().gauge3[gunIndex(g)], false); }
void Osd_AmmoGauge4(GunContext* g) { iconRow(g, kBulletIcon4Block); }
void Osd_AmmoGauge5(GunContext* g) { iconRow(g, kBulletIcon5Block); }

// Two digits, so 7 shows as 07, and the limit of 99 keeps r / 10 inside the digit table. Digits
// are two columns wide, hence cell + 2.
void Osd_RoundCount(GunContext* g) {
  const int index = gunIndex(g);
  const int r = bulletsOf(g, 99);
  const uint16_t cell = Osd_Cells().roundCount[index];
  const uint16_t palette = index == 0 ? 8 : 10;
  put(kRoundDigits[r / 10], cell, palette);
  put(kRoundDigits[r % 10], cell + 2u, palette);
}

void Osd_EraseRoundCount(GunContext* g) {
  const uint16_t cell = Osd_Cells().roundCount[gunIndex(g)];
  erase(kRoundDigits[0], cell);
  erase(kRoundDigits[0], cell + 2u);
}

void Osd_WeaponIcon(GunContext* g) {
  const int kind = g->weaponKind;
  if (kind < 1 || kind > 6) return;
  put(kWeaponIconBlocks[kind], Osd_Cells().weaponIcon[gunIndex(g)][kind]);
}

// The icons differ in width and place, so all six are erased at their own cells and the weapon
// that was shown need not be known.
void Osd_EraseWeaponIcons(GunContext* g) {
  const int index = gunIndex(g);
  for (int kind = 1; kind <= 6; ++kind) erase(kWeaponIconBlocks[kind], Osd_Cells().weaponIcon[index][kind]);
}

// Erases the places of each gauge type in turn, so the caller need not say which weapon was shown.
// gaugeState is left alone: a gauge comes back only when that is nonzero.
void Osd_ClearWeaponGauges(GunContext* g) {
  const int index = gunIndex(g);
  const HudCells& cells = Osd_Cells();
  erase(kRevolverBlocks[index][0], cells.revolver[index][0]);
  erase(kRevolverBlocks[index][1], cells.revolver[index][1]);
  eraseColumn(kGauge3Empty, cells.gauge1[index], 5);
  eraseColumn(kGauge3Empty, cells.gauge2[index], 5);
  eraseColumn(kGaugeWideBlocks[index][6], cells.gauge3[index], 4);
  for (int i = 0; i < 6; ++i) {
    const uint16_t cell = static_cast<uint16_t>(cells.iconRow[index] + i * cells.iconStep[index]);
    erase(kBulletIcon4Block, cell);
    erase(kBulletIcon5Block, cell);
  }
  Osd_EraseRoundCount(g);
  Osd_EraseWeaponIcons(g);
}

namespace {
// The light-gun line sits 4 rows below the prompt and 1 (Japanese) or 2 (English)
// columns right.
uint16_t lightGunCell(uint16_t prompt) { return static_cast<uint16_t>(prompt + 4 * 64 + (english() ? 2 : 1)); }
}  // namespace

void Osd_ReloadPrompt(GunContext* g, int32_t show) {
  // While an area transition counts, this neither draws nor erases, except at exactly 150.
  // Osd_EraseReloadPrompt has no such test and works at once.
  if (g_AreaTransition > 0 && g_AreaTransition != 150) return;
  const uint16_t prompt = Osd_Cells().reloadPrompt[gunIndex(g)];
  const uint16_t line = lightGunCell(prompt);
  const CellBlock& lineBlock = kLightGunBlocks[english() ? 1 : 0];
  if (!show) {
    erase(kReloadPromptBlock, prompt);
    erase(lineBlock, line);
    return;
  }
  const int k = g->reloadPrompt;
  const bool lightGun = g->deviceKind == kKindLightGun;
  // The counter drives the blink: off for 2 counts in 7, and otherwise changing palette every 2
  // counts. At 9, 9 % 7 is 2, so the prompt is drawn, and 9 & 3 is 1, so it gets palette 14.
  if (k % 7 < 2) {
    erase(kReloadPromptBlock, prompt);
    if (lightGun) erase(lineBlock, line);
    return;
  }
  put(kReloadPromptBlock, prompt, (k & 3) < 2 ? 14 : 0);
  if (lightGun) put(lineBlock, line);
}

void Osd_EraseReloadPrompt(GunContext* g) {
  const uint16_t prompt = Osd_Cells().reloadPrompt[gunIndex(g)];
  erase(kReloadPromptBlock, prompt);
  erase(kLightGunBlocks[english() ? 1 : 0], lightGunCell(prompt));
}

// --- Boss radio captions ---------------------------------------------------------------------------------------------------

void Osd_SelectMessage(uint8_t message) {
  // Stops the running count and goes to the first caption of the chosen script; a value other than
  // 8, 16 or 32 takes kScript4. g_ScriptStart and the picture rows must change with it, as
  // Osd_MessageStep finds its row from the distance between the two script pointers.
  g_CaptionCountdown = 0;
  switch (message) {
    case 8: g_CaptionScript = kScript8, g_ScriptPictures = kCaptionPictures8; break;
    case 16: g_CaptionScript = kScript16, g_ScriptPictures = kCaptionPictures16; break;
    case 32: g_CaptionScript = kScript32, g_ScriptPictures = kCaptionPictures32; break;
    default: g_CaptionScript = kScript4, g_ScriptPictures = kCaptionPictures4; break;
  }
  g_ScriptStart = g_CaptionScript;
}

// Shows the current caption for the given number of Osd_MessageStep calls. Nothing starts in
// English, at the end of a script or before one is chosen. The NV1 build only sets the count,
// because its pictures are queued anew at each step.
void Osd_StartMessage(uint8_t frames) {
  if (!g_CaptionScript) return;
  if (english() || !g_CaptionScript->block) return;
  if (!nvBuild()) {
    // The colours go to text palette 4, the one the caption blocks are made with; the remainder
    // keeps the set number within the three sets.
    Xfer_QueueCopy(kCaptionColourSets[g_CaptionScript->colourSet % 3], textPalette(4), 32);
    put(*g_CaptionScript->block, g_CaptionScript->cell);
  }
  g_CaptionCountdown = frames;
}

void Osd_MessageStep() {
  if (g_CaptionCountdown == 0 || !g_CaptionScript) return;
  if (nvBuild() && g_HudPictureQueue && g_CaptionScript->block && g_ScriptStart && g_ScriptPictures) {
    // Centred over the caption's cell block: the first picture on its two rows, the
    // second just below them.
    const MessageCaption& c = *g_CaptionScript;
    const int32_t column = c.cell % kCellMapColumns, row = c.cell / kCellMapColumns;
    // The middle between the block's left and right edges, converted to window positions; row + 1
    // is the line between the block's two rows.
    const int32_t x = (Osd_WindowX(column) + Osd_WindowX(column + c.block->width)) / 2;
    const int32_t y = Osd_WindowY(row + 1);
    // The third caption of kScript16 is 2 past the start and takes {15, 0}: one picture and no
    // second.
    const uint8_t* pair = g_ScriptPictures[g_CaptionScript - g_ScriptStart];
    if (pair[0]) g_HudPictureQueue(pair[0], x, y);
    if (pair[1]) g_HudPictureQueue(pair[1], x, y + kCaptionPictureStep);
  }
  // When the count runs out the caption is erased and the script moves on, so the next
  // Osd_StartMessage shows the following one. The closing entry is not passed, because it has no
  // block.
  if (--g_CaptionCountdown == 0) {
    if (g_CaptionScript->block) {
      erase(*g_CaptionScript->block, g_CaptionScript->cell);
      ++g_CaptionScript;
    }
  }
}

// Puts the block back without changing the count or the script, so a caption that was wiped keeps
// its remaining time.
void Osd_RedrawMessage() {
  if (g_CaptionCountdown == 0 || !g_CaptionScript || !g_CaptionScript->block) return;
  put(*g_CaptionScript->block, g_CaptionScript->cell);
}

}  // namespace lorv
