// This build's own content of `patrol`'s background: the colour tables copied when a
// data set is loaded (base and background palette colours), the colour and palette
// rows of the simple background renderers, and the writers of the scroll sets
// (SCRSTGn.BIN, SCRSTGnH.BIN: the stage's plane textures) and sky sets (SKYSTGn.BIN,
// SKYSTGnH.BIN: a 1024 x 1024 sky in 8 x 8 cells).
//
// Each table family is reached through one pointer (g_...), so that a test can put a
// table of its own in its place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content::lorvantis {

// One colour in the screen palette's entry form.
struct Rgbx {
  uint8_t red, green, blue, spare;
};

// The 15-bit console colour (red bits 0-4, green 5-9, blue 10-14) of 0xRRGGBB.
uint16_t consoleColour(uint32_t rgb);
Rgbx rgbx(uint32_t rgb);

// --- Base palette ------------------------------------------------------------------------------
// Textures draw in the base palette's nine ramps of sixteen shades (entry ramp x 16 +
// shade, ramp 0 grey, 1 skin, 2 red, 3 orange, 4 yellow, 5 green, 6 cyan, 7 blue, 8
// purple; shade 15 the brightest), and only in the shades of each ramp marked here
// (bit s of a ramp's mask). The other entries below kToneEntriesEnd are the tones
// of the scenes' flat polygons, which the 8-bit screen draws in the nearest entry.
constexpr uint16_t kTextureShades[9] = {0xB9DE, 0x0000, 0xCF48, 0xDB00, 0xF800, 0x4010, 0xFFF0, 0xFFFE, 0x8008};
constexpr int kToneEntriesEnd = 128;
constexpr bool isTextureEntry(uint8_t entry) {
  return entry < 144 && ((kTextureShades[entry / 16] >> (entry % 16)) & 1) != 0;
}

// --- Per-data-set colour tables ---------------------------------------------------------------
// Row 0 is the common data, row d + 1 data set d. The number of colours each row copies
// is fixed by the display code; a null source copies nothing. The texture-entry rows
// (TextureEntry records into the texture sets) and the cell tables belong with the
// texture sets and are empty here.
constexpr int kColourTableRows = 14;
struct ColourTableRow {
  const void* textureEntries8;
  const void* textureEntries16;
  const void* cellTable;  // 5120 bytes
  const Rgbx* base;       // base palette entries 0 onward
  const Rgbx* background; // background palette entries 0 onward
};
struct ColourTables {
  ColourTableRow row[kColourTableRows];
};
extern const ColourTables kColourTables;
extern const ColourTables* g_ColourTables;

// The background palette entries the skies are drawn in (their 8-bit texels are
// 208 + entry), set by every stage row of the colour tables.
constexpr int kSkyFirstEntry = 8;
constexpr int kSkyShades = 16;

// --- Simple background renderers ----------------------------------------------------------------
// 13 colour rows, each a plane list (by depth or height) and a backdrop list (by
// backdrop row) of 128 entries: 8-bit palette indices and 15-bit console colours.
// 13 palette rows of two colour blocks each (either may be null) for the simple
// palette (screen entries 208-247).
constexpr int kSimpleRows = 13;
constexpr int kSimpleListEntries = 128;
struct SimpleColourRow {
  const int32_t* plane8;
  const int32_t* backdrop8;
  const int32_t* plane16;
  const int32_t* backdrop16;
};
struct SimplePaletteRow {
  const Rgbx* first;
  const Rgbx* second;
};
struct SimpleBackground {
  SimpleColourRow colour[kSimpleRows];
  SimplePaletteRow palette[kSimpleRows];
};
extern const SimpleBackground kSimpleBackground;
extern const SimpleBackground* g_SimpleBackground;

// --- Scroll sets -----------------------------------------------------------------------------------
// Where a plane texture lies in the scroll set and its colours: the texture's 8-bit
// texels are 208 + first + shade, its 16-bit texels the console colour of colour[shade].
struct TextureSpot {
  uint32_t offset8, offset16;
  int32_t width, height;
  int32_t first;
  uint32_t colour[8];  // 0xRRGGBB
};
constexpr int kStageTextures = 12;
constexpr uint32_t kScrollSetBytes8 = 262144;
constexpr uint32_t kScrollSetBytes16 = 524288;
// The scroll set of stage 0, 1 or 2 (SCRSTG1-3.BIN, or the H form with `sixteen`):
// the textures that stage's scene rows use, each drawn as its own picture (paving,
// planks, metal plates, gratings, water ...), at the spots given.
std::string writeScrollSet(int stage, bool sixteen, const TextureSpot spots[kStageTextures]);

// --- Sky sets --------------------------------------------------------------------------------------
constexpr int kSkyMapSide = 128;
constexpr int kSkySide = 1024;
constexpr uint32_t kSkyMapBytes = 65536;
// A sky set from a 1024 x 1024 picture of shades (0-15, drawn in background entries
// kSkyFirstEntry onward): the map of cell offsets, then each distinct 8 x 8 cell once
// (64 bytes of 8-bit texels, or 128 bytes of console colours with `sixteen`, coloured
// by `colours`).
std::string writeSky(const std::vector<uint8_t>& shades, bool sixteen, const Rgbx colours[kSkyShades]);
// The sky of stage 0, 1 or 2 (SKYSTG1-3.BIN or the H form): a gradient from the
// horizon up with drifting clouds, coloured like the stage's row of the colour tables.
std::vector<uint8_t> stageSkyShades(int stage);
std::string writeSkySet(int stage, bool sixteen);

}  // namespace content::lorvantis
