#include "lorvantis/nv1/setups.h"

#include <cstring>

#include "lorvantis/front/stagebg.h"

namespace lorv {

uint8_t g_NvPictureArea[kNvPictureAreaBytes];
uint16_t g_NvPictureMaps[2][kNvPictureMapPages * kNvMapPageWords];
uint32_t g_NvPictureBytes = 0;

namespace {

constexpr PictureRow kNoPicture{0, 0, 0, 0, 0, 0, 0, 5};
constexpr PictureRow kPictureTable[kPictureRows] = {
    kNoPicture, kNoPicture, kNoPicture, kNoPicture, kNoPicture, kNoPicture, kNoPicture, kNoPicture,
    kNoPicture, kNoPicture, kNoPicture, kNoPicture, kNoPicture, kNoPicture, kNoPicture, kNoPicture,
    kNoPicture, kNoPicture, kNoPicture, kNoPicture, kNoPicture, kNoPicture, kNoPicture, kNoPicture};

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
      for (int32_t i = 0; i < copies; ++i) {
        for (int32_t j = 0; j < copies; ++j) {
          const int32_t cell = spacing * j + ((spacing * i) & 0x3FF) * 64;
          Nvbg_PutMapBlock(block, map, mapWords, p.width, p.height, cell, palette, offset);
        }
      }
    }
  }
  g_NvPictureBytes += uint32_t(p.cellCount) * 64;
  return kind;
}

}  // namespace lorv
