// The colour side of the console display model and the texture selection of the
// rotation plane: colour RAM (2048 console colours in banks of 256) with its map to
// the nearest fixed 8-bit palette entry, the palette table that the stage code copies
// into colour-RAM banks, the base and background palette blocks of the 8-bit screen,
// the twelve plane textures of a stage (descriptors into its scroll set) with their
// colour rows, the textures and span modes of rotation sets A and B, and the colour
// tables copied when a data set is loaded. The background renderers only read what
// is set here.
#pragma once

#include <cstdint>

#include "content/lorvantis/plane_colours.h"

namespace lorv {

// One colour of the 8-bit screen palette in its entry form: red, green, blue, flags.
struct PaletteColour {
  uint8_t red, green, blue, flags;
};
static_assert(sizeof(PaletteColour) == 4);

// --- Colour RAM -----------------------------------------------------------------------------
constexpr int kPaletteRamColours = 2048;
struct PaletteRam {
  uint16_t colours[kPaletteRamColours];  // console colours, bank b = entries 256 b to 256 b + 255
  uint8_t map[kPaletteRamColours];       // the nearest screen palette entry (160-207) of each colour
};
extern PaletteRam g_PaletteRam;

// Palette table: slots of 256 console colours (512 bytes).
constexpr int kPaletteSlots = 16;
extern uint16_t g_PaletteTable[kPaletteSlots][256];

// Copies `count` colours into colour RAM at `destination` (a colour index; counts that
// would run past the end are cut), then rebuilds the whole map (a build's own form,
// g_ScreenSetupHooks.loadColors, in its place when it has one).
void Bgp_LoadColors(const void* source, uint32_t destination, uint32_t count);
// The copy alone: count colours into colour RAM from `destination` on, as far as it reaches.
void Bgp_CopyColors(const void* source, uint32_t destination, uint32_t count);
// Slot `slot` := 256 colours from `source` (slots past the table are ignored).
void Bgp_StorePalette(uint8_t slot, const void* source);
// Palette-table slot into a colour-RAM bank by kind: 1 entries 512-767, 5 768-1023,
// 6 256-511; any other kind copies nothing.
void Bgp_LoadPaletteBank(uint32_t slot, uint32_t kind);

// --- Palette blocks of the 8-bit screen --------------------------------------------------------
// Copied into the screen palette by every composition: the base palette to entries
// 0-159, the first 40 background colours to entries 208-247.
extern PaletteColour g_BasePalette[160];
extern PaletteColour g_BackgroundPalette[128];

// --- Plane textures ---------------------------------------------------------------------------
// A square texture of the rotation plane: w x w texels (w = width) row after row.
struct PlaneTexture {
  const void* pixels;  // 8-bit palette indices or 16-bit surface pixels
  int32_t width;
  int32_t height;
  int32_t zero;
};
static_assert(sizeof(PlaneTexture) == 16);

// The stage's scroll set as the game's loader reads it (SCRSTGn.BIN or, in 16 bits,
// SCRSTGnH.BIN converted to surface pixels).
constexpr uint32_t kStageScrollAreaBytes = 524288;
extern uint8_t g_StageScrollArea[kStageScrollAreaBytes];

// The descriptors of the 8-bit and the 16-bit scroll set (into the stage scroll area).
extern const PlaneTexture kPlaneTextures8[kPlaneTextureCount];
extern const PlaneTexture kPlaneTextures16[kPlaneTextureCount];

// The texture state of the rotation plane.
constexpr int kPlaneTableEntries = 16;
extern const PlaneTexture* g_PlaneTexturesA[kPlaneTableEntries];
extern const PlaneTexture* g_PlaneTexturesB[kPlaneTableEntries];
extern int32_t g_PlaneTextureIndexA[kPlaneTableEntries];
extern int32_t g_PlaneTextureIndexB[kPlaneTableEntries];
extern const PlaneTexture* g_BackdropTexture;
extern const PlaneTexture* g_OuterTexture;
extern int32_t g_BackdropTextureIndex;
extern int32_t g_OuterTextureIndex;
extern int32_t g_PlaneBanksA[kPlaneTableEntries];
extern const void* g_SkyPatternsB[kPlaneTableEntries];
extern uint16_t g_SpanModeA;
extern uint16_t g_SpanModeB;

// Each of these copies the texture's colour row into the background palette (whatever
// the colour depth), remembers the index and points the set (all 16 entries), the
// backdrop or the outer texture at the descriptor of the current depth. An index
// outside 0-11 changes nothing.
void Bgp_SetPlaneTextureA(int32_t index);
void Bgp_SetPlaneTextureB(int32_t index);
void Bgp_SetBackdropTexture(int32_t index);
void Bgp_SetOuterTexture(int32_t index);
// After a colour-depth change: all 34 pointers again from the remembered indices with
// the table of the new depth; no colours are copied.
void Bgp_RebuildPlaneTextures();
void Bgp_SetPlaneBanksA(int32_t word);
// All 16 entries of g_SkyPatternsB := pointer; returns it.
const void* Bgp_SetSkyPatterns(const void* pointer);
// A null source clears the 16 entries, else 16 pointers are copied from it.
void Bgp_CopySkyPatterns(const void* const* source);
void Bgp_SetSpanModeA(uint16_t mode);
void Bgp_SetSpanModeB(uint16_t mode);

// --- Per-data-set colour tables -------------------------------------------------------------------
// Row 0 the common data, row d + 1 data set d (content: content/lorvantis/background.h).
constexpr int kColourTableRows = 14;
// Bytes of texture-entry rows each row copies (rows 0 and 12 to the start of the
// texture table, the others behind the first 9888 bytes), base and background colours.
extern const uint32_t kColourTableTextureBytes[kColourTableRows];
extern const int32_t kColourTableBaseCounts[kColourTableRows];
extern const int32_t kColourTableBackgroundCounts[kColourTableRows];
constexpr uint32_t kCellTableBytes = 5120;
// The common cell table (rows 0 and 12) and the data set's behind it.
extern uint8_t g_CellTables[2][kCellTableBytes];
// The row last copied.
extern int32_t g_ColorTableSet;

// g_ColorTableSet := row; the row's texture-entry bytes of the current depth's variant.
void Bgp_CopyColorTable(int32_t row);
// The row's cell table, base colours and background colours.
void Bgp_LoadSetPalettes(int32_t row);
void Bgp_LoadColorTables(int32_t row);
// Load-list entries: row 0, and row data set + 1.
void Bgp_LoadCommonColorTables();
void Bgp_LoadStageColorTables();

}  // namespace lorv
