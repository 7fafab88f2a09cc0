// The picture areas and picture maps of the NV1 build and the routines its screen
// set-ups put pictures on them with: map blocks (44 x 30 and other sizes of 16-bit
// words from the screen buffer, each word OR its palette plus its character offset)
// and the pictures of the picture table (cells copied into a picture area, the map
// block repeated over a map page when the picture is square).
#pragma once

#include <cstdint>

namespace lorv {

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
// The picture table: this build's rows (none is a picture until the pictures of the
// scene and sky screens are laid out in the data set), behind one replaceable pointer.
extern const PictureRow* g_PictureTable;

// map[cellIndex + row x 64 + column] = (word OR palette << 12) + characterOffset, for
// height rows of width words; entries past `mapWords` are not written.
void Nvbg_PutMapBlock(const uint16_t* source, uint16_t* map, uint32_t mapWords, int32_t width, int32_t height,
                      int32_t cellIndex, int32_t palette, int32_t characterOffset);
void Nvbg_CopyBytes(const void* source, void* destination, uint32_t n);
// Loads row n & 31 of the picture table from the screen buffer; returns the row's
// kind (rows past the table: 5, not a picture).
int32_t Nvbg_LoadPicture(int32_t n);

}  // namespace lorv
