/*
 * Holds the palettes, colour tables and plane texture selections that the screen setup fills.
 * Selecting a plane texture copies its eight colours into the background palette and stores both a
 * descriptor pointer and its index. The pointer depends on the colour depth at that moment, so
 * after a depth change Bgp_RebuildPlaneTextures has to derive the pointers again from the indices.
 * Colour tables are loaded by row: rows 0 and 12 share one place in the texture table and cell
 * tables, the other rows share a second, so a stage's row can be replaced without touching the
 * common one.
 */
#include "lorvantis/front/colour.h"

#include <cstring>

#include "content/lorvantis/background.h"
#include "lorvantis/front/display.h"
#include "lorvantis/front/game.h"
#include "lorvantis/front/loop.h"
#include "lorvantis/front/screen_hooks.h"
#include "lorvantis/front/textures.h"

namespace lorv {

PaletteRam g_PaletteRam;
uint16_t g_PaletteTable[kPaletteSlots][256];
PaletteColour g_BasePalette[160];
PaletteColour g_BackgroundPalette[128];
uint8_t g_StageScrollArea[kStageScrollAreaBytes];

namespace {

// Both depths use the same width and height and differ just in the offset into g_StageScrollArea.
// The descriptor holds an address, so new contents in that area need no new descriptor.
constexpr PlaneTexture descriptor(const PlaneTextureSpot& s, bool sixteen) {
  return PlaneTexture{g_StageScrollArea + (sixteen ? s.offset16 : s.offset8), s.width, s.height, 0};
}

}  // namespace

const PlaneTexture kPlaneTextures8[kPlaneTextureCount] = {
    descriptor(kPlaneTextureSpots[0], false),  descriptor(kPlaneTextureSpots[1], false),
    descriptor(kPlaneTextureSpots[2], false),  descriptor(kPlaneTextureSpots[3], false),
    descriptor(kPlaneTextureSpots[4], false),  descriptor(kPlaneTextureSpots[5], false),
    descriptor(kPlaneTextureSpots[6], false),  descriptor(kPlaneTextureSpots[7], false),
    descriptor(kPlaneTextureSpots[8], false),  descriptor(kPlaneTextureSpots[9], false),
    descriptor(kPlaneTextureSpots[10], false), descriptor(kPlaneTextureSpots[11], false),
};
const PlaneTexture kPlaneTextures16[kPlaneTextureCount] = {
    descriptor(kPlaneTextureSpots[0], true),  descriptor(kPlaneTextureSpots[1], true),
    descriptor(kPlaneTextureSpots[2], true),  descriptor(kPlaneTextureSpots[3], true),
    descriptor(kPlaneTextureSpots[4], true),  descriptor(kPlaneTextureSpots[5], true),
    descriptor(kPlaneTextureSpots[6], true),  descriptor(kPlaneTextureSpots[7], true),
    descriptor(kPlaneTextureSpots[8], true),  descriptor(kPlaneTextureSpots[9], true),
    descriptor(kPlaneTextureSpots[10], true), descriptor(kPlaneTextureSpots[11], true),
};

const PlaneTexture* g_PlaneTexturesA[kPlaneTableEntries];
const PlaneTexture* g_PlaneTexturesB[kPlaneTableEntries];
int32_t g_PlaneTextureIndexA[kPlaneTableEntries];
int32_t g_PlaneTextureIndexB[kPlaneTableEntries];
const PlaneTexture* g_BackdropTexture = nullptr;
const PlaneTexture* g_OuterTexture = nullptr;
int32_t g_BackdropTextureIndex = 0;
int32_t g_OuterTextureIndex = 0;
int32_t g_PlaneBanksA[kPlaneTableEntries];
const void* g_SkyPatternsB[kPlaneTableEntries];
uint16_t g_SpanModeA = 0;
uint16_t g_SpanModeB = 0;

// Byte counts copied by Bgp_CopyColorTable, the same at either depth. Of the rows placed second,
// row 6 is the largest with 7792 bytes; a larger one would also need the size check there raised.
const uint32_t kColourTableTextureBytes[kColourTableRows] = {9888, 5136, 6720, 7104, 288,  2880, 7792,
                                                             672,  2640, 5840, 5696, 5216, 9888, 112};
// Colours per row, at most the 160 entries of g_BasePalette. A row with 128 leaves entries 128-159
// from the earlier load in place.
const int32_t kColourTableBaseCounts[kColourTableRows] = {0, 144, 128, 128, 128, 128, 144,
                                                          128, 128, 128, 129, 128, 0, 128};
// Colours per row, at most the 128 entries of g_BackgroundPalette; most rows replace the first 24
// and leave the rest.
const int32_t kColourTableBackgroundCounts[kColourTableRows] = {0, 24, 32, 24, 24, 24, 24, 24, 24, 24, 24, 24, 0, 128};
uint8_t g_CellTables[2][kCellTableBytes];
int32_t g_ColorTableSet = 0;

namespace {

const PlaneTexture* depthTable() { return g_ColorDepth == 8 ? kPlaneTextures8 : kPlaneTextures16; }

bool validTexture(int32_t index) { return index >= 0 && index < kPlaneTextureCount; }

// The index must already be checked. Colours are packed with the first component in bits 16-23:
// 0x00F08010 becomes the bytes 0xF0, 0x80, 0x10 and a 0. Where two rows cover the same palette
// entries, the later selection wins.
void copyColourRow(int32_t index) {
  const TextureColourRow& row = kTextureColourRows[index];
  for (int i = 0; i < 8; ++i) {
    const uint32_t c = row.colour[i];
    g_BackgroundPalette[row.first + i] =
        PaletteColour{static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), 0};
  }
}

// Every entry of the table gets the same texture; the index beside it survives a depth change,
// which the pointer does not.
void setTable(const PlaneTexture** table, int32_t* indices, int32_t index) {
  const PlaneTexture* d = &depthTable()[index];
  for (int i = 0; i < kPlaneTableEntries; ++i) {
    table[i] = d;
    indices[i] = index;
  }
}

// The remembered index as a valid one (an index never set is 0).
int32_t remembered(int32_t index) { return validTexture(index) ? index : 0; }

const content::lorvantis::ColourTableRow* contentRow(int32_t row) {
  // Null also while no colour tables are present, so the loaders then leave the palettes and
  // tables unchanged.
  if (row < 0 || row >= kColourTableRows || !content::lorvantis::g_ColourTables) return nullptr;
  return &content::lorvantis::g_ColourTables->row[row];
}

void copyColours(PaletteColour* destination, const content::lorvantis::Rgbx* source, int32_t count) {
  // The colours are copied as raw bytes, which needs both structures to have the same size.
  static_assert(sizeof(content::lorvantis::Rgbx) == sizeof(PaletteColour));
  if (source && count > 0) std::memcpy(destination, source, static_cast<size_t>(count) * sizeof(PaletteColour));
}

}  // namespace

// --- Colour RAM ------------------------------------------------------------------------------------

void Bgp_CopyColors(const void* source, uint32_t destination, uint32_t count) {
  if (source && destination < static_cast<uint32_t>(kPaletteRamColours)) {
    const uint32_t room = kPaletteRamColours - destination;
    // The range test above keeps `room` from wrapping below zero. With 4 colours left before the
    // end, a request for 10 copies 4.
    if (count > room) count = room;
    std::memcpy(&g_PaletteRam.colours[destination], source, count * 2);
  }
}

void Bgp_LoadColors(const void* source, uint32_t destination, uint32_t count) {
  // An installed hook takes over the whole job: neither the colour RAM nor the map is written
  // here.
  if (g_ScreenSetupHooks.loadColors) return g_ScreenSetupHooks.loadColors(source, destination, count);
  Bgp_CopyColors(source, destination, count);
  // The map is rebuilt for the full colour RAM, not just the range loaded, so even a small load
  // costs a search per entry.
  for (int i = 0; i < kPaletteRamColours; ++i) g_PaletteRam.map[i] = Soft_NearestTextColour(g_PaletteRam.colours[i]);
}

void Bgp_StorePalette(uint8_t slot, const void* source) {
  if (slot >= kPaletteSlots || !source) return;
  // Reads a full 256 colours, 512 bytes, whatever the source was meant to hold.
  std::memcpy(g_PaletteTable[slot], source, sizeof g_PaletteTable[slot]);
}

void Bgp_LoadPaletteBank(uint32_t slot, uint32_t kind) {
  uint32_t bank;
  // Banks are colour indices: kind 6 fills 256-511, kind 1 fills 512-767 and kind 5 fills
  // 768-1023. Other kinds load nothing.
  switch (kind) {
    case 1: bank = 512; break;
    case 5: bank = 768; break;
    case 6: bank = 256; break;
    default: return;
  }
  if (slot >= static_cast<uint32_t>(kPaletteSlots)) return;
  Bgp_LoadColors(g_PaletteTable[slot], bank, 256);
}

// --- Plane textures -----------------------------------------------------------------------------------

void Bgp_SetPlaneTextureA(int32_t index) {
  // Checked before anything is written, so a bad index keeps the previous texture and colours.
  if (!validTexture(index)) return;
  copyColourRow(index);
  setTable(g_PlaneTexturesA, g_PlaneTextureIndexA, index);
}

void Bgp_SetPlaneTextureB(int32_t index) {
  if (!validTexture(index)) return;
  copyColourRow(index);
  setTable(g_PlaneTexturesB, g_PlaneTextureIndexB, index);
}

void Bgp_SetBackdropTexture(int32_t index) {
  if (!validTexture(index)) return;
  copyColourRow(index);
  g_BackdropTextureIndex = index;
  g_BackdropTexture = &depthTable()[index];
}

void Bgp_SetOuterTexture(int32_t index) {
  if (!validTexture(index)) return;
  copyColourRow(index);
  g_OuterTextureIndex = index;
  g_OuterTexture = &depthTable()[index];
}

// Only pointers change; the background palette is not copied again, so colours loaded since the
// selection are kept.
void Bgp_RebuildPlaneTextures() {
  const PlaneTexture* table = depthTable();
  for (int i = 0; i < kPlaneTableEntries; ++i) {
    g_PlaneTexturesA[i] = &table[remembered(g_PlaneTextureIndexA[i])];
    g_PlaneTexturesB[i] = &table[remembered(g_PlaneTextureIndexB[i])];
  }
  g_BackdropTexture = &table[remembered(g_BackdropTextureIndex)];
  g_OuterTexture = &table[remembered(g_OuterTextureIndex)];
}

void Bgp_SetPlaneBanksA(int32_t word) {
  for (int32_t& w : g_PlaneBanksA) w = word;
}

const void* Bgp_SetSkyPatterns(const void* pointer) {
  for (const void*& p : g_SkyPatternsB) p = pointer;
  return pointer;
}

void Bgp_CopySkyPatterns(const void* const* source) {
  // A null source clears the table; otherwise it must supply kPlaneTableEntries pointers.
  for (int i = 0; i < kPlaneTableEntries; ++i) g_SkyPatternsB[i] = source ? source[i] : nullptr;
}

void Bgp_SetSpanModeA(uint16_t mode) { g_SpanModeA = mode; }
void Bgp_SetSpanModeB(uint16_t mode) { g_SpanModeB = mode; }

// --- Per-data-set colour tables -----------------------------------------------------------------------

void Bgp_CopyColorTable(int32_t row) {
  // Remembered before the row is looked up, so it holds the requested row even when nothing is
  // copied.
  g_ColorTableSet = row;
  const content::lorvantis::ColourTableRow* r = contentRow(row);
  if (!r) return;
  const void* source = g_ColorDepth == 8 ? r->textureEntries8 : r->textureEntries16;
  if (!source) return;
  auto* table = reinterpret_cast<uint8_t*>(g_TextureTable);
  // Rows other than 0 and 12 start right after the 9888 bytes of row 0 and so leave the common
  // entries intact.
  const uint32_t at = (row == 0 || row == 12) ? 0 : kColourTableTextureBytes[0];
  static_assert(sizeof g_TextureTable >= 9888 + 7792);
  std::memcpy(table + at, source, kColourTableTextureBytes[row]);
}

namespace {

// The base and background palette colours of a row.
void copySetColours(int32_t row) {
  const content::lorvantis::ColourTableRow* r = contentRow(row);
  if (!r) return;
  if (kColourTableBaseCounts[row] > 0) copyColours(g_BasePalette, r->base, kColourTableBaseCounts[row]);
  copyColours(g_BackgroundPalette, r->background, kColourTableBackgroundCounts[row]);
}

}  // namespace

void Bgp_LoadSetPalettes(int32_t row) {
  const content::lorvantis::ColourTableRow* r = contentRow(row);
  if (!r) return;
  // The same split as in the texture table: rows 0 and 12 fill cell table 0, the others cell table
  // 1.
  if (r->cellTable) std::memcpy(g_CellTables[(row == 0 || row == 12) ? 0 : 1], r->cellTable, kCellTableBytes);
  copySetColours(row);
}

void Bgp_LoadColorTables(int32_t row) {
  Bgp_CopyColorTable(row);
  Bgp_LoadSetPalettes(row);
}

void Bgp_LoadCommonColorTables() {
  if (!g_ScreenSetupHooks.commonColorTables) return Bgp_LoadColorTables(0);
  // The hook path bypasses Bgp_CopyColorTable, which would otherwise record the row.
  g_ColorTableSet = 0;
  g_ScreenSetupHooks.commonColorTables();
  copySetColours(0);
}

// Row 0 is the common one, so data set 0 uses row 1.
void Bgp_LoadStageColorTables() { Bgp_LoadColorTables(g_DataSet + 1); }

}  // namespace lorv
