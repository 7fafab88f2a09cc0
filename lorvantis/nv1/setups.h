// The picture areas and picture maps of the NV1 build and the routines its screen
// set-ups put pictures on them with: map blocks (44 x 30 and other sizes of 16-bit
// words from the screen buffer, each word OR its palette plus its character offset)
// and the pictures of the picture table (cells copied into a picture area, the map
// block repeated over a map page when the picture is square).
//
// Then this build's forms of the shared screen set-ups (lorvantis/front/screen_hooks.h),
// installed by the shell: the maker logo, the title, select, briefing and entry
// pictures are cells and map blocks from the screen files (SCRZELK, SCRTIT, SCRSEL)
// put on the cell planes; the stage set-ups give the rotation plane its pages.
#pragma once

#include <cstdint>

namespace lorv {

struct SceneBackgroundRow;

// The pattern area of cell planes 1 and 2: 4096 characters of 32 bytes (an 8-bit cell
// is two). Plane 1's map page lies inside it at character 1792, plane 2's second map
// page at character 2048.
constexpr uint32_t kNvPatternBytes = 4096 * 32;
extern uint8_t g_NvPatternArea[kNvPatternBytes];
constexpr uint32_t kNvPlane1MapPage = 1792 * 32;
constexpr uint32_t kNvPlane2SecondPage = 2048 * 32;
uint16_t* Nvs_Plane1Map();       // 64 x 64 words
uint16_t* Nvs_Plane2SecondPage();  // 64 x 32 words

// Picture area 0 (cells of 64 bytes); picture area 1 is the same area from byte 61440 on.
constexpr uint32_t kNvPictureArea1 = 61440;
constexpr uint32_t kNvPictureAreaBytes = kNvPictureArea1 + 64 * 64 * 256;
extern uint8_t g_NvPictureArea[kNvPictureAreaBytes];
// Picture maps 0 and 1: map pages of 64 x 64 words (page n at n x 8192 bytes).
constexpr int kNvPictureMapPages = 8;
constexpr uint32_t kNvMapPageWords = 64 * 64;
extern uint16_t g_NvPictureMaps[2][kNvPictureMapPages * kNvMapPageWords];
// Bytes of cells loaded so far into the picture area (the set-ups set it before a
// screen's pictures).
extern uint32_t g_NvPictureBytes;

// A row of the picture table (16 bytes).
struct PictureRow {
  uint32_t mapOffset;   // of its map block in the screen buffer
  uint16_t cellOffset;  // of its cells in the screen buffer, in 32-byte units
  uint16_t unused1;
  uint16_t cellCount;   // 64-byte cells to copy
  uint16_t width, height;  // in cells
  uint8_t unused2;
  uint8_t kindAndPage;  // low nibble kind (0 or 1; others: nothing), high nibble map page
};
static_assert(sizeof(PictureRow) == 16, "the picture table has 16-byte rows");
constexpr int kPictureRows = 24;
// The picture table: this build's rows, behind one replaceable pointer.
extern const PictureRow* g_PictureTable;

// map[cellIndex + row x 64 + column] = (word OR palette << 12) + characterOffset, for
// height rows of width words; entries past `mapWords` are not written.
void Nvbg_PutMapBlock(const uint16_t* source, uint16_t* map, uint32_t mapWords, int32_t width, int32_t height,
                      int32_t cellIndex, int32_t palette, int32_t characterOffset);
void Nvbg_CopyBytes(const void* source, void* destination, uint32_t n);
// Loads row n & 31 of the picture table from the screen buffer; returns the row's
// kind (rows past the table: 5, not a picture).
int32_t Nvbg_LoadPicture(int32_t n);

// The two block tables: 14 rows of {source, destination, bytes} that put the game's
// texture entries (first table) and cell tables (second table) of a data-set row in
// place, in their 8-bit forms. A row past the table copies nothing.
struct NvBlockRow {
  const void* source;
  void* destination;
  uint32_t bytes;
};
constexpr int kNvBlockRows = 14;
void Nvbg_CopyBlockA(int32_t row);
void Nvbg_CopyBlockB(int32_t row);

// --- The rotation plane's pages ------------------------------------------------------------
// The stage textures of the scroll set in the chip's colours: each of the 12 a 64 x 64
// bitmap page (8192 bytes) of 16-bit texels, taken from the texture's 8-bit texels and
// its colour row. The rotation plane reads only 16-bit texels, and the data set's
// scroll sets are 8-bit, so the scroll-plane set-up converts them into these pages.
constexpr int kNvScrollPages = 12;
extern uint16_t g_NvScrollPages[kNvScrollPages][64 * 64];
// The 8 x 8 texels outside the pages of plane type 1.
extern uint16_t g_NvOverTile[64];
// The sky as the rotation plane's set B reads it: four 64 x 64 map pages (the sky's
// four 512 x 512 quarters; an entry is the cell number x 32) from byte 0, then the
// cells' 16-bit texels from byte 32768 (at most kNvSkyCells distinct cells; further
// cells show the first).
constexpr uint32_t kNvSkyCells = 2048;
constexpr uint32_t kNvSkyBytes = 32768 + kNvSkyCells * 128;
extern uint8_t g_NvSky[kNvSkyBytes];
// The plane-1 fall-back of a backdrop texture taller or wider than a page: its
// distinct 8 x 8 cells (at most kNvBackdropCells; more show the first) and the 64 x 64
// map of them (an entry is the cell number x 32).
constexpr uint32_t kNvBackdropCells = 256;
extern uint16_t g_NvBackdropCells[kNvBackdropCells * 64];
extern uint16_t g_NvBackdropMap[64 * 64];
// The plane-1 fall-back pointers from stage texture `texture` of the converted scroll
// set: its page when it fits one, else its cells on the map above.
void Nvs_BackdropPlane1(int32_t texture);
// Converts the stage's scroll set (g_StageScrollArea) into g_NvScrollPages and the
// over tile; converts the sky set (g_SkyArea) of data set `dataSet` into g_NvSky.
void Nvs_ConvertScrollSet();
void Nvs_ConvertSky(int32_t dataSet);
// The background pairs: per stage texture its data page and map (null: bitmap), and
// its 16-entry data table for the scene rows of kinds 3 and 4.
struct NvBackgroundPair {
  const void* data;
  const void* map;
};
NvBackgroundPair Nvs_BackgroundPair(int32_t texture);
const void* const* Nvs_BackgroundDataTable(int32_t texture);
extern const void* const kNvSkyMapTable[16];

// --- This build's forms of the screen set-ups -------------------------------------------------
void Nvs_InitDisplay();
void Nvs_SetupPlane(int32_t plane);
void Nvs_ShowTitlePicture();
void Nvs_SetupTitlePlane();
void Nvs_ShowEntryPicture();
void Nvs_LoadSelectPicture();
void Nvs_LoadBriefingPicture();
void Nvs_ScenePictureA(int32_t type);
void Nvs_ScenePictureB(int32_t type);
void Nvs_ScrollPlaneBackdrop(int32_t stage);
void Nvs_SetupSkyPlane();
void Nvs_ApplySceneBackground(const SceneBackgroundRow* row);
void Nvs_LogoPictures();
void Nvs_LoadColors(const void* source, uint32_t destination, uint32_t count);
void Nvs_CommonColorTables();
// Plane types of rotation sets A and B (0 to 3).
void Bgp_SetRotationTypeA(uint16_t type);
void Bgp_SetRotationTypeB(uint16_t type);
// Fills every slot of g_ScreenSetupHooks with this build's forms, and the game's picture slot
// (g_HudPictureQueue) with the queue of the screen-picture set's pictures.
void Nvs_InstallScreenSetups();

}  // namespace lorv
