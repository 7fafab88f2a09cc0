// This build's own pictures of arena's PC high-resolution overlays: the captions
// of the title, mode select and match, the fight HUD's timer digits, gauge frame
// and name plates (all built into the program), and the writers of the three
// picture files the overlays read whole: the glyph sheet rank_asc.bin, the
// ranking pictures rankdata.bin and the ending pictures enddata.bin.
//
// Every picture uses the fixed interface colours 10-21 of the fight palette
// (10 black, 11 white, 12 light orange, 13 yellow, 14 red, 15 orange, 16 olive,
// 17 dark olive, 18 green, 19 dark green, 20 light blue, 21 slate blue); 0 is
// transparent.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "content/arena/pixel_font.h"

namespace content::arena {

// A picture record: the size word (width low, height high) then the pixels.
using PictureRecord = std::vector<uint8_t>;

constexpr int kMenuCaptionRows = 14;
constexpr int kBigCaptions = 14;  // 1-13 used
constexpr int kNamePlateWidth = 64, kNamePlateHeight = 16;
constexpr int kTimerLargeWidth = 32, kTimerLargeHeight = 42;
constexpr int kTimerSmallWidth = 16, kTimerSmallHeight = 28;

struct OverlayArt {
  // --- Mode captions: rows of the caption table (0 press start, 1-6 the mode
  // names, 7-12 the same highlighted, 13 the legal line).
  std::array<PictureRecord, kMenuCaptionRows> menu;
  // --- Match captions.
  PictureRecord round, bonusStage, set, continueCaption;
  std::array<PictureRecord, 10> digits;        // the round and set number
  std::array<PictureRecord, 10> counts;        // "00" to "09"
  std::array<PictureRecord, kBigCaptions> big;  // by big-caption number
  PictureRecord pressStartSmall, champion, championPlural, challenger;
  std::array<PictureRecord, 10> smallDigits;   // 16 wide, the win streak
  std::array<PictureRecord, 2> pause;          // 1P, 2P
  // --- Fight HUD.
  std::array<Picture8, 10> timerLarge;  // 32 x 42
  std::array<Picture8, 10> timerSmall;  // 16 x 28
  Picture8 frameTop;     // 64 x 7, made for 320 x 240
  Picture8 frameLine;    // 52 x 2, made for 320 x 240
  Picture8 frameSide;    // 2 x 21, made for 320 x 240
  Picture8 frameCentre;  // 32 x 14
  Picture8 endMark;      // 2 x 18
  // 64 x 16 pixels (1024 bytes) per character id 0-8.
  std::array<std::array<uint8_t, kNamePlateWidth * kNamePlateHeight>, 9> namePlates;
};

// The built-in art (made on first use); g_OverlayArt, when set, takes its place
// (tests); overlayArt() is what the overlays draw from.
const OverlayArt& builtinOverlayArt();
extern const OverlayArt* g_OverlayArt;
inline const OverlayArt& overlayArt() { return g_OverlayArt ? *g_OverlayArt : builtinOverlayArt(); }
void restoreOverlayArt();

// --- rank_asc.bin: 47 glyphs of 32 x 32 bytes, glyph g the character of code 48 + g
// (digits, ST ND RD TH at 10-13, > ? @, A-Z, [, the minutes and seconds marks at
// 44 and 45, ^ at 46).
constexpr int kRankGlyphs = 47;
constexpr int kRankGlyphBytes = 1024;
std::vector<uint8_t> writeRankGlyphSheet();

// --- rankdata.bin: raw pictures at fixed offsets.
struct RawPictureSlot {
  uint32_t offset;
  int width, height;
};
constexpr RawPictureSlot kRankTitle = {8064, 288, 48};
constexpr RawPictureSlot kRankHeadings[4] = {{0, 96, 28}, {2688, 96, 28}, {21888, 224, 28}, {5376, 96, 28}};
constexpr RawPictureSlot kRankEntryHeading = {28160, 432, 64};
constexpr uint32_t kRankDataBytes = 55808;
std::vector<uint8_t> writeRankPictures();

// --- enddata.bin: nine raw pictures {x, y, width, height, offset}.
struct EndPictureSlot {
  int x, y, width, height;
  uint32_t offset;
};
constexpr EndPictureSlot kEndPictures[9] = {
    {112, 56, 320, 56, 41984},  {104, 56, 328, 72, 342592}, {24, 112, 328, 128, 119488},
    {224, 16, 328, 128, 0},     {24, 16, 320, 136, 161472}, {176, 120, 344, 160, 204992},
    {24, 88, 344, 240, 260032}, {128, 48, 320, 96, 59904},  {120, 56, 328, 88, 90624},
};
constexpr uint32_t kEndDataBytes = 366208;
std::vector<uint8_t> writeEndPictures();

}  // namespace content::arena
