#include "lorvantis/nv1/setups.h"

#include <algorithm>
#include <cstring>

#include "content/lorvantis/background.h"
#include "content/lorvantis/nv1_screens.h"
#include "lorvantis/front/cellmap.h"
#include "lorvantis/front/colour.h"
#include "lorvantis/front/game.h"
#include "content/lorvantis/plane_colours.h"
#include "lorvantis/front/screen_hooks.h"
#include "lorvantis/front/stagebg.h"
#include "lorvantis/front/textures.h"
#include "lorvantis/front/vreg.h"
#include "lorvantis/game/hud.h"
#include "lorvantis/nv1/media.h"
#include "lorvantis/nv1/pictures.h"
#include "lorvantis/nv1/planes.h"
#include "lorvantis/nv1/rotation.h"
#include "lorvantis/nv1/textcells.h"

namespace lorv {

uint8_t g_NvPictureArea[kNvPictureAreaBytes];
uint16_t g_NvPictureMaps[2][kNvPictureMapPages * kNvMapPageWords];
uint32_t g_NvPictureBytes = 0;

namespace {

constexpr PictureRow kNoPicture{0, 0, 0, 0, 0, 0, 0, 5};

// A small square scene picture (kind 0): the k-th of them has its cells at 0x30000 +
// k x 4096 of the screen buffer (at most 64 cells) and its map block at 0x3C000 +
// k x 512, on map page `page` of picture map 0.
constexpr PictureRow scenePicture(int k, uint16_t side, uint8_t page) {
  const uint16_t cells = side * side < 64 ? static_cast<uint16_t>(side * side) : uint16_t(64);
  return PictureRow{0x3C000u + 512u * k, static_cast<uint16_t>((0x30000 + 4096 * k) / 32), 0, cells, side, side, 0,
                    static_cast<uint8_t>(page << 4)};
}
// A sky picture (kind 1, map page 2 of picture map 1): 64 x 256 cells of map, 320
// cells of texels.
constexpr PictureRow skyPicture(int k) {
  return PictureRow{0x8000u + 0x8000u * k, static_cast<uint16_t>((0x20000 + 20480 * k) / 32), 0, 320, 64, 256, 0,
                    0x21};
}

// Rows 0-9, 21 and 22 the scene pictures, 12-14 the skies, 10 and 11 the title plane
// and the title picture as SCRTIT.BIN holds them; the rows of the save-error screen
// (15-20), which no screen of this build shows, and row 23 are not pictures. The
// stage set-ups load the scene and sky pictures from the screen buffer, which holds
// the stage's camera data at those steps: no plane or rotation set of a stage shows
// picture areas 0 and 1, so what they hold is not seen.
constexpr PictureRow kPictureTable[kPictureRows] = {
    scenePicture(0, 8, 0),  scenePicture(1, 4, 0),  scenePicture(2, 16, 0),
    scenePicture(3, 8, 0),  scenePicture(4, 8, 1),  scenePicture(5, 4, 0),
    scenePicture(6, 8, 0),  scenePicture(7, 2, 0),  scenePicture(8, 16, 1),
    scenePicture(9, 4, 1),  PictureRow{18560, 0, 0, 290, 44, 30, 0, 0x01},
    PictureRow{23024, 25664 / 32, 0, 812, 44, 30, 0, 0x00},
    skyPicture(0),          skyPicture(1),          skyPicture(2),
    kNoPicture,             kNoPicture,             kNoPicture,
    kNoPicture,             kNoPicture,             kNoPicture,
    scenePicture(10, 8, 0), scenePicture(11, 2, 2), kNoPicture};

}  // namespace

const PictureRow* g_PictureTable = kPictureTable;

void Nvbg_PutMapBlock(const uint16_t* source, uint16_t* map, uint32_t mapWords, int32_t width, int32_t height,
                      int32_t cellIndex, int32_t palette, int32_t characterOffset) {
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t column = 0; column < width; ++column) {
      const int64_t at = int64_t(cellIndex) + row * 64 + column;
      if (at < 0 || at >= int64_t(mapWords)) continue;
      map[at] = static_cast<uint16_t>((source[row * width + column] | (palette << 12)) + characterOffset);
    }
  }
}

void Nvbg_CopyBytes(const void* source, void* destination, uint32_t n) { std::memmove(destination, source, n); }

int32_t Nvbg_LoadPicture(int32_t n) {
  const int32_t index = n & 31;
  if (index >= kPictureRows) return 5;
  const PictureRow& p = g_PictureTable[index];
  const int32_t kind = p.kindAndPage & 15;
  if (kind != 0 && kind != 1) return kind;
  int32_t copies = 1, spacing = 0;
  if (p.width == p.height && p.width > 0 && 8 * p.width <= 512) {
    copies = 512 / (8 * p.width);
    spacing = 64 / copies;
  }
  // The cells, as far as the screen buffer holds them and the area has room.
  const uint32_t area = (kind == 1 ? kNvPictureArea1 : 0) + g_NvPictureBytes;
  uint32_t bytes = uint32_t(p.cellCount) * 64;
  const uint32_t from = uint32_t(p.cellOffset) * 32;
  if (from >= kScreenDataBytes) {
    bytes = 0;
  } else if (bytes > kScreenDataBytes - from) {
    bytes = kScreenDataBytes - from;
  }
  if (area >= kNvPictureAreaBytes) {
    bytes = 0;
  } else if (bytes > kNvPictureAreaBytes - area) {
    bytes = kNvPictureAreaBytes - area;
  }
  if (bytes) std::memcpy(g_NvPictureArea + area, g_ScreenDataBuffer + from, bytes);
  // The map block, repeated over the page when the picture is square.
  const uint32_t blockWords = uint32_t(p.width) * p.height;
  if (p.mapOffset + 2 * uint64_t(blockWords) <= kScreenDataBytes) {
    static uint16_t block[kNvMapPageWords * kNvPictureMapPages];
    const uint32_t words = blockWords < sizeof block / 2 ? blockWords : sizeof block / 2;
    std::memcpy(block, g_ScreenDataBuffer + p.mapOffset, 2 * words);
    const uint32_t page = p.kindAndPage >> 4;
    if (page < uint32_t(kNvPictureMapPages)) {
      uint16_t* map = g_NvPictureMaps[kind] + page * kNvMapPageWords;
      const uint32_t mapWords = (kNvPictureMapPages - page) * kNvMapPageWords;
      const int32_t palette = kind == 1 ? 1 : 3;
      const int32_t offset = static_cast<int32_t>((g_NvPictureBytes + (kind == 1 ? kNvPictureArea1 : 0)) / 32);
      // Only the rows the copy holds: a block larger than every map page together is
      // cut there, not read past the copy.
      const int32_t rows = p.width ? static_cast<int32_t>(std::min<uint32_t>(p.height, words / p.width)) : 0;
      for (int32_t i = 0; i < copies; ++i) {
        for (int32_t j = 0; j < copies; ++j) {
          const int32_t cell = spacing * j + ((spacing * i) & 0x3FF) * 64;
          Nvbg_PutMapBlock(block, map, mapWords, p.width, rows, cell, palette, offset);
        }
      }
    }
  }
  g_NvPictureBytes += uint32_t(p.cellCount) * 64;
  return kind;
}

}  // namespace lorv

// --- The pattern area and the screen set-ups of this build -----------------------------------

namespace lorv {

alignas(4) uint8_t g_NvPatternArea[kNvPatternBytes];
uint16_t g_NvScrollPages[kNvScrollPages][64 * 64];
uint16_t g_NvOverTile[64];
alignas(4) uint8_t g_NvSky[kNvSkyBytes];
uint16_t g_NvBackdropCells[kNvBackdropCells * 64];
uint16_t g_NvBackdropMap[64 * 64];

const void* const kNvSkyMapTable[16] = {
    g_NvSky + 0,     g_NvSky + 8192,  g_NvSky + 0,     g_NvSky + 8192,
    g_NvSky + 16384, g_NvSky + 24576, g_NvSky + 16384, g_NvSky + 24576,
    g_NvSky + 0,     g_NvSky + 8192,  g_NvSky + 0,     g_NvSky + 8192,
    g_NvSky + 16384, g_NvSky + 24576, g_NvSky + 16384, g_NvSky + 24576,
};

uint16_t* Nvs_Plane1Map() { return reinterpret_cast<uint16_t*>(g_NvPatternArea + kNvPlane1MapPage); }
uint16_t* Nvs_Plane2SecondPage() { return reinterpret_cast<uint16_t*>(g_NvPatternArea + kNvPlane2SecondPage); }

namespace {

constexpr uint32_t kMapBlockBytes = 44 * 30 * 2;
constexpr uint32_t kColourCopyBytes = 512;

// The screen files' regions, as the set-ups read them from the screen buffer.
namespace zelk {
constexpr uint32_t kCells1 = 0, kCells1Bytes = 8832, kMap1 = 8832, kColours1 = 11472;
constexpr uint32_t kCells2 = 11536, kCells2Bytes = 6784, kMap2 = 18320, kColours2 = 20960;
}  // namespace zelk
namespace sel {
constexpr uint32_t kCells = 0, kCellsBytes = 1600, kMap = 1600, kColours = 4240;
constexpr uint32_t kBriefCells = 4304, kBriefCellsBytes = 14784, kBriefMap = 19088, kBriefColours3 = 21728,
                   kBriefColours8 = 21760;
}  // namespace sel
namespace tit {
constexpr uint32_t kPlaneCells = 0, kPlaneCellsBytes = 18560, kPlaneMap = 18560, kColours5 = 21200,
                   kColours9 = 21488, kColours10 = 22000, kColours2 = 22512, kMap = 23024, kCells = 25664,
                   kCellsBytes = 51968;
}  // namespace tit

// n bytes of the screen buffer from `from`, as far as the buffer and the destination
// room allow.
void copyFromScreen(uint32_t from, uint8_t* destination, uint32_t room, uint32_t n) {
  if (from >= kScreenDataBytes) return;
  if (n > kScreenDataBytes - from) n = kScreenDataBytes - from;
  if (n > room) n = room;
  Nvbg_CopyBytes(g_ScreenDataBuffer + from, destination, n);
}

// Cells into the pattern area from character `character` on.
void cellsToPatterns(uint32_t from, uint32_t character, uint32_t n) {
  const uint32_t at = character * 32;
  if (at >= kNvPatternBytes) return;
  copyFromScreen(from, g_NvPatternArea + at, kNvPatternBytes - at, n);
}

// Cells into the picture area from byte `at` on.
void cellsToPictures(uint32_t from, uint32_t at, uint32_t n) {
  if (at >= kNvPictureAreaBytes) return;
  copyFromScreen(from, g_NvPictureArea + at, kNvPictureAreaBytes - at, n);
}

// A 44 x 30 map block of the screen buffer onto a 64-column map.
void putScreenBlock(uint32_t from, uint16_t* map, uint32_t mapWords, int32_t index, int32_t palette,
                    int32_t characterOffset) {
  if (from + kMapBlockBytes > kScreenDataBytes) return;
  uint16_t block[44 * 30];
  std::memcpy(block, g_ScreenDataBuffer + from, sizeof block);
  Nvbg_PutMapBlock(block, map, mapWords, 44, 30, index, palette, characterOffset);
}

void paletteFromScreen(uint8_t slot, uint32_t from) {
  if (from + kColourCopyBytes > kScreenDataBytes) return;
  Bgp_StorePalette(slot, g_ScreenDataBuffer + from);
}

constexpr uint32_t kPlane1MapWords = 8192 / 2;
uint16_t* pictureMapPage(int kind, int page) { return g_NvPictureMaps[kind] + page * kNvMapPageWords; }
constexpr uint32_t pictureMapWordsFrom(int page) { return (kNvPictureMapPages - page) * kNvMapPageWords; }

uint16_t chipOf(uint32_t rgb) {
  const uint32_t r = (rgb >> 19) & 31, g = (rgb >> 11) & 31, b = (rgb >> 3) & 31;
  return static_cast<uint16_t>(0x8000 | (r << 10) | (g << 5) | b);
}

// The chip colour of a stage texture's 8-bit texel: its shade in the texture's colour
// row; texel 0 and texels outside the row are black.
uint16_t textureTexel(int32_t texture, uint8_t texel) {
  const TextureColourRow& row = kTextureColourRows[texture];
  const int32_t shade = int32_t(texel) - 208 - row.first;
  if (texel == 0 || shade < 0 || shade >= 8) return 0x8000;
  return chipOf(row.colour[shade]);
}

// The data tables of the scene rows of kinds 3 and 4: the row's texture on all 4 x 4
// pages, the one texture that `patrol` draws over the plane for these kinds (a checker
// with the next texture put, say, the first stage's sea on every other page of its pier).
struct DataTables {
  const void* entry[kNvScrollPages][16];
};
DataTables makeDataTables() {
  DataTables t{};
  for (int texture = 0; texture < kNvScrollPages; ++texture) {
    for (int i = 0; i < 16; ++i) t.entry[texture][i] = g_NvScrollPages[texture];
  }
  return t;
}
const DataTables kDataTables = makeDataTables();

int32_t textureOfParameterRow(int8_t row) {
  if (row < 0 || row >= kSceneParameterRowCount) return -1;
  const int32_t t = kSceneParameterRows[row].texture;
  return t >= 0 && t < kNvScrollPages ? t : -1;
}

// The block tables: the common row (0 and 12) into the first area, the others behind it.
struct BlockTables {
  NvBlockRow a[kNvBlockRows], b[kNvBlockRows];
};
BlockTables makeBlockTables() {
  BlockTables t{};
  auto* entries = reinterpret_cast<uint8_t*>(g_TextureTable);
  for (int row = 0; row < kNvBlockRows; ++row) {
    const bool common = row == 0 || row == 12;
    const content::lorvantis::ColourTableRow* r =
        content::lorvantis::g_ColourTables ? &content::lorvantis::g_ColourTables->row[row] : nullptr;
    t.a[row] = {r ? r->textureEntries8 : nullptr, entries + (common ? 0 : kColourTableTextureBytes[0]),
                kColourTableTextureBytes[row]};
    t.b[row] = {r ? r->cellTable : nullptr, g_CellTables[common ? 0 : 1], kCellTableBytes};
  }
  return t;
}

void copyBlock(const NvBlockRow* table, int32_t row) {
  if (row < 0 || row >= kNvBlockRows) return;
  const NvBlockRow& r = table[row];
  if (r.source && r.destination && r.bytes) Nvbg_CopyBytes(r.source, r.destination, r.bytes);
}

}  // namespace

void Nvbg_CopyBlockA(int32_t row) {
  const BlockTables tables = makeBlockTables();
  copyBlock(tables.a, row);
}
void Nvbg_CopyBlockB(int32_t row) {
  const BlockTables tables = makeBlockTables();
  copyBlock(tables.b, row);
}

// --- Rotation pages ------------------------------------------------------------------------------

void Nvs_ConvertScrollSet() {
  for (int t = 0; t < kNvScrollPages; ++t) {
    const PlaneTextureSpot& spot = kPlaneTextureSpots[t];
    const int32_t w = spot.width > 0 ? spot.width : 1, h = spot.height > 0 ? spot.height : 1;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const uint64_t at = spot.offset8 + uint64_t(y % h) * w + (x % w);
        const uint8_t texel = at < kStageScrollAreaBytes ? g_StageScrollArea[at] : 0;
        g_NvScrollPages[t][y * 64 + x] = textureTexel(t, texel);
      }
    }
  }
  // The tile outside the pages: the top left of the outer texture.
  constexpr int kOuter = 6;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) g_NvOverTile[y * 8 + x] = g_NvScrollPages[kOuter][y * 64 + x];
  }
}

void Nvs_ConvertSky(int32_t dataSet) {
  // The sky's texels are background palette entries (208 + entry) of the data set's
  // row of the colour tables.
  const int32_t row = dataSet + 1;
  const content::lorvantis::Rgbx* colours = nullptr;
  int32_t count = 0;
  if (row >= 0 && row < kColourTableRows && content::lorvantis::g_ColourTables) {
    colours = content::lorvantis::g_ColourTables->row[row].background;
    count = kColourTableBackgroundCounts[row];
  }
  auto colourOf = [&](uint8_t texel) -> uint16_t {
    const int32_t entry = int32_t(texel) - 208;
    if (!colours || entry < 0 || entry >= count) return 0x8000;
    const content::lorvantis::Rgbx& c = colours[entry];
    return chipOf((uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue);
  };
  auto* maps = reinterpret_cast<uint16_t*>(g_NvSky);
  auto* cells = reinterpret_cast<uint16_t*>(g_NvSky + 32768);
  // Each distinct cell of the set once, by its offset (a small open-addressed table).
  constexpr uint32_t kSlots = 4096;
  static uint32_t offsets[kSlots];
  static uint16_t numbers[kSlots];
  std::memset(offsets, 0xFF, sizeof offsets);
  uint32_t used = 0;
  constexpr uint32_t kSkyMapSide = 128;
  constexpr uint32_t kSkyMapBytes = 4 * kSkyMapSide * kSkyMapSide;
  constexpr uint32_t kSkyCellOffsetMask = 0x1FFFFF;
  static_assert(kSkyMapBytes + kSkyCellOffsetMask + 64 <= sizeof g_SkyArea, "every cell an entry names is read inside the area");
  for (uint32_t cy = 0; cy < kSkyMapSide; ++cy) {
    for (uint32_t cx = 0; cx < kSkyMapSide; ++cx) {
      // An entry is the byte offset of its cell in the cells that follow the map (the
      // 21 bits the sky spans of the other build read).
      uint32_t offset;
      std::memcpy(&offset, g_SkyArea + 4 * (cy * kSkyMapSide + cx), 4);
      offset &= kSkyCellOffsetMask;
      uint32_t slot = (offset / 64 * 2654435761u) % kSlots;
      while (offsets[slot] != 0xFFFFFFFF && offsets[slot] != offset) slot = (slot + 1) % kSlots;
      uint16_t number = 0;
      if (offsets[slot] == offset) {
        number = numbers[slot];
      } else if (used < kNvSkyCells) {
        number = static_cast<uint16_t>(used++);
        offsets[slot] = offset;
        numbers[slot] = number;
        for (int i = 0; i < 64; ++i) cells[number * 64 + i] = colourOf(g_SkyArea[kSkyMapBytes + offset + i]);
      }
      // Quarter q = 2 x (row half) + column half, each a 64 x 64 map page.
      const uint32_t q = 2 * (cy / 64) + cx / 64;
      maps[q * 4096 + (cy % 64) * 64 + (cx % 64)] = static_cast<uint16_t>(number * 32);
    }
  }
}

NvBackgroundPair Nvs_BackgroundPair(int32_t texture) {
  if (texture < 0 || texture >= kNvScrollPages) return {nullptr, nullptr};
  return {g_NvScrollPages[texture], nullptr};
}

const void* const* Nvs_BackgroundDataTable(int32_t texture) {
  if (texture < 0 || texture >= kNvScrollPages) return nullptr;
  return kDataTables.entry[texture];
}

void Bgp_SetRotationTypeA(uint16_t type) { g_NvRotation.typeA = type; }
void Bgp_SetRotationTypeB(uint16_t type) { g_NvRotation.typeB = type; }

// --- The set-ups --------------------------------------------------------------------------------

void Nvs_InitDisplay() {
  const content::lorvantis::NvStartupData& d = *content::lorvantis::g_NvStartupData;
  Nvs_SetupPlane(1);
  Nvs_SetupPlane(2);
  Bgp_LoadColors(d.colours16, 16, 240);
  Nvbg_CopyBytes(d.cells2304, g_NvPatternArea + 2304 * 32, sizeof d.cells2304);
  Nvbg_MarkBlankCells();
  Nvbg_CopyBytes(d.cells2176, g_NvPatternArea + 2176 * 32, sizeof d.cells2176);
  Nvbg_CopyBytes(d.cells3968, g_NvPatternArea + 3968 * 32, sizeof d.cells3968);
  Nvbg_CopyBytes(d.cell4088, g_NvPatternArea + 4088 * 32, sizeof d.cell4088);
  uint16_t* page = Nvs_Plane2SecondPage();
  for (uint32_t i = 0; i < 4096 / 2; ++i) page[i] = 0x0FF8;
  Bgp_LoadColors(d.colours0, 0, 16);
  Nvbg_CopyBytes(d.cells0, g_NvPatternArea, sizeof d.cells0);
  // Plane 2's blank map once more now that every start-up cell is in: the cells
  // copied after the first scan (the flash character among them) would otherwise
  // count as blank and never be drawn.
  Nvbg_MarkBlankCells();
  Nvbg_ResetTextPalettes();
}

void Nvs_SetupPlane(int32_t plane) {
  constexpr uint16_t kNameFormat = 0xC000;
  switch (plane) {
    case 1: {
      const void* map = Nvs_Plane1Map();
      Vreg_SetPlane1Pattern(g_NvPatternArea, 0, kNameFormat);
      Vreg_SetPlane1MapPages(map, map, map, map);
      break;
    }
    case 2:
      Vreg_SetPlane2Pattern(g_NvPatternArea, 0, kNameFormat);
      Vreg_SetPlane2MapPages(g_PlaneMapPages[2], Nvs_Plane2SecondPage(), g_PlaneMapPages[2], g_PlaneMapPages[2]);
      break;
    default:
      break;
  }
}

void Nvs_LogoPictures() {
  uint16_t* map = Nvs_Plane1Map();
  Bgp_ClearMapPage(map, 8192);
  cellsToPatterns(zelk::kCells1, 384, zelk::kCells1Bytes);
  putScreenBlock(zelk::kMap1, map, kPlane1MapWords, 0, 2, 384);
  cellsToPatterns(zelk::kCells2, 660, zelk::kCells2Bytes);
  Nvbg_MarkBlankCellsPlane1();
  // 256 pixels (32 map rows) below the first.
  putScreenBlock(zelk::kMap2, map, kPlane1MapWords, 2048, 2, 660);
  Bgp_LoadColors(g_ScreenDataBuffer + zelk::kColours1, 512, 256);
  // The flash page beside plane 2's first page is kept out of view.
  Vreg_SetPlane2Scroll(512.0f, 0.0f);
}

void Nvs_ShowTitlePicture() {
  cellsToPatterns(tit::kCells, 384, tit::kCellsBytes);
  Nvbg_MarkBlankCellsPlane1();
  putScreenBlock(tit::kMap, Nvs_Plane1Map(), kPlane1MapWords, 0, 2, 384);
  paletteFromScreen(2, tit::kColours2);
  paletteFromScreen(9, tit::kColours9);
  paletteFromScreen(10, tit::kColours10);
}

void Nvs_SetupTitlePlane() {
  cellsToPictures(tit::kPlaneCells, kNvPictureArea1, tit::kPlaneCellsBytes);
  putScreenBlock(tit::kPlaneMap, pictureMapPage(1, 0), pictureMapWordsFrom(0), 0, 1, 1920);
  paletteFromScreen(5, tit::kColours5);
}

void Nvs_ShowEntryPicture() {
  Bgp_LoadPaletteBank(8, 5);
  const void* page = pictureMapPage(0, 3);
  Vreg_SetPlane3Format(16, 0);
  Vreg_SetPlane3Patterns(g_NvPictureArea, 0, 0xC000);
  Vreg_SetPlane3Size(0);
  Vreg_SetPlane3Pages(page, page, page, page);
  Vreg_SetPlaneEnable(0x12000C);
  // The game's plane numbers are the console's screen codes of Vreg_SetPriority.
  Vreg_SetPriority(2, 4);
  Vreg_SetPlane2Scroll(0.0f, 0.0f);
  Vreg_SetPriority(3, 7);
}

void Nvs_LoadSelectPicture() {
  cellsToPatterns(sel::kCells, 1742, sel::kCellsBytes);
  Nvbg_MarkBlankCellsPlane1();
  putScreenBlock(sel::kMap, Nvs_Plane1Map(), kPlane1MapWords, 2048, 2, 1742);
  paletteFromScreen(4, sel::kColours);
}

void Nvs_LoadBriefingPicture() {
  cellsToPictures(sel::kBriefCells, 20480, sel::kBriefCellsBytes);
  putScreenBlock(sel::kBriefMap, pictureMapPage(0, 3), pictureMapWordsFrom(3), 0, 3, 640);
  paletteFromScreen(3, sel::kBriefColours3);
  paletteFromScreen(8, sel::kBriefColours8);
}

void Nvs_ScenePictureA(int32_t type) {
  g_NvPictureBytes = 0;
  switch (type) {
    case 0: case 4: case 5: case 7:
      paletteFromScreen(0, 20480);
      Nvbg_LoadPicture(0);
      Nvbg_LoadPicture(1);
      break;
    case 1: case 8:
      paletteFromScreen(0, 12288);
      Nvbg_LoadPicture(2);
      Nvbg_LoadPicture(3);
      break;
    case 2: case 9:
      paletteFromScreen(0, 17856);
      Nvbg_LoadPicture(5);
      Nvbg_LoadPicture(6);
      Nvbg_LoadPicture(7);
      break;
    case 10:
      paletteFromScreen(0, 12288);
      Nvbg_LoadPicture(2);
      Nvbg_LoadPicture(21);
      break;
    default:
      break;
  }
}

void Nvs_ScenePictureB(int32_t type) {
  switch (type) {
    case 1: case 8:
      paletteFromScreen(1, 12352);
      Nvbg_LoadPicture(4);
      break;
    case 2: case 9:
      paletteFromScreen(1, 17952);
      Nvbg_LoadPicture(8);
      Nvbg_LoadPicture(9);
      break;
    default:
      break;
  }
}

void Nvs_BackdropPlane1(int32_t texture) {
  if (texture < 0 || texture >= kNvScrollPages) return;
  const PlaneTextureSpot& spot = kPlaneTextureSpots[texture];
  if (spot.width <= 64 && spot.height <= 64) {
    // A small backdrop repeats over its 64 x 64 page as it repeats in the other build.
    Nvbg_SetPlane1Data(g_NvScrollPages[texture]);
    Nvbg_SetPlane1Map(nullptr);
    return;
  }
  // A taller or wider one as 8 x 8 cells on a 64 x 64 map (512 x 512 texels), each
  // distinct cell once.
  const int32_t w = spot.width, h = spot.height;
  uint16_t cell[64];
  uint32_t used = 0;
  for (int cy = 0; cy < 64; ++cy) {
    for (int cx = 0; cx < 64; ++cx) {
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          const uint64_t at = spot.offset8 + uint64_t((cy * 8 + y) % h) * w + uint64_t((cx * 8 + x) % w);
          cell[y * 8 + x] = textureTexel(texture, at < kStageScrollAreaBytes ? g_StageScrollArea[at] : 0);
        }
      }
      uint32_t n = 0;
      while (n < used && std::memcmp(&g_NvBackdropCells[n * 64], cell, sizeof cell) != 0) ++n;
      if (n == used && used < kNvBackdropCells) std::memcpy(&g_NvBackdropCells[used++ * 64], cell, sizeof cell);
      g_NvBackdropMap[cy * 64 + cx] = static_cast<uint16_t>((n < used ? n : 0) * 32);
    }
  }
  Nvbg_SetPlane1Data(g_NvBackdropCells);
  Nvbg_SetPlane1Map(g_NvBackdropMap);
}

void Nvs_ScrollPlaneBackdrop(int32_t stage) {
  // The pages of the scroll set just read, then the plane-1 fall-back of rotation types
  // 2 and 3: the backdrop texture the other build shows beyond the plane's pages (the
  // sea of the first stage and the attract, the third stage's night).
  Nvs_ConvertScrollSet();
  switch (stage) {
    case 0:
    case 3:
      Nvs_BackdropPlane1(2);
      break;
    case 2:
      Nvs_BackdropPlane1(7);
      break;
    default:
      break;
  }
}

void Nvs_SetupSkyPlane() {
  Nvs_ConvertSky(g_DataSet);
  g_NvPictureBytes = 20480;
  auto sky = [](int32_t which) {
    static constexpr int32_t kPicture[3] = {12, 13, 14};
    static constexpr uint32_t kColours[3] = {48576, 46912, 19776};
    if (which < 0 || which > 2) return;
    Nvbg_LoadPicture(kPicture[which]);
    paletteFromScreen(6, kColours[which]);
  };
  switch (g_DataSet) {
    case 0: sky(0); break;
    case 1: case 7: sky(1); break;
    case 2: sky(2); break;
    case 4: case 5: sky(g_TitleStageChoice); break;
    case 8: case 9: case 10:
      sky(0);
      if (g_GameRecord.stage == 2) paletteFromScreen(0, 81664);
      break;
    default:
      break;
  }
}

void Nvs_ApplySceneBackground(const SceneBackgroundRow* row) {
  if (!row) return;
  // Set A: a row that leaves it alone (no parameters) keeps what it had.
  const int32_t a = row->paramA != -1 ? textureOfParameterRow(row->paramA) : -1;
  if (a >= 0) {
    const NvBackgroundPair p = Nvs_BackgroundPair(a);
    switch (row->kindA) {
      case 1:
      case 2:
        Nvbg_FillMapA(p.map);
        Nvbg_FillDataA(p.data);
        Bgp_SetRotationTypeA(row->kindA == 1 ? 2 : 0);
        break;
      case 3:
      case 4:
        Nvbg_FillMapA(p.map);
        Nvbg_CopyDataA(Nvs_BackgroundDataTable(a));
        Bgp_SetRotationTypeA(row->kindA == 3 ? 2 : 1);
        if (row->kindA == 4) Nvbg_SetOverTile(g_NvOverTile);
        break;
      default:
        break;
    }
  }
  const int32_t b = row->paramB != -1 ? textureOfParameterRow(row->paramB) : -1;
  if (b < 0) {
    Nvbg_CopyMapB(kNvSkyMapTable);
    Nvbg_FillDataB(g_NvSky + 32768);
    Bgp_SetRotationTypeB(0);
    return;
  }
  const NvBackgroundPair p = Nvs_BackgroundPair(b);
  switch (row->kindB) {
    case 1:
    case 2:
      Nvbg_FillMapB(p.map);
      Nvbg_FillDataB(p.data);
      Bgp_SetRotationTypeB(row->kindB == 1 ? 2 : 0);
      break;
    case 3: {
      const void* maps[16] = {};
      Nvbg_CopyMapB(maps);
      Nvbg_FillDataB(p.data);
      Bgp_SetRotationTypeB(2);
      break;
    }
    default:
      break;
  }
}

// The colours go into colour RAM as they are: the chip draws them, no 8-bit map.
void Nvs_LoadColors(const void* source, uint32_t destination, uint32_t count) {
  Bgp_CopyColors(source, destination, count);
}

// The common row of the block tables: the texture entries, then the cell table.
void Nvs_CommonColorTables() {
  Nvbg_CopyBlockA(0);
  Nvbg_CopyBlockB(0);
}

void Nvs_InstallScreenSetups() {
  ScreenSetupHooks& h = g_ScreenSetupHooks;
  h.initDisplay = Nvs_InitDisplay;
  h.setupPlane = Nvs_SetupPlane;
  h.showTitlePicture = Nvs_ShowTitlePicture;
  h.setupTitlePlane = Nvs_SetupTitlePlane;
  h.showEntryPicture = Nvs_ShowEntryPicture;
  h.loadSelectPicture = Nvs_LoadSelectPicture;
  h.loadBriefingPicture = Nvs_LoadBriefingPicture;
  h.scenePictureA = Nvs_ScenePictureA;
  h.scenePictureB = Nvs_ScenePictureB;
  h.scrollPlaneBackdrop = Nvs_ScrollPlaneBackdrop;
  h.setupSkyPlane = Nvs_SetupSkyPlane;
  h.applySceneBackground = Nvs_ApplySceneBackground;
  h.loadColors = Nvs_LoadColors;
  h.commonColorTables = Nvs_CommonColorTables;
  h.logoPictures = Nvs_LogoPictures;
  h.musicPauseKeepLoop = Music_PauseKeepTimer;
  // The title card, the boss captions and the briefing show the pictures of the set
  // last read.
  g_HudPictureQueue = Nvbg_QueueSetPicture;
}

}  // namespace lorv
